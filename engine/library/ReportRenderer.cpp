/*
 * Loads a report, applies the caller's options to it and prints it to a file in the wanted format.
 * The constructor loads and configures; Render then takes one of two paths. Text, CSV and HTML
 * come from an export filter that writes to an atomic file while the pages are laid out on a
 * recording that keeps nothing. PDF, PNG, SVG and JSON are drawn through a page sink into a
 * document. Both paths end in a Commit, which an exception on the way skips.
 */
#include "engine/library/ReportRenderer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "engine/base/AtomicFile.h"
#include "engine/base/Exception.h"
#include "engine/base/Files.h"
#include "engine/base/OutputTarget.h"
#include "engine/data/DataSet.h"
#include "engine/format/SystemLocale.h"
#include "engine/graphics/Document.h"
#include "engine/library/Library.h"
#include "engine/persistence/PropertyText.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QREvaluator.h"
#include "engine/report/QRExportFilter.h"

namespace kiv {

namespace {

// A parameter's text as a query value: an integer, a float with '.', True or False as 1 or 0,
// else the text itself.
TStoredValue QueryParamValue(const std::string& text) {
  if (!text.empty()) {
    char* end = nullptr;
    errno = 0;
    const long long i = std::strtoll(text.c_str(), &end, 10);
    // The number must fill the whole text. strtoll skips leading blanks, so " 42" is caught by the
    // first character and stays text, as does a value too large for long long.
    if (*end == '\0' && errno == 0 && !std::isspace(static_cast<unsigned char>(text[0])))
      return TStoredValue::Integer(i);
    // Only a text with a point can become a float: "4.5" does, while "1e5", "inf" and "nan" stay
    // text.
    if (text.find('.') != std::string::npos) {
      const double d = std::strtod(text.c_str(), &end);
      if (*end == '\0' && !std::isspace(static_cast<unsigned char>(text[0])))
        return TStoredValue::Float64(d);
    }
    if (SameText(std::string_view(text), std::string_view("True"))) return TStoredValue::Integer(1);
    if (SameText(std::string_view(text), std::string_view("False")))
      return TStoredValue::Integer(0);
  }
  return TStoredValue::Text(text);
}

const std::pair<const char*, TRenderFormat> kFormatNames[] = {
    {"pdf", TRenderFormat::Pdf},   {"png", TRenderFormat::Png}, {"svg", TRenderFormat::Svg},
    {"json", TRenderFormat::Json}, {"txt", TRenderFormat::Txt}, {"csv", TRenderFormat::Csv},
    {"html", TRenderFormat::Html}, {"htm", TRenderFormat::Html}};

std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "out.d/report" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot + 1);
}

// The report file and every file its data sets read: an output may replace none of them.
void CollectInputs(const TComponent& owner, TInputFiles& inputs) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    TComponent* c = owner.Components(i);
    if (auto* ds = ClassCast<TDataSet>(c)) inputs.Add(ds->SourceFile());
    // Components can own components, so a data set at any depth is found.
    CollectInputs(*c, inputs);
  }
}

// Passes the pages of a range to the document; the others are drawn on a scratch recording
// that keeps nothing, so that every page is laid out as it would be.
class TPageRangeSink : public TQRPageSink {
 public:
  TPageRangeSink(TPageDocument& doc, int first, int last, const TDocumentOptions& options)
      : doc_(doc), first_(first), last_(last), scratch_(options, /*keep=*/false) {}
  TCanvas& BeginPage(int w, int h, int dpi_x, int dpi_y) override {
    ++page_;
    // Pages count from 1, and a last page of 0 or less leaves the range open: with first 2 and
    // last 0, a report of 5 pages writes 4.
    in_range_ = page_ >= first_ && (last_ <= 0 || page_ <= last_);
    if (in_range_) ++written_;
    return (in_range_ ? static_cast<TPageDocument&>(doc_) : scratch_).BeginPage(w, h, dpi_x, dpi_y);
  }
  // in_range_ still holds the choice made in BeginPage, so a page ends on the document it began
  // on.
  void EndPage() override { (in_range_ ? static_cast<TPageDocument&>(doc_) : scratch_).EndPage(); }
  int Written() const { return written_; }

 private:
  TPageDocument& doc_;
  int first_, last_;
  TRecordingDocument scratch_;
  int page_ = 0;
  int written_ = 0;
  bool in_range_ = false;
};

