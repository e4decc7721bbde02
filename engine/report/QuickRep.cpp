/*
 * Holds a report's page and settings and runs the report onto a page sink. Print fires the events,
 * lets the keep plan be worked out in trial passes, then makes the real pass. Each pass goes
 * through RunOnce, which sets up the printer, switches the sizes to native units, prepares the
 * controls, counts the pages beforehand if the report asks for the number, and undoes its setup on
 * success and failure alike. While a pass runs, run_ points to its TReportRun, and AvailableSpace,
 * ColumnNumber and RunWarning depend on it.
 */
#include "engine/report/QuickRep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/data/DataSet.h"
#include "engine/format/DateTime.h"
#include "engine/report/PageCountPass.h"
#include "engine/report/QREvaluator.h"
#include "engine/report/QRExportFilter.h"
#include "engine/report/QRPrintable.h"
#include "engine/report/ReportDraw.h"
#include "engine/report/ReportRun.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRPage, TQRUnitBase)
KIV_IMPLEMENT_CLASS(TCustomQuickRep, TCustomControl)
KIV_IMPLEMENT_CLASS(TQuickRep, TCustomQuickRep)
KIV_IMPLEMENT_CLASS(TQRPrinter, TObject)

TQRPrinter::TQRPrinter(int dpi_x, int dpi_y)
    : dpi_x_(dpi_x),
      dpi_y_(dpi_y),
      x_factor_(dpi_x / kNativePerInch),
      y_factor_(dpi_y / kNativePerInch) {}

namespace {
// SetPaperSize looks papers up here; one that is not listed leaves the sides of the page as they
// are.
struct PaperDims {
  TQRPaperSize paper;
  Extended width, length;  // portrait, native units
};
// Envelopes and sheets as the printer lists them, some of them wider than long.
constexpr PaperDims kPapers[] = {{Letter, 2159, 2794},
                                 {LetterSmall, 2159, 2794},
                                 {Tabloid, 2794, 4318},
                                 {Ledger, 4318, 2794},
                                 {Legal, 2159, 3556},
                                 {Statement, 1397, 2159},
                                 {Executive, 1842, 2667},
                                 {A3, 2970, 4200},
                                 {A4, 2100, 2970},
                                 {A4Small, 2100, 2970},
                                 {A5, 1480, 2100},
                                 {B4, 2500, 3540},
                                 {B5, 1820, 2570},
                                 {Folio, 2159, 3302},
                                 {Quarto, 2150, 2750},
                                 {qr10X14, 2540, 3556},
                                 {qr11X17, 2794, 4318},
                                 {Note, 2159, 2794},
                                 {Env9, 984, 2254},
                                 {Env10, 1048, 2413},
                                 {Env11, 1143, 2635},
                                 {Env12, 1207, 2794},
                                 {Env14, 1270, 2921},
                                 {CSheet, 4318, 5588},
                                 {DSheet, 5588, 8636},
                                 {ESheet, 8636, 11176},
                                 {EnvDL, 1100, 2200},
                                 {EnvC5, 1620, 2290},
                                 {EnvC3, 3240, 4580},
                                 {EnvC4, 2290, 3240},
                                 {EnvC6, 1140, 1620},
                                 {EnvC65, 1140, 2290},
                                 {EnvB4, 2500, 3530},
                                 {EnvB5, 1760, 2500},
                                 {EnvB6, 1760, 1250},
                                 {EnvItaly, 1100, 2300},
                                 {EnvMonarch, 984, 1905},
                                 {EnvPersonal, 921, 1651},
                                 {FanfoldUS, 3778, 2794},
                                 {FanfoldStdGerman, 2159, 3048},
                                 {FanfoldLglGerman, 2159, 3302}};
}  // namespace

