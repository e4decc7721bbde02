#pragma once
// The size object of the printable family: it passes zoom and unit changes on to the printable
// children of its control.

#include <cstdint>

#include "engine/report/QRPrintable.h"

namespace kiv {

class TkzQRPrintable;

class TkzQRPrintableSize : public TQRPrintableSize {
  KIV_CLASS(TkzQRPrintableSize, TQRPrintableSize)
 public:
  /// Owner: the control whose size this is (not owned); must be a TkzQRPrintable, otherwise
  /// EInvalidCast is raised.
  explicit TkzQRPrintableSize(TQRPrintable* Owner);

  /// The inherited application of sizes and zoom; then, when the control's children's zoom had
  /// to follow, the control's ZoomChanged runs once with InZoomChanging true.
  void SetParentSizes() override;
  /// The inherited change, then the same unit for every printable child's size (recursively).
  void SetUnits(TQRUnit Value) override;
  bool InZoomChanging() const { return FZoomChanging > 0; }

  TkzQRPrintable* GetPrintable() const { return FPrintable; }

 private:
  TkzQRPrintable* FPrintable = nullptr;
  int32_t FZoomChanging = 0;
};

}  // namespace kiv
