#pragma once
// Loading a report file for printing: the form, its data sets with the file's folder as their
// base, and the report inside it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/DataSet.h"
#include "engine/persistence/FormLoader.h"
#include "engine/report/DataStandIn.h"
#include "engine/report/QuickRep.h"

namespace kiv {

struct TReportFileOptions {
  /// Skip what this system does not model (unknown classes, properties, references to absent
  /// forms) with one warning each. Unregistered event handlers warn in either mode.
  bool Lenient = false;
  std::function<void(const std::string&)> Warn;
  const THandlerRegistry* Handlers = nullptr;
  /// Fail on an event handler that Handlers does not hold instead of warning.
  bool StrictHandlers = false;
  TFormRegistry* Forms = nullptr;
  /// Folders searched after the file's own for the ancestors of an inherited form.
  std::vector<std::string> SearchFolders;
  /// Data sets that replace components of the file before anything is read into them.
  std::vector<TDataStandIn> StandIns;
  /// Values for the `:name` parameters of every SQLite query of the file that no master field
  /// supplies (bound, never pasted), given before a query can open.
  std::vector<std::pair<std::string, TStoredValue>> QueryParams;
};

struct TLoadedReport {
  /// The form's root; owns everything else.
  TOwned<TComponent> Root;
  /// The report: the root itself or the first report the root owns. Never nullptr.
  TCustomQuickRep* Report = nullptr;
  /// The form files read: the ancestors, farthest first, then the file itself.
  std::vector<std::string> Files;
};

/// Loads a text or binary report file. A root of an unknown class (a report's or form's own
/// class) is read as a TQuickRep when it holds bands or page settings, else as a TForm.
/// An inherited form is read over its ancestors (see FindAncestors); when they are not found
/// a warning names the class and the file's own components are read alone.
/// Raises EReadError naming the file and line, or Exception when the file holds no report or
/// a stand-in names no component of it.
TLoadedReport LoadReportFile(const std::string& path, const TClassRegistry& classes,
                             const TReportFileOptions& options = {});

}  // namespace kiv
