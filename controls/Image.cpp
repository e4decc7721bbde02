/*
 * Shows the stored picture in the designer by computing its placement in the report's native units
 * and scaling that to the control's pixels. Paint does nothing while printing, and a changed
 * picture leads to a repaint.
 */
#include "controls/Image.h"

#include "core/PrintableSize.h"
#include "engine/graphics/Canvas.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRImage, TKivQRCustomImage)

HPALETTE TKivQRImage::GetPalette() const {
  const TGraphic* g = FPicture->GetGraphic();
  return g != nullptr ? g->GetPalette() : nullptr;
}

void TKivQRImage::PictureChanged(TObject* Sender) {
  TKivQRCustomImage::PictureChanged(Sender);
  // Every device is true colour, so there is no palette to realise: the repaint is all.
  Invalidate();
}

void TKivQRImage::Paint() {
  if (IsPrinting()) return;
  // Names the printable's Paint directly, bypassing any drawing the image base might add.
  TkzQRPrintable::Paint();
  TCanvas* canvas = GetCanvas();
  TGraphic* G = FPicture->GetGraphic();
  if (canvas == nullptr || G == nullptr || G->Empty() || GetWidth() <= 0 || GetHeight() <= 0 ||
      G->Width() <= 0 || G->Height() <= 0)
    return;
  const TQRPrintableSize& size = *GetSize();
  const Extended NatW = UnitsToNative(size.GetValue(3), size.GetUnits(), true, GetParentReport());
  const Extended NatH = UnitsToNative(size.GetValue(0), size.GetUnits(), false, GetParentReport());
  if (NatW <= 0 || NatH <= 0) return;
  TRect Sour;
  TkzFloatRect Dest;
  CalcSourDestRects(false, false, NatW, NatH, G->Width(), G->Height(), Sour, Dest);
  // Both values are divisors below.
  if (Sour.Right <= 0 || Sour.Bottom <= 0) return;
  // Right and Bottom serve as sizes here. If Dest.Right is 250 of a NatW of 500 and the control is
  // 200 wide, DW is 100; a Sour.Right of 50 then gives a ScaleX of 2.
  const int64_t DW = Round(Dest.Right / NatW * GetWidth());
  const int64_t DH = Round(Dest.Bottom / NatH * GetHeight());
  const Extended ScaleX = static_cast<Extended>(DW) / Sour.Right;
  const Extended ScaleY = static_cast<Extended>(DH) / Sour.Bottom;
  TRect r;
  r.Left = static_cast<int>(Round(-Sour.Left * ScaleX + Dest.Left / NatW * GetWidth()));
  r.Top = static_cast<int>(Round(-Sour.Top * ScaleY));
  r.Right = static_cast<int>(Round(G->Width() * ScaleX)) + r.Left;
  r.Bottom = static_cast<int>(Round(G->Height() * ScaleY)) + r.Top;
  canvas->SetCopyMode(SRCCOPY);
  // The window's clipping: the control's client area.
  const int saved = canvas->SaveDC();
  canvas->IntersectClipRect(0, 0, GetWidth(), GetHeight());
  canvas->StretchDraw(r, *G);
  // Lifts the clipping so that later drawing on this canvas is not cut.
  canvas->RestoreDC(saved);
}

}  // namespace kiv
