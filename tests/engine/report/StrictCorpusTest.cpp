// Real report files that nobody here wrote load without lenient mode and print, once what
// only their applications have is stood in for.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Exception.h"
#include "engine/controls/Form.h"
#include "engine/data/MemDataSet.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Document.h"
#include "engine/library/Library.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRControls.h"
#include "engine/report/ReportFile.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormWriter.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(KIV_SHARED_DIR) / "corpus" / "dfm";

// Stock classes and properties that other parts of the engine model. A file held up by
// nothing else waits for them; the lenient pass decides, so the allowance vanishes by itself
// as each is registered.
const char* const kModelledElsewhere[] = {"TQRImage",      "TQRDBImage",     "TQRRichText",
                                          "TQRDBRichText", "TQRExpr",        "TQRExprMemo",
                                          "TQRLoopBand",   "ForceNewColumn", "KeepOnOnePage",
                                          "LinkBand",      "PrintBefore",    "ReprintOnNewPage"};

bool WaitsForElsewhere(const std::string& warning) {
  static const std::regex kWhat(
      R"(property ([A-Za-z0-9_.]+) of \S+ \((\w+)\) does not exist|class (\w+) not found)");
  std::smatch m;
  if (!std::regex_search(warning, m, kWhat)) return false;
  std::string prop = m[1].str();
  prop = prop.substr(prop.find_last_of('.') + 1);
  for (const char* name : kModelledElsewhere) {
    if (prop == name || m[2].str() == name || m[3].str() == name) return true;
  }
  return false;
}

// What only the report's application has: objects of classes the library does not know (a
// query of a third-party database layer, the application's own client data set) and the
// data sets of other forms and of ancestors that are not here. Each becomes an empty data set
// of the same name, as a user standing in data for it would do; what such an object held
// belonged to its class.
struct TStandIns {
  std::vector<TOwned<TComponent>> forms;
  TFormRegistry registry;
};

void StandInForApplicationClasses(form::TFormObject& node, const TClassRegistry& classes) {
  for (form::TFormObject& child : node.Children) {
    // The engine's own classes are never the application's.
    if (classes.Find(child.ClassName) == nullptr && child.ClassName.rfind("TQR", 0) != 0) {
      child.ClassName = "TMemDataSet";
      child.Properties.clear();
    }
    StandInForApplicationClasses(child, classes);
  }
}

void StandInForAbsentReferences(form::TFormObject& root, const std::vector<std::string>& warnings,
                                TStandIns& stand_ins) {
  static const std::regex kReference(R"(reference to ([A-Za-z0-9_.]+) cannot be resolved)");
  for (const std::string& w : warnings) {
    std::smatch m;
    if (!std::regex_search(w, m, kReference)) continue;
    const std::string name = m[1].str();
    const size_t dot = name.find('.');
    if (dot == std::string::npos) {
      form::TFormObject ds;
      ds.ClassName = "TMemDataSet";
      ds.Name = name;
      bool have = false;
      for (const auto& c : root.Children)
        have = have || c.Name == name;
      if (!have) root.Children.push_back(ds);
      continue;
    }
    const std::string form_name = name.substr(0, dot);
    TComponent* module = stand_ins.registry.Find(form_name);
    if (module == nullptr) {
      stand_ins.forms.emplace_back(new TDataModule(nullptr));
      module = stand_ins.forms.back().get();
      module->SetName(form_name);
      stand_ins.registry.Add(module);
    }
    const std::string ds_name = name.substr(dot + 1);
    if (module->FindComponent(ds_name) == nullptr) (new TMemDataSet(module))->SetName(ds_name);
  }
}

// The stand-ins get a text column for every field the file's controls name.
void CollectDataFields(const form::TFormObject& node, std::vector<String>& names) {
  for (const form::TFormProperty& p : node.Properties) {
    if (p.Name != "DataField" || p.Value.Type != form::TValueType::String) continue;
    bool have = false;
    for (const String& n : names)
      have = have || SameText(StringView(n), StringView(p.Value.Str));
    if (!have) names.push_back(p.Value.Str);
  }
  for (const form::TFormObject& child : node.Children)
    CollectDataFields(child, names);
}

void GiveStandInsFields(TComponent& owner, const std::vector<String>& names) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    auto* ds = dynamic_cast<TMemDataSet*>(owner.Components(i));
    if (ds == nullptr || !ds->FieldDefs().empty()) continue;
    for (const String& n : names)
      ds->AddField(n, ftString, 80);
    if (names.empty()) ds->AddField("Value", ftString, 80);
  }
}