void SetFormatSettings(TComponent& owner, const TFormatSettings& settings) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    TComponent* c = owner.Components(i);
    if (auto* ds = ClassCast<TDataSet>(c)) ds->SetFormatSettings(settings);
    SetFormatSettings(*c, settings);
  }
}

Exception StrictFailure(int warnings) {
  return Exception("--strict: " + std::to_string(warnings) +
                   (warnings == 1 ? " warning" : " warnings") + "; nothing written");
}

}  // namespace

// When no name matches, format keeps the value it had.
bool ParseRenderFormat(const std::string& name, TRenderFormat& format) {
  for (const auto& [n, f] : kFormatNames) {
    if (SameText(std::string_view(name), std::string_view(n))) {
      format = f;
      return true;
    }
  }
  return false;
}

bool RenderFormatOfPath(const std::string& path, TRenderFormat& format) {
  const std::string ext = Extension(path);
  return !ext.empty() && ParseRenderFormat(ext, format);
}

const char* RenderFormatExtension(TRenderFormat format) {
  // Indexed by the enum's value, so the order here must follow TRenderFormat.
  static const char* kExt[] = {"pdf", "png", "svg", "json", "txt", "csv", "html"};
  return kExt[static_cast<int>(format)];
}

TReportRenderer::TReportRenderer(const std::string& report_path, TRenderOptions options)
    : path_(report_path), options_(std::move(options)) {
  // An unknown locale fails before the file is read.
  std::optional<TFormatSettings> settings = options_.FormatSettings;
  // Settings given outright win over a locale name.
  if (!settings && !options_.Locale.empty()) settings = FormatSettingsOfLocale(options_.Locale);
  TReportFileOptions ro;
  ro.Lenient = options_.Lenient;
  // This runs during LoadReportFile, while the constructor is still at work; the warnings are
  // counted here and judged after the load.
  ro.Warn = [this](const std::string& w) { Warning(w); };
  ro.Handlers = options_.Handlers;
  ro.SearchFolders = options_.SearchFolders;
  ro.StandIns = options_.StandIns;
  for (const auto& [name, value] : options_.Params)
    ro.QueryParams.emplace_back(name, QueryParamValue(value));
  loaded_ = LoadReportFile(report_path, RuntimeClasses(), ro);
  // The load's warnings all show before --strict stops.
  if (options_.Strict && warnings_ > 0) throw StrictFailure(warnings_);
  if (settings) {
    // The settings go to the report and to every data set below the root, ahead of the property
    // assignments, which are therefore applied on top of them.
    loaded_.Report->SetFormatSettings(*settings);
    SetFormatSettings(*loaded_.Root, *settings);
  }
  for (const std::string& s : options_.Sets)
    SetPropertyFromText(*loaded_.Root, s, RuntimeClasses());
  // Parameters serve twice: the load got them as typed query values, and here they become values
  // of the report's environment.
  for (const auto& [name, value] : options_.Params)
    loaded_.Report->GetEnvironment()->SetValue(FromUtf8(name),
                                               TQREvEnvironment::ValueFromText(FromUtf8(value)));
}

TReportRenderer::~TReportRenderer() = default;

void TReportRenderer::Warning(const std::string& text) {
  // Counted even when the caller gave no callback, since strict mode goes by the number.
  ++warnings_;
  if (options_.Warn) options_.Warn(text);
}

