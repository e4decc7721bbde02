#pragma once
// A rectangle shape whose corners may be rounded, or a square centred in the rectangle. The
// corner sizes are kept in native units (tenths of a millimetre) and turned into pixels with
// the resolution of each canvas the shape is drawn on, so corners look alike on the screen and
// on paper.

#include "controls/CustomShape.h"

namespace kiv {

class TFiler;
class TReader;
class TWriter;

class TKivQRRectangle : public TKivQRCustomShape {
  KIV_CLASS(TKivQRRectangle, TKivQRCustomShape)
 public:
  /// ArcSymmetrical on, both corner sizes 0.
  explicit TKivQRRectangle(TComponent* AOwner);

  /// The inherited entries, then "ArcXNative" and "ArcYNative" (native floats), each written
  /// without an ancestor, or when it differs from the ancestor's.
  void DefineProperties(TFiler& Filer) override;

  /// The corner ellipse's width and height (diameters, not radii) in the control's units.
  Extended GetArcX();
  void SetArcX(Extended Value);
  Extended GetArcY();
  void SetArcY(Extended Value);
  /// Native units; a negative value becomes 0. With ArcSymmetrical the other size follows.
  Extended GetArcXNative() const { return FArcXNative; }
  void SetArcXNative(Extended Value);
  Extended GetArcYNative() const { return FArcYNative; }
  void SetArcYNative(Extended Value);
  /// The corner height always equals its width; turning it on gives the height the width.
  bool GetArcSymmetrical() const { return FArcSymmetrical; }
  void SetArcSymmetrical(bool Value);
  bool GetSymmetrical() const { return FSymmetrical; }
  void SetSymmetrical(bool Value);

 protected:
  /// The canvas's RoundRect with copies of the brush and the pen, into Rect (or its centred
  /// square), corners converted at the canvas's LOGPIXELSX and LOGPIXELSY.
  void RenderToCanvas(TCanvas& Canvas, const TRect& Rect, bool Printing) override;

  void ReadArcX(TReader& Reader);
  void ReadArcY(TReader& Reader);
  void WriteArcX(TWriter& Writer);
  void WriteArcY(TWriter& Writer);

  bool FArcSymmetrical = true;
  bool FSymmetrical = false;
  Extended FArcYNative = 0;
  Extended FArcXNative = 0;
};

}  // namespace kiv
