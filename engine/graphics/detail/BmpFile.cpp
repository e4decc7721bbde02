/*
 * Turns the bytes of a BMP file or a bare DIB into an info block and uncompressed pixel rows. The
 * two entry points only locate the header and hand over to Decode, which reads the fields through
 * ReadHeader, checks them, and then walks forward over masks and colour table to the pixels. RLE
 * and 2-bit pixels are widened to 8-bit indexes, while other depths are copied as they stand. A
 * failure returns false with a reason in the error string, and the output is not written until the
 * last check has passed.
 */
#include "engine/graphics/detail/BmpFile.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/Gdi.h"

namespace kiv::detail {

namespace {

// Like BI_BITFIELDS but with a fourth mask, for alpha. Decode steps over that mask and keeps the
// three colour masks.
constexpr uint32_t kAlphaBitfields = 6;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  // The top byte is made unsigned first, because shifting a byte of 128 or more left by 24 would
  // not fit an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct THeader {
  uint32_t size = 0;
  // 64 bits wide, so that negating a height of -2^31 in Decode cannot overflow.
  int64_t width = 0;
  int64_t height = 0;  // negative: top-down
  uint32_t planes = 1;
  uint32_t bpp = 0;
  uint32_t compression = BI_RGB;
  uint32_t clr_used = 0;
  int32_t x_ppm = 0, y_ppm = 0;
  bool core = false;  // 12-byte OS/2 1.x header: 3-byte palette entries
  bool os2v2 = false;
};

bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

bool ReadHeader(const uint8_t* p, size_t avail, THeader& h, std::string& error) {
  // avail counts the bytes from p to the end of the buffer. Twelve bytes cover the size field and
  // the whole of the smallest header.
  if (avail < 12) return Fail(error, "the header is cut short");
  h.size = Le32(p);
  if (h.size == 12) {
    h.core = true;
    h.width = Le16(p + 4);
    // Both sizes are unsigned 16-bit fields here, so a core bitmap is never top-down, and its
    // compression stays at the default BI_RGB.
    h.height = Le16(p + 6);
    h.planes = Le16(p + 8);
    h.bpp = Le16(p + 10);
    return true;
  }
  if (h.size < 16 || h.size > 124 || h.size > avail) return Fail(error, "unknown header size");
  // Windows headers are 40, 52, 56, 108 or 124 bytes; OS/2 2.x headers any size from 16 to 64
  // holding a prefix of the same fields.
  const bool windows =
      h.size == 40 || h.size == 52 || h.size == 56 || h.size == 108 || h.size == 124;
  if (!windows && h.size > 64) return Fail(error, "unknown header size");
  h.os2v2 = !windows;
  // A short OS/2 header is padded with zeros: one of 16 bytes ends after the bit count, so its
  // compression reads as 0 (BI_RGB) and its colour count as 0.
  uint8_t full[64] = {};
  std::memcpy(full, p, std::min<size_t>(h.size, sizeof full));
  h.width = static_cast<int32_t>(Le32(full + 4));
  h.height = static_cast<int32_t>(Le32(full + 8));
  h.planes = Le16(full + 12);
  h.bpp = Le16(full + 14);
  h.compression = Le32(full + 16);
  h.x_ppm = static_cast<int32_t>(Le32(full + 24));
  h.y_ppm = static_cast<int32_t>(Le32(full + 28));
  h.clr_used = Le32(full + 32);
  // OS/2 2.x numbers its Huffman and RLE24 compressions 3 and 4.
  if (h.os2v2 && (h.compression == 3 || h.compression == 4))
    return Fail(error, "OS/2 Huffman and RLE24 compression are not supported");
  return true;
}

// Sizes info for the header alone; Decode enlarges it afterwards for the masks or colour table. A
// negative height marks top-down rows and is stored with its sign.
void PutHeader(TPlainDib& out, const THeader& h, int bpp, int32_t height, uint32_t compression,
               uint32_t colors) {
  BITMAPINFOHEADER bi;
  bi.biWidth = static_cast<int32_t>(h.width);
  bi.biHeight = height;
  bi.biBitCount = static_cast<uint16_t>(bpp);
  bi.biCompression = compression;
  bi.biClrUsed = colors;
  bi.biXPelsPerMeter = h.x_ppm;
  bi.biYPelsPerMeter = h.y_ppm;
  out.info.resize(sizeof bi);
  std::memcpy(out.info.data(), &bi, sizeof bi);
}

// RLE4 / RLE8 into 8-bit indexes, bottom-up rows of `stride` bytes. Pixels the data skips keep
// index 0; runs past a row's end are cut.
void DecodeRle(const uint8_t* p, size_t n, bool rle4, int width, int height, int stride,
               std::vector<uint8_t>& bits) {
  size_t i = 0;
  int x = 0, y = 0;
  // x moves on even when the pixel is dropped. The test on both x and y is needed because a delta
  // escape can jump past the right or top edge.
  auto put = [&](uint8_t v) {
    if (x < width && y < height) bits[static_cast<size_t>(y) * stride + x] = v;
    ++x;
  };
  // Each step needs a pair of bytes. Data that ends early is no error: the remaining pixels keep
  // index 0.
  while (i + 1 < n && y < height) {
    const uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      // An RLE4 run alternates the high and low half of its byte: count 5 with value 0x3A gives 3,
      // A, 3, A, 3.
      for (int k = 0; k < count && x < width; ++k)
        put(rle4 ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
      continue;
    }
    // After a zero count the second byte is an escape: 0 ends the row, 1 ends the picture, 2 moves
    // by the next two bytes, and 3 or more announces that many literal pixels.
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (i + 1 >= n) break;
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {
      // Literal data is padded to an even length: five RLE4 pixels fill 3 bytes, and i advances by
      // 4.
      const size_t bytes = rle4 ? (value + 1u) / 2 : value;
      for (int k = 0; k < value; ++k) {
        const size_t at = i + (rle4 ? k / 2 : k);
        if (at >= n) break;
        const uint8_t b = p[at];
        if (x < width) put(rle4 ? ((k & 1) ? (b & 0x0F) : (b >> 4)) : b);
      }
      i += (bytes + 1) & ~size_t{1};
    }
  }
}

// header_at is where the info header starts. A bits_offset of 0 means that the pixels directly
// follow the masks and colour table.
bool Decode(const uint8_t* data, size_t size, size_t header_at, size_t bits_offset, TPlainDib& out,
            std::string& error) {
  THeader h;
  if (!ReadHeader(data + header_at, size - header_at, h, error)) return false;
  if (h.compression == BI_JPEG || h.compression == BI_PNG)
    return Fail(error, "the pixels are a JPEG or PNG file");
  if (h.planes != 1) return Fail(error, "the plane count is not 1");
  if (h.bpp != 1 && h.bpp != 2 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 &&
      h.bpp != 32)
    return Fail(error, "unsupported bit count");
  if (h.width <= 0 || h.height == 0) return Fail(error, "the width or the height is not valid");
  const bool top_down = h.height < 0;
  const int64_t height = top_down ? -h.height : h.height;
  // Each side is limited before the two are multiplied, so the product stays small and the later
  // int and stride arithmetic cannot overflow.
  if (h.width > (1 << 16) || height > (1 << 16) || h.width * height > kMaxBmpPixels)
    return Fail(error, "the picture is too large");
  const int width = static_cast<int>(h.width);
  const int rows = static_cast<int>(height);

  uint32_t compression = h.compression;
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  if (rle) {
    if ((compression == BI_RLE8 && h.bpp != 8) || (compression == BI_RLE4 && h.bpp != 4))
      return Fail(error, "RLE compression does not match the bit count");
    if (top_down) return Fail(error, "a compressed bitmap cannot be top-down");
  } else if (compression == BI_BITFIELDS || compression == kAlphaBitfields) {
    if (h.bpp != 16 && h.bpp != 32) return Fail(error, "bit fields need 16 or 32 bits");
  } else if (compression != BI_RGB) {
    return Fail(error, "unknown compression");
  }

  // Masks: inside headers of 52 bytes and more, else right after the header.
  size_t after = header_at + h.size;
  uint32_t masks[3] = {0, 0, 0};
  const bool bitfields = compression == BI_BITFIELDS || compression == kAlphaBitfields;
  if (bitfields) {
    if (h.size >= 52) {
      for (int k = 0; k < 3; ++k)
        masks[k] = Le32(data + header_at + 40 + 4 * k);
    } else {
      const size_t mask_bytes = compression == kAlphaBitfields ? 16 : 12;
      if (after + mask_bytes > size) return Fail(error, "the bit field masks are cut short");
      for (int k = 0; k < 3; ++k)
        masks[k] = Le32(data + after + 4 * k);
      after += mask_bytes;
    }
  }

  // Colour table.
  std::vector<RGBQUAD> colors;
  if (h.bpp <= 8) {
    const uint32_t max = 1u << h.bpp;
    // A count of 0 stands for the full table, 16 entries at 4 bits.
    uint32_t count = h.clr_used != 0 ? h.clr_used : max;
    const size_t entry = h.core ? 3 : 4;
    const size_t table_end = bits_offset != 0 ? std::min(bits_offset, size) : size;
    if (count > max) {
      // A declared table larger than the bit count allows is accepted when it is really there.
      if (after + static_cast<size_t>(count) * entry > table_end)
        return Fail(error, "the colour table size is not valid");
      count = max;
    }
    // A core header has no colour count, so a table shorter than the maximum shows only in the gap
    // before the pixels: 48 bytes at 3 per entry make 16 colours, even at 8 bits.
    if (h.core && h.clr_used == 0 && bits_offset != 0 && bits_offset > after)
      count = std::min<uint32_t>(count, static_cast<uint32_t>((bits_offset - after) / entry));
    if (after + static_cast<size_t>(count) * entry > size)
      return Fail(error, "the colour table is cut short");
    // The table gets its full length, whatever the file stores, so that each index the bit count
    // allows has an entry.
    colors.resize(max);
    for (uint32_t k = 0; k < count; ++k) {
      const uint8_t* c = data + after + k * entry;
      colors[k].rgbBlue = c[0];
      colors[k].rgbGreen = c[1];
      colors[k].rgbRed = c[2];
    }
    after += static_cast<size_t>(h.clr_used != 0 ? std::min(h.clr_used, max) : count) * entry;
  }
  if (bits_offset == 0) bits_offset = after;
  if (bits_offset >= size) return Fail(error, "the file holds no pixel data");
  const uint8_t* src = data + bits_offset;
  const size_t avail = size - bits_offset;

  if (rle) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 8.
    const int stride = (width + 3) & ~3;
    out.bits.assign(static_cast<size_t>(stride) * rows, 0);
    DecodeRle(src, avail, compression == BI_RLE4, width, rows, stride, out.bits);
    PutHeader(out, h, 8, rows, BI_RGB, 256);
    colors.resize(256);
  } else if (h.bpp == 2) {
    // Widened to 8 bits: the platform's DIBs have no 2-bit layout.
    const size_t in_stride = ((static_cast<size_t>(width) * 2 + 31) / 32) * 4;
    if (in_stride * rows > avail) return Fail(error, "the pixel data is cut short");
    const int stride = (width + 3) & ~3;
    out.bits.assign(static_cast<size_t>(stride) * rows, 0);
    // The leftmost pixel sits in the top two bits of a byte: x = 5 reads byte 1 and shifts it
    // right by 4.
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < width; ++x)
        out.bits[static_cast<size_t>(y) * stride + x] =
            (src[y * in_stride + x / 4] >> (6 - 2 * (x % 4))) & 3;
    PutHeader(out, h, 8, static_cast<int32_t>(h.height), BI_RGB, 256);
    colors.resize(256);
  } else {
    // Rows are rounded up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which take 3
    // words or 12 bytes.
    const size_t stride = ((static_cast<size_t>(width) * h.bpp + 31) / 32) * 4;
    if (stride * rows > avail) return Fail(error, "the pixel data is cut short");
    out.bits.assign(src, src + stride * rows);
    PutHeader(out, h, static_cast<int>(h.bpp), static_cast<int32_t>(h.height),
              bitfields ? BI_BITFIELDS : BI_RGB, h.bpp <= 8 ? (1u << h.bpp) : 0);
  }
  // Masks and colours both go at offset 40 but never meet, since bit fields require 16 or 32 bits
  // and a colour table is read only up to 8.
  if (bitfields) {
    out.info.resize(40 + 12);
    std::memcpy(out.info.data() + 40, masks, 12);
  } else if (!colors.empty()) {
    out.info.resize(40 + colors.size() * 4);
    std::memcpy(out.info.data() + 40, colors.data(), colors.size() * 4);
  }
  return true;
}

}  // namespace

bool DecodeBmpFile(const uint8_t* data, size_t size, TPlainDib& out, std::string& error) {
  // The size is tested first, so the signature and the offset field can be read: 14 bytes of file
  // header and at least 12 of info header.
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return Fail(error, "not a BMP file");
  const uint32_t offset = Le32(data + 10);
  // A pixel offset past the end or inside the headers is replaced by 0, which makes Decode work
  // out the position itself.
  return Decode(data, size, 14, offset < size && offset >= 14 + 12 ? offset : 0, out, error);
}

bool DecodeDib(const uint8_t* data, size_t size, TPlainDib& out, std::string& error) {
  if (size < 12) return Fail(error, "the header is cut short");
  return Decode(data, size, 0, 0, out, error);
}

}  // namespace kiv::detail
