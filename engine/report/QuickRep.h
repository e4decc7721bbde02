#pragma once
// The report: page layout, bands, the master data set and the print run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/controls/CustomControl.h"
#include "engine/format/FormatSettings.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRFrame.h"
#include "engine/report/QRFunctions.h"
#include "engine/report/QRPrinter.h"
#include "engine/report/QRPrinterSettings.h"
#include "engine/report/QRUnits.h"

namespace kiv {

class TCanvas;
class TDataSet;
class TQRExportFilter;
struct TRecordedPage;
class TQRPrintable;
class TQREvEnvironment;

/// The printer's paper sizes, in the order of the platform's paper numbers (Letter is 1).
enum TQRPaperSize : uint8_t {
  Default = 0,
  Letter,
  LetterSmall,
  Tabloid,
  Ledger,
  Legal,
  Statement,
  Executive,
  A3,
  A4,
  A4Small,
  A5,
  B4,
  B5,
  Folio,
  Quarto,
  qr10X14,
  qr11X17,
  Note,
  Env9,
  Env10,
  Env11,
  Env12,
  Env14,
  CSheet,
  DSheet,
  ESheet,
  EnvDL,
  EnvC5,
  EnvC3,
  EnvC4,
  EnvC6,
  EnvC65,
  EnvB4,
  EnvB5,
  EnvB6,
  EnvItaly,
  EnvMonarch,
  EnvPersonal,
  FanfoldUS,
  FanfoldStdGerman,
  FanfoldLglGerman,
  Custom
};
enum TPrinterOrientation : uint8_t { poPortrait = 0, poLandscape = 1 };

/// The page of a report. Form files hold its values in native units in this order: bottom
/// margin, length, top margin, width, left margin, right margin, column space.
/// GetValue reads the printable area instead for two indexes: 1 is the width between the
/// margins and 3 the length between the margins, so that (0, 0, GetValue(1), GetValue(3)) is
/// the printable area of a page relative to its top-left margin corner.
class TQRPage : public TQRUnitBase {
  KIV_CLASS(TQRPage, TQRUnitBase)
 public:
  enum Index {
    BottomMargin = 0,
    Length = 1,
    TopMargin = 2,
    Width = 3,
    LeftMargin = 4,
    RightMargin = 5,
    ColumnSpace = 6
  };
  explicit TQRPage(TCustomQuickRep* report);

  Extended GetValue(int index) const override;
  const TCustomQuickRep* ReportForUnits() const override { return report_; }
  bool IsHorizontal(int index) const override;
  TPersistent* GetOwner() const override;

  TQRPaperSize GetPaperSize() const { return paper_; }
  /// Standard sizes set the length and width (portrait, turned for landscape).
  void SetPaperSize(TQRPaperSize p);
  TPrinterOrientation GetOrientation() const { return orientation_; }
  void SetOrientation(TPrinterOrientation o);
  int GetColumns() const { return columns_; }
  void SetColumns(int c) { columns_ = c < 1 ? 1 : c; }
  bool GetContinuous() const { return continuous_; }
  void SetContinuous(bool c) { continuous_ = c; }

  // Native-unit accessors.
  Extended LengthNative() const { return native_[Length]; }
  Extended WidthNative() const { return native_[Width]; }
  Extended Margin(Index i) const { return native_[i]; }

