#pragma once
// Internal: decoding the layouts a BMP file may hold (Windows and OS/2 headers, RLE4 / RLE8,
// bit fields, 2-bit palettes) into a plain device-independent bitmap that TBitmap::LoadDIB
// takes. Never included by a public header.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::detail {

struct TPlainDib {
  /// A 40-byte BITMAPINFOHEADER followed by the colour table (1-, 4-, 8-bit) or the three
  /// masks (BI_BITFIELDS).
  std::vector<uint8_t> info;
  /// Uncompressed pixel rows in the header's row order.
  std::vector<uint8_t> bits;
};

/// The largest picture a BMP may describe, in pixels: more is refused as not valid rather than
/// allocated.
constexpr int64_t kMaxBmpPixels = int64_t{1} << 25;

/// Decodes a whole BMP file (with its 14-byte file header). False with a reason in error for
/// anything that is not a valid picture; never reads outside data[0, size).
bool DecodeBmpFile(const uint8_t* data, size_t size, TPlainDib& out, std::string& error);

/// The same for a DIB without the file header (the header starts at data[0]); the pixels follow
/// the colour table.
bool DecodeDib(const uint8_t* data, size_t size, TPlainDib& out, std::string& error);

}  // namespace kiv::detail
