#pragma once
// The print geometry of a control's current output portion, in native units.

#include "core/KZQRTypes.h"
#include "engine/base/Object.h"

namespace kiv {

/// Owned by its control, created with every field zero, never streamed. Data and frame values
/// are relative to the control's coordinate origin (OriginX, OriginY); the Abs... getters add
/// the origin. The control rectangle is the data rectangle widened by the frame thicknesses.
class TKZQRPrintPositionsInfo : public TObject {
  KIV_CLASS(TKZQRPrintPositionsInfo, TObject)
 public:
  /// Downward growth in the current portion.
  Extended Expanded = 0;
  /// Absolute page position of the control's origin: the OfsX, OfsY of the Print call that
  /// began the portion.
  Extended OriginX = 0;
  Extended OriginY = 0;
  /// The parent band's height when the control left psNotPrinted (band parents only).
  Extended BandDesignHeight = 0;
  Extended DataRight = 0;
  Extended DataBottom = 0;
  Extended DataLeft = 0;
  Extended DataTop = 0;
  /// Frame thickness per side; 0 for a side without a frame line.
  Extended FrameRight = 0;
  Extended FrameBottom = 0;
  Extended FrameTop = 0;
  Extended FrameLeft = 0;
  /// Sideways growth at each edge in the current portion, indexed by TkzHorEdge.
  Extended FExpandedHor[2] = {0, 0};

  Extended GetLeft() const { return DataLeft - FrameLeft; }
  Extended GetTop() const { return DataTop - FrameTop; }
  Extended GetRight() const { return DataRight + FrameRight; }
  Extended GetBottom() const { return DataBottom + FrameBottom; }
  Extended GetAbsLeft() const { return GetLeft() + OriginX; }
  Extended GetAbsTop() const { return GetTop() + OriginY; }
  Extended GetAbsRight() const { return GetRight() + OriginX; }
  Extended GetAbsBottom() const { return GetBottom() + OriginY; }
  Extended GetAbsDataLeft() const { return OriginX + DataLeft; }
  Extended GetAbsDataTop() const { return OriginY + DataTop; }
  Extended GetAbsDataRight() const { return OriginX + DataRight; }
  Extended GetAbsDataBottom() const { return OriginY + DataBottom; }
  Extended GetExpandedHor(TkzHorEdge Edge) const { return FExpandedHor[Edge == edRight ? 1 : 0]; }
  void SetExpandedHor(TkzHorEdge Edge, Extended Value) {
    FExpandedHor[Edge == edRight ? 1 : 0] = Value;
  }
};

}  // namespace kiv
