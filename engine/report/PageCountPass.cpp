#include "engine/report/PageCountPass.h"

#include "engine/graphics/Canvas.h"
#include "engine/report/QRControls.h"
#include "engine/report/QREvaluator.h"

namespace kiv {

TQRCountingPageSink::~TQRCountingPageSink() {
  EndPage();
}

TCanvas& TQRCountingPageSink::BeginPage(int width_px, int height_px, int dpi_x, int dpi_y) {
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

void TQRCountingPageSink::EndPage() {
  canvas_.reset();
  if (dc_ != nullptr) DeleteDC(dc_);
  dc_ = nullptr;
}

bool ReportAsksPageCount(TCustomQuickRep& report) {
  if (report.GetEnvironment()->WasCalled(U"PAGECOUNT")) return true;
  std::vector<TQRPrintable*> all;
  CollectPrintables(report, all);
  for (TQRPrintable* p : all) {
    auto* sys = ClassCast<TQRSysData>(p);
    if (sys != nullptr && sys->GetEnabled() && sys->GetData() == qrsPageCount) return true;
  }
  return false;
}

void RegisterReportFunctions(TCustomQuickRep& report) {
  TQREvEnvironment& env = *report.GetEnvironment();
  env.RegisterFunction(U"PAGENUMBER", 0, 0, [&report](const std::vector<TQREvResult>&) {
    return TQREvResult::Int(report.PageNumber());
  });
  env.RegisterFunction(U"PAGECOUNT", 0, 0, [&report](const std::vector<TQREvResult>&) {
    return TQREvResult::Int(report.PageCount());
  });
}

}  // namespace kiv
