// The PDF backend reads the size and colour layout of the JPEG bytes a picture carries, to
// embed them as they are: any bytes must either be embedded or fall back to the pixels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/detail/PdfBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kiv::detail;
  size_t written = 0;
  TPdfBackend backend(
      [&written](const void*, size_t n) {
        written += n;
        return true;
      },
      TPdfInfo{});
  TPageSetup page;
  page.number = 1;
  page.width = page.height = 100;
  backend.BeginPage(page);
  std::vector<uint8_t> pixels(4 * 3 * 4, 0x80);
  TImage image;
  image.width = 3;
  image.height = 4;
  image.stride = 12;
  image.data = pixels.data();
  image.jpeg = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  backend.DrawImage(image, kiv::TRect{0, 0, 3, 4}, kiv::TRect{10, 10, 40, 50}, false);
  backend.EndPage();
  backend.Finish();
  return written > 0 ? 0 : 1;
}
