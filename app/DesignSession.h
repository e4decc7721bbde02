#pragma once
// A report file opened in a form designer with the design-time library's editors.

#include <memory>
#include <string>
#include <vector>

#include "app/ReportInputs.h"
#include "engine/designer/FormDesigner.h"
#include "engine/report/ReportFile.h"

namespace kivqr {

class TDesignSession {
 public:
  /// Loads the report (with its ancestors from the search folders) and opens a designer on
  /// it whose expression builder lists what expressions may use.
  TDesignSession(const std::string& path, const TReportInputs& inputs, bool lenient);

  kiv::TFormDesigner& Designer() { return *designer_; }
  kiv::TLoadedReport& Loaded() { return loaded_; }
  /// For an inherited report, its nearest ancestor loaded alone (over its own ancestors) the
  /// same way; an empty root for a report that inherits nothing. Raises what loading raises.
  kiv::TLoadedReport LoadAncestor() const;

 private:
  kiv::TReportFileOptions options_;
  kiv::TLoadedReport loaded_;
  kiv::TDesignRegistry registry_;
  std::unique_ptr<kiv::TFormDesigner> designer_;
};

/// Reads the options all design commands share (--search DIR, --lenient) at args[i].
bool ParseDesignOption(const std::vector<std::string>& args, size_t& i, TReportInputs& inputs,
                       bool& lenient);

}  // namespace kivqr
