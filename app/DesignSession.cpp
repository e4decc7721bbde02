#include "app/DesignSession.h"

#include <cstdio>

#include "app/ExpressionBuilder.h"
#include "app/Messages.h"
#include "design/KivQRDsg.h"
#include "engine/library/Library.h"

namespace kivqr {

TDesignSession::TDesignSession(const std::string& path, const TReportInputs& inputs, bool lenient) {
  kiv::TReportFileOptions ro;
  ro.Lenient = lenient;
  ro.Warn = [](const std::string& w) { Warn(w); };
  ApplyReportInputs(inputs, ro);
  loaded_ = kiv::LoadReportFile(path, kiv::RuntimeClasses(), ro);
  kiv::Register(registry_);
  designer_ = std::make_unique<kiv::TFormDesigner>(*loaded_.Root, kiv::RuntimeClasses(), registry_);
  designer_->SetExpressionService(CommandLineExpressionBuilder(
      [](const std::string& line) { std::puts(Printable(line).c_str()); }));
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
