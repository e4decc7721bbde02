#pragma once
// A line shape: any of the four edges of its rectangle and its two diagonals.

#include <cstdint>

#include "controls/CustomShape.h"

namespace kiv {

enum TKivQRLineType : uint8_t {
  ltLeft = 0,
  ltRight = 1,
  ltTop = 2,
  ltBottom = 3,
  ltDiagonalFalling = 4,
  ltDiagonalRising = 5
};

/// A set of line types: bit k for the type of ordinal k, as the form files store it.
using TKivQRLineTypes = uint8_t;
constexpr TKivQRLineTypes LineTypeBit(TKivQRLineType t) {
  return static_cast<TKivQRLineTypes>(1u << t);
}
constexpr TKivQRLineTypes kAllLineTypes = 0x3F;

class TKivQRLine : public TKivQRCustomShape {
  KIV_CLASS(TKivQRLine, TKivQRCustomShape)
 public:
  /// Transparent, LineTypes [ltLeft].
  explicit TKivQRLine(TComponent* AOwner);

  TKivQRLineTypes GetLineTypes() const { return FLineTypes; }
  /// Repaints when the set changes; bits beyond the six types are dropped.
  void SetLineTypes(TKivQRLineTypes Value);

 protected:
  /// Each chosen segment with a copy of the pen and no fill. Edge lines of a wide pen lie
  /// inside Rect (left and top offset by Width div 2, right and bottom by (Width - 1) div 2);
  /// the diagonals run corner to corner, one pixel past the right side.
  void RenderToCanvas(TCanvas& Canvas, const TRect& Rect, bool Printing) override;

  TKivQRLineTypes FLineTypes = LineTypeBit(ltLeft);
};

}  // namespace kiv
