#pragma once
// Internal: reading device-independent bitmaps of the platform's layouts into 32-bit pixels.
// Never included by a public header.

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/graphics/Gdi.h"

namespace kiv::detail {

struct TDibLayout {
  int width = 0;
  int height = 0;  // always positive
  bool bottom_up = true;
  int bpp = 0;
  int stride = 0;
  /// Palette of 1-, 4- and 8-bit bitmaps.
  std::vector<RGBQUAD> colors;
  /// 16- and 32-bit masks (BI_BITFIELDS, or the standard ones for BI_RGB).
  uint32_t masks[3] = {0, 0, 0};
  /// Bytes of pixel data the layout needs.
  size_t ImageSize() const { return static_cast<size_t>(stride) * height; }
};

/// Reads a header and its colour table / masks. False for unsupported layouts (compressed,
/// zero or absurd sizes, bit counts other than 1, 4, 8, 16, 24, 32).
bool ParseDib(const BITMAPINFO* info, TDibLayout& layout);

/// Writes the region (top-down pixel coordinates, inside the bitmap) as B G R X rows of
/// out_stride bytes.
void DibToBgrx(const TDibLayout& layout, const void* bits, const TRect& region, uint8_t* out,
               int out_stride);

}  // namespace kiv::detail
