#include "engine/report/ReportFile.h"

#include "engine/base/Files.h"
#include "engine/data/DataSet.h"
#include "engine/streaming/FormFile.h"

namespace kiv {

namespace {

bool LooksLikeReport(const form::TFormObject& node) {
  for (const auto& p : node.Properties) {
    if (p.Name.rfind("Page.", 0) == 0 || p.Name == "ReportTitle") return true;
  }
  for (const auto& c : node.Children) {
    if (c.ClassName.rfind("TQR", 0) == 0 && c.ClassName.find("Band") != std::string::npos)
      return true;
    if (c.ClassName == "TQRSubDetail" || c.ClassName == "TQRGroup") return true;
  }
  return false;
}

TCustomQuickRep* FindReport(TComponent& root) {
  if (auto* r = dynamic_cast<TCustomQuickRep*>(&root)) return r;
  for (int i = 0; i < root.ComponentCount(); ++i) {
    if (auto* r = dynamic_cast<TCustomQuickRep*>(root.Components(i))) return r;
  }
  return nullptr;
}

}  // namespace

TLoadedReport LoadReportFile(const std::string& path, const TClassRegistry& classes,
                             const TReportFileOptions& options) {
  form::TFormSource source;
  form::TFormObject tree = form::ReadFormFile(path, &source);
  const std::string base = DirName(path);
  TFormLoadOptions lo;
  lo.Lenient = options.Lenient;
  lo.Warn = options.Warn;
  lo.Handlers = options.Handlers;
  lo.StrictHandlers = options.StrictHandlers;
  lo.Forms = options.Forms;
  lo.BaseDir = base;
  lo.OnCreated = [base](TComponent& c) {
    if (auto* ds = dynamic_cast<TDataSet*>(&c)) ds->SetBaseDir(base);
  };
  lo.ResolveClass = [&classes](const form::TFormObject& node,
                               bool is_root) -> const TRegisteredClass* {
    if (!is_root) return nullptr;
    return classes.Find(LooksLikeReport(node) ? "TQuickRep" : "TForm");
  };
  TLoadedReport loaded;
  loaded.Root = LoadForm(tree, source, classes, lo);
  loaded.Report = FindReport(*loaded.Root);
  if (loaded.Report == nullptr) throw Exception(path + ": the file holds no report");
  return loaded;
}

}  // namespace kiv
