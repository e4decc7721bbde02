#pragma once
// Rendering a report file in a few lines: load it (with its ancestors and stand-in data),
// change properties, print it to a PDF, PNG, SVG, JSON page dump or text export, and commit
// the output only when the run succeeded.
//
//   kiv::TRenderOptions options;
//   options.Warn = [](const std::string& w) { std::fprintf(stderr, "%s\n", w.c_str()); };
//   kiv::RenderReport("customers.dfm", "customers.pdf", options);
//
// Public header.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/format/FormatSettings.h"
#include "engine/report/DataStandIn.h"
#include "engine/report/ReportFile.h"

namespace kiv {

enum class TRenderFormat { Pdf, Png, Svg, Json, Txt, Csv, Html };

/// The format named (case-insensitive: "pdf", "png", "svg", "json", "txt", "csv", "html" or
/// "htm"); false for any other name.
bool ParseRenderFormat(const std::string& name, TRenderFormat& format);
/// The format of an output path's extension; false when it has none this system writes.
bool RenderFormatOfPath(const std::string& path, TRenderFormat& format);
/// "pdf", "png", ...: the extension of the format's files.
const char* RenderFormatExtension(TRenderFormat format);

struct TRenderOptions {
  /// Unset: from the output path's extension (raises EConvertError when it names no format).
  bool FormatGiven = false;
  TRenderFormat Format = TRenderFormat::Pdf;
  /// Device resolution; 0: 600 dpi, or 150 for PNG.
  int Dpi = 0;
  /// Overrides the report's MaxPages when positive.
  int MaxPages = 0;
  /// Only pages FirstPage to LastPage (1-based; 0: from the first, to the last) are written;
  /// the run still prints every page and stops past MaxPages. Not for the text exports.
  int FirstPage = 0;
  int LastPage = 0;
  /// "Component.Property=Value" assignments made after loading, in order.
  std::vector<std::string> Sets;
  /// Report parameters (NAME, VALUE as text) that every expression of the report can name; a
  /// value reads as an integer, a float, True or False, else as a string.
  std::vector<std::pair<std::string, std::string>> Params;
  /// Skip what this system does not model, with one warning each.
  bool Lenient = false;
  /// Every warning of the load and of the run's checks fails the render with nothing written.
  bool Strict = false;
  /// Folders searched after the report's own for the ancestors of an inherited report.
  std::vector<std::string> SearchFolders;
  /// Data sets that replace components of the report file (kivqr's --data).
  std::vector<TDataStandIn> StandIns;
  /// Named handlers for the events the report file names.
  const THandlerRegistry* Handlers = nullptr;
  /// The document title; empty: the report's ReportTitle.
  std::string Title;
  /// A system locale ("de_DE.UTF-8") whose separators, date and time formats and month and
  /// day names the data sets and the report format with; empty: the fixed English settings,
  /// the same on every machine. FormatSettings, when set, wins.
  std::string Locale;
  std::optional<TFormatSettings> FormatSettings;
  /// Told after each page and record: pages so far, records so far, records in all (-1 when
  /// unknown).
  std::function<void(int pages, int records, int total)> Progress;
  /// Every warning of the load and of the run ("file(line): warning: ..." or
  /// "warning: Component.Property: ..."), one line each, without a final newline.
  std::function<void(const std::string&)> Warn;
};

struct TRenderResult {
  /// The pages the report printed.
  int Pages = 0;
  /// The pages written (fewer with FirstPage or LastPage).
  int PagesWritten = 0;
  /// The files written: one, or one per page for PNG and SVG.
  std::vector<std::string> Files;
};

/// A report file loaded for rendering; the loaded components may be changed before Render.
class TReportRenderer {
 public:
  /// Loads the report file and applies options.Sets. Raises EReadError naming the file and
  /// line, Exception for a report-less file, EConvertError naming a --set's property, and,
  /// with Strict, Exception after the load's warnings.
  TReportRenderer(const std::string& report_path, TRenderOptions options = {});
  TReportRenderer(const TReportRenderer&) = delete;
  TReportRenderer& operator=(const TReportRenderer&) = delete;
  ~TReportRenderer();

  /// The form's root, owning every component of the file.
  TComponent& Root() const { return *loaded_.Root; }
  TCustomQuickRep& Report() const { return *loaded_.Report; }
  const TRenderOptions& Options() const { return options_; }

  /// Prints the report to output and commits it; a failure leaves no output and any previous
  /// one untouched. No output file may replace the report file or a file its data reads.
  TRenderResult Render(const std::string& output);

 private:
  void Warning(const std::string& text);

  std::string path_;
  TRenderOptions options_;
  TLoadedReport loaded_;
  int warnings_ = 0;
};

/// Loads and renders in one call.
TRenderResult RenderReport(const std::string& report_path, const std::string& output,
                           const TRenderOptions& options = {});

}  // namespace kiv
