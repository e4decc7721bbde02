// kivqr set: edits published properties of a report file through the property editors, as a
// form designer does, and writes the file back in its own format with only those changes.

#include <string>

#include "app/DesignCommands.h"
#include "app/DesignSession.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Exception.h"
#include "engine/base/Files.h"
#include "engine/base/OutputTarget.h"
#include "engine/data/DataSet.h"
#include "engine/library/Library.h"
#include "engine/persistence/FormSaver.h"
#include "engine/streaming/BinaryFormWriter.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/FormTreePatch.h"
#include "engine/streaming/TextFormWriter.h"

namespace kivqr {

namespace {

// Files a data set of the form reads: the written form may replace none of them.
void CollectDataFiles(const kiv::TComponent& owner, kiv::TInputFiles& inputs) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    kiv::TComponent* c = owner.Components(i);
    if (auto* ds = kiv::ClassCast<kiv::TDataSet>(c)) inputs.Add(ds->SourceFile());
    CollectDataFiles(*c, inputs);
  }
}

// A text file that ends its lines with line feeds alone keeps them.
std::string WithLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

int SetProperties(const std::vector<std::string>& args, const TGlobalOptions& global) {
  std::string report_path, out;
  std::vector<std::string> assignments;
  TReportInputs inputs;
  bool lenient = global.Lenient;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--output") {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      out = args[++i];
    } else if (ParseDesignOption(args, i, inputs, lenient)) {
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else if (report_path.empty()) {
      report_path = a;
    } else if (a.find('=') != std::string::npos) {
      assignments.push_back(a);
    } else {
      throw UsageError{"'" + a + "' is not Component.Property=TEXT"};
    }
  }
  if (report_path.empty()) throw UsageError{"set needs a report file"};
  if (assignments.empty()) throw UsageError{"set needs at least one Component.Property=TEXT"};

  const std::string bytes = kiv::form::ReadFormFileBytes(report_path);
  const bool binary = kiv::form::IsBinaryForm(bytes);
  kiv::form::TFormObject own = kiv::form::ReadForm(bytes, {report_path});

  TDesignSession session(report_path, inputs, lenient);
  kiv::TComponent& root = *session.Loaded().Root;
  // An inherited file holds what differs from its ancestor, so the edit is measured against
  // the ancestor too: a value set back to its default where the ancestor sets another must be
  // written, not dropped.
  kiv::TLoadedReport ancestor;
  try {
    ancestor = session.LoadAncestor();
  } catch (const kiv::Exception& e) {
    Warn(std::string("warning: the ancestor does not load alone (") + e.what() +
         "); a value set back to its default may not reach the file");
  }
  const kiv::form::TFormObject before =
      kiv::SaveForm(root, kiv::RuntimeClasses(), ancestor.Root.get());
  for (const std::string& assignment : assignments) {
    const size_t eq = assignment.find('=');
    const std::string path = assignment.substr(0, eq);
    try {
      session.Designer().FindPropertyEditor(path)->SetValue(
          kiv::FromUtf8(assignment.substr(eq + 1)));
    } catch (const kiv::EConvertError& e) {
      // The path is named already.
      if (std::string(e.what()).rfind(path + ":", 0) == 0) throw;
      throw kiv::EConvertError(path + ": " + e.what());
    } catch (const kiv::Exception& e) {
      throw kiv::Exception(path + ": " + e.what());
    }
  }
  const kiv::form::TFormObject after =
      kiv::SaveForm(root, kiv::RuntimeClasses(), ancestor.Root.get());
  const int changes = kiv::form::ApplyFormChanges(before, after, own);
  // Values typed as they were: the file stays untouched.
  if (changes == 0 && out.empty()) return 0;

  // The file itself may be replaced when it is the target; its ancestors and data never.
  kiv::TInputFiles input_files;
  const std::string target = out.empty() ? report_path : out;
  const std::vector<std::string>& files = session.Loaded().Files;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!out.empty() || i + 1 < files.size()) input_files.Add(files[i]);
  }
  CollectDataFiles(root, input_files);
  kiv::TAtomicFileOptions options;
  options.inputs = &input_files;
  options.on_wait = [](const std::string& w) { Warn(w); };
  std::string written = binary ? kiv::form::WriteBinaryForm(own) : kiv::form::WriteTextForm(own);
  if (!binary && bytes.find("\r\n") == std::string::npos) written = WithLineFeeds(written);
  kiv::WriteFileAtomically(target, written, options);
  return 0;
}

}  // namespace kivqr
