// libFuzzer target: any bytes as a report file, read and then built into components (the
// engine's, the printable base and the shapes, with their defined entries) through the published
// properties, leniently and strictly. Loading may fail only with the library's exceptions, and
// a failed load must leave nothing behind (the sanitizers check).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "controls/ShapeControlClasses.h"
#include "core/CoreClasses.h"
#include "engine/base/Exception.h"
#include "engine/persistence/FormLoader.h"
#include "engine/report/ImageReportClasses.h"
#include "engine/report/ReportClasses.h"
#include "engine/streaming/FormFile.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace {

// No data classes: a data set named in the input would run the input's SQL, which is free to
// never end.
const kiv::TClassRegistry& Classes() {
  static const kiv::TClassRegistry* registry = [] {
    auto* r = new kiv::TClassRegistry;
    kiv::RegisterPlatformClasses(*r);
    kiv::RegisterReportClasses(*r);
    kiv::RegisterCoreClasses(*r);
    kiv::RegisterShapeControlClasses(*r);
    kiv::RegisterImageReportClasses(*r);
    r->Freeze();
    return r;
  }();
  return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kiv::form::TFormObject tree;
  try {
    tree = kiv::form::ReadForm(bytes, {"fuzz.dfm"});
  } catch (const kiv::Exception&) {
    return 0;
  }
  for (bool lenient : {true, false}) {
    kiv::TFormLoadOptions options;
    options.Lenient = lenient;
    try {
      auto root = kiv::LoadForm(tree, {"fuzz.dfm"}, Classes(), options);
    } catch (const kiv::Exception&) {
    } catch (const std::exception& e) {
      std::fprintf(stderr, "FormLoadFuzz: unexpected exception: %s\n", e.what());
      std::abort();
    }
  }
  return 0;
}
