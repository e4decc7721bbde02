/*
 * Loads a report and opens a form designer on it with the design-time editors registered. The load
 * options are kept, so that LoadAncestor can load the ancestor in the same way later.
 */
#include "app/DesignSession.h"

#include <cstdio>

#include "app/ExpressionBuilder.h"
#include "app/Messages.h"
#include "design/KivQRDsg.h"
#include "engine/library/Library.h"

namespace kivqr {

TDesignSession::TDesignSession(const std::string& path, const TReportInputs& inputs, bool lenient) {
  options_.Lenient = lenient;
  options_.Warn = [](const std::string& w) { Warn(w); };
  ApplyReportInputs(inputs, options_);
  loaded_ = kiv::LoadReportFile(path, kiv::RuntimeClasses(), options_);
  kiv::Register(registry_);
  // designer_ is declared after the report and the registry it is built from, so it is destroyed
  // before them.
  designer_ = std::make_unique<kiv::TFormDesigner>(*loaded_.Root, kiv::RuntimeClasses(), registry_);
  designer_->SetExpressionService(CommandLineExpressionBuilder(
      [](const std::string& line) { std::puts(Printable(line).c_str()); }));
}

kiv::TLoadedReport TDesignSession::LoadAncestor() const {
  // The last two entries are the nearest ancestor and the report: of three files, index 1 is
  // loaded.
  if (loaded_.Files.size() < 2) return {};
  kiv::TReportFileOptions quiet = options_;
  quiet.Warn = nullptr;  // told once already, while the report loaded
  return kiv::LoadReportFile(loaded_.Files[loaded_.Files.size() - 2], kiv::RuntimeClasses(), quiet);
}

bool ParseDesignOption(const std::vector<std::string>& args, size_t& i, TReportInputs& inputs,
                       bool& lenient) {
  if (args[i] == "--lenient") {
    lenient = true;
    return true;
  }
  return ParseReportInput(args, i, inputs, /*with_data=*/false);
}

}  // namespace kivqr
