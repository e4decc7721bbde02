/*
 * Copies a report's printer choices as one value; any other source goes to the base Assign.
 */
#include "engine/report/QRPrinterSettings.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRPrinterSettings, TPersistent)

void TQRPrinterSettings::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TQRPrinterSettings*>(Source)) {
    Values = s->Values;
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace kiv
