#pragma once
// The micro-band whose rows are driven by the OnNextItem event alone: one row, plus one more for
// every time the handler answers true.

#include <cstdint>

#include "controls/CustomMicroBand.h"

namespace kiv {

class TKivQRMicroBand : public TKivQRCustomMicroBand {
  KIV_CLASS(TKivQRMicroBand, TKivQRCustomMicroBand)
 public:
  using TKivQRCustomMicroBand::TKivQRCustomMicroBand;

  /// The current portion: 0 for the first, raised by one before each request for another, so
  /// an OnNextItem handler sees the index of the row it is asked about.
  int32_t GetItemIndex() const { return FItemIndex; }

 protected:
  bool InitDataPortion() override;
  bool NextDataPortion() override;

  int32_t FItemIndex = 0;
};

}  // namespace kiv
