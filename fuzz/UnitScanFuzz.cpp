// libFuzzer target: any bytes as the Pascal unit beside an inherited form, scanned for class
// declarations. Every name found must lie inside the input.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/persistence/FormAncestry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  kiv::ScanClassDeclarations(source, [&](std::string_view cls, std::string_view ancestor) {
    for (std::string_view name : {cls, ancestor}) {
      if (name.empty() || name.data() < source.data() ||
          name.data() + name.size() > source.data() + source.size())
        std::abort();
    }
  });
  return 0;
}
