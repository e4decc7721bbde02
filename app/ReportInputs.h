#pragma once
// The options of `render` and `design` that say where a report file's other inputs come from:
// the folders of its ancestor forms and the data that stands in for its own data sets.

#include <string>
#include <vector>

#include "engine/report/ReportFile.h"

namespace kivqr {

struct TReportInputs {
  std::vector<std::string> SearchFolders;
  std::vector<kiv::TDataStandIn> StandIns;
};

/// Reads `--search DIR` (and, with_data, `--data NAME=FILE.csv|NAME=FILE:QUERY`) at args[i],
/// moving i past the value. False when args[i] is neither. Raises UsageError for a missing or
/// malformed value, a folder that does not exist or a name given twice.
bool ParseReportInput(const std::vector<std::string>& args, size_t& i, TReportInputs& inputs,
                      bool with_data = true);

void ApplyReportInputs(const TReportInputs& inputs, kiv::TReportFileOptions& options);

}  // namespace kivqr
