/*
 * Gives shapes one drawing route for screen and printer. Paint and PrintData each work out a
 * rectangle in the pixels of their canvas and pass it to the virtual RenderToCanvas, which draws
 * nothing here and is left to derived classes. Changes to the pen or the brush repaint the control
 * through PenBrushChanged.
 */
#include "controls/CustomShape.h"

#include "controls/SymmetricRect.h"

#include "engine/graphics/Canvas.h"
#include "engine/report/QRPrinter.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRCustomShape, TkzQRPrintable)

TKivQRCustomShape::TKivQRCustomShape(TComponent* AOwner)
    : TkzQRPrintable(AOwner), FPen(std::make_unique<TPen>()) {
  FPen->SetOwner(this);
  FPen->OnChange = [this](TObject* Sender) { PenBrushChanged(Sender); };
  GetBrush()->OnChange = [this](TObject* Sender) { PenBrushChanged(Sender); };
  SetHeight(65);
  SetWidth(GetHeight());
}

TKivQRCustomShape::~TKivQRCustomShape() {
  // The brush belongs to the base class and outlives this part of the object, so its handler,
  // which captures this, must be gone first.
  GetBrush()->OnChange = nullptr;
  FPen->OnChange = nullptr;
}

void TKivQRCustomShape::SetPen(const TPen* Value) {
  FPen->Assign(Value);
}

TBrush* TKivQRCustomShape::GetBrush() const {
  return TWinControl::GetBrush();
}

void TKivQRCustomShape::SetBrush(const TBrush* Value) {
  GetBrush()->Assign(Value);
}

void TKivQRCustomShape::Paint() {
  TkzQRPrintable::Paint();
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  // The rectangle ends on the last visible pixel: a width of 65 gives 0 to 64.
  RenderToCanvas(*canvas, Rect(0, 0, GetWidth() - 1, GetHeight() - 1), false);
}

void TKivQRCustomShape::RenderToCanvas(TCanvas&, const TRect&, bool) {}

void TKivQRCustomShape::PrintData(bool& Finished) {
  Finished = true;
  TQRPrinter* printer = QRPrinter();
  // With no printer canvas the shape is skipped and still counts as finished.
  if (printer == nullptr || printer->Canvas() == nullptr) return;
  const TKZQRPrintPositionsInfo& p = PositionsInfo();
  const TRect r = Rect(printer->XPos(p.GetAbsDataLeft()), printer->YPos(p.GetAbsDataTop()),
                       printer->XPos(p.GetAbsDataRight()), printer->YPos(p.GetAbsDataBottom()));
  RenderToCanvas(*printer->Canvas(), r, true);
}

void TKivQRCustomShape::DrawFrame() {}

TRect TKivQRCustomShape::SymmetricalRect(const TRect& Rect, bool Printing) const {
  TQRPrinter* printer = Printing ? QRPrinter() : nullptr;
  if (printer == nullptr) {
    TRect r = Rect;
    MakeSymmRect(r);
    return r;
  }
  // When printing, the Rect argument is not used. The adjustment is made in native units and
  // converted afterwards, because pixels may differ in size by axis: one inch each way is 600 by
  // 300 pixels on a 600 x 300 dpi device.
  const TKZQRPrintPositionsInfo& p = PositionsInfo();
  TkzFloatRect f =
      FloatRect(p.GetAbsDataLeft(), p.GetAbsDataTop(), p.GetAbsDataRight(), p.GetAbsDataBottom());
  MakeSymmFloatRect(f);
  return kiv::Rect(printer->XPos(f.Left), printer->YPos(f.Top), printer->XPos(f.Right),
                   printer->YPos(f.Bottom));
}

void TKivQRCustomShape::PenBrushChanged(TObject*) {
  Invalidate();
}

}  // namespace kiv
