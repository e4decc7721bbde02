/*
 * Backs each page with an information device context, so layout can be measured without any
 * output.
 */
#include "engine/report/MeasuringPageSink.h"

namespace kiv {

TQRMeasuringPageSink::~TQRMeasuringPageSink() {
  EndPage();
}

TCanvas& TQRMeasuringPageSink::BeginPage(int width_px, int height_px, int dpi_x, int dpi_y) {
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

void TQRMeasuringPageSink::EndPage() {
  // The canvas goes first because it is built on the context deleted next.
  canvas_.reset();
  if (dc_ != nullptr) DeleteDC(dc_);
  dc_ = nullptr;
}

}  // namespace kiv
