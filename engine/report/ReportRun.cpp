/*
 * Drives one print of a report, from sorting its bands to ending the last page. Run prepares the
 * bands and group breaks, opens the first page and walks the master records; each record prints
 * its sub-details, repeat bands and details through PrintBand. PrintBand finds room, breaks to a
 * new column or page when needed, and calls PrintPortion once for each piece of a band that
 * continues. The vertical position in the report, the page bottom and the reserved footer height
 * are shared by all of this, so the order in which they are updated matters.
 */
#include "engine/report/ReportRun.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/data/DataSet.h"
#include "engine/report/QRExportFilter.h"
#include "engine/report/QRPrintable.h"
#include "engine/report/ReportDraw.h"

namespace kiv {

namespace {

// No page holds this many bands that take room (a tenth of a millimetre each would be 3,000).
constexpr int64_t kMaxPrintsPerPage = 100000;

// Printables nested inside another control are not listed, so the run never calls them itself;
// they are left to their container.
std::vector<TQRPrintable*> DirectPrintables(TWinControl& band) {
  std::vector<TQRPrintable*> out;
  for (int i = 0; i < band.ControlCount(); ++i) {
    if (auto* p = ClassCast<TQRPrintable>(band.Controls(i))) out.push_back(p);
  }
  return out;
}

std::string NameOf(const TComponent& c) {
  return c.GetName().empty() ? c.ClassName() : c.GetName();
}

// The innermost unfinished control under p (p itself when none of its children is): where a
// band that keeps continuing is held up, for instance a list inside a container.
const TQRPrintable& InnermostUnfinished(const TQRPrintable& p) {
  const TQRPrintable* at = &p;
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (int i = 0; i < at->ControlCount(); ++i) {
      auto* c = ClassCast<TQRPrintable>(at->Controls(i));
      if (c != nullptr && c->GetEnabled() && !c->PrintFinished()) {
        at = c;
        deeper = true;
        break;
      }
    }
  }
  return *at;
}

}  // namespace

// Unlike DirectPrintables this goes down the whole tree, also through containers that are not
// printable themselves, and lists a parent before its children.
void CollectPrintables(TWinControl& parent, std::vector<TQRPrintable*>& out) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* c = parent.Controls(i);
    if (auto* p = ClassCast<TQRPrintable>(c)) out.push_back(p);
    if (auto* w = ClassCast<TWinControl>(c)) CollectPrintables(*w, out);
  }
}

// The column geometry is taken from the page here, once. A positive MaxPages in the options
// overrides the report's own limit.
TReportRun::TReportRun(TCustomQuickRep& report, TQRPageSink& sink, const TReportRunOptions& options)
    : report_(report), sink_(sink), options_(options), columns_(*report.GetPage()) {
  max_pages_ = options.MaxPages > 0 ? options.MaxPages : report.GetMaxPages();
}

// Sorts the report's bands into the roles the run prints them in. Class is tested before band
// type, so a sub-detail or group is never taken for a title or detail. For roles with a single
// band the first one found wins and later ones are not printed in that role; details and overlays
// are all kept in control order.
void TReportRun::Classify() {
  for (int i = 0; i < report_.ControlCount(); ++i) {
    auto* band = ClassCast<TQRCustomBand>(report_.Controls(i));
    if (band == nullptr) continue;
    // Every band is listed here, child bands too, because TBandWidths must set the width of each.
    bands_.push_back(band);
    if (auto* sd = ClassCast<TQRSubDetail>(band)) {
      sub_details_.push_back(sd);
      // Sub-details and repeat bands share this list so that they print in their common order on
      // the report.
      dependents_.push_back(sd);
      continue;
    }
    if (ClassCast<TQRChildBand>(band) != nullptr) continue;  // printed with its parent
    if (auto* g = ClassCast<TQRGroup>(band)) {
      groups_.push_back(g);
      continue;
    }
    if (ClassCast<TQRRepeatBand>(band) != nullptr) {
      dependents_.push_back(band);
      continue;
    }
    switch (band->GetBandType()) {
      case rbTitle:
        if (!title_) title_ = band;
        break;
      case rbPageHeader:
        if (!page_header_) page_header_ = band;
        break;
      case rbPageFooter:
        if (!page_footer_) page_footer_ = band;
        break;
      case rbColumnHeader:
        if (!column_header_) column_header_ = band;
        break;
      case rbSummary:
        if (!summary_) summary_ = band;
        break;
      case rbDetail:
        details_.push_back(band);
        break;
      case rbOverlay:
        overlays_.push_back(band);
        break;
      default:
        break;  // group headers and footers print through their sub-detail or group
    }
  }
}