enum class TResult { Printed, WaitsElsewhere, Failed };

struct TOutcome {
  TResult result = TResult::Failed;
  std::string error;
  std::vector<std::string> warnings;
};

TOutcome LoadAndPrint(const fs::path& file, const fs::path& work) {
  const TClassRegistry& classes = RuntimeClasses();
  TOutcome out;
  try {
    form::TFormObject tree = form::ReadFormFile(file.string());
    StandInForApplicationClasses(tree, classes);
    // A folder of its own: the copies of other files are no ancestors of this one.
    const fs::path copy = work / file.stem() / file.filename();
    fs::create_directories(copy.parent_path());
    std::ofstream(copy, std::ios::binary) << form::WriteTextForm(tree);

    // A lenient pass finds what is missing beyond the application's own classes.
    std::vector<std::string> found;
    TReportFileOptions lenient;
    lenient.Lenient = true;
    lenient.Warn = [&](const std::string& w) { found.push_back(w); };
    LoadReportFile(copy.string(), classes, lenient);
    TStandIns stand_ins;
    StandInForAbsentReferences(tree, found, stand_ins);
    bool waits = false;
    for (const std::string& w : found) {
      // The application's own: references, handlers and ancestor forms kept in its code.
      if (w.find(" cannot be resolved") != std::string::npos ||
          w.find(" is not registered; event left empty") != std::string::npos ||
          w.find(": warning: no ancestor form of ") != std::string::npos)
        continue;
      if (!WaitsForElsewhere(w)) {
        out.error = w;
        return out;
      }
      waits = true;
    }
    if (waits) {
      out.result = TResult::WaitsElsewhere;
      return out;
    }
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << form::WriteTextForm(tree);

    TReportFileOptions options;
    options.Forms = &stand_ins.registry;
    options.Warn = [&](const std::string& w) { out.warnings.push_back(w); };
    TLoadedReport loaded = LoadReportFile(copy.string(), classes, options);
    std::vector<String> fields;
    CollectDataFields(tree, fields);
    GiveStandInsFields(*loaded.Root, fields);
    for (auto& module : stand_ins.forms)
      GiveStandInsFields(*module, fields);
    TRecordingDocument doc;
    TDocumentPageSink sink(doc);
    TReportRunOptions run;
    run.DpiX = run.DpiY = 96;
    loaded.Report->Print(sink, run);
    out.result = TResult::Printed;
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  return out;
}

TEST(StrictCorpus, NineInTenRealFilesLoadWithoutLenientModeAndPrint) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << kCorpus << " not present";
  const fs::path work = fs::path(::testing::TempDir()) / "strict_corpus";
  fs::create_directories(work);
  std::vector<fs::path> files;
  for (const fs::path& dir : {kCorpus, kCorpus / "binary"}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".dfm")
        files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  int printed = 0;
  int waiting = 0;
  std::ostringstream report;
  for (const fs::path& f : files) {
    const TOutcome o = LoadAndPrint(f, work);
    if (o.result == TResult::Printed) ++printed;
    if (o.result == TResult::WaitsElsewhere) {
      ++waiting;
      report << "  waits: " << f.filename().string() << "\n";
    }
    if (o.result == TResult::Failed)
      report << "  FAILS: " << f.filename().string() << ": " << o.error << "\n";
    // Every warning left is about a handler of the application's code.
    for (const std::string& w : o.warnings)
      EXPECT_TRUE(w.find(" is not registered; event left empty") != std::string::npos ||
                  w.find(": warning: no ancestor form of ") != std::string::npos)
          << w;
  }
  fs::remove_all(work);
  std::cout << printed << " of " << files.size() << " corpus files load strictly and print; "
            << waiting << " wait only for stock classes or properties modelled elsewhere\n"
            << report.str();
  EXPECT_GE((printed + waiting) * 10, static_cast<int>(files.size()) * 9) << report.str();
}

