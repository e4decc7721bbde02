/*
 * Draws one ellipse with the shape's pen and brush, in the given rectangle or a square derived
 * from it; setting the flag to its present value causes no repaint.
 */
#include "controls/Ellipse.h"

#include "engine/graphics/Canvas.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQREllipse, TKivQRCustomShape)

void TKivQREllipse::SetSymmetrical(bool Value) {
  if (Value == FSymmetrical) return;
  FSymmetrical = Value;
  Invalidate();
}

void TKivQREllipse::RenderToCanvas(TCanvas& Canvas, const TRect& Rect, bool Printing) {
  const TRect r = FSymmetrical ? SymmetricalRect(Rect, Printing) : Rect;
  Canvas.Brush().Assign(GetBrush());
  Canvas.Pen().Assign(FPen.get());
  Canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
}

}  // namespace kiv