Extended TReportRun::BandHeight(const TQRCustomBand& band) const {
  return band.GetBandSize()->GetNative(0);
}

// While a band prints, current_y_ stays at its top, so this is the room from the band's top to its
// limit. Between bands, with a page bottom of 2870, a footer of 100 and a position of 2500, it is
// 270.
Extended TReportRun::AvailableSpace() const {
  if (printing_band_ != nullptr) return band_limit_ - report_.current_y_;
  return page_bottom_ - footer_height_ - report_.current_y_;
}

// Only the band being printed may grow. With its top at 2000, height 100, growth so far 50 and a
// limit of 2770, another 600 fits (2750) but 700 does not (2850). The small tolerance absorbs
// rounding in the sums.
bool TReportRun::BandCanExpand(const TQRCustomBand& band, Extended amount) const {
  if (&band != printing_band_) return false;
  return band_top_ + BandHeight(band) + band.GetExpanded() + amount <= band_limit_ + 1e-9L;
}

// Paints the background of newly gained height; from and to are offsets from the band's top.
// PrintPortion has filled only the height the band started with.
void TReportRun::BandExpanded(TQRCustomBand& band, Extended from, Extended to) {
  TQRPrinter* printer = report_.QRPrinter();
  if (printer == nullptr || printer->Canvas() == nullptr) return;
  if (!report_.GetPrintBackground() || band.GetTransparentBand()) return;
  const TColor c = ColorToRGB(band.GetColor());
  if (c == clWhite) return;  // the page is white already
  const int left = printer->XPos(report_.current_x_);
  const int right = printer->XPos(report_.current_x_ + band.GetBandSize()->GetNative(1));
  report_draw::FillRect(
      *printer->Canvas(),
      Rect(left, printer->YPos(band_top_ + from), right, printer->YPos(band_top_ + to)), c);
}

std::string TReportRun::PlaceOf(const TQRCustomBand& band, const TQRPrintable& control) const {
  // A value that does not convert (text in a number column, a date out of range) says where.
  std::string place =
      "Report " + NameOf(report_) + ", band " + NameOf(band) + ", control " + NameOf(control);
  // Before the first record, as in the title, there is no record number to give.
  if (records_ > 0) place += ", record " + std::to_string(records_);
  return place + ": ";
}

void TReportRun::Progress() {
  if (options_.Progress) options_.Progress(pages_, records_, total_records_);
}

