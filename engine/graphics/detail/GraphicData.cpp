/*
 * Helpers for picture data: reading a stream whole or as size-prefixed blocks, drawing 32-bit
 * pixels and premultiplying them. ReadSizedBlock undoes WriteSizedBlock, so the two must agree on
 * the byte order of the size.
 */
#include "engine/graphics/detail/GraphicData.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/detail/DeviceContext.h"

namespace kiv::detail {

std::string ReadAll(std::istream& stream) {
  return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

std::string ReadSizedBlock(std::istream& stream, const char* error) {
  unsigned char p[4];
  if (!stream.read(reinterpret_cast<char*>(p), 4)) throw EInvalidGraphic(error);
  // The top byte is widened to unsigned first: shifted as an int, a value of 128 or more would
  // overflow.
  const uint32_t size = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  std::string data;
  // Read in pieces, so that a size larger than the stream costs no allocation of that size.
  char buf[65536];
  uint32_t left = size;
  while (left > 0) {
    const uint32_t n = std::min<uint32_t>(left, sizeof buf);
    if (!stream.read(buf, n)) throw EInvalidGraphic(std::string(error) + ": the data is cut short");
    data.append(buf, n);
    left -= n;
  }
  return data;
}

void WriteSizedBlock(std::ostream& stream, const std::string& bytes) {
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  const char p[4] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                     static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF)};
  stream.write(p, 4);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void DrawPixels(TCanvas& canvas, const TRect& rect, int width, int height,
                const std::vector<uint8_t>& pixels, bool alpha) {
  // Too few pixels for the stated size draws nothing, as the image below points into the vector
  // and would be read past its end.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height * 4) return;
  HDC dc = canvas.Handle();
  TImage img;
  img.width = width;
  img.height = height;
  img.stride = width * 4;
  img.data = pixels.data();
  img.alpha = alpha;
  dc->StretchImage(img, TRect{0, 0, width, height}, rect, dc->State().stretch_mode == HALFTONE);
}

void Premultiply(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    if (a == 255) continue;
    // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255, so 100. Opaque pixels
    // are skipped because the formula would not change them.
    for (int k = 0; k < 3; ++k)
      px[i + k] = static_cast<uint8_t>((px[i + k] * a + 127) / 255);
  }
}

}  // namespace kiv::detail
