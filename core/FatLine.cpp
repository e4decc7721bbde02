#include "core/FatLine.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/graphics/Canvas.h"

namespace kiv {

namespace {

int Clamp(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
}

// Bands thicker than this are stroked only where the clip lets pixels through, so that an
// absurd thickness cannot turn into billions of invisible lines.
constexpr int64_t kUnclippedBand = 1 << 14;

}  // namespace

void PrintFatLine(TCanvas& Canvas, const TPen& Pen, int X, int Y, int Length, int Width,
                  bool Horizontal, TKZLineAxisPlacement Placement) {
  const int64_t axis = Horizontal ? Y : X;
  int64_t lo = axis;
  int64_t hi = axis;
  switch (Placement) {
    case lapCenter: {
      const int64_t half = Width / 2;
      lo = axis - half;
      hi = axis + half;
      if (Width % 2 == 0) ++lo;
      break;
    }
    case lapBelowAxis:
      lo = axis - Width + 1;
      hi = axis;
      break;
    case lapAboveAxis:
      lo = axis;
      hi = axis + Width - 1;
      break;
  }
  Canvas.Brush().SetStyle(bsClear);
  {
    // The canvas pen becomes a one-pixel copy of Pen; the temporary goes with the scope.
    TPen thin;
    thin.Assign(&Pen);
    thin.SetWidth(1);
    Canvas.Pen().Assign(&thin);
  }
  const int64_t end = static_cast<int64_t>(Horizontal ? X : Y) + Length;
  if (Pen.GetStyle() == psSolid || Pen.GetStyle() == psInsideFrame) {
    Canvas.Brush().SetColor(Pen.GetColor());
    Canvas.Brush().SetStyle(bsSolid);
    if (Horizontal) {
      Canvas.FillRect(Rect(X, Clamp(lo), Clamp(end), Clamp(hi + 1)));
    } else {
      Canvas.FillRect(Rect(Clamp(lo), Y, Clamp(hi + 1), Clamp(end - 1)));
    }
    return;
  }
  if (hi - lo >= kUnclippedBand) {
    const TRect clip = Canvas.ClipRect();
    lo = std::max<int64_t>(lo, (Horizontal ? clip.Top : clip.Left) - 1);
    hi = std::min<int64_t>(hi, (Horizontal ? clip.Bottom : clip.Right) + 1);
  }
  for (int64_t c = lo; c <= hi; ++c) {
    if (Horizontal) {
      Canvas.MoveTo(X, Clamp(c));
      Canvas.LineTo(Clamp(end), Clamp(c));
    } else {
      Canvas.MoveTo(Clamp(c), Y);
      Canvas.LineTo(Clamp(c), Clamp(end));
    }
  }
}

}  // namespace kiv
