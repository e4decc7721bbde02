// Frame drawing on the report printer, design-time painting, parenting and zoom.

#include <algorithm>
#include <climits>

#include "core/FatLine.h"
#include "core/Printable.h"
#include "core/PrintableSize.h"
#include "engine/graphics/Canvas.h"
#include "engine/report/QRPrinter.h"
#include "engine/report/QuickRep.h"

namespace kiv {

namespace {

// A side's device thickness: its native thickness at the printer's factor, at least a pixel.
int DeviceThickness(Extended native, Extended factor) {
  // The lower bound keeps a hairline visible: a native thickness of 2 at factor 0.2 gives 0.4,
  // which rounds to 0 and is raised to 1. The upper bound keeps the narrowing to int in range. A
  // side without a frame also comes out as 1, so callers must test the side's draw flag.
  const int64_t t = Round(native * factor);
  return static_cast<int>(std::clamp<int64_t>(t, 1, INT_MAX / 4));
}

}  // namespace

// Works from the rectangle and frame thicknesses already stored in FPositionsInfo, so both must be
// calculated for the current portion first. Without a drawn side or a printer canvas it leaves
// quietly.
void TkzQRPrintable::DrawFrame() {
  const TQRFrame& frame = *GetFrame();
  if (!frame.AnyFrame()) return;
  TQRPrinter* printer = QRPrinter();
  if (printer == nullptr || printer->Canvas() == nullptr) return;
  // Stack objects: released on every path, also when drawing raises.
  TPen pen;
  pen.SetColor(frame.GetColor());
  pen.SetMode(pmCopy);
  pen.SetStyle(frame.GetStyle());
  const TKZQRPrintPositionsInfo& p = *FPositionsInfo;
  const Extended xf = printer->XFactor();
  const Extended yf = printer->YFactor();
  const int top = DeviceThickness(p.FrameTop, yf);
  const int bottom = DeviceThickness(p.FrameBottom, yf);
  const int left = DeviceThickness(p.FrameLeft, xf);
  const int right = DeviceThickness(p.FrameRight, xf);
  // The lines lie on inclusive pixel positions, hence the + 1 in both lengths. With XPos giving
  // 100 and 200, x_right is 199 and h_len 100; with YPos giving 50 and 80, y_top is 51 and v_len
  // 30.
  const int y_top = printer->YPos(p.GetAbsTop()) + 1;
  const int y_bottom = printer->YPos(p.GetAbsBottom());
  const int x_left = printer->XPos(p.GetAbsLeft());
  const int x_right = printer->XPos(p.GetAbsRight()) - 1;
  const int h_len = x_right - x_left + 1;
  const int v_len = y_bottom - y_top + 1;
  TCanvas& canvas = *printer->Canvas();
  if (frame.GetDrawTop()) PrintFatLine(canvas, pen, x_left, y_top, h_len, top, true, lapAboveAxis);
  if (frame.GetDrawBottom())
    PrintFatLine(canvas, pen, x_left, y_bottom, h_len, bottom, true, lapBelowAxis);
  if (frame.GetDrawLeft())
    PrintFatLine(canvas, pen, x_left, y_top, v_len, left, false, lapAboveAxis);
  if (frame.GetDrawRight())
    PrintFatLine(canvas, pen, x_right, y_top, v_len, right, false, lapBelowAxis);
}

// The fill comes first because it covers the whole client area and would wipe out the text and
// corner marks.
void TkzQRPrintable::Paint() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  canvas->Brush().SetColor(GetColor());
  canvas->Brush().SetStyle(bsSolid);
  canvas->FillRect(GetClientRect());
  PaintText(GetPaintText());
  PaintCorners();
}

// The empty default makes PaintText return at once; a descendant overrides this to show text in
// the designer.
String TkzQRPrintable::GetPaintText() {
  return String();
}

void TkzQRPrintable::PaintText(const String& Text) {
  if (Text.empty()) return;
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  canvas->Font().Assign(GetFont());
  // Scaling must follow Assign, which would overwrite it. Size 10 at zoom 150 becomes 15.
  if (GetZoom() != 100) canvas->Font().SetSize(GetFont()->GetSize() * GetZoom() / 100);
  // Alignment, spacing and justification persist on a canvas, so they are reset before DrawTextEx,
  // which depends on them.
  canvas->SetTextAlign(0);
  canvas->SetTextCharacterExtra(0);
  canvas->SetTextJustification(0, 0);
  canvas->SetBkMode(TRANSPARENT);
  TRect r = GetClientRect();
  DRAWTEXTPARAMS params;
  InitDrawPar(params);
  canvas->DrawTextEx(Text, r, GetDrawTextFlags(), &params);
}