// Auto-sized labels of the bands every page prints (title, headers, footers) show their whole
// caption in one piece, whatever their stored width.
TEST(StrictCorpus, AutoSizedCaptionsPrintWhole) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << kCorpus << " not present";
  const TClassRegistry& classes = RuntimeClasses();
  int checked = 0;
  for (const fs::path& dir : {kCorpus, kCorpus / "binary"}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".dfm") continue;
      SCOPED_TRACE(entry.path().filename().string());
      TReportFileOptions options;
      options.Lenient = true;
      TLoadedReport loaded;
      try {
        loaded = LoadReportFile(entry.path().string(), classes, options);
      } catch (const std::exception&) {
        continue;  // a file without a report
      }
      std::vector<String> captions;
      for (int i = 0; i < loaded.Root->ComponentCount(); ++i) {
        auto* label = dynamic_cast<TQRLabel*>(loaded.Root->Components(i));
        auto* band = label != nullptr ? dynamic_cast<TQRCustomBand*>(label->GetParent()) : nullptr;
        if (band == nullptr || !label->GetAutoSize() || !label->GetEnabled() ||
            !band->GetEnabled() || !label->GetEventHandlerName("OnPrint").empty())
          continue;
        const TQRBandType type = band->GetBandType();
        if (type != rbTitle && type != rbPageHeader && type != rbColumnHeader) continue;
        const String caption = label->GetCaption();
        if (caption.empty() || caption.find_first_of(U"\r\n") != String::npos) continue;
        captions.push_back(caption);
      }
      if (captions.empty()) continue;
      TRecordingDocument doc;
      TDocumentPageSink sink(doc);
      TReportRunOptions run;
      run.DpiX = run.DpiY = 300;
      run.MaxPages = 1;
      try {
        loaded.Report->Print(sink, run);
      } catch (const std::exception&) {
        // Past the first page: what matters is on it.
      }
      if (doc.Pages().empty()) continue;
      std::vector<String> texts;
      for (const TRecordedOp& op : doc.Pages().front().ops) {
        if (op.op == "text") texts.push_back(op.text);
      }
      for (const String& c : captions) {
        ++checked;
        EXPECT_TRUE(std::find(texts.begin(), texts.end(), c) != texts.end())
            << "not printed whole: " << ToUtf8(c);
      }
    }
  }
  std::cout << checked << " auto-sized captions checked\n";
  EXPECT_GT(checked, 100);
}

// Opaque labels aligned to the bands every page prints paint their own rectangle: no fill of their
// colour spans the band they share with other controls.
TEST(StrictCorpus, OpaqueLabelsAlignedToTheBandLeaveTheirNeighbours) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << kCorpus << " not present";
  const TClassRegistry& classes = RuntimeClasses();
  constexpr int kDpi = 300;
  int checked = 0;
  for (const fs::path& dir : {kCorpus, kCorpus / "binary"}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".dfm") continue;
      SCOPED_TRACE(entry.path().filename().string());
      TReportFileOptions options;
      options.Lenient = true;
      TLoadedReport loaded;
      try {
        loaded = LoadReportFile(entry.path().string(), classes, options);
      } catch (const std::exception&) {
        continue;
      }
      // Band width on the page, in pixels, by colour of the labels to watch.
      std::vector<std::pair<std::string, int>> watched;
      for (int i = 0; i < loaded.Root->ComponentCount(); ++i) {
        auto* label = dynamic_cast<TQRCustomLabel*>(loaded.Root->Components(i));
        auto* band = label != nullptr ? dynamic_cast<TQRCustomBand*>(label->GetParent()) : nullptr;
        if (band == nullptr || !label->GetAlignToBand() || label->GetTransparent() ||
            (ColorToRGB(band->GetColor()) != clWhite &&  // the band's own fill
             ColorToRGB(label->GetColor()) == ColorToRGB(band->GetColor())) ||
            band->ControlCount() < 2)
          continue;
        const TQRBandType type = band->GetBandType();
        if (type != rbTitle && type != rbPageHeader && type != rbColumnHeader &&
            type != rbPageFooter)
          continue;
        const int band_px =
            static_cast<int>(Round(band->GetBandSize()->GetNative(1) * kDpi / 254.0L));
        if (label->GetSize()->GetNative(3) * kDpi / 254.0L >= band_px - 2) continue;
        watched.emplace_back(ColorToHex(ColorToRGB(label->GetColor())), band_px);
      }
      if (watched.empty()) continue;
      TRecordingDocument doc;
      TDocumentPageSink sink(doc);
      TReportRunOptions run;
      run.DpiX = run.DpiY = kDpi;
      run.MaxPages = 1;
      try {
        loaded.Report->Print(sink, run);
      } catch (const std::exception&) {
      }
      if (doc.Pages().empty()) continue;
      checked += static_cast<int>(watched.size());
      for (const TRecordedOp& op : doc.Pages().front().ops) {
        if (op.op != "fill_rect") continue;
        for (const auto& [color, band_px] : watched) {
          EXPECT_FALSE(op.color == color && op.rect.Width() >= band_px - 1)
              << "a fill of " << color << " spans the band: " << op.rect.Left << ".."
              << op.rect.Right;
        }
      }
    }
  }
  std::cout << checked << " opaque labels aligned to their band checked\n";
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace kiv
