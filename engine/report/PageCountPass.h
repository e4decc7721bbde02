#pragma once
// "Page 3 of 12": a report whose output asks for its page count runs twice, first into pages
// that measure like the real ones but keep nothing, then for real with the count known.

#include <memory>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Gdi.h"
#include "engine/report/QuickRep.h"

namespace kiv {

/// Pages that measure text at the page's resolution and draw nothing.
class TQRCountingPageSink : public TQRPageSink {
 public:
  TQRCountingPageSink() = default;
  ~TQRCountingPageSink() override;
  TQRCountingPageSink(const TQRCountingPageSink&) = delete;
  TQRCountingPageSink& operator=(const TQRCountingPageSink&) = delete;
  TCanvas& BeginPage(int width_px, int height_px, int dpi_x, int dpi_y) override;
  void EndPage() override;

 private:
  HDC dc_ = nullptr;
  std::unique_ptr<TCanvas> canvas_;
};

/// Whether a prepared report asks for its page count: an expression that calls PAGECOUNT or a
/// system-data control that prints it.
bool ReportAsksPageCount(TCustomQuickRep& Report);

/// Registers PAGENUMBER and PAGECOUNT, bound to Report, in its environment.
void RegisterReportFunctions(TCustomQuickRep& Report);

}  // namespace kiv
