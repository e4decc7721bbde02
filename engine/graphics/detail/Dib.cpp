/*
 * Turns a bitmap header into a layout, then uses that layout to convert a region of pixels to
 * 32-bit B G R X rows. ParseDib must succeed first, since DibToBgrx takes row order, stride,
 * palette and channel masks from the layout without checking them again. When ParseDib returns
 * false, the layout may already be partly overwritten.
 */
#include "engine/graphics/detail/Dib.h"

#include <cstring>

namespace kiv::detail {

namespace {

int MaskShift(uint32_t m) {
  int s = 0;
  // A zero mask has no set bit to stop the loop below.
  if (m == 0) return 0;
  while ((m & 1u) == 0) {
    m >>= 1;
    ++s;
  }
  return s;
}

// Scales a masked channel to 0..255, rounding to nearest: under mask 0x7C00 a field of 16 has max
// 31 and gives (4080 + 15) / 31 = 132.
uint8_t MaskValue(uint32_t v, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = MaskShift(mask);
  const uint32_t max = mask >> shift;
  const uint32_t x = (v & mask) >> shift;
  return static_cast<uint8_t>((x * 255 + max / 2) / max);
}

}  // namespace

bool ParseDib(const BITMAPINFO* info, TDibLayout& l) {
  if (info == nullptr) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes > 1) return false;
  // Bounding the height on both sides lets it be negated below without overflow, and the width
  // limit keeps width * bpp within int.
  if (h.biWidth > (1 << 16) || h.biHeight > (1 << 16) || h.biHeight < -(1 << 16)) return false;
  l.width = h.biWidth;
  l.height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
  l.bottom_up = h.biHeight > 0;
  l.bpp = h.biBitCount;
  if (l.bpp != 1 && l.bpp != 4 && l.bpp != 8 && l.bpp != 16 && l.bpp != 24 && l.bpp != 32)
    return false;
  // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, so the stride is 16
  // bytes, not 15.
  l.stride = ((l.width * l.bpp + 31) / 32) * 4;
  const uint8_t* after = reinterpret_cast<const uint8_t*>(info) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    if (l.bpp != 16 && l.bpp != 32) return false;
    // With a plain 40-byte header the three masks follow it; larger headers hold them.
    const uint8_t* m = h.biSize == 40 ? after : reinterpret_cast<const uint8_t*>(info) + 40;
    std::memcpy(l.masks, m, sizeof l.masks);
  } else if (h.biCompression == BI_RGB) {
    if (l.bpp == 16) {
      l.masks[0] = 0x7C00;
      l.masks[1] = 0x03E0;
      l.masks[2] = 0x001F;
    } else if (l.bpp == 32) {
      l.masks[0] = 0x00FF0000;
      l.masks[1] = 0x0000FF00;
      l.masks[2] = 0x000000FF;
    }
  } else {
    return false;
  }
  l.colors.clear();
  if (l.bpp <= 8) {
    uint32_t n = h.biClrUsed != 0 ? h.biClrUsed : (1u << l.bpp);
    if (n > (1u << l.bpp)) n = 1u << l.bpp;
    // The table gets its full size even when fewer colours are supplied, so every index a pixel
    // can hold is valid; after the clear above, the missing entries are zero, which shows as
    // black.
    l.colors.resize(1u << l.bpp);
    std::memcpy(l.colors.data(), after, n * sizeof(RGBQUAD));
  }
  return true;
}

void DibToBgrx(const TDibLayout& l, const void* bits, const TRect& region, uint8_t* out,
               int out_stride) {
  const uint8_t* base = static_cast<const uint8_t*>(bits);
  const bool standard32 = l.bpp == 32 && l.masks[0] == 0x00FF0000 && l.masks[1] == 0x0000FF00 &&
                          l.masks[2] == 0x000000FF;
  for (int y = region.Top; y < region.Bottom; ++y) {
    // Output is top-down, so in a bottom-up bitmap row 0 is the last one stored.
    const int row = l.bottom_up ? l.height - 1 - y : y;
    const uint8_t* src = base + static_cast<size_t>(row) * l.stride;
    uint8_t* dst = out + static_cast<size_t>(y - region.Top) * out_stride;
    for (int x = region.Left; x < region.Right; ++x, dst += 4) {
      uint8_t b = 0, g = 0, r = 0;
      switch (l.bpp) {
        case 1:
        case 4:
        case 8: {
          const int bit = x * l.bpp;
          // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 gives bit 12, hence byte
          // 1 with shift 0, its low half.
          const int shift = 8 - l.bpp - (bit & 7);
          const int index = (src[bit >> 3] >> shift) & ((1 << l.bpp) - 1);
          const RGBQUAD& q = l.colors[index];
          b = q.rgbBlue;
          g = q.rgbGreen;
          r = q.rgbRed;
          break;
        }
        case 16: {
          const uint32_t v = src[x * 2] | (src[x * 2 + 1] << 8);
          r = MaskValue(v, l.masks[0]);
          g = MaskValue(v, l.masks[1]);
          b = MaskValue(v, l.masks[2]);
          break;
        }
        case 24:
          b = src[x * 3];
          g = src[x * 3 + 1];
          r = src[x * 3 + 2];
          break;
        case 32:
          if (standard32) {
            b = src[x * 4];
            g = src[x * 4 + 1];
            r = src[x * 4 + 2];
          } else {
            uint32_t v;
            std::memcpy(&v, src + x * 4, 4);
            r = MaskValue(v, l.masks[0]);
            g = MaskValue(v, l.masks[1]);
            b = MaskValue(v, l.masks[2]);
          }
          break;
      }
      dst[0] = b;
      dst[1] = g;
      dst[2] = r;
      dst[3] = 0xFF;
    }
  }
}

}  // namespace kiv::detail
