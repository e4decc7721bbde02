/*
 * Small stateless helpers for the printable controls: rectangle and number comparisons, character
 * cell factors, unit conversion handed on to the engine, and the test for parents that anchors can
 * follow.
 */
#include "core/KZQRTypes.h"

#include "core/Printable.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace kiv {

TkzFloatRect FloatRect(Extended ALeft, Extended ATop, Extended ARight, Extended ABottom) {
  return TkzFloatRect{ALeft, ATop, ARight, ABottom};
}

bool FloatRectNotEmpty(const TkzFloatRect& R) {
  // Both tests are strict, so a rectangle of zero width or height counts as empty.
  return R.Left < R.Right && R.Top < R.Bottom;
}

Extended MaxExt(Extended A, Extended B) {
  return A > B ? A : B;
}

int MaxInteger(int A, int B) {
  return A < B ? B : A;
}

int MinInteger(int A, int B) {
  return B < A ? B : A;
}

Extended CharWidth(int S) {
  // For S = 10 this gives 80 / 10 / 2.54, about 3.15; the long double literal keeps the division
  // from truncating.
  return 80.0L / S / 2.54L;
}

Extended CharHeight(int S) {
  // For S = 10 this gives about 5.72.
  return 145.3L / S / 2.54L;
}

// The engine's conversions use the same factors (CharWidth/CharHeight, the report's zoom and
// font, the design screen's resolution); one implementation serves both.
Extended NativeToUnits(Extended Value, TQRUnit Unit, bool Horizontal,
                       const TCustomQuickRep* Report) {
  return QRNativeToUnits(Value, Unit, Horizontal, Report);
}

Extended UnitsToNative(Extended Value, TQRUnit Unit, bool Horizontal,
                       const TCustomQuickRep* Report) {
  return QRUnitsToNative(Value, Unit, Horizontal, Report);
}

bool CompatiblePrintParent(const TWinControl* AParent) {
  return AParent != nullptr && (Is<TQRCustomBand>(AParent) || Is<TkzQRPrintable>(AParent) ||
                                Is<TCustomQuickRep>(AParent));
}

void Register() {}

}  // namespace kiv
