/*
 * Numbers the rows from 0, raising the index before the inherited request for the next one.
 */
#include "controls/MicroBand.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRMicroBand, TKivQRCustomMicroBand)

bool TKivQRMicroBand::InitDataPortion() {
  FItemIndex = 0;
  return true;
}

bool TKivQRMicroBand::NextDataPortion() {
  ++FItemIndex;
  return TKivQRCustomMicroBand::NextDataPortion();
}

}  // namespace kiv
