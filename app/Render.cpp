#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Commands.h"
#include "app/ReportInputs.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Files.h"
#include "engine/base/OutputTarget.h"
#include "engine/data/DataSet.h"
#include "engine/graphics/Document.h"
#include "engine/library/Library.h"
#include "engine/persistence/PropertyText.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QREvaluator.h"
#include "engine/report/QRExportFilter.h"
#include "engine/report/ReportFile.h"

namespace kivqr {

namespace {

using kiv::TOutputFormat;

enum class TFormatKind { Pdf, Png, Svg, Json, Txt, Csv, Html };

bool ParseFormat(const std::string& name, TFormatKind& out) {
  static const std::pair<const char*, TFormatKind> kNames[] = {
      {"pdf", TFormatKind::Pdf},   {"png", TFormatKind::Png}, {"svg", TFormatKind::Svg},
      {"json", TFormatKind::Json}, {"txt", TFormatKind::Txt}, {"csv", TFormatKind::Csv},
      {"html", TFormatKind::Html}, {"htm", TFormatKind::Html}};
  for (const auto& [n, k] : kNames) {
    if (kiv::SameText(std::string_view(name), std::string_view(n))) {
      out = k;
      return true;
    }
  }
  return false;
}

std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot + 1);
}

std::string StripExtension(const std::string& path) {
  const std::string ext = Extension(path);
  return ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1);
}

// Feeds the report's pages to a document.
// A one-line bar on standard error, redrawn in place.
class TProgressBar {
 public:
  explicit TProgressBar(bool enabled) : enabled_(enabled && isatty(STDERR_FILENO)) {}
  ~TProgressBar() {
    if (enabled_ && drawn_) std::fputs("\n", stderr);
  }
  void Update(int pages, int records, int total) {
    if (!enabled_) return;
    drawn_ = true;
    constexpr int kWidth = 30;
    if (total > 0) {
      const int filled = static_cast<int>(static_cast<long long>(records) * kWidth / total);
      std::string bar(filled, '#');
      bar.resize(kWidth, '.');
      std::fprintf(stderr, "\r[%s] %d/%d records, %d pages", bar.c_str(), records, total, pages);
    } else {
      std::fprintf(stderr, "\r%d records, %d pages", records, pages);
    }
    std::fflush(stderr);
  }

 private:
  bool enabled_;
  bool drawn_ = false;
};

// The report file and every file its data sets read: an output may replace none of them.
void CollectInputs(const kiv::TComponent& owner, kiv::TInputFiles& inputs) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    kiv::TComponent* c = owner.Components(i);
    if (auto* ds = kiv::ClassCast<kiv::TDataSet>(c)) inputs.Add(ds->SourceFile());
    CollectInputs(*c, inputs);
  }
}

}  // namespace