// A sink that does not override this sets no limit of its own; only sizes beyond the int range are
// then refused as too large.
TSize TQRPageSink::MaxPageSize(int, int) const {
  return TSize{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
}

namespace {

// A page the output cannot take is refused before anything is drawn, naming its setting.
void CheckPageFits(const TCustomQuickRep& report, const TQRPageSink& sink, int dpi_x, int dpi_y) {
  const std::string who =
      "Report " + (report.GetName().empty() ? report.ClassName() : report.GetName()) + ": ";
  // Comes before the size checks because the message for an oversized page divides by the
  // resolution.
  if (dpi_x <= 0 || dpi_y <= 0)
    throw Exception(who + "cannot print at " + std::to_string(dpi_x) + " x " +
                    std::to_string(dpi_y) + " dpi");
  const auto mm = [](long double native) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1Lf", native / 10);
    return std::string(text);
  };
  const TSize max = sink.MaxPageSize(dpi_x, dpi_y);
  const auto check = [&](const char* setting, Extended native, int dpi, int max_px) {
    // Allows half a pixel at either end. A width of 2100 at 300 dpi is 2480.3 pixels: it passes
    // where the sink takes 2480 and fails at 2479. Values that are not finite fail as well and get
    // the last message.
    const long double px = native * dpi / kNativePerInch;
    if (std::isfinite(px) && px >= 0.5L && px < max_px + 0.5L) return;
    if (std::isfinite(px) && px < 0.5L)
      throw Exception(who + setting + " of " + mm(native) + " mm is too small to print");
    throw Exception(who + setting + " of " + mm(native) + " mm is more than this output takes at " +
                    std::to_string(dpi) + " dpi (" +
                    mm(static_cast<long double>(max_px) * kNativePerInch / dpi) + " mm at most)");
  };
  const TQRPage& page = *report.GetPage();
  check("Page.Width", page.WidthNative(), dpi_x, max.cx);
  check("Page.Length", page.LengthNative(), dpi_y, max.cy);
}

}  // namespace

TQRPage::TQRPage(TCustomQuickRep* report) : TQRUnitBase(7), report_(report) {
  // Starts with the sides of upright A4, 2100 by 2970 native units, with margins of 10 mm and no
  // space between columns.
  native_ = {100, 2970, 100, 2100, 100, 100, 0};
}

// Indexes 1 and 3 answer with the space between the margins, not with a stored value: with the
// initial values index 1 gives 2100 - 100 - 100 = 1900 native units, read as 190 in MM. GetNative
// returns what is stored.
Extended TQRPage::GetValue(int index) const {
  const auto conv = [&](Extended v, bool horizontal) {
    return QRNativeToUnits(v, GetUnits(), horizontal, report_);
  };
  if (index == 1) return conv(native_[Width] - native_[LeftMargin] - native_[RightMargin], true);
  if (index == 3) return conv(native_[Length] - native_[TopMargin] - native_[BottomMargin], false);
  return TQRUnitBase::GetValue(index);
}

bool TQRPage::IsHorizontal(int index) const {
  return index == LeftMargin || index == Width || index == RightMargin || index == ColumnSpace;
}

TPersistent* TQRPage::GetOwner() const {
  return report_;
}

// Writes both sides before ValuesChanged is called; two SetNative calls would announce a page with
// only one new side. In landscape the listed sides trade places, so A4 becomes 2970 wide and
// Ledger, listed wider than long, 2794.
void TQRPage::SetPaperSize(TQRPaperSize p) {
  paper_ = p;
  for (const auto& d : kPapers) {
    if (d.paper != p) continue;
    const bool landscape = orientation_ == poLandscape;
    native_[Width] = landscape ? d.length : d.width;
    native_[Length] = landscape ? d.width : d.length;
    ValuesChanged();
  }
}

void TQRPage::SetOrientation(TPrinterOrientation o) {
  // Without this return, setting the same orientation twice would swap the sides back.
  if (o == orientation_) return;
  orientation_ = o;
  // Turning the page swaps its sides, whatever the paper.
  std::swap(native_[Width], native_[Length]);
  ValuesChanged();
}

TCustomQuickRep::TCustomQuickRep(TComponent* AOwner)
    : TCustomControl(AOwner),
      page_(std::make_unique<TQRPage>(this)),
      frame_(std::make_unique<TQRFrame>()),
      printer_settings_(std::make_unique<TQRPrinterSettings>()),
      functions_(std::make_unique<TQRFunctions>()),
      description_(std::make_unique<TStringList>()),
      environment_(std::make_unique<TQREvEnvironment>()) {
  RegisterReportFunctions(*this);
  SetControlStyle(GetControlStyle() | csAcceptsControls);
  SetColor(clWhite);
  GetFont()->SetName(U"Arial");
  // A negative height is the character height without leading: 13 pixels at 96 dpi, about 10
  // points.
  GetFont()->SetHeight(-13);
  SetParentFont(false);
}

TCustomQuickRep::~TCustomQuickRep() = default;

