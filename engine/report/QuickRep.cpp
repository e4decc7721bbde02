#include "engine/report/QuickRep.h"

#include <algorithm>

#include "engine/data/DataSet.h"
#include "engine/format/DateTime.h"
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
struct PaperDims {
  TQRPaperSize paper;
  Extended width, length;  // portrait, native units
};
constexpr PaperDims kPapers[] = {
    {A4, 2100, 2970}, {A5, 1480, 2100}, {Letter, 2159, 2794}, {Legal, 2159, 3556}};
}  // namespace

TQRPage::TQRPage(TCustomQuickRep* report) : TQRUnitBase(7), report_(report) {
  native_ = {100, 2970, 100, 2100, 100, 100, 0};
}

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
  if (o == orientation_) return;
  orientation_ = o;
  // Turning the page swaps its sides, whatever the paper.
  std::swap(native_[Width], native_[Length]);
  ValuesChanged();
}

TCustomQuickRep::TCustomQuickRep(TComponent* AOwner)
    : TCustomControl(AOwner), page_(std::make_unique<TQRPage>(this)) {
  SetControlStyle(GetControlStyle() | csAcceptsControls);
  SetColor(clWhite);
  GetFont()->SetName(U"Arial");
  GetFont()->SetHeight(-13);
  SetParentFont(false);
}

TCustomQuickRep::~TCustomQuickRep() = default;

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

Extended TCustomQuickRep::AvailableSpace() const {
  return run_ != nullptr ? run_->AvailableSpace() : 0;
}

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
  FreeNotification(client);
}

void TCustomQuickRep::RemoveNotifyClient(TComponent* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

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

int TCustomQuickRep::Print(TQRPageSink& sink, const TReportRunOptions& options) {
  if (run_ != nullptr) throw Exception("Report " + GetName() + " is already printing");
  bool print = true;
  if (BeforePrint) BeforePrint(this, print);
  if (!print) return 0;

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
  const TQRUnit saved_units = units_;
  printer_ = std::make_unique<TQRPrinter>(options.DpiX, options.DpiY);
  export_filter_ = options.ExportFilter;
  run_warn_ = options.Warn;
  TReportRun run(*this, sink, options);
  run_ = &run;
  record_number_ = 0;
  run_now_ = options.Now >= 0 ? options.Now : kiv::Now();
  int pages = 0;
  std::vector<TQRPrintable*> prepared;
  auto finish = [&] {
    for (auto it = prepared.rbegin(); it != prepared.rend(); ++it)
      (*it)->UnPrepare();
    run_ = nullptr;
    run_warn_ = nullptr;
    export_filter_ = nullptr;
    printer_.reset();
    SetUnits(saved_units);
  };
  try {
    // During the run every size object answers in native units.
    SetUnits(Native);
    if (export_filter_ != nullptr)
      export_filter_->Start(page_->WidthNative(), page_->LengthNative(), *GetFont());
    for (TQRPrintable* p : all) {
      p->Prepare();
      prepared.push_back(p);
    }
    pages = run.Run();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (AfterPrint) AfterPrint(this);
  return pages;
}

void TCustomQuickRep::Paint() {
  TCanvas* canvas = GetCanvas();
  if (canvas == nullptr) return;
  report_draw::FillRect(*canvas, Rect(0, 0, GetWidth(), GetHeight()), clWhite);
}

void TCustomQuickRep::SetFormatSettings(const TFormatSettings& settings) {
  settings_ = std::make_shared<const TFormatSettings>(settings);
}

void TCustomQuickRep::RunWarning(const std::string& message) const {
  if (run_ != nullptr && run_warn_) run_warn_("warning: " + message);
}

void TCustomQuickRep::SetMaxPages(int n) {
  if (n < 1) throw EConvertError("MaxPages must be at least 1, not " + std::to_string(n));
  max_pages_ = n;
}

}  // namespace kiv