int Render(const std::vector<std::string>& args, const TGlobalOptions& global) {
  std::string report_path, out, format_name;
  std::vector<std::string> sets;
  TReportInputs inputs;
  std::vector<std::pair<std::string, std::string>> params;
  int dpi = 0, max_pages = 0;
  bool progress = false;
  bool lenient = global.Lenient;
  auto need = [&](size_t& i) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError{args[i] + " needs a value"};
    return args[++i];
  };
  auto number = [](const std::string& opt, const std::string& v) {
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n <= 0 || n > 1000000)
      throw UsageError{opt + " needs a positive number"};
    return static_cast<int>(n);
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--output") {
      out = need(i);
    } else if (a == "--format") {
      format_name = need(i);
    } else if (a == "--dpi") {
      dpi = number(a, need(i));
    } else if (a == "--set") {
      sets.push_back(need(i));
    } else if (a == "--param") {
      // A report parameter: a value every expression of the report can name.
      const std::string& p = need(i);
      const size_t eq = p.find('=');
      if (eq == std::string::npos || eq == 0 ||
          !kiv::IsValidIdent(std::string_view(p).substr(0, eq)))
        throw UsageError{"--param needs NAME=VALUE with NAME an identifier, not '" + p + "'"};
      params.emplace_back(p.substr(0, eq), p.substr(eq + 1));
    } else if (a == "--max-pages") {
      max_pages = number(a, need(i));
    } else if (a == "--progress") {
      progress = true;
    } else if (a == "--lenient") {
      lenient = true;
    } else if (ParseReportInput(args, i, inputs)) {
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else if (report_path.empty()) {
      report_path = a;
    } else {
      throw UsageError{"more than one report given"};
    }
  }
  if (report_path.empty()) throw UsageError{"render needs a report file"};
  TFormatKind kind = TFormatKind::Pdf;
  if (!format_name.empty()) {
    if (!ParseFormat(format_name, kind)) throw UsageError{"unknown format " + format_name};
  } else if (!out.empty() && !Extension(out).empty()) {
    if (!ParseFormat(Extension(out), kind))
      throw UsageError{"cannot tell the format of " + out + "; give --format"};
  }
  if (out == "-" && (kind == TFormatKind::Png || kind == TFormatKind::Svg))
    throw UsageError{"PNG and SVG write a file per page: -o needs a file name"};
  if (out.empty()) {
    static const char* kExt[] = {"pdf", "png", "svg", "json", "txt", "csv", "html"};
    const size_t slash = report_path.find_last_of('/');
    out = StripExtension(slash == std::string::npos ? report_path : report_path.substr(slash + 1)) +
          "." + kExt[static_cast<int>(kind)];
  }

  kiv::TReportFileOptions ro;
  ro.Lenient = lenient;
  ro.Warn = [](const std::string& w) { Warn(w); };
  ApplyReportInputs(inputs, ro);
  kiv::TLoadedReport loaded = kiv::LoadReportFile(report_path, kiv::RuntimeClasses(), ro);
  for (const std::string& s : sets)
    kiv::SetPropertyFromText(*loaded.Root, s, kiv::RuntimeClasses());
  auto input_files = std::make_shared<kiv::TInputFiles>();
  input_files->Add(report_path);
  for (const std::string& f : loaded.Files)
    input_files->Add(f);
  CollectInputs(*loaded.Root, *input_files);
  for (const auto& [name, value] : params)
    loaded.Report->GetEnvironment()->SetValue(
        kiv::FromUtf8(name), kiv::TQREvEnvironment::ValueFromText(kiv::FromUtf8(value)));

  TProgressBar bar(progress);
  kiv::TReportRunOptions run;
  if (dpi > 0) run.DpiX = run.DpiY = dpi;
  run.MaxPages = max_pages;
  run.Progress = [&bar](int p, int r, int t) { bar.Update(p, r, t); };

  kiv::TDocumentOptions doc_options;
  doc_options.title = kiv::ToUtf8(loaded.Report->GetReportTitle());
  doc_options.inputs = input_files;
  doc_options.warn = [](const std::string& w) { Warn(w); };
  const bool exporting =
      kind == TFormatKind::Txt || kind == TFormatKind::Csv || kind == TFormatKind::Html;
  if (exporting) {
    std::unique_ptr<kiv::TQRExportFilter> filter;
    if (kind == TFormatKind::Txt) filter = std::make_unique<kiv::TQRTextExportFilter>(nullptr);
    if (kind == TFormatKind::Csv) filter = std::make_unique<kiv::TQRCSVExportFilter>(nullptr);
    if (kind == TFormatKind::Html) filter = std::make_unique<kiv::TQRHTMLExportFilter>(nullptr);
    run.ExportFilter = filter.get();
    kiv::TAtomicFileOptions file_options;
    file_options.inputs = input_files.get();
    file_options.on_wait = doc_options.warn;
    kiv::TAtomicFile file(out, file_options);
    // Each page goes out as it is done: an export holds one page, not the whole run.
    filter->SetOutput([&file](std::string_view bytes) {
      if (!file.Write(bytes.data(), bytes.size())) file.Close();  // raises with the reason
    });
    kiv::TRecordingDocument measure(doc_options, /*keep=*/false);
    kiv::TDocumentPageSink sink(measure);
    loaded.Report->Print(sink, run);
    filter->Finish();
    file.Commit();
    return 0;
  }
  static const TOutputFormat kFormats[] = {TOutputFormat::Pdf, TOutputFormat::Png,
                                           TOutputFormat::Svg, TOutputFormat::Recording};
  std::unique_ptr<kiv::TPageDocument> doc =
      kiv::TPageDocument::Open(kFormats[static_cast<int>(kind)], out, doc_options);
  kiv::TDocumentPageSink sink(*doc);
  loaded.Report->Print(sink, run);  // a failure leaves the document uncommitted: nothing written
  doc->Commit();
  return 0;
}

}  // namespace kivqr
