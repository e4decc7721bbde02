#pragma once
// Containers: printable controls that hold other printable controls, print them inside their
// own rectangle and paint their background behind them, also over every strip they gain while
// a child makes them grow.

#include "core/Printable.h"

namespace kiv {

class TKivQRCustomContainer : public TkzQRPrintable {
  KIV_CLASS(TKivQRCustomContainer, TkzQRPrintable)
 public:
  /// Accepts child controls; transparent; 185 x 41 pixels.
  explicit TKivQRCustomContainer(TComponent* AOwner);

  using TkzQRPrintable::GetAutoSize;
  using TkzQRPrintable::GetAutoStretch;
  using TkzQRPrintable::SetAutoSize;

 protected:
  /// The background over the whole data rectangle, then the children.
  void PrintData(bool& Finished) override;
  /// The background over the strip of Amount (native units) just gained at the bottom.
  void ProcessExpanded(Extended Amount) override;
  /// The background over the strip of Amount (native units) just gained at Edge.
  void ProcessExpandedHor(TkzHorEdge Edge, Extended Amount) override;

  /// The report printer's canvas with Font, a solid brush in Color and no text alignment,
  /// character extra or justification.
  void InitCanvas();
  /// Fills the absolute native rectangle on the report printer's canvas unless the container
  /// is transparent or the report prints no backgrounds. Call after InitCanvas.
  void FillBackground(Extended Left, Extended Top, Extended Right, Extended Bottom);
};

/// The container placed by the report designer.
class TKivQRContainer : public TKivQRCustomContainer {
  KIV_CLASS(TKivQRContainer, TKivQRCustomContainer)
 public:
  using TKivQRCustomContainer::TKivQRCustomContainer;
};

}  // namespace kiv
