// The rich text reader over any bytes, then the writer and the reader again on what it read:
// no crash, no hang, and only ERtfError for input it refuses.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/richedit/RtfReader.h"
#include "engine/richedit/RtfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const kiv::TRichDocument doc = kiv::ReadRtf(text, kiv::TRichCharFormat());
    const kiv::TRichDocument again = kiv::ReadRtf(kiv::WriteRtf(doc), kiv::TRichCharFormat());
    if (again.TextLength() != doc.TextLength()) __builtin_trap();
  } catch (const kiv::ERtfError&) {
  }
  return 0;
}
