// libFuzzer target: any bytes as a picture file recognised by its signature (BMP, DIB, JPEG,
// PNG, icon, metafile) or as a form file's Picture.Data, then drawn onto a small bitmap. Only
// the library's exceptions may come out; the sanitizers check the rest.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Exception.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Seeds are whole picture files; a last byte of 0xA5 reads the rest as Picture.Data (a class
  // name, then the graphic's data), which the fuzzer reaches by mutation.
  const bool as_form_data = size > 1 && data[size - 1] == 0xA5;
  const std::string_view bytes(reinterpret_cast<const char*>(data), as_form_data ? size - 1 : size);
  try {
    kiv::TPicture pic;
    if (as_form_data)
      pic.ReadData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    else
      pic.LoadFromBytes(bytes);
    if (kiv::TGraphic* g = pic.GetGraphic()) {
      kiv::TBitmap target(32, 32, kiv::pf32bit);
      target.Canvas().StretchDraw(kiv::TRect{0, 0, 32, 32}, *g);
      std::vector<uint8_t> out;
      pic.WriteData(out);
    }
  } catch (const kiv::Exception&) {
  }
  return 0;
}