// Ends the open page, begins the next and prints its fixed bands in order: overlays, page header,
// title on page one, column header and reprinted group headers. Afterwards current_y_ stands where
// ordinary bands may start.
void TReportRun::NewPage() {
  if (page_open_) EndPage(false);
  // Tested before counting, so exactly max_pages_ pages can be printed: with a limit of 3 the
  // third page passes and the fourth raises. The page before has already been ended by then.
  if (pages_ >= max_pages_) {
    std::string held;
    if (continuing_band_ != nullptr && continuing_control_ != nullptr)
      held = "; band " + NameOf(*continuing_band_) + " is still continuing with " +
             NameOf(InnermostUnfinished(*continuing_control_));
    throw Exception("Report " + NameOf(report_) + " stopped: it needs more than " +
                    std::to_string(max_pages_) + " pages (MaxPages)" + held);
  }
  ++pages_;
  prints_on_page_ = 0;
  TQRPage& page = *report_.GetPage();
  TQRPrinter& printer = *report_.printer_;
  page_width_px_ = printer.XSize(page.WidthNative());
  page_height_px_ = printer.YSize(page.LengthNative());
  TCanvas& canvas =
      sink_.BeginPage(page_width_px_, page_height_px_, printer.DpiX(), printer.DpiY());
  // The printer needs the canvas and page number before the filter and OnStartPage are called, as
  // both may rely on them.
  printer.SetCanvas(&canvas);
  printer.SetPageNumber(pages_);
  page_open_ = true;
  if (report_.export_filter_ != nullptr) report_.export_filter_->NewPage();
  if (report_.OnStartPage) report_.OnStartPage(&report_);

  report_.current_x_ = static_cast<int>(Round(columns_.PageLeft()));
  report_.current_y_ = static_cast<int>(Round(page.Margin(TQRPage::TopMargin)));
  page_bottom_ = page.LengthNative() - page.Margin(TQRPage::BottomMargin);
  // Room is reserved at the footer's design height on every page, also on one that later ends
  // without a footer, since it is not known here which page is the last.
  footer_height_ =
      page_footer_ != nullptr && page_footer_->GetEnabled() ? BandHeight(*page_footer_) : 0;
  content_top_ = page_content_top_ = report_.current_y_;
  columns_.Restart(report_.current_y_);
  title_on_page_ = false;
  frame_bands_.clear();

  in_page_frame_ = true;
  // Overlays print first, so the bands that follow are drawn on top of them.
  for (TQRCustomBand* o : overlays_) {
    const int y = report_.current_y_;
    PrintBand(o, Flow::Fixed);
    report_.current_y_ = y;  // an overlay takes no room
  }
  const bool first_header = (report_.GetOptions() & (1 << FirstPageHeader)) != 0;
  if (pages_ > 1 || first_header) PrintBand(page_header_, Flow::Fixed);
  if (pages_ == 1) {
    const int before_title = report_.current_y_;
    PrintBand(title_, Flow::Fixed);
    // Judged by the room taken: a title that is disabled, suppressed or without height leaves this
    // false.
    title_on_page_ = report_.current_y_ > before_title;
  }
  // The columns start below the bands just printed, and NewColumn returns to this height. It must
  // follow the title and header but precede the column header, which each column prints for
  // itself.
  columns_.Restart(report_.current_y_);
  PrintBand(column_header_, Flow::Fixed);
  ReprintGroupHeaders();
  in_page_frame_ = false;
  content_top_ = page_content_top_ = report_.current_y_;
}

void TReportRun::CheckRoomFor(const TQRCustomBand& band) const {
  // A place that already holds something is no error, as a break can still help. On an empty one,
  // fixed bands that reach the footer would do the same on every page, so the run stops and names
  // them.
  if (!PlaceIsEmpty(band) || report_.current_y_ < page_bottom_ - footer_height_) return;
  std::string taken;
  for (const TQRCustomBand* b : frame_bands_)
    taken += (taken.empty() ? "" : ", ") + NameOf(*b);
  if (footer_height_ > 0 && page_footer_ != nullptr)
    taken += (taken.empty() ? "" : ", ") + NameOf(*page_footer_);
  throw Exception("Report " + NameOf(report_) +
                  " makes no progress: " + (taken.empty() ? std::string("the page") : taken) +
                  " leave band " + NameOf(band) + " no room on a new page");
}

// After the last column NewPage does everything, including the column header. Otherwise the
// position goes back up to the columns' top. Group headers are not reprinted in a new column of
// the same page.
void TReportRun::NewColumn() {
  if (columns_.IsLastColumn()) {
    NewPage();
    return;
  }
  // Must record how far down this column reached before current_y_ is reset, or a band spanning
  // the page could later print over it.
  columns_.Next(report_.current_y_);
  report_.current_y_ = static_cast<int>(Round(columns_.Top()));
  in_page_frame_ = true;
  PrintBand(column_header_, Flow::Fixed);
  in_page_frame_ = false;
  content_top_ = report_.current_y_;
}

