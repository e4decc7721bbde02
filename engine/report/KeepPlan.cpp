#include "engine/report/KeepPlan.h"

#include "engine/report/MeasuringPageSink.h"
#include "engine/report/QuickRep.h"

namespace kiv {

namespace {

bool AnyKeepOnOnePage(const TCustomQuickRep& report) {
  for (int i = 0; i < report.ControlCount(); ++i) {
    const auto* band = dynamic_cast<const TQRCustomBand*>(report.Controls(i));
    if (band != nullptr && band->GetKeepOnOnePage()) return true;
  }
  return false;
}

}  // namespace

TKeepPlan PlanKeepOnOnePage(const TCustomQuickRep& report,
                            const std::function<void(TQRPageSink&, TKeepPlan&)>& Trial) {
  TKeepPlan plan;
  if (!AnyKeepOnOnePage(report)) return plan;
  for (int i = 0; i < kMaxKeepTrials; ++i) {
    TQRMeasuringPageSink sink;
    try {
      Trial(sink, plan);
      return plan;
    } catch (const TKeepSplit&) {
      // The plan holds the band; the next trial starts it where the run will.
    }
  }
  return plan;
}

}  // namespace kiv
