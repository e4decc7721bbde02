/*
 * Collects the options that name a report's other inputs and copies them into the options for
 * loading it. A caller's loop offers one argument at a time; a result of false leaves its index
 * and the collected inputs unchanged, so it can go on to test the argument itself.
 */
#include "app/ReportInputs.h"

#include <filesystem>
#include <system_error>

#include "app/Commands.h"
#include "engine/base/Exception.h"
#include "engine/base/String.h"

namespace kivqr {

namespace fs = std::filesystem;

namespace {

// Paths on the command line are the user's, relative to the working folder, not to the
// report's.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::absolute(path, ec);
  return ec ? path : p.string();
}

}  // namespace

bool ParseReportInput(const std::vector<std::string>& args, size_t& i, TReportInputs& inputs,
                      bool with_data) {
  const std::string& a = args[i];
  if (a != "--search" && !(with_data && a == "--data")) return false;
  if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
  const std::string& v = args[++i];
  if (a == "--search") {
    std::error_code ec;
    // With an error code the test does not throw: a missing path, a plain file and a failed lookup
    // all give false.
    if (!fs::is_directory(v, ec)) throw UsageError{"--search: no folder " + v};
    inputs.SearchFolders.push_back(v);
    return true;
  }
  kiv::TDataStandIn s;
  try {
    s = kiv::ParseDataStandIn(v);
  } catch (const kiv::Exception& e) {
    // Raised again as a UsageError, so main ends with 2 instead of 1.
    throw UsageError{std::string("--data: ") + e.what()};
  }
  for (const kiv::TDataStandIn& other : inputs.StandIns) {
    if (kiv::SameText(std::string_view(other.Name), std::string_view(s.Name)))
      throw UsageError{"--data: " + s.Name + " given twice"};
  }
  s.File = Absolute(s.File);
  inputs.StandIns.push_back(std::move(s));
  return true;
}

// Replaces both lists in options; entries set there earlier are lost.
void ApplyReportInputs(const TReportInputs& inputs, kiv::TReportFileOptions& options) {
  options.SearchFolders = inputs.SearchFolders;
  options.StandIns = inputs.StandIns;
}

}  // namespace kivqr
