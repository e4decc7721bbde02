#include "controls/Line.h"

#include <algorithm>
#include <climits>
#include <cstdint>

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

namespace {

// Sums of a coordinate and an offset, held to the int range: a rectangle or pen from a report
// file may be far too large for its sums to fit.
int Add(int a, int64_t b) {
  return static_cast<int>(std::clamp<int64_t>(a + b, INT_MIN, INT_MAX));
}

}  // namespace

void TKivQRLine::RenderToCanvas(TCanvas& Canvas, const TRect& Rect, bool) {
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Pen().Assign(FPen.get());
  const int64_t w = Canvas.Pen().GetWidth();
  const int64_t h1 = w / 2;
  const int64_t h2 = (w - 1) / 2;
  const int l = Rect.Left, t = Rect.Top, r = Rect.Right, b = Rect.Bottom;
  struct TSegment {
    TKivQRLineType type;
    TPoint from, to;
  };
  // LineTo leaves out its end point, so every segment ends one pixel past the side it reaches.
  const TSegment segments[] = {
      {ltLeft, {Add(l, h1), t}, {Add(l, h1), Add(b, 1)}},
      {ltRight, {Add(r, -h2), t}, {Add(r, -h2), Add(b, 1)}},
      {ltTop, {l, Add(t, h1)}, {Add(r, 1), Add(t, h1)}},
      {ltBottom, {l, Add(b, -h2)}, {Add(r, 1), Add(b, -h2)}},
      {ltDiagonalFalling, {l, t}, {Add(r, 1), Add(b, 1)}},
      {ltDiagonalRising, {l, b}, {Add(r, 1), Add(t, -1)}},
  };
  for (const TSegment& s : segments) {
    if ((FLineTypes & LineTypeBit(s.type)) == 0) continue;
    Canvas.MoveTo(s.from.X, s.from.Y);
    Canvas.LineTo(s.to.X, s.to.Y);
  }
}

}  // namespace kiv
