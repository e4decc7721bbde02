#pragma once
// Loading a report file for printing: the form, its data sets with the file's folder as their
// base, and the report inside it.

#include <functional>
#include <string>

#include "engine/persistence/FormLoader.h"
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
};

struct TLoadedReport {
  /// The form's root; owns everything else.
  TOwned<TComponent> Root;
  /// The report: the root itself or the first report the root owns. Never nullptr.
  TCustomQuickRep* Report = nullptr;
};

/// Loads a text or binary report file. A root of an unknown class (a report's or form's own
/// class) is read as a TQuickRep when it holds bands or page settings, else as a TForm.
/// Raises EReadError naming the file and line, or Exception when the file holds no report.
TLoadedReport LoadReportFile(const std::string& path, const TClassRegistry& classes,
                             const TReportFileOptions& options = {});

}  // namespace kiv
