#pragma once
// Pages that measure text at the page's resolution and draw nothing: the trial runs that count
// pages or find the bands a page would split.

#include <memory>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Gdi.h"
#include "engine/report/QuickRep.h"

namespace kiv {

class TQRMeasuringPageSink : public TQRPageSink {
 public:
  TQRMeasuringPageSink() = default;
  ~TQRMeasuringPageSink() override;
  TQRMeasuringPageSink(const TQRMeasuringPageSink&) = delete;
  TQRMeasuringPageSink& operator=(const TQRMeasuringPageSink&) = delete;
  TCanvas& BeginPage(int width_px, int height_px, int dpi_x, int dpi_y) override;
  void EndPage() override;

 private:
  HDC dc_ = nullptr;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace kiv
