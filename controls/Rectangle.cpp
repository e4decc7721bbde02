/*
 * Draws a rectangle, or a square centred in it, with optionally rounded corners. The unit-based
 * setters and the form reader all end in the two native setters, which clean the value, keep both
 * sizes equal while ArcSymmetrical is on and ask for a repaint. Drawing converts the native sizes
 * afresh for each canvas and stores no pixel value.
 */
#include "controls/Rectangle.h"

#include <algorithm>
#include <cmath>

#include "core/KZQRTypes.h"
#include "engine/components/Filer.h"
#include "engine/graphics/Canvas.h"
#include "engine/report/QRUnits.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRRectangle, TKivQRCustomShape)

namespace {

// A corner size in device pixels at dpi; a size beyond any page stays a drawable number.
int CornerPixels(int dpi, Extended native) {
  // The cap is applied before the cast, since a number beyond the range of int has no defined
  // conversion. With 254 native units to the inch, a size of 50 at 300 dpi gives 59.06 and is
  // drawn as 59.
  const Extended pixels = std::min<Extended>(dpi * native / kNativePerInch, 1 << 28);
  return static_cast<int>(Round(pixels));
}

// Keeps a value read from a file or set in code a usable length: negative, infinite and
// not-a-number values become 0, so that later conversions and the form file never see them.
Extended NonNegative(Extended v) {
  return std::isfinite(v) && v > 0 ? v : 0;
}

}  // namespace

TKivQRRectangle::TKivQRRectangle(TComponent* AOwner) : TKivQRCustomShape(AOwner) {
  FArcSymmetrical = true;
}

Extended TKivQRRectangle::GetArcX() {
  return NativeToUnits(FArcXNative, GetSize()->GetUnits(), true, GetParentReport());
}

void TKivQRRectangle::SetArcX(Extended Value) {
  SetArcXNative(UnitsToNative(Value, GetSize()->GetUnits(), true, GetParentReport()));
}

Extended TKivQRRectangle::GetArcY() {
  return NativeToUnits(FArcYNative, GetSize()->GetUnits(), false, GetParentReport());
}

void TKivQRRectangle::SetArcY(Extended Value) {
  SetArcYNative(UnitsToNative(Value, GetSize()->GetUnits(), false, GetParentReport()));
}

void TKivQRRectangle::SetArcXNative(Extended Value) {
  // Cleaned before the comparison: a not-a-number value would never equal the stored size, while
  // -5 on a size of 0 now counts as no change.
  Value = NonNegative(Value);
  if (Value == FArcXNative) return;
  FArcXNative = Value;
  // Writes the other field directly rather than through its setter, so one change asks for one
  // repaint.
  if (FArcSymmetrical && FArcYNative != FArcXNative) FArcYNative = FArcXNative;
  Invalidate();
}

void TKivQRRectangle::SetArcYNative(Extended Value) {
  Value = NonNegative(Value);
  if (Value == FArcYNative) return;
  FArcYNative = Value;
  if (FArcSymmetrical && FArcXNative != FArcYNative) FArcXNative = FArcYNative;
  Invalidate();
}

void TKivQRRectangle::SetArcSymmetrical(bool Value) {
  if (Value == FArcSymmetrical) return;
  FArcSymmetrical = Value;
  // Uses the setter for its repaint. The flag is already on, but both sizes are equal by the time
  // the setter checks them, so the width stays: 20 by 40 becomes 20 by 20.
  if (FArcSymmetrical && FArcXNative != FArcYNative) SetArcYNative(FArcXNative);
}

void TKivQRRectangle::SetSymmetrical(bool Value) {
  if (Value == FSymmetrical) return;
  FSymmetrical = Value;
  Invalidate();
}

void TKivQRRectangle::DefineProperties(TFiler& Filer) {
  TKivQRCustomShape::DefineProperties(Filer);
  const auto* ancestor = dynamic_cast<const TKivQRRectangle*>(Filer.Ancestor());
  // Each size is compared on its own: against an ancestor of 20 by 20, a 20 by 30 rectangle writes
  // only ArcYNative. An ancestor of another class fails the cast and counts as none.
  Filer.DefineProperty(
      "ArcXNative", [this](TReader& r) { ReadArcX(r); }, [this](TWriter& w) { WriteArcX(w); },
      ancestor == nullptr || ancestor->FArcXNative != FArcXNative);
  Filer.DefineProperty(
      "ArcYNative", [this](TReader& r) { ReadArcY(r); }, [this](TWriter& w) { WriteArcY(w); },
      ancestor == nullptr || ancestor->FArcYNative != FArcYNative);
}

void TKivQRRectangle::ReadArcX(TReader& Reader) {
  // Reading through the setter cleans values from the form file; with ArcSymmetrical on, the entry
  // read last decides both sizes.
  SetArcXNative(Reader.ReadFloat());
}

void TKivQRRectangle::ReadArcY(TReader& Reader) {
  SetArcYNative(Reader.ReadFloat());
}

void TKivQRRectangle::WriteArcX(TWriter& Writer) {
  Writer.WriteFloat(FArcXNative);
}

void TKivQRRectangle::WriteArcY(TWriter& Writer) {
  Writer.WriteFloat(FArcYNative);
}

void TKivQRRectangle::RenderToCanvas(TCanvas& Canvas, const TRect& Rect, bool Printing) {
  const TRect r = FSymmetrical ? SymmetricalRect(Rect, Printing) : Rect;
  Canvas.Brush().Assign(GetBrush());
  Canvas.Pen().Assign(FPen.get());
  // Width and height use their own resolution, so a corner keeps its proportions on a device whose
  // two resolutions differ.
  const int corner_w = CornerPixels(Canvas.GetDeviceCaps(LOGPIXELSX), FArcXNative);
  const int corner_h = CornerPixels(Canvas.GetDeviceCaps(LOGPIXELSY), FArcYNative);
  Canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, corner_w, corner_h);
}

}  // namespace kiv
