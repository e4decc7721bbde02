#include "controls/Line.h"

#include "engine/graphics/Canvas.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRLine, TKivQRCustomShape)

TKivQRLine::TKivQRLine(TComponent* AOwner) : TKivQRCustomShape(AOwner) {
  SetTransparent(true);
  SetLineTypes(LineTypeBit(ltLeft));
}

void TKivQRLine::SetLineTypes(TKivQRLineTypes Value) {
  Value &= kAllLineTypes;
  if (Value == FLineTypes) return;
  FLineTypes = Value;
  Invalidate();
}

void TKivQRLine::RenderToCanvas(TCanvas& Canvas, const TRect& Rect, bool) {
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Pen().Assign(FPen.get());
  const int w = Canvas.Pen().GetWidth();
  const int h1 = w / 2;
  const int h2 = (w - 1) / 2;
  const int l = Rect.Left, t = Rect.Top, r = Rect.Right, b = Rect.Bottom;
  struct TSegment {
    TKivQRLineType type;
    TPoint from, to;
  };
  // LineTo leaves out its end point, so every segment ends one pixel past the side it reaches.
  const TSegment segments[] = {
      {ltLeft, {l + h1, t}, {l + h1, b + 1}},      {ltRight, {r - h2, t}, {r - h2, b + 1}},
      {ltTop, {l, t + h1}, {r + 1, t + h1}},       {ltBottom, {l, b - h2}, {r + 1, b - h2}},
      {ltDiagonalFalling, {l, t}, {r + 1, b + 1}}, {ltDiagonalRising, {l, b}, {r + 1, t - 1}},
  };
  for (const TSegment& s : segments) {
    if ((FLineTypes & LineTypeBit(s.type)) == 0) continue;
    Canvas.MoveTo(s.from.X, s.from.Y);
    Canvas.LineTo(s.to.X, s.to.Y);
  }
}

}  // namespace kiv