void TReportRun::BreakFor(const TQRCustomBand& band) {
  if (BandSpansPage(band))
    NewPage();
  else
    NewColumn();
}

bool TReportRun::PlaceIsEmpty(const TQRCustomBand& band) const {
  return BandSpansPage(band) ? PageIsEmpty() : ColumnIsEmpty();
}

bool TReportRun::BreakHelps(const TQRCustomBand& band) const {
  // The title takes room on the first page only: below it even an empty place is smaller than
  // the next page's.
  return !PlaceIsEmpty(band) || title_on_page_;
}

// Sums the design heights of the bands linked after this one. A disabled band adds nothing, but
// the chain is still followed through it.
Extended TReportRun::LinkedHeight(const TQRCustomBand& band) const {
  Extended height = 0;
  std::vector<const TQRCustomBand*> seen{&band};
  for (const TQRCustomBand* b = band.GetLinkBand(); b != nullptr; b = b->GetLinkBand()) {
    if (std::find(seen.begin(), seen.end(), b) != seen.end()) break;  // links that loop
    seen.push_back(b);
    if (b->GetEnabled()) height += BandHeight(*b);
  }
  return height;
}

void TReportRun::MoveToTop(const TQRCustomBand& band) {
  // Columns below the title on the first page are no taller than the first one.
  for (int guard = 0; guard < 100000 && BreakHelps(band); ++guard)
    BreakFor(band);
}

// Used in a trial when a kept band, measured in one portion, does not fit the room left. The break
// is entered in the plan, then the band is either accounted for at the top of the next place or
// TKeepSplit is thrown. Needs keep_plan_ to be set.
void TReportRun::MoveKeptBand(const TQRCustomBand& band, int occurrence, Extended height,
                              bool finished) {
  keep_plan_->Add(band, occurrence);
  // Where the run will print it, unless it is split there too: then the next trial prints it
  // as the run will, from the start.
  if (!finished) throw TKeepSplit{&band, occurrence};
  MoveToTop(band);
  if (report_.current_y_ + height > page_bottom_ - footer_height_ + 1e-9L)
    throw TKeepSplit{&band, occurrence};
  // The band is not printed again here; the position just advances by the measured height, as if
  // it had been.
  report_.current_y_ = static_cast<int>(Round(report_.current_y_ + height));
}

void TReportRun::ReprintGroupHeaders() {
  // A copy keeps the loop valid should printing a header change the list. Headers come out in the
  // order their groups were opened.
  const std::vector<TQRGroup*> open = open_groups_;
  for (TQRGroup* g : open) {
    if (g->GetReprintOnNewPage()) PrintBand(g, Flow::Fixed);
  }
}

// Does nothing when no page is open. The footer, OnEndPage and the export filter come before the
// canvas is taken away, because they still work on this page.
void TReportRun::EndPage(bool last) {
  if (!page_open_) return;
  const bool last_footer = (report_.GetOptions() & (1 << LastPageFooter)) != 0;
  if (page_footer_ != nullptr && (!last || last_footer)) {
    in_page_frame_ = true;
    // The footer sits at the bottom of the page however little was printed above it.
    report_.current_y_ = static_cast<int>(Round(page_bottom_ - footer_height_));
    const Extended reserved = footer_height_;
    footer_height_ = 0;  // the footer may use the room it reserved
    PrintBand(page_footer_, Flow::Fixed);
    footer_height_ = reserved;
    in_page_frame_ = false;
  }
  if (report_.OnEndPage) report_.OnEndPage(&report_);
  if (report_.export_filter_ != nullptr) {
    if (const TRecordedPage* drawn = sink_.RecordedPage())
      report_.export_filter_->PageDrawing(*drawn);
    report_.export_filter_->EndPage();
  }
  report_.printer_->SetCanvas(nullptr);
  // Cleared before the sink is called, so a failure there does not leave the page marked as open.
  page_open_ = false;
  sink_.EndPage();
  Progress();
}