uint32_t TkzQRPrintable::GetDrawTextFlags() {
  // DT_NOPREFIX prints an ampersand as itself instead of underlining the next character. Left
  // alignment needs no flag, since DT_LEFT is zero.
  uint32_t flags = DT_EDITCONTROL | DT_NOPREFIX;
  if (GetAlignment() == taRightJustify) flags |= DT_RIGHT;
  if (GetAlignment() == taCenter) flags |= DT_CENTER;
  if (GetBiDiMode() != bdLeftToRight) flags |= DT_RTLREADING;
  return flags;
}

void TkzQRPrintable::InitDrawPar(DRAWTEXTPARAMS& Params) {
  // The five four-byte fields of the structure add up to 20.
  Params.cbSize = 20;
  Params.iTabLength = 1;
  Params.iLeftMargin = 0;
  Params.iRightMargin = 0;
  Params.uiLengthDrawn = 0;
}

void TkzQRPrintable::SetParent(TWinControl* AParent) {
  // Read before the inherited call, which replaces the parent; the old one is still needed for the
  // comparison and the broadcast.
  TWinControl* old = GetParent();
  // A report remembered from an earlier parent must not outlive the move: the new parent's
  // report is looked up (or given by a printable parent on insertion) again.
  if (AParent != old) SetParentReport(nullptr);
  TQRPrintable::SetParent(AParent);
  if (AParent != old) {
    if (old != nullptr) {
      // The pointer is converted to TControl* before it becomes an integer because
      // KZMLeaveContainer casts it back to exactly that type; another base type could yield a
      // different address.
      TMessage leave{KZM_LEAVECONTAINER, reinterpret_cast<uintptr_t>(static_cast<TControl*>(this)),
                     0, 0};
      old->Broadcast(leave);
    }
    // The control's own targets belonged to the old container, so they are dropped after the
    // siblings have dropped theirs.
    if (!HasState(csDestroying)) {
      FAnchorTop->SetToControl(nullptr);
      FAnchorBottom->SetToControl(nullptr);
      FAnchorLeft->SetToControl(nullptr);
      FAnchorRight->SetToControl(nullptr);
    }
    if (auto* printable = ClassCast<TkzQRPrintable>(AParent))
      printable->CheckChildAffectParentSize();
  }
  // Runs even when the parent is unchanged, so the printable children take whatever report this
  // control now resolves to.
  TCustomQuickRep* report = GetParentReport();
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* child = ClassCast<TkzQRPrintable>(Controls(i))) child->SetParentReport(report);
  }
}

void TkzQRPrintable::KZMLeaveContainer(TMessage& Message) {
  ClearAnchorsToControl(reinterpret_cast<TControl*>(Message.WParam));
}

void TkzQRPrintable::CMControlChange(TMessage& Message) {
  DispatchInherited(StaticClass(), Message);
  auto* child = ClassCast<TkzQRPrintable>(ControlChangeControl(Message));
  // Removals, children of other classes and insertions during a run leave the child's report,
  // units and zoom untouched.
  if (child == nullptr || !ControlChangeInserting(Message) || IsPrinting()) return;
  TCustomQuickRep* report = GetParentReport();
  child->SetParentReport(report);
  if (report != nullptr) child->GetSize()->SetUnits(report->GetUnits());
  child->SetZoom(GetZoom());
}

bool TkzQRPrintable::UpdateChildZoom() {
  bool changed = false;
  // Children already at the right zoom are skipped, so the result is true only if SetZoom was
  // called on at least one.
  for (int i = 0; i < ControlCount(); ++i) {
    auto* child = ClassCast<TkzQRPrintable>(Controls(i));
    if (child == nullptr || child->GetZoom() == GetZoom()) continue;
    child->SetZoom(GetZoom());
    changed = true;
  }
  return changed;
}

void TkzQRPrintable::ZoomChanged() {}

}  // namespace kiv
