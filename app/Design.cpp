// kivqr design: draws a report as its designer shows it, on a screen surface at 96 pixels per
// inch and the given zoom, into a PNG file.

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
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Document.h"
#include "engine/library/Library.h"
#include "engine/report/ReportFile.h"

namespace kivqr {

namespace {

constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 400;

// A private folder next to the output, removed with everything in it on every path.
class TScratchFolder {
 public:
  explicit TScratchFolder(const std::string& near) {
    std::string pattern = kiv::DirName(near) + "/.kivqr-design-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      throw kiv::EStreamError("Cannot create a temporary folder next to \"" + near + "\"");
    path_ = pattern;
  }
  ~TScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The document writes numbered pages ("x-1.png"); the one page is renamed to the output.
void WritePng(kiv::TBitmap& page, const std::string& out) {
  TScratchFolder scratch(out);
  kiv::TDocumentOptions options;
  options.technology = kiv::DT_RASDISPLAY;
  std::unique_ptr<kiv::TPageDocument> doc =
      kiv::TPageDocument::Open(kiv::TOutputFormat::Png, scratch.Path() + "/page.png", options);
  kiv::TCanvas& canvas = doc->BeginPage(page.GetWidth(), page.GetHeight(), 96, 96);
  canvas.Draw(0, 0, page);
  doc->EndPage();
  doc->Commit();
  std::error_code ec;
  std::filesystem::rename(scratch.Path() + "/page-1.png", out, ec);
  if (ec) throw kiv::EStreamError("Cannot write \"" + out + "\": " + ec.message());
}

}  // namespace

int Design(const std::vector<std::string>& args, const TGlobalOptions& global) {
  std::string report_path, out;
  int zoom = 100;
  TReportInputs inputs;
  bool lenient = global.Lenient;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--output" || a == "--zoom") {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      const std::string& v = args[++i];
      if (a == "--zoom") {
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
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
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    out = name + ".png";
  }

  kiv::TReportFileOptions ro;
  ro.Lenient = lenient;
  ro.Warn = [](const std::string& w) { Warn(w); };
  ApplyReportInputs(inputs, ro);
  kiv::TLoadedReport loaded = kiv::LoadReportFile(report_path, kiv::RuntimeClasses(), ro);
  loaded.Report->SetZoom(zoom);
  std::unique_ptr<kiv::TBitmap> page = kiv::PaintReportDesign(*loaded.Report);
  WritePng(*page, out);
  return 0;
}

}  // namespace kivqr