// Prints the band's background, controls and frame once, starting at top. The caller must have set
// band_limit_ first: controls that ask for space or growth during their Print are answered from
// it. The caller also moves current_y_ afterwards, using the growth gathered here.
void TReportRun::PrintPortion(TQRCustomBand& band, Extended top, bool continued) {
  TQRPrinter& printer = *report_.printer_;
  TCanvas& canvas = *printer.Canvas();
  printing_band_ = &band;
  band_top_ = top;
  // Growth is counted for each portion separately, so what the previous page added must not carry
  // over.
  band.expanded_ = 0;
  report_.current_x_ = static_cast<int>(Round(columns_.BandLeft(band)));
  const Extended width = band.GetBandSize()->GetNative(1);
  const int left_px = printer.XPos(report_.current_x_);
  const int right_px = printer.XPos(report_.current_x_ + width);
  // Background first, at the height the band starts with; growth fills as it comes.
  if (report_.GetPrintBackground() && !band.GetTransparentBand() &&
      ColorToRGB(band.GetColor()) != clWhite && BandHeight(band) > 0) {
    report_draw::FillRect(
        canvas, Rect(left_px, printer.YPos(top), right_px, printer.YPos(top + BandHeight(band))),
        ColorToRGB(band.GetColor()));
  }
  // A band that does not fit an empty page is cut at the page bottom.
  report_draw::TClip clip(canvas, Rect(0, 0, page_width_px_, printer.YPos(page_bottom_)));
  for (TQRPrintable* p : DirectPrintables(band)) {
    if (!p->GetEnabled()) continue;
    if (continued && p->PrintFinished()) {
      // Finished controls are still called: they decide themselves whether to print again.
    }
    TQRExportFilter* filter = report_.export_filter_;
    if (filter != nullptr) filter->BeginControl(*p);
    // Conversion and invalid-operation errors keep their type and gain the place in front of their
    // text; other exceptions pass through unchanged.
    try {
      p->Print(report_.current_x_, static_cast<int>(Round(top)));
    } catch (const EConvertError& e) {
      throw EConvertError(PlaceOf(band, *p) + e.what());
    } catch (const EInvalidOp& e) {
      throw EInvalidOp(PlaceOf(band, *p) + e.what());
    }
    if (filter != nullptr) filter->EndControl();
  }
  // The frame comes last because the final height is known only after the controls have made the
  // band grow.
  const Extended height = BandHeight(band) + band.GetExpanded();
  if (band.GetFrame()->AnyFrame() && height > 0) {
    report_draw::Frame(canvas, *band.GetFrame(),
                       Rect(left_px, printer.YPos(top), right_px, printer.YPos(top + height)),
                       printer);
  }
  printing_band_ = nullptr;
}

