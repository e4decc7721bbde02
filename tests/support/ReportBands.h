#pragma once
// Bands for reports built in code by the tests: native heights, 1900 units wide.

#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace kiv::test {

template <class TBand>
TBand* AddBandTo(TQuickRep& report, Extended height) {
  auto* band = new TBand(&report);
  band->SetParent(&report);
  band->GetBandSize()->SetNative(0, height);
  band->GetBandSize()->SetNative(1, 1900);
  return band;
}

inline TQRBand* AddBandTo(TQuickRep& report, TQRBandType type, Extended height) {
  auto* band = AddBandTo<TQRBand>(report, height);
  band->SetBandType(type);
  return band;
}

inline TQRLoopBand* AddLoopBandTo(TQuickRep& report, int count, Extended height) {
  auto* band = AddBandTo<TQRLoopBand>(report, height);
  band->SetPrintCount(count);
  return band;
}

}  // namespace kiv::test
