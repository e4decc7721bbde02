#pragma once
// An ellipse inscribed in the shape's rectangle, or a circle centred in it.

#include "controls/CustomShape.h"

namespace kiv {

class TKivQREllipse : public TKivQRCustomShape {
  KIV_CLASS(TKivQREllipse, TKivQRCustomShape)
 public:
  explicit TKivQREllipse(TComponent* AOwner) : TKivQRCustomShape(AOwner) {}

  bool GetSymmetrical() const { return FSymmetrical; }
  /// Repaints when the value changes.
  void SetSymmetrical(bool Value);

 protected:
  /// The canvas's Ellipse with copies of the brush and the pen, into Rect or, when
  /// Symmetrical, into its centred square.
  void RenderToCanvas(TCanvas& Canvas, const TRect& Rect, bool Printing) override;

  bool FSymmetrical = false;
};

}  // namespace kiv
