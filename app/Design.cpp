// kivqr design: draws a report as its designer shows it, on a screen surface at 96 pixels per
// inch and the given zoom, into a PNG, SVG or PDF file.

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/Commands.h"
#include "app/ReportInputs.h"
#include "core/ReportDesign.h"
#include "engine/base/Exception.h"
#include "engine/base/Files.h"
#include "engine/base/OutputTarget.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Document.h"
#include "engine/library/Library.h"
#include "engine/report/ReportFile.h"

namespace kivqr {

namespace {

// Both limits are inclusive percentages. The usage error is built from them, but the help text in
// Commands.cpp repeats the numbers 10 and 400 as plain text.
constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 400;

// A private folder next to the output, removed with everything in it on every path.
class TScratchFolder {
 public:
  // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
  // buffer, which data() of a non-const string gives. The folder sits beside the output so that
  // the later rename normally stays within one file system, where it needs no copy.
  explicit TScratchFolder(const std::string& near) {
    std::string pattern = kiv::DirName(near) + "/.kivqr-design-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      throw kiv::EStreamError("Cannot create a temporary folder next to \"" + near + "\"");
    // Reached after mkdtemp has succeeded. If the constructor throws instead, the destructor does
    // not run, so no folder is removed that was not created.
    path_ = pattern;
  }
  ~TScratchFolder() {
    // The error code overload keeps remove_all from reporting a file system error by exception,
    // which would end the program if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Copying is forbidden because two owners of one path would remove the folder twice, the first
  // time while the other still uses it.
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The page is as large as the bitmap, with 96 units per inch both ways, and the bitmap is drawn at
// its origin without scaling. A bitmap of 960 by 480 pixels gives a page of 10 by 5 inches.
void DrawPage(kiv::TPageDocument& doc, kiv::TBitmap& page) {
  kiv::TCanvas& canvas = doc.BeginPage(page.GetWidth(), page.GetHeight(), 96, 96);
  canvas.Draw(0, 0, page);
  doc.EndPage();
  doc.Commit();
}

// PNG and SVG documents write numbered pages ("x-1.png"); the one page is renamed to the
// output. A PDF is one file and goes to the output itself.
void WritePage(kiv::TBitmap& page, kiv::TOutputFormat format, const std::string& out,
               const std::string& title, std::shared_ptr<const kiv::TInputFiles> inputs) {
  kiv::TDocumentOptions options;
  options.technology = kiv::DT_RASDISPLAY;
  options.title = title;
  options.inputs = std::move(inputs);
  if (format == kiv::TOutputFormat::Pdf) {
    // The document is a temporary that lives to the end of this statement, so it outlasts DrawPage
    // and its Commit.
    DrawPage(*kiv::TPageDocument::Open(format, out, options), page);
    return;
  }
  const char* ext = format == kiv::TOutputFormat::Png ? "png" : "svg";
  // Declared before the document is opened, and removed when the function ends, whether the rename
  // works or throws.
  TScratchFolder scratch(out);
  DrawPage(*kiv::TPageDocument::Open(format, scratch.Path() + "/page." + ext, options), page);
  std::error_code ec;
  // By now the document has been committed and destroyed, so the page file is complete. On POSIX
  // systems rename replaces an existing output in one step.
  std::filesystem::rename(scratch.Path() + "/page-1." + ext, out, ec);
  if (ec) throw kiv::EStreamError("Cannot write \"" + out + "\": " + ec.message());
}

// The format of the output's extension; none other is written.
kiv::TOutputFormat DesignFormat(const std::string& out) {
  // A dot before the last slash belongs to a folder name. For "v1.2/out" the dot is at 2 and the
  // slash at 4, so the extension is empty and the name is refused.
  const size_t slash = out.find_last_of('/');
  const size_t dot = out.find_last_of('.');
  const std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                              ? std::string()
                              : out.substr(dot + 1);
  if (kiv::SameText(std::string_view(ext), std::string_view("png"))) return kiv::TOutputFormat::Png;
  if (kiv::SameText(std::string_view(ext), std::string_view("svg"))) return kiv::TOutputFormat::Svg;
  if (kiv::SameText(std::string_view(ext), std::string_view("pdf"))) return kiv::TOutputFormat::Pdf;
  throw UsageError{"design writes .png, .svg or .pdf, not " + out};
}

}  // namespace

int Design(const std::vector<std::string>& args, const TGlobalOptions& global) {
  std::string report_path, out;
  int zoom = 100;
  TReportInputs inputs;
  bool lenient = global.Lenient;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // This test has to come before the general test for a leading dash, which would refuse these
    // options as unknown.
    if (a == "-o" || a == "--output" || a == "--zoom") {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      // The reference a stays bound to the option although i moves on to its value, so the test
      // for --zoom below still sees the option name.
      const std::string& v = args[++i];
      if (a == "--zoom") {
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        // The whole value has to be a number: "50%" stops at the percent sign and is refused. A
        // number too large for long comes back as the limit of long and fails the range test.
        if (v.empty() || *end != '\0' || n < kMinZoom || n > kMaxZoom)
          throw UsageError{"--zoom needs a percentage from " + std::to_string(kMinZoom) + " to " +
                           std::to_string(kMaxZoom)};
        zoom = static_cast<int>(n);
      } else {
        out = v;
      }
    } else if (a == "--lenient") {
      lenient = true;
    } else if (ParseReportInput(args, i, inputs, /*with_data=*/false)) {
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else if (report_path.empty()) {
      report_path = a;
    } else {
      throw UsageError{"more than one report given"};
    }
  }
  if (report_path.empty()) throw UsageError{"design needs a report file"};
  if (out.empty()) {
    const size_t slash = report_path.find_last_of('/');
    std::string name = slash == std::string::npos ? report_path : report_path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A dot in first place is kept as part of the name: "a/list.qr" gives "list.png", while ".qr"
    // gives ".qr.png". The folder is dropped, so the default output lands in the working folder.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    out = name + ".png";
  }
  if (out == "-") throw UsageError{"design needs an output file name"};
  // The format is settled before the report is loaded, so a wrong extension fails without that
  // work.
  const kiv::TOutputFormat format = DesignFormat(out);

  kiv::TReportFileOptions ro;
  ro.Lenient = lenient;
  ro.Warn = [](const std::string& w) { Warn(w); };
  ApplyReportInputs(inputs, ro);
  kiv::TLoadedReport loaded = kiv::LoadReportFile(report_path, kiv::RuntimeClasses(), ro);
  // The zoom has to be set before painting, since the bitmap is made from the report in this
  // state.
  loaded.Report->SetZoom(zoom);
  std::unique_ptr<kiv::TBitmap> page = kiv::PaintReportDesign(*loaded.Report);
  // Names the report and the files it was loaded from, so that the document knows which files are
  // its inputs.
  auto input_files = std::make_shared<kiv::TInputFiles>();
  input_files->Add(report_path);
  for (const std::string& f : loaded.Files)
    input_files->Add(f);
  WritePage(*page, format, out, kiv::ToUtf8(loaded.Report->GetReportTitle()), input_files);
  return 0;
}

}  // namespace kivqr