 private:
  TCustomQuickRep* report_;
  TQRPaperSize paper_ = A4;
  TPrinterOrientation orientation_ = poPortrait;
  int columns_ = 1;
  bool continuous_ = false;
};

/// Receives the pages of a run.
class TQRPageSink {
 public:
  virtual ~TQRPageSink() = default;
  /// A new page of the given size in device pixels; the canvas stays valid until EndPage.
  virtual TCanvas& BeginPage(int width_px, int height_px, int dpi_x, int dpi_y) = 0;
  virtual void EndPage() = 0;
  /// The largest page the sink takes at a resolution, in device pixels; a run checks its page
  /// against it before it draws anything.
  virtual TSize MaxPageSize(int dpi_x, int dpi_y) const;
  /// The open page's drawing when the sink records it (for exports that show it), else null.
  virtual const TRecordedPage* RecordedPage() const { return nullptr; }
};

struct TReportRunOptions {
  int DpiX = 600;
  int DpiY = 600;
  /// Overrides the report's MaxPages when positive.
  int MaxPages = 0;
  /// Receives the text output of the controls (the report is exporting while it is set).
  TQRExportFilter* ExportFilter = nullptr;
  /// Told after each page and each record: pages so far, records so far, records in all (-1
  /// when unknown).
  std::function<void(int pages, int records, int total)> Progress;
  /// The date and time that system data prints; negative: the time the run starts.
  double Now = -1;
  /// Told each warning of the run's checks ("warning: Component.Property: ..."): a control
  /// whose field is not in its data set, a data-aware control bound to no data set, an anchor
  /// whose target was dropped. Raising from it stops the run with nothing committed.
  std::function<void(const std::string&)> Warn;
};

enum TQROption : uint8_t { FirstPageHeader = 0, LastPageFooter = 1, Compression = 2 };
using TQROptions = uint8_t;

class TReportRun;
class TKeepPlan;

class TCustomQuickRep : public TCustomControl {
  KIV_CLASS(TCustomQuickRep, TCustomControl)
 public:
  explicit TCustomQuickRep(TComponent* AOwner);
  ~TCustomQuickRep() override;

  TQRPage* GetPage() const { return page_.get(); }
  TQRUnit GetUnits() const { return units_; }
  /// Changes the unit every size object of the report answers in.
  void SetUnits(TQRUnit u);
  int GetZoom() const { return zoom_; }
  void SetZoom(int z);
  TDataSet* GetDataSet() const { return data_set_; }
  void SetDataSet(TDataSet* ds);
  const String& GetReportTitle() const { return title_; }
  void SetReportTitle(const String& t) { title_ = t; }
  bool GetPrintIfEmpty() const { return print_if_empty_; }
  void SetPrintIfEmpty(bool v) { print_if_empty_ = v; }
  /// Controls paint their backgrounds only while this is set.
  bool GetPrintBackground() const { return print_background_; }
  void SetPrintBackground(bool v) { print_background_ = v; }
  TQROptions GetOptions() const { return options_; }
  void SetOptions(TQROptions o) { options_ = o; }
  /// The settings that system data (dates, times) format with; DefaultFormatSettings() unless
  /// set. A copy is kept.
  const TFormatSettings& FormatSettings() const { return *settings_; }
  void SetFormatSettings(const TFormatSettings& settings);
  /// A run stops with an error past this many pages.
  int GetMaxPages() const { return max_pages_; }
  /// Raises EConvertError below 1: a limit of no pages would stop every report.
  void SetMaxPages(int n);

  /// True while a run feeds an export filter.
  bool Exporting() const { return export_filter_ != nullptr; }
  TQRExportFilter* ExportFilter() const { return export_filter_; }
  /// The printer of the current run; nullptr outside a run.
  TQRPrinter* QRPrinter() const { return printer_.get(); }
  int PageNumber() const { return printer_ ? printer_->PageNumber() : 0; }
  /// The current print position on the page, native units from its top-left corner.
  int CurrentX() const { return current_x_; }
  int CurrentY() const { return current_y_; }
  /// Room left on the page for bands, native units.
  Extended AvailableSpace() const;
  /// The column being filled, from 1; 0 outside a run.
  int ColumnNumber() const;
  /// The record number of the master data set in the current run (1-based).
  int RecordNumber() const { return record_number_; }
  bool IsRunning() const { return run_ != nullptr; }
  /// The date and time of the current run (days since 1899-12-30).
  double RunDateTime() const { return run_now_; }
  /// Passes "warning: " + message to the run's Warn; nothing outside a run or without one.
  void RunWarning(const std::string& message) const;

  /// Every data set the report reads: the master and those of its sub-details.
  std::vector<TDataSet*> AllDataSets() const;
  /// The values and functions every expression of the report sees besides fields: report
  /// parameters, the application's functions, PAGENUMBER and PAGECOUNT (owned).
  TQREvEnvironment* GetEnvironment() const { return environment_.get(); }
  /// The number of pages of the current run: known when something asked for it (a first pass
  /// counts them), else 0.
  int PageCount() const { return page_count_; }

