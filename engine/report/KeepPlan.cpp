#include "engine/report/KeepPlan.h"

#include <memory>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Gdi.h"
#include "engine/report/QuickRep.h"

namespace kiv {

namespace {

// Pages that measure like the printer's and keep nothing.
class TMeasuringSink : public TQRPageSink {
 public:
  ~TMeasuringSink() override { EndPage(); }
  TCanvas& BeginPage(int width_px, int height_px, int dpi_x, int dpi_y) override {
    EndPage();
    TDeviceCaps caps;
    caps.dpi_x = dpi_x;
    caps.dpi_y = dpi_y;
    caps.width = width_px;
    caps.height = height_px;
    dc_ = CreateInfoDC(caps);
    canvas_ = std::make_unique<TCanvas>(dc_);
    return *canvas_;
  }
  void EndPage() override {
    canvas_.reset();
    if (dc_ != nullptr) DeleteDC(dc_);
    dc_ = nullptr;
  }

 private:
  HDC dc_ = nullptr;
  std::unique_ptr<TCanvas> canvas_;
};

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
    TMeasuringSink sink;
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
