#pragma once
// Shared types and stateless helpers of the printable controls: the float rectangle, minimum
// and maximum helpers, conversion between native units (tenths of a millimetre, 254 to the
// inch) and the units a report designer sees, the anchor-parent test, and the enumerations and
// event types every control uses.

#include <cstdint>
#include <functional>

#include "engine/base/Rounding.h"
#include "engine/controls/Messages.h"
#include "engine/report/QRUnits.h"

namespace kiv {

class TWinControl;
class TCustomQuickRep;
class TkzQRPrintable;

/// Four extended values; not normalised: Right left of Left is legal and counts as empty.
struct TkzFloatRect {
  Extended Left = 0;
  Extended Top = 0;
  Extended Right = 0;
  Extended Bottom = 0;
  friend bool operator==(const TkzFloatRect&, const TkzFloatRect&) = default;
};

/// The print state a control keeps across Print calls and pages. The ordinals are fixed.
enum TkzQRPrintState : uint8_t {
  psNotPrinted = 0,
  psDeferred = 1,
  psMakeOutput = 2,
  psNotFinished = 3,
  psComplited = 4,
  psWaitReprint = 5,
  psBandNotFinished = 6,
  psBandPortionFinished = 7
};

enum TkzHorEdge : uint8_t { edLeft = 0, edRight = 1 };
enum TkzVertEdge : uint8_t { edTop = 0, edBottom = 1 };

/// On which side of its axis coordinate a thick line lies (PrintFatLine).
enum TKZLineAxisPlacement : uint8_t { lapCenter = 0, lapBelowAxis = 1, lapAboveAxis = 2 };

/// BeforePrint: a handler that clears IsPrint suppresses the control's output for the record.
using TkzQRBeforePrintEvent = std::function<void(TkzQRPrintable* Sender, bool& IsPrint)>;

// The message a control's siblings hear when it leaves its parent (WParam: the TControl*).
static_assert(KZM_LEAVECONTAINER == 0x8800);

TkzFloatRect FloatRect(Extended ALeft, Extended ATop, Extended ARight, Extended ABottom);
/// True exactly when Left < Right and Top < Bottom.
bool FloatRectNotEmpty(const TkzFloatRect& R);

/// A when A > B, else B.
Extended MaxExt(Extended A, Extended B);
/// B when A < B, else A.
int MaxInteger(int A, int B);
/// B when B < A, else A.
int MinInteger(int A, int B);

/// Character cell factors of a font of size S: 80 / S / 2.54 and 145.3 / S / 2.54. S = 0 is
/// outside their domain.
Extended CharWidth(int S);
Extended CharHeight(int S);

/// Converts a length between native units and Unit for Report (nullptr: zoom 100, font size
/// 10). Pixels follow the report's zoom and the design screen's pixels per inch, characters the
/// report font's size. Ordinals from Native up leave the value unchanged.
Extended NativeToUnits(Extended Value, TQRUnit Unit, bool Horizontal,
                       const TCustomQuickRep* Report);
Extended UnitsToNative(Extended Value, TQRUnit Unit, bool Horizontal,
                       const TCustomQuickRep* Report);

/// True when AParent is non-null and is a band, a printable of this family or a report: a
/// parent that anchors can follow.
bool CompatiblePrintParent(const TWinControl* AParent);

/// The unit's registration procedure: empty (registration belongs to the design-time library).
void Register();

}  // namespace kiv