// Hands the unit on to the page, the printables and the bands. Stored lengths do not change, only
// how they are read and set, which lets RunOnce switch to Native and back without loss.
void TCustomQuickRep::SetUnits(TQRUnit u) {
  units_ = u;
  page_->SetUnits(u);
  std::vector<TQRPrintable*> all;
  CollectPrintables(*this, all);
  for (TQRPrintable* p : all)
    p->GetSize()->SetUnits(u);
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* b = dynamic_cast<TQRCustomBand*>(Controls(i))) b->GetBandSize()->SetUnits(u);
  }
}

void TCustomQuickRep::SetZoom(int z) {
  // The zoom is a divisor when pixels are converted to native units, so zero and negative values
  // are ignored.
  if (z <= 0 || z == zoom_) return;
  zoom_ = z;
  std::vector<TQRPrintable*> all;
  CollectPrintables(*this, all);
  for (TQRPrintable* p : all)
    p->SetZoom(z);
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* b = dynamic_cast<TQRCustomBand*>(Controls(i))) b->GetBandSize()->SetParentSizes();
  }
  Invalidate();
}

void TCustomQuickRep::SetDataSet(TDataSet* ds) {
  data_set_ = ds;
  if (ds != nullptr) FreeNotification(ds);
}

// Outside a run there is no current page, and the answer is 0, as it is for ColumnNumber.
Extended TCustomQuickRep::AvailableSpace() const {
  return run_ != nullptr ? run_->AvailableSpace() : 0;
}

int TCustomQuickRep::ColumnNumber() const {
  return run_ != nullptr ? run_->ColumnNumber() : 0;
}

// The report's own data set comes first, then those of the sub-details in control order. A data
// set shared by several appears once, and missing ones are left out.
std::vector<TDataSet*> TCustomQuickRep::AllDataSets() const {
  std::vector<TDataSet*> out;
  if (data_set_ != nullptr) out.push_back(data_set_);
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* sd = dynamic_cast<TQRSubDetail*>(Controls(i))) {
      TDataSet* ds = sd->GetDataSet();
      if (ds != nullptr && std::find(out.begin(), out.end(), ds) == out.end()) out.push_back(ds);
    }
  }
  return out;
}

void TCustomQuickRep::AddNotifyClient(TComponent* client) {
  if (client == nullptr || std::find(clients_.begin(), clients_.end(), client) != clients_.end())
    return;
  clients_.push_back(client);
  // Asks to hear of the client's end, so that Notification can take it off the list before the
  // pointer goes stale.
  FreeNotification(client);
}

void TCustomQuickRep::RemoveNotifyClient(TComponent* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

// Any component that is removed may arrive here, in several roles at once, so each pointer is
// tested on its own. Taking out a client that is not listed does nothing.
void TCustomQuickRep::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == data_set_) data_set_ = nullptr;
  if (AComponent == export_filter_) export_filter_ = nullptr;
  RemoveNotifyClient(AComponent);
}

void TCustomQuickRep::Loaded() {
  TCustomControl::Loaded();
  // Children read their units while loading; bring every size object to the report's.
  SetUnits(units_);
}

// Returns the number of pages, or 0 when BeforePrint refuses; AfterPrint is not called then, nor
// when a pass throws. A report that is already in a pass cannot be started again, because run_,
// the printer and the prepared controls exist once per report.
int TCustomQuickRep::Print(TQRPageSink& sink, const TReportRunOptions& options) {
  if (run_ != nullptr) throw Exception("Report " + GetName() + " is already printing");
  bool print = true;
  if (BeforePrint) BeforePrint(this, print);
  if (!print) return 0;

  TReportRunOptions real = options;
  if (real.Now < 0) real.Now = kiv::Now();  // trials and the run print the same time
  // Copied after the time is fixed, so the trials share it. They neither export nor report
  // progress, which keeps those outputs to the real pass.
  TReportRunOptions trial = real;
  trial.ExportFilter = nullptr;
  trial.Progress = nullptr;
  TKeepPlan plan =
      PlanKeepOnOnePage(*this, [&](TQRPageSink& s, TKeepPlan& p) { RunOnce(s, trial, p, true); });
  // The plan filled in by the trials now steers the pass that reaches the caller's sink.
  const int pages = RunOnce(sink, real, plan, false);
  if (AfterPrint) AfterPrint(this);
  return pages;
}

