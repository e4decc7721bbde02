#pragma once
// One run of a report: pages, bands in their order, continuation of unfinished bands on the
// next page, and the guards that stop runs that would never end. Internal to the engine.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/report/KeepPlan.h"
#include "engine/report/QRGroupBreaks.h"
#include "engine/report/QuickRep.h"
#include "engine/report/ReportColumns.h"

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
  /// Starts the planned KeepOnOnePage prints on a new page or column. A trial run adds the
  /// prints that would be split to the plan, and throws TKeepSplit when it cannot tell where
  /// the run would go on from one of them. The plan is borrowed.
  void SetKeepPlan(TKeepPlan* plan, bool trial) {
    keep_plan_ = plan;
    keep_trial_ = trial;
  }

  /// Whether band can grow by amount (native units) in the room left on the page.
  bool BandCanExpand(const TQRCustomBand& band, Extended amount) const;
  /// Room left for bands on the page, native units.
  Extended AvailableSpace() const;
  int ColumnNumber() const { return columns_.Current() + 1; }
  /// Fills the strip a band just grew into, so that its colour reaches its new bottom.
  void BandExpanded(TQRCustomBand& band, Extended from, Extended to);

 private:
  enum class Flow { Normal, Fixed };
  void Classify();
  void NewPage();
  void EndPage(bool last);
  /// Continues in the next column, or on a new page from the last one.
  void NewColumn();
  /// Makes room for a band that does not fit where it would go: a new column or a new page.
  void BreakFor(const TQRCustomBand& band);
  /// Nothing printed yet in the place the band would go (its column, or the page).
  bool PlaceIsEmpty(const TQRCustomBand& band) const;
  /// Whether a band that does not fit would find more room in the next column or page.
  bool BreakHelps(const TQRCustomBand& band) const;
  /// The design heights of the bands linked to band, which must print with it.
  Extended LinkedHeight(const TQRCustomBand& band) const;
  void ReprintGroupHeaders();
  /// Breaks until a band that does not fit would gain nothing from another break.
  void MoveToTop(const TQRCustomBand& band);
  /// In a trial: band's print, height high, would be split where it is.
  void MoveKeptBand(const TQRCustomBand& band, int occurrence, Extended height, bool finished);
  /// Keeps the list of open groups: a group header opens its group, its footer closes it.
  void NoteGroupBand(TQRCustomBand& band);
  void PrintBand(TQRCustomBand* band, Flow flow = Flow::Normal);
  void PrintPortion(TQRCustomBand& band, Extended top, bool continued);
  /// The sub-details and loop bands of master whose PrintBefore is before.
  void PrintSubDetails(TComponent* master, bool before = false);
  void PrintRepeated(TQRRepeatBand& band);
  TComponent* MasterOf(TComponent* master) const;
  void PrintMasterRecords();
  void Progress();
  std::string PlaceOf(const TQRCustomBand& band, const TQRPrintable& control) const;
  Extended BandHeight(const TQRCustomBand& band) const;
  bool PageIsEmpty() const {
    return columns_.Current() == 0 && report_.current_y_ <= page_content_top_;
  }
  bool ColumnIsEmpty() const { return report_.current_y_ <= content_top_; }
  /// Stops a run whose page headers and footer leave band no room on an empty page: every
  /// further page would hold them and nothing else.
  void CheckRoomFor(const TQRCustomBand& band) const;

  TCustomQuickRep& report_;
  TQRPageSink& sink_;
  TReportRunOptions options_;
  int max_pages_;
  int page_width_px_ = 0, page_height_px_ = 0;
  Extended page_bottom_ = 0;       // native: bottom of the printable area
  Extended footer_height_ = 0;     // reserved for the page footer
  Extended content_top_ = 0;       // native: where bands start in the column after its headers
  Extended page_content_top_ = 0;  // native: where bands start after the page's headers
  TPageColumns columns_;
  TKeepPlan* keep_plan_ = nullptr;
  bool keep_trial_ = false;
  std::map<const TQRCustomBand*, int> keep_counts_;  // prints so far of each KeepOnOnePage band
  bool title_on_page_ = false;
  int pages_ = 0;
  // Band prints since the page began: bands that take no room never fill a page, so MaxPages
  // alone would not end a run that prints them without end.
  int64_t prints_on_page_ = 0;
  bool page_open_ = false;
  bool in_page_frame_ = false;  // printing headers or footers: no page break from them
  std::vector<const TQRCustomBand*> frame_bands_;  // the headers printed on this page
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
  std::vector<TQRCustomBand*> details_;     // rbDetail bands, in child order
  std::vector<TQRCustomBand*> dependents_;  // sub-details, loop and strings bands, in order
  std::vector<TQRGroup*> open_groups_;      // header printed, footer not yet
  std::vector<TQRCustomBand*> overlays_;
  std::vector<TQRGroup*> groups_;
  std::unique_ptr<TQRGroupBreaks> group_breaks_;
  std::vector<TQRSubDetail*> sub_details_;
  std::vector<TQRCustomBand*> bands_;  // every band, for Prepare/UnPrepare
};

}  // namespace kiv
