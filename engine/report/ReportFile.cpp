#include "engine/report/ReportFile.h"

#include "engine/base/Files.h"
#include "engine/data/DataSet.h"
#include "engine/data/SQLiteQuery.h"
#include "engine/persistence/FormAncestry.h"
#include "engine/streaming/FormFile.h"

namespace kiv {

namespace {

// Only the root's properties and its direct children are examined; bands nested deeper do not
// count.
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

// The root itself wins; otherwise the first match among the components it owns directly, in their
// order.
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
  TAncestry ancestry = FindAncestors(path, tree, options.SearchFolders);
  if (!ancestry.MissingClass.empty() && options.Warn) {
    options.Warn(ancestry.MissingPath + ": warning: no ancestor form of " + ancestry.MissingClass +
                 " found; its inherited components are read as its own");
  }
  // The forms in the order they are read: the farthest ancestor first, the file last.
  std::vector<TAncestorForm> forms = std::move(ancestry.Chain);
  forms.push_back({path, std::move(tree), source.Binary});
  for (const TDataStandIn& s : options.StandIns) {
    int changed = 0;
    for (TAncestorForm& f : forms)
      changed += ApplyDataStandIn(f.Tree, s);
    if (changed == 0)
      throw Exception(path + ": no component named " + s.Name + " to stand a data set in for");
  }

  const std::string base = DirName(path);
  TFormLoadOptions lo;
  lo.Lenient = options.Lenient;
  lo.Warn = options.Warn;
  lo.Handlers = options.Handlers;
  lo.StrictHandlers = options.StrictHandlers;
  lo.BaseDir = base;
  // Holds options by reference, so it must not be called after this function returns.
  lo.OnCreated = [base, &options](TComponent& c) {
    if (auto* ds = dynamic_cast<TDataSet*>(&c)) ds->SetBaseDir(base);
    if (auto* query = dynamic_cast<TSQLiteQuery*>(&c)) {
      for (const auto& [name, value] : options.QueryParams)
        query->SetParam(name, value);
    }
  };
  // The root's class: the first of the chain's classes this system knows, else a report when
  // any of the forms looks like one.
  const TRegisteredClass* cls = nullptr;
  bool report = false;
  // Walks from the file back to its farthest ancestor, so the most derived class that can be
  // created wins.
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    const TRegisteredClass* c = classes.Find(it->Tree.ClassName);
    if (cls == nullptr && c != nullptr && c->Create) cls = c;
    report = report || LooksLikeReport(it->Tree);
  }
  if (cls == nullptr) cls = classes.Find(report ? "TQuickRep" : "TForm");

  TLoadedReport loaded;
  if (forms.size() == 1) {
    lo.Forms = options.Forms;
    lo.ResolveClass = [cls](const form::TFormObject&, bool is_root) {
      return is_root ? cls : nullptr;
    };
    loaded.Root =
        LoadForm(forms.front().Tree, form::TFormSource{path, forms.front().Binary}, classes, lo);
  } else {
    try {
      // The root is made here instead of by the loader, so OnCreated has to be called by hand
      // before any properties are read.
      loaded.Root.reset(cls->Create(nullptr));
      lo.OnCreated(*loaded.Root);
    } catch (const std::exception& e) {
      throw EReadError(path + ": " + ExceptionText(e));
    }
    for (const TAncestorForm& f : forms) {
      // Each form refers to the root by its own name.
      if (!f.Tree.Name.empty()) loaded.Root->SetName(f.Tree.Name);
      LoadFormInto(*loaded.Root, f.Tree, form::TFormSource{f.Path, f.Binary}, classes, lo);
    }
    // Added once the whole chain has been read, so a load that fails earlier does not register the
    // root.
    if (options.Forms != nullptr) options.Forms->Add(loaded.Root.get());
  }
  loaded.Report = FindReport(*loaded.Root);
  if (loaded.Report == nullptr) throw Exception(path + ": the file holds no report");
  for (const TAncestorForm& f : forms)
    loaded.Files.push_back(f.Path);
  return loaded;
}

}  // namespace kiv