// Prints a band, over several columns or pages if its controls need it, and then its child band.
// Flow::Normal looks for room and may break; Flow::Fixed prints a single portion at the current
// position, which lets NewPage and EndPage call this without starting another page.
void TReportRun::PrintBand(TQRCustomBand* band, Flow flow) {
  if (band == nullptr || !band->GetEnabled()) return;
  bool print = true;
  // A band refused by its handler takes no room, forces no break and does not print its child
  // band; AfterPrint is told false.
  if (band->BeforePrint) band->BeforePrint(band, print);
  if (!print) {
    if (band->AfterPrint) band->AfterPrint(band, false);
    return;
  }
  // NewPage resets this count. It catches bands that print endlessly without height and so would
  // never reach a page break.
  if (++prints_on_page_ > kMaxPrintsPerPage)
    throw Exception("Report " + NameOf(report_) + " makes no progress: band " + NameOf(*band) +
                    " printed more than " + std::to_string(kMaxPrintsPerPage) + " times on page " +
                    std::to_string(pages_) + " without filling it");
  const bool spans = BandSpansPage(*band);
  // The export sees one print of the band, however many pages it continues on (a failed run
  // leaves the filter's bands open: its next Start forgets them).
  if (report_.export_filter_ != nullptr) report_.export_filter_->BeginBand(*band);
  if (flow == Flow::Normal) {
    // A forced break is skipped where nothing has been printed yet, which avoids blank pages and
    // columns. A band spanning the page then starts below the longest column, not just the current
    // one.
    if (band->GetForceNewPage() && !PageIsEmpty())
      NewPage();
    else if (band->GetForceNewColumn() && !PlaceIsEmpty(*band))
      BreakFor(*band);
    // Below every column of the page.
    if (spans) report_.current_y_ = static_cast<int>(Round(columns_.Lowest(report_.current_y_)));
  }
  int keep_occurrence = 0;  // this print's number among the band's, when it is kept whole
  if (flow == Flow::Normal && band->GetKeepOnOnePage()) {
    // Occurrences are numbered from 1 for each band, so a break planned in a trial is found again
    // at the same print of that band.
    keep_occurrence = ++keep_counts_[band];
    if (keep_plan_ != nullptr && keep_plan_->MustBreak(*band, keep_occurrence)) MoveToTop(*band);
  }

  // Remembered because the band's height may change while it prints; it is put back after every
  // portion and on failure. With a height of 100, linked bands of 150, a position of 2600 and a
  // limit of 2770, the sum 2850 is too low on the page and the band breaks first.
  const Extended design_height = BandHeight(*band);
  // The bands linked to this one must find room on the same page.
  const Extended keep_height = design_height + LinkedHeight(*band);
  std::vector<TQRPrintable*> controls = DirectPrintables(*band);
  bool continued = false;
  bool keep_at_risk = false;  // a split would leave the band's start on a page with room lost
  int64_t last_marks = -1;
  int last_unfinished = -1;
  try {
    while (true) {
      if (flow == Flow::Normal) {
        Extended limit = page_bottom_ - footer_height_;
        if (band->GetAlignToBottom() && !continued) {
          // Printed at the bottom of the room left.
          if (report_.current_y_ + keep_height > limit && BreakHelps(*band)) BreakFor(*band);
          // Read again because the break may have opened a page with a different footer height.
          limit = page_bottom_ - footer_height_;
          // With a limit of 2770 and a height of 100 the band starts at 2670; the maximum keeps it
          // from moving up over what is already printed.
          report_.current_y_ =
              std::max<int>(report_.current_y_, static_cast<int>(Round(limit - design_height)));
        } else if (!continued && report_.current_y_ + keep_height > limit + 1e-9L &&
                   BreakHelps(*band)) {
          BreakFor(*band);
        }
        band_limit_ = page_bottom_ - footer_height_;
      } else {
        band_limit_ = page_bottom_ - footer_height_;
      }
      // A band with neither height nor controls needs no room, so it may print even on a full
      // page.
      if (flow == Flow::Normal && (design_height > 0 || !controls.empty())) CheckRoomFor(*band);
      if (!continued) keep_at_risk = keep_occurrence > 0 && BreakHelps(*band);
      // A trial learns a kept band's whole height from one portion with room to spare.
      const bool measuring = keep_trial_ && keep_at_risk && !continued;
      const Extended top = report_.current_y_;
      // Lifting the limit to a thousand page lengths lets the band grow to its whole height in
      // this portion.
      if (measuring) band_limit_ = top + 1000 * report_.GetPage()->LengthNative();
      PrintPortion(*band, top, continued);
      const Extended height = BandHeight(*band) + band->GetExpanded();
      report_.current_y_ = static_cast<int>(Round(top + height));
      // The next portion must start from the design height again.
      band->GetBandSize()->SetNative(0, design_height);

      int unfinished = 0;
      int64_t marks = 0;
      const TQRPrintable* first_unfinished = nullptr;
      // Sums up how far the controls have come, so this portion can be compared with the one
      // before.
      for (TQRPrintable* p : controls) {
        if (!p->GetEnabled()) continue;
        marks += p->ProgressMark();
        if (!p->PrintFinished()) {
          ++unfinished;
          if (first_unfinished == nullptr) first_unfinished = p;
        }
      }
      if (measuring) {
        band_limit_ = page_bottom_ - footer_height_;
        // A trial that shows the band fits leaves it as printed; otherwise MoveKeptBand places it
        // or throws.
        if (unfinished == 0 && top + height <= band_limit_ + 1e-9L) break;  // it fits here
        MoveKeptBand(*band, keep_occurrence, height, unfinished == 0);
        break;
      }
      // Collects the fixed bands that take room, so CheckRoomFor can name them.
      if (in_page_frame_ && height > 0 && band->GetBandType() != rbOverlay)
        frame_bands_.push_back(band);
      if (unfinished == 0) break;
      if (flow == Flow::Fixed) break;  // headers and footers never continue
      // Judged by what the controls printed: a control placed below the page still grows the
      // band, without printing anything.
      if (continued && marks == last_marks && unfinished >= last_unfinished) {
        throw Exception("Band " + NameOf(*band) + " makes no progress on a new page: " +
                        NameOf(*first_unfinished) + " cannot finish");
      }
      last_marks = marks;
      last_unfinished = unfinished;
      // Set just around the break, so that NewPage can say which band was continuing if the page
      // limit is reached.
      continuing_band_ = band;
      continuing_control_ = first_unfinished;
      BreakFor(*band);
      continuing_band_ = nullptr;
      continuing_control_ = nullptr;
      continued = true;
    }
  } catch (...) {
    // TKeepSplit passes through here too, so the band must be left as it was found, ready to be
    // printed again.
    band->GetBandSize()->SetNative(0, design_height);
    printing_band_ = nullptr;
    continuing_band_ = nullptr;
    continuing_control_ = nullptr;
    throw;
  }
  // Called once for the whole band, after its last portion and before its child band.
  if (band->AfterPrint) band->AfterPrint(band, true);
  if (flow == Flow::Normal) {
    if (spans) columns_.Restart(report_.current_y_);  // columns start again below it
    NoteGroupBand(*band);
  }
  // The child follows with the same flow and before EndBand, so the export filter receives it
  // nested inside its parent.
  if (band->GetChildBand() != nullptr) PrintBand(band->GetChildBand(), flow);
  if (report_.export_filter_ != nullptr) report_.export_filter_->EndBand();
}

