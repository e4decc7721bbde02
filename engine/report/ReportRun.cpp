#include "engine/report/ReportRun.h"

#include <algorithm>
#include <string>

#include "engine/data/DataSet.h"
#include "engine/report/QRExportFilter.h"
#include "engine/report/QRPrintable.h"
#include "engine/report/ReportDraw.h"

namespace kiv {

namespace {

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

void CollectPrintables(TWinControl& parent, std::vector<TQRPrintable*>& out) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* c = parent.Controls(i);
    if (auto* p = ClassCast<TQRPrintable>(c)) out.push_back(p);
    if (auto* w = ClassCast<TWinControl>(c)) CollectPrintables(*w, out);
  }
}

TReportRun::TReportRun(TCustomQuickRep& report, TQRPageSink& sink, const TReportRunOptions& options)
    : report_(report), sink_(sink), options_(options) {
  max_pages_ = options.MaxPages > 0 ? options.MaxPages : report.GetMaxPages();
}

void TReportRun::Classify() {
  for (int i = 0; i < report_.ControlCount(); ++i) {
    auto* band = ClassCast<TQRCustomBand>(report_.Controls(i));
    if (band == nullptr) continue;
    bands_.push_back(band);
    if (auto* sd = ClassCast<TQRSubDetail>(band)) {
      sub_details_.push_back(sd);
      continue;
    }
    if (ClassCast<TQRChildBand>(band) != nullptr) continue;  // printed with its parent
    if (auto* g = ClassCast<TQRGroup>(band)) {
      groups_.push_back(g);
      continue;
    }
    if (ClassCast<TQRLoopBand>(band) != nullptr) {
      details_.push_back(band);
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

Extended TReportRun::AvailableSpace() const {
  if (printing_band_ != nullptr) return band_limit_ - report_.current_y_;
  return page_bottom_ - footer_height_ - report_.current_y_;
}

bool TReportRun::BandCanExpand(const TQRCustomBand& band, Extended amount) const {
  if (&band != printing_band_) return false;
  return band_top_ + BandHeight(band) + band.GetExpanded() + amount <= band_limit_ + 1e-9L;
}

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

void TReportRun::Progress() {
  if (options_.Progress) options_.Progress(pages_, records_, total_records_);
}

void TReportRun::NewPage() {
  if (page_open_) EndPage(false);
  if (pages_ >= max_pages_) {
    std::string held;
    if (continuing_band_ != nullptr && continuing_control_ != nullptr)
      held = "; band " + NameOf(*continuing_band_) + " is still continuing with " +
             NameOf(InnermostUnfinished(*continuing_control_));
    throw Exception("Report " + NameOf(report_) + " stopped: it needs more than " +
                    std::to_string(max_pages_) + " pages (MaxPages)" + held);
  }
  ++pages_;
  TQRPage& page = *report_.GetPage();
  TQRPrinter& printer = *report_.printer_;
  page_width_px_ = printer.XSize(page.WidthNative());
  page_height_px_ = printer.YSize(page.LengthNative());
  TCanvas& canvas =
      sink_.BeginPage(page_width_px_, page_height_px_, printer.DpiX(), printer.DpiY());
  printer.SetCanvas(&canvas);
  printer.SetPageNumber(pages_);
  page_open_ = true;
  if (report_.export_filter_ != nullptr) report_.export_filter_->NewPage();
  if (report_.OnStartPage) report_.OnStartPage(&report_);

  report_.current_x_ = static_cast<int>(Round(page.Margin(TQRPage::LeftMargin)));
  report_.current_y_ = static_cast<int>(Round(page.Margin(TQRPage::TopMargin)));
  page_bottom_ = page.LengthNative() - page.Margin(TQRPage::BottomMargin);
  footer_height_ =
      page_footer_ != nullptr && page_footer_->GetEnabled() ? BandHeight(*page_footer_) : 0;
  content_top_ = report_.current_y_;

  in_page_frame_ = true;
  for (TQRCustomBand* o : overlays_) {
    const int y = report_.current_y_;
    PrintBand(o, Flow::Fixed);
    report_.current_y_ = y;  // an overlay takes no room
  }
  const bool first_header = (report_.GetOptions() & (1 << FirstPageHeader)) != 0;
  if (pages_ > 1 || first_header) PrintBand(page_header_, Flow::Fixed);
  if (pages_ == 1) PrintBand(title_, Flow::Fixed);
  PrintBand(column_header_, Flow::Fixed);
  in_page_frame_ = false;
  content_top_ = report_.current_y_;
}

void TReportRun::EndPage(bool last) {
  if (!page_open_) return;
  const bool last_footer = (report_.GetOptions() & (1 << LastPageFooter)) != 0;
  if (page_footer_ != nullptr && (!last || last_footer)) {
    in_page_frame_ = true;
    report_.current_y_ = static_cast<int>(Round(page_bottom_ - footer_height_));
    const Extended reserved = footer_height_;
    footer_height_ = 0;  // the footer may use the room it reserved
    PrintBand(page_footer_, Flow::Fixed);
    footer_height_ = reserved;
    in_page_frame_ = false;
  }
  if (report_.OnEndPage) report_.OnEndPage(&report_);
  if (report_.export_filter_ != nullptr) report_.export_filter_->EndPage();
  report_.printer_->SetCanvas(nullptr);
  page_open_ = false;
  sink_.EndPage();
  Progress();
}

void TReportRun::PrintPortion(TQRCustomBand& band, Extended top, bool continued) {
  TQRPrinter& printer = *report_.printer_;
  TCanvas& canvas = *printer.Canvas();
  printing_band_ = &band;
  band_top_ = top;
  band.expanded_ = 0;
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
    p->Print(report_.current_x_, static_cast<int>(Round(top)));
  }
  const Extended height = BandHeight(band) + band.GetExpanded();
  if (band.GetFrame()->AnyFrame() && height > 0) {
    report_draw::Frame(canvas, *band.GetFrame(),
                       Rect(left_px, printer.YPos(top), right_px, printer.YPos(top + height)),
                       printer);
  }
  printing_band_ = nullptr;
}

void TReportRun::PrintBand(TQRCustomBand* band, Flow flow) {
  if (band == nullptr || !band->GetEnabled()) return;
  bool print = true;
  if (band->BeforePrint) band->BeforePrint(band, print);
  if (!print) {
    if (band->AfterPrint) band->AfterPrint(band, false);
    return;
  }
  if (flow == Flow::Normal && band->GetForceNewPage() && !PageIsEmpty()) NewPage();

  const Extended design_height = BandHeight(*band);
  std::vector<TQRPrintable*> controls = DirectPrintables(*band);
  bool continued = false;
  int64_t last_marks = -1;
  int last_unfinished = -1;
  try {
    while (true) {
      if (flow == Flow::Normal) {
        Extended limit = page_bottom_ - footer_height_;
        if (band->GetAlignToBottom() && !continued) {
          // Printed at the bottom of the room left.
          if (report_.current_y_ + design_height > limit && !PageIsEmpty()) NewPage();
          limit = page_bottom_ - footer_height_;
          report_.current_y_ =
              std::max<int>(report_.current_y_, static_cast<int>(Round(limit - design_height)));
        } else if (!continued && report_.current_y_ + design_height > limit + 1e-9L &&
                   !PageIsEmpty()) {
          NewPage();
        }
        band_limit_ = page_bottom_ - footer_height_;
      } else {
        band_limit_ = page_bottom_ - footer_height_;
      }
      const Extended top = report_.current_y_;
      PrintPortion(*band, top, continued);
      const Extended height = BandHeight(*band) + band->GetExpanded();
      report_.current_y_ = static_cast<int>(Round(top + height));
      band->GetBandSize()->SetNative(0, design_height);

      int unfinished = 0;
      int64_t marks = 0;
      const TQRPrintable* first_unfinished = nullptr;
      for (TQRPrintable* p : controls) {
        if (!p->GetEnabled()) continue;
        marks += p->ProgressMark();
        if (!p->PrintFinished()) {
          ++unfinished;
          if (first_unfinished == nullptr) first_unfinished = p;
        }
      }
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
      continuing_band_ = band;
      continuing_control_ = first_unfinished;
      NewPage();
      continuing_band_ = nullptr;
      continuing_control_ = nullptr;
      continued = true;
    }
  } catch (...) {
    band->GetBandSize()->SetNative(0, design_height);
    printing_band_ = nullptr;
    continuing_band_ = nullptr;
    continuing_control_ = nullptr;
    throw;
  }
  if (band->AfterPrint) band->AfterPrint(band, true);
  if (band->GetChildBand() != nullptr) PrintBand(band->GetChildBand(), flow);
}

void TReportRun::PrintSubDetails(TComponent* master) {
  for (TQRSubDetail* sd : sub_details_) {
    TComponent* m = sd->GetMaster() != nullptr ? sd->GetMaster() : &report_;
    if (m != master || !sd->GetEnabled()) continue;
    TDataSet* ds = sd->GetDataSet();
    if (ds != nullptr) {
      if (!ds->GetActive()) ds->Open();
      ds->First();
      if (ds->Eof() && !sd->GetPrintIfEmpty()) continue;
    }
    PrintBand(sd->GetHeaderBand());
    group_breaks_->PrintRecords(
        sd, ds,
        [&] {
          sd->NotifyClients(0);
          PrintBand(sd);
          PrintSubDetails(sd);
        },
        [this](TQRCustomBand* b) { PrintBand(b); });
    PrintBand(sd->GetFooterBand());
  }
}

void TReportRun::PrintMasterRecords() {
  auto print_record = [&] {
    ++records_;
    report_.record_number_ = records_;
    std::vector<TComponent*> clients = report_.clients_;
    for (TComponent* c : clients) {
      if (std::find(report_.clients_.begin(), report_.clients_.end(), c) == report_.clients_.end())
        continue;
      if (auto* p = ClassCast<TQRPrintable>(c)) p->QRNotification(&report_, 0);
    }
    for (TQRCustomBand* d : details_) {
      int times = 1;
      if (auto* loop = ClassCast<TQRLoopBand>(d)) times = loop->GetPrintCount();
      for (int i = 0; i < times; ++i)
        PrintBand(d);
    }
    PrintSubDetails(&report_);
    Progress();
  };
  TDataSet* ds = report_.GetDataSet();
  if (ds != nullptr) {
    if (!ds->GetActive()) ds->Open();
    total_records_ = ds->RecordCount();
  }
  group_breaks_->PrintRecords(&report_, ds, print_record,
                              [this](TQRCustomBand* b) { PrintBand(b); });
}

int TReportRun::Run() {
  Classify();
  group_breaks_ = std::make_unique<TQRGroupBreaks>(report_, groups_);
  group_breaks_->Prepare();
  TDataSet* ds = report_.GetDataSet();
  bool empty = false;
  if (ds != nullptr) {
    if (!ds->GetActive()) ds->Open();
    ds->First();
    empty = ds->Eof();
  }
  NewPage();
  if (!empty || report_.GetPrintIfEmpty()) {
    PrintMasterRecords();
    PrintBand(summary_);
  }
  EndPage(true);
  return pages_;
}

}  // namespace kiv