TRenderResult TReportRenderer::Render(const std::string& output) {
  TRenderFormat kind = options_.Format;
  // Without a given format the output's extension decides, and RenderFormatOfPath overwrites kind.
  if (!options_.FormatGiven && !RenderFormatOfPath(output, kind))
    throw EConvertError("cannot tell the format of " + output + " from its extension");

  // Shared because the document options hold on to the list, while the export path passes a plain
  // pointer to it.
  auto input_files = std::make_shared<TInputFiles>();
  input_files->Add(path_);
  for (const std::string& f : loaded_.Files)
    input_files->Add(f);
  CollectInputs(*loaded_.Root, *input_files);

  TReportRunOptions run;
  // Without a wish for a resolution, ten inches become 1500 dots for PNG and 6000 for the other
  // formats.
  const int dpi = options_.Dpi > 0 ? options_.Dpi : kind == TRenderFormat::Png ? 150 : 600;
  run.DpiX = run.DpiY = dpi;
  run.MaxPages = options_.MaxPages;
  run.Progress = options_.Progress;
  // A run's first warning under --strict stops it before anything is committed.
  run.Warn = [this](const std::string& w) {
    // Warning comes first, so that the text reaches the caller and the count in the exception
    // includes it.
    Warning(w);
    if (options_.Strict) throw StrictFailure(warnings_);
  };

  TDocumentOptions doc_options;
  doc_options.title =
      options_.Title.empty() ? ToUtf8(loaded_.Report->GetReportTitle()) : options_.Title;
  doc_options.inputs = input_files;
  // The document's own warnings bypass Warning: they are passed on but neither counted nor a
  // reason for strict mode to stop.
  doc_options.warn = [this](const std::string& w) {
    if (options_.Warn) options_.Warn(w);
  };
  TRenderResult result;
  const bool exporting =
      kind == TRenderFormat::Txt || kind == TRenderFormat::Csv || kind == TRenderFormat::Html;
  const bool ranged = options_.FirstPage > 0 || options_.LastPage > 0;
  if (ranged && exporting)
    throw EConvertError("a page range applies to PDF, PNG, SVG and JSON output, not to " +
                        std::string(RenderFormatExtension(kind)));
  // A range such as 5-3 is refused before any output is opened; a last page of 0 means up to the
  // end.
  if (ranged && options_.LastPage > 0 && options_.LastPage < options_.FirstPage)
    throw EConvertError("the page range " + std::to_string(options_.FirstPage) + "-" +
                        std::to_string(options_.LastPage) + " holds no page");
  if (exporting) {
    std::unique_ptr<TQRExportFilter> filter;
    if (kind == TRenderFormat::Txt) filter = std::make_unique<TQRTextExportFilter>(nullptr);
    if (kind == TRenderFormat::Csv) filter = std::make_unique<TQRCSVExportFilter>(nullptr);
    if (kind == TRenderFormat::Html) filter = std::make_unique<TQRHTMLExportFilter>(nullptr);
    // The run holds a plain pointer, so the filter has to outlive Print; it lives to the end of
    // this block.
    run.ExportFilter = filter.get();
    TAtomicFileOptions file_options;
    file_options.inputs = input_files.get();
    file_options.on_wait = doc_options.warn;
    TAtomicFile file(output, file_options);
    // Each page goes out as it is done: an export holds one page, not the whole run.
    filter->SetOutput([&file](std::string_view bytes) {
      if (!file.Write(bytes.data(), bytes.size())) file.Close();  // raises with the reason
    });
    // The layout needs a canvas to run on, but the output itself comes from the filter, so no page
    // is kept.
    TRecordingDocument measure(doc_options, /*keep=*/false);
    TDocumentPageSink sink(measure);
    result.Pages = result.PagesWritten = loaded_.Report->Print(sink, run);
    // Finish goes before Commit, so that whatever the filter still has to write gets into the
    // file.
    filter->Finish();
    file.Commit();
    result.Files.push_back(output);
    return result;
  }
  // Indexed by kind, so the order must match the first four values of TRenderFormat; JSON is the
  // recording format. The three export formats returned above, so the index stays below 4.
  static const TOutputFormat kFormats[] = {TOutputFormat::Pdf, TOutputFormat::Png,
                                           TOutputFormat::Svg, TOutputFormat::Recording};
  std::unique_ptr<TPageDocument> doc =
      TPageDocument::Open(kFormats[static_cast<int>(kind)], output, doc_options);
  // A failure leaves the document uncommitted: nothing is written.
  if (ranged) {
    // With only a last page given, FirstPage is 0 and the range starts at page 1.
    TPageRangeSink sink(*doc, std::max(1, options_.FirstPage), options_.LastPage, doc_options);
    result.Pages = loaded_.Report->Print(sink, run);
    result.PagesWritten = sink.Written();
    // The page count is known only after the run: a range from page 5 of a 3-page report gets here
    // with nothing written and throws ahead of Commit.
    if (result.PagesWritten == 0)
      throw Exception("the report has " + std::to_string(result.Pages) +
                      (result.Pages == 1 ? " page" : " pages") + ", none from page " +
                      std::to_string(std::max(1, options_.FirstPage)) + " on; nothing written");
  } else {
    TDocumentPageSink sink(*doc);
    result.Pages = result.PagesWritten = loaded_.Report->Print(sink, run);
  }
  doc->Commit();
  result.Files = doc->OutputFiles();
  return result;
}

TRenderResult RenderReport(const std::string& report_path, const std::string& output,
                           const TRenderOptions& options) {
  // The temporary renderer lives until Render has returned, so the callbacks that capture it stay
  // valid throughout.
  return TReportRenderer(report_path, options).Render(output);
}

}  // namespace kiv