// Keeps the list of groups whose headers are to be reprinted: printing a group band opens it,
// printing its footer band closes it. A group without a footer band stays in the list.
void TReportRun::NoteGroupBand(TQRCustomBand& band) {
  if (auto* g = ClassCast<TQRGroup>(&band)) {
    if (std::find(open_groups_.begin(), open_groups_.end(), g) == open_groups_.end())
      open_groups_.push_back(g);
    return;
  }
  open_groups_.erase(std::remove_if(open_groups_.begin(), open_groups_.end(),
                                    [&](TQRGroup* g) { return g->GetFooterBand() == &band; }),
                     open_groups_.end());
}

TComponent* TReportRun::MasterOf(TComponent* master) const {
  // A master that is not a sub-detail (nil, the report, the form that owns it) is the report.
  return ClassCast<TQRSubDetail>(master) != nullptr ? master : &report_;
}

// The number of repeats is read once, before the first print. iteration_ counts from 1 while the
// band prints and is 0 outside this loop.
void TReportRun::PrintRepeated(TQRRepeatBand& band) {
  const int times = band.Repeats();
  for (int i = 1; i <= times; ++i) {
    band.iteration_ = i;
    PrintBand(&band);
  }
  band.iteration_ = 0;
}

// Prints the sub-details and repeat bands that belong to one master, either those placed before
// its band or those after it. It calls itself for each sub-detail record, which is how deeper
// levels are reached.
void TReportRun::PrintSubDetails(TComponent* master, bool before) {
  for (TQRCustomBand* band : dependents_) {
    if (auto* repeat = ClassCast<TQRRepeatBand>(band)) {
      if (MasterOf(repeat->GetMaster()) == master && repeat->GetPrintBefore() == before &&
          repeat->GetEnabled())
        PrintRepeated(*repeat);
      continue;
    }
    auto* sd = ClassCast<TQRSubDetail>(band);
    if (sd == nullptr || MasterOf(sd->GetMaster()) != master || !sd->GetEnabled()) continue;
    if (sd->GetPrintBefore() != before) continue;
    TDataSet* ds = sd->GetDataSet();
    if (ds != nullptr) {
      if (!ds->GetActive()) ds->Open();
      // Rewound each time, because the same data set is read anew for every record of the master.
      ds->First();
      // An empty data set leaves out the header and footer bands as well, unless the sub-detail
      // prints when empty.
      if (ds->Eof() && !sd->GetPrintIfEmpty()) continue;
    }
    PrintBand(sd->GetHeaderBand());
    // For each record the clients are notified first, then come the dependents placed before, the
    // band itself and the dependents placed after.
    group_breaks_->PrintRecords(
        sd, ds,
        [&] {
          sd->NotifyClients(0);
          PrintSubDetails(sd, true);
          PrintBand(sd);
          PrintSubDetails(sd);
        },
        [this](TQRCustomBand* b) { PrintBand(b); });
    PrintBand(sd->GetFooterBand());
  }
}

