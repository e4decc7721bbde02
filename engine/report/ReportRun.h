#pragma once
// One run of a report: pages, bands in their order, continuation of unfinished bands on the
// next page, and the guards that stop runs that would never end. Internal to the engine.

#include <memory>
#include <vector>

#include "engine/report/QRGroupBreaks.h"
#include "engine/report/QuickRep.h"

namespace kiv {

class TQRPrintable;
class TQRSubDetail;

class TReportRun {
 public:
  TReportRun(TCustomQuickRep& report, TQRPageSink& sink, const TReportRunOptions& options);
  TReportRun(const TReportRun&) = delete;
  TReportRun& operator=(const TReportRun&) = delete;

  /// Prints every page; returns the page count.
  int Run();

  /// Whether band can grow by amount (native units) in the room left on the page.
  bool BandCanExpand(const TQRCustomBand& band, Extended amount) const;
  /// Room left for bands on the page, native units.
  Extended AvailableSpace() const;
  /// Fills the strip a band just grew into, so that its colour reaches its new bottom.
  void BandExpanded(TQRCustomBand& band, Extended from, Extended to);

 private:
  enum class Flow { Normal, Fixed };
  void Classify();
  void NewPage();
  void EndPage(bool last);
  void PrintBand(TQRCustomBand* band, Flow flow = Flow::Normal);
  void PrintPortion(TQRCustomBand& band, Extended top, bool continued);
  void PrintSubDetails(TComponent* master);
  void PrintMasterRecords();
  void Progress();
  Extended BandHeight(const TQRCustomBand& band) const;
  bool PageIsEmpty() const { return report_.current_y_ <= content_top_; }

  TCustomQuickRep& report_;
  TQRPageSink& sink_;
  TReportRunOptions options_;
  int max_pages_;
  int page_width_px_ = 0, page_height_px_ = 0;
  Extended page_bottom_ = 0;    // native: bottom of the printable area
  Extended footer_height_ = 0;  // reserved for the page footer
  Extended content_top_ = 0;    // native: where bands start after the page's headers
  int pages_ = 0;
  bool page_open_ = false;
  bool in_page_frame_ = false;  // printing headers or footers: no page break from them
  const TQRCustomBand* printing_band_ = nullptr;
  // The band whose continuation asked for the page being begun, and its first unfinished
  // control: named when the run stops at MaxPages.
  const TQRCustomBand* continuing_band_ = nullptr;
  const TQRPrintable* continuing_control_ = nullptr;
  Extended band_top_ = 0;
  Extended band_limit_ = 0;
  int records_ = 0;
  int total_records_ = -1;

  TQRCustomBand* title_ = nullptr;
  TQRCustomBand* page_header_ = nullptr;
  TQRCustomBand* page_footer_ = nullptr;
  TQRCustomBand* column_header_ = nullptr;
  TQRCustomBand* summary_ = nullptr;
  std::vector<TQRCustomBand*> details_;  // rbDetail bands and loop bands, in child order
  std::vector<TQRCustomBand*> overlays_;
  std::vector<TQRGroup*> groups_;
  std::unique_ptr<TQRGroupBreaks> group_breaks_;
  std::vector<TQRSubDetail*> sub_details_;
  std::vector<TQRCustomBand*> bands_;  // every band, for Prepare/UnPrepare
};

}  // namespace kiv