  /// Clients hear QRNotification(report, 0) each time the master data set advances.
  void AddNotifyClient(TComponent* client);
  void RemoveNotifyClient(TComponent* client);

  /// Runs the report into the sink; returns the number of pages. Prepare and UnPrepare reach
  /// every control; a failed run raises after UnPrepare and restores the report's unit.
  int Print(TQRPageSink& sink, const TReportRunOptions& options = {});

  std::function<void(TObject* Sender, bool& PrintReport)> BeforePrint;
  std::function<void(TObject* Sender)> AfterPrint;

  // What the report's designer and application keep with it; kept as read and written back.
  TQRFrame* GetFrame() const { return frame_.get(); }
  TQRPrinterSettings* GetPrinterSettings() const { return printer_settings_.get(); }
  TQRFunctions* GetFunctions() const { return functions_.get(); }
  TStringList* GetDescription() const { return description_.get(); }
  struct TKeptValues {
    bool SnapToGrid = true;
    bool ShowProgress = true;
    int PrevFormStyle = 0;        // fsNormal
    int PreviewInitialState = 0;  // wsNormal
    int PrevInitialZoom = 0;      // qrZoomToFit
    int PreviewDefaultSaveType = 0;
    int PreviewLeft = 0;
    int PreviewTop = 0;
    int PreviewWidth = 500;
    int PreviewHeight = 500;
    bool PrevShowThumbs = true;
    bool PrevShowSearch = true;
    int IDReport = 0;
  };
  TKeptValues Kept;
  /// Each page of a run: before its first band, after its last (the page footer).
  std::function<void(TObject* Sender)> OnStartPage;
  std::function<void(TObject* Sender)> OnEndPage;
  // The application's data and preview hooks: reports here read data sets and have no
  // preview window, so nothing calls these.
  std::function<void(TObject* Sender, bool& MoreData)> OnNeedData;
  std::function<void(TObject* Sender)> OnPreview;
  std::function<void(TObject* Sender)> AfterPreview;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 protected:
  void Paint() override;

 private:
  friend class TReportRun;
  friend class TQRCustomBand;
  /// One pass over the report into the sink; a trial pass feeds no export filter.
  int RunOnce(TQRPageSink& sink, const TReportRunOptions& options, TKeepPlan& plan, bool trial);
  std::unique_ptr<TQRPage> page_;
  std::unique_ptr<TQRFrame> frame_;
  std::unique_ptr<TQRPrinterSettings> printer_settings_;
  std::unique_ptr<TQRFunctions> functions_;
  std::unique_ptr<TStringList> description_;
  TQRUnit units_ = MM;
  int zoom_ = 100;
  TDataSet* data_set_ = nullptr;
  String title_;
  bool print_if_empty_ = true;
  bool print_background_ = true;
  TQROptions options_ = (1 << FirstPageHeader) | (1 << LastPageFooter);
  int max_pages_ = 100000;
  // Not owned while it is the default, which lives for the whole program.
  std::shared_ptr<const TFormatSettings> settings_{std::shared_ptr<const TFormatSettings>(),
                                                   &DefaultFormatSettings()};
  std::vector<TComponent*> clients_;
  std::unique_ptr<TQREvEnvironment> environment_;
  int page_count_ = 0;

  // Run state.
  TReportRun* run_ = nullptr;
  std::unique_ptr<TQRPrinter> printer_;
  TQRExportFilter* export_filter_ = nullptr;
  int current_x_ = 0;
  int current_y_ = 0;
  int record_number_ = 0;
  double run_now_ = 0;
  std::function<void(const std::string&)> run_warn_;
};

class TQuickRep : public TCustomQuickRep {
  KIV_CLASS(TQuickRep, TCustomQuickRep)
 public:
  using TCustomQuickRep::TCustomQuickRep;
};

/// All printable controls of a band, a report or a control, in child order, depth first.
void CollectPrintables(TWinControl& parent, std::vector<TQRPrintable*>& out);

}  // namespace kiv