int TCustomQuickRep::RunOnce(TQRPageSink& sink, const TReportRunOptions& options, TKeepPlan& plan,
                             bool trial) {
  // Controls prepare their own children; the engine reaches those on bands and the report.
  std::vector<TQRPrintable*> all;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (auto* p = dynamic_cast<TQRPrintable*>(c)) all.push_back(p);
    if (auto* band = dynamic_cast<TQRCustomBand*>(c)) {
      for (int j = 0; j < band->ControlCount(); ++j) {
        if (auto* p = dynamic_cast<TQRPrintable*>(band->Controls(j))) all.push_back(p);
      }
    }
  }
  // SetUnits overwrites units_ during the pass, so the report's own unit is kept here for finish
  // to restore.
  const TQRUnit saved_units = units_;
  printer_ = std::make_unique<TQRPrinter>(options.DpiX, options.DpiY);
  export_filter_ = options.ExportFilter;
  run_warn_ = options.Warn;
  TReportRun run(*this, sink, options);
  run.SetKeepPlan(&plan, trial);
  // run_ points at a local object, so finish has to clear it on every way out.
  run_ = &run;
  record_number_ = 0;
  run_now_ = options.Now >= 0 ? options.Now : kiv::Now();
  environment_->SetNow(run_now_);
  environment_->ForgetCalls();
  // Stays 0 during a counting pass as well, since the total is stored only when that pass has
  // returned.
  page_count_ = 0;
  int pages = 0;
  // Lists the controls whose Prepare has returned. If the third of five throws, only the first two
  // are unprepared, the second before the first.
  std::vector<TQRPrintable*> prepared;
  auto unprepare = [&] {
    for (auto it = prepared.rbegin(); it != prepared.rend(); ++it)
      (*it)->UnPrepare();
    prepared.clear();
  };
  auto prepare = [&] {
    for (TQRPrintable* p : all) {
      p->Prepare();
      prepared.push_back(p);
    }
  };
  // Controls are unprepared first, while the run, the printer and the native units are still in
  // place; the report's unit comes back last.
  auto finish = [&] {
    unprepare();
    run_ = nullptr;
    run_warn_ = nullptr;
    export_filter_ = nullptr;
    printer_.reset();
    page_count_ = 0;
    SetUnits(saved_units);
  };
  try {
    // Runs inside the try block, so a refused page still goes through finish, but before any
    // control is prepared.
    CheckPageFits(*this, sink, options.DpiX, options.DpiY);
    // During the run every size object answers in native units.
    SetUnits(Native);
    prepare();
    if (ReportAsksPageCount(*this)) {
      // A first pass counts the pages; the controls start afresh for the real one.
      TQRMeasuringPageSink counter;
      TReportRunOptions counting = options;
      counting.ExportFilter = nullptr;
      counting.Progress = nullptr;
      TReportRun first(*this, counter, counting);
      // While pages are counted, run_ must name the counting run, so that questions about space
      // and column are answered for it and not for the real run, which has not started.
      run_ = &first;
      // Controls look at the report's filter as they print; without this they would export
      // everything twice.
      export_filter_ = nullptr;
      page_count_ = first.Run();
      run_ = &run;
      export_filter_ = options.ExportFilter;
      // The real pass numbers its records from the start again, and the controls are unprepared
      // and prepared anew so that nothing they kept from counting, such as a resume position in a
      // text, carries over.
      record_number_ = 0;
      unprepare();
      prepare();
    }
    // The filter is started only after the counting pass, so it sees a single run, and it has the
    // title before Start is called.
    if (export_filter_ != nullptr) export_filter_->SetTitle(GetReportTitle());
    if (export_filter_ != nullptr)
      export_filter_->Start(page_->WidthNative(), page_->LengthNative(), *GetFont());
    pages = run.Run();
  } catch (...) {
    // Cleans up before passing the error on, so the report can be printed again after a failure.
    finish();
    throw;
  }
  finish();
  return pages;
}

void TCustomQuickRep::Paint() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  report_draw::FillRect(*canvas, Rect(0, 0, GetWidth(), GetHeight()), clWhite);
}

void TCustomQuickRep::SetFormatSettings(const TFormatSettings& settings) {
  // Puts a new constant copy in place rather than changing the old one, so whoever still shares
  // the old settings sees them unchanged.
  settings_ = std::make_shared<const TFormatSettings>(settings);
}

void TCustomQuickRep::RunWarning(const std::string& message) const {
  // Warnings raised outside a run, or without a receiver in the options, are dropped.
  if (run_ != nullptr && run_warn_) run_warn_("warning: " + message);
}

void TCustomQuickRep::SetMaxPages(int n) {
  // A refused value leaves the previous limit in force.
  if (n < 1) throw EConvertError("MaxPages must be at least 1, not " + std::to_string(n));
  max_pages_ = n;
}

}  // namespace kiv