void TReportRun::PrintMasterRecords() {
  auto print_record = [&] {
    // Counted before clients and bands run, so they and any error message refer to the current
    // record.
    ++records_;
    report_.record_number_ = records_;
    // A notification may remove clients, so the loop runs over a copy and skips those no longer in
    // the report's list.
    std::vector<TComponent*> clients = report_.clients_;
    for (TComponent* c : clients) {
      if (std::find(report_.clients_.begin(), report_.clients_.end(), c) == report_.clients_.end())
        continue;
      if (auto* p = ClassCast<TQRPrintable>(c)) p->QRNotification(&report_, 0);
    }
    PrintSubDetails(&report_, true);
    for (TQRCustomBand* d : details_)
      PrintBand(d);
    PrintSubDetails(&report_);
    Progress();
  };
  TDataSet* ds = report_.GetDataSet();
  if (ds != nullptr) {
    if (!ds->GetActive()) ds->Open();
    // Never RecordCount: a query asked for its count runs to its end first, and an endless one
    // would hang before the first page instead of stopping at MaxPages.
    total_records_ = static_cast<int>(std::min<int64_t>(ds->KnownRecordCount(), INT_MAX));
  }
  group_breaks_->PrintRecords(&report_, ds, print_record,
                              [this](TQRCustomBand* b) { PrintBand(b); });
}

// Runs the whole print and returns the number of pages. Classify must come first, as the group
// breaks and the widths are built from its lists.
int TReportRun::Run() {
  Classify();
  group_breaks_ = std::make_unique<TQRGroupBreaks>(report_, groups_);
  group_breaks_->Prepare();
  // Lives until Run ends, so the stored widths return even when printing throws.
  const TBandWidths widths(bands_, columns_);
  TDataSet* ds = report_.GetDataSet();
  bool empty = false;
  if (ds != nullptr) {
    if (!ds->GetActive()) ds->Open();
    // The data set stands on its first record before the first page opens, so the title and
    // headers can already show its values.
    ds->First();
    empty = ds->Eof();
  }
  NewPage();
  // An empty data set still yields a page with its fixed bands, but details and summary appear
  // only if the report prints when empty.
  if (!empty || report_.GetPrintIfEmpty()) {
    PrintMasterRecords();
    PrintBand(summary_);
  }
  EndPage(true);
  return pages_;
}

}  // namespace kiv
