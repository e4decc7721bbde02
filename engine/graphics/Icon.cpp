/*
 * Reads an icon or cursor file, picks one image to draw and keeps the whole file for saving.
 * Loading ranks the directory entries by area and then colour depth, and tries them in that order
 * until one decodes as PNG or DIB. Both decoders give the same kind of result, four bytes per
 * pixel with alpha, which drawing and the conversion to a bitmap use. The file bytes sit behind a
 * shared pointer to const data, so copies of an icon share them.
 */
#include "engine/graphics/Icon.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <sstream>

#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/PngImage.h"
#include "engine/graphics/detail/BmpFile.h"
#include "engine/graphics/detail/Dib.h"
#include "engine/graphics/detail/GraphicData.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TIcon, TGraphic)

namespace {

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  // The top byte is widened to unsigned first, because shifting a value of 128 or more by 24 would
  // overflow an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One directory record. Its width, height and bpp serve only to rank the images; the values the
// icon reports come from the decoded image.
struct TEntry {
  int index = 0;
  int width = 0;
  int height = 0;
  int bpp = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
};

struct TImageOut {
  int width = 0, height = 0, bpp = 0;
  std::vector<uint8_t> pixels;
};

bool DecodePngEntry(const uint8_t* p, size_t n, TImageOut& out) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(p), n));
  TPngImage png;
  try {
    png.LoadFromStream(in);
  } catch (const EInvalidGraphic&) {
    // An unreadable PNG is not fatal: false sends the caller on to the next entry.
    return false;
  }
  out.width = png.Width();
  out.height = png.Height();
  // Reported as 32 bits whatever depth the PNG itself has, since the pixels are taken in decoded
  // form.
  out.bpp = 32;
  out.pixels = png.Pixels();
  return !png.Empty();
}

// A DIB whose height counts the colour image and the 1-bit AND mask below it.
bool DecodeDibEntry(const uint8_t* p, size_t n, TImageOut& out) {
  if (n < 40) return false;
  std::vector<uint8_t> head(p, p + n);
  const int32_t full = static_cast<int32_t>(Le32(p + 8));
  // Refuses negative heights too, and a height of 1, which would halve to no rows at all.
  if (full <= 1 || Le32(p) < 40) return false;
  const int32_t half = full / 2;
  // The decoder must see the colour image alone, so the height is halved in a copy of the entry:
  // 64 becomes 32 for a 32-pixel icon. The original bytes at p stay unchanged for the mask lookup
  // below.
  std::memcpy(head.data() + 8, &half, 4);
  // An icon's header may leave biSizeImage and the like wrong; the layout alone counts.
  detail::TPlainDib dib;
  std::string why;
  if (!detail::DecodeDib(head.data(), head.size(), dib, why)) return false;
  detail::TDibLayout l;
  if (!detail::ParseDib(reinterpret_cast<const BITMAPINFO*>(dib.info.data()), l)) return false;
  out.width = l.width;
  out.height = l.height;
  out.bpp = l.bpp;
  out.pixels.assign(static_cast<size_t>(l.width) * l.height * 4, 0);
  detail::DibToBgrx(l, dib.bits.data(), TRect{0, 0, l.width, l.height}, out.pixels.data(),
                    l.width * 4);
  // Where the colour image ended: the header, its table, the pixel rows.
  const uint32_t hs = Le32(p);
  const uint32_t clr_used = Le32(p + 32);
  // The mask has no offset of its own, so its place is added up. A 4-bit image with a 40-byte
  // header and no colour count has 16 table entries, giving 40 + 64 = 104; with 32 rows of 16
  // bytes the mask then starts at 616.
  size_t xor_at = hs;
  if (l.bpp <= 8) xor_at += static_cast<size_t>(clr_used != 0 ? clr_used : (1u << l.bpp)) * 4;
  // With a plain 40-byte header, three 4-byte colour masks follow it; longer headers hold them
  // inside.
  if (Le32(p + 16) == BI_BITFIELDS && hs == 40) xor_at += 12;
  const size_t and_at = xor_at + static_cast<size_t>(l.stride) * l.height;
  // Mask rows hold one bit per pixel, padded to 4 bytes: a width of 48 gives 2 * 4 = 8 bytes.
  const size_t and_stride = ((static_cast<size_t>(l.width) + 31) / 32) * 4;
  bool alpha = false;
  if (l.bpp == 32) {
    // 32-bit images carry their own alpha; the mask counts only when it is all zero.
    for (int y = 0; y < l.height && !alpha; ++y) {
      const int row = l.bottom_up ? l.height - 1 - y : y;
      const uint8_t* src = dib.bits.data() + static_cast<size_t>(row) * l.stride;
      for (int x = 0; x < l.width; ++x)
        if (src[x * 4 + 3] != 0) {
          alpha = true;
          break;
        }
    }
    if (alpha) {
      for (int y = 0; y < l.height; ++y) {
        const int row = l.bottom_up ? l.height - 1 - y : y;
        const uint8_t* src = dib.bits.data() + static_cast<size_t>(row) * l.stride;
        for (int x = 0; x < l.width; ++x)
          out.pixels[(static_cast<size_t>(y) * l.width + x) * 4 + 3] = src[x * 4 + 3];
      }
    }
  }
  // A mask that does not fit whole into the entry is ignored. Its rows run bottom-up, so the top
  // row of the picture reads the last one, and the highest bit of each byte is the leftmost pixel.
  // A set bit makes the pixel transparent.
  if (!alpha && and_at + and_stride * l.height <= n) {
    for (int y = 0; y < l.height; ++y) {
      const uint8_t* mask = p + and_at + (l.height - 1 - y) * and_stride;
      for (int x = 0; x < l.width; ++x)
        if ((mask[x / 8] >> (7 - x % 8)) & 1)
          out.pixels[(static_cast<size_t>(y) * l.width + x) * 4 + 3] = 0;
    }
  }
  // Must come last, because it needs the final alpha, whether that came from the image or from the
  // mask.
  detail::Premultiply(out.pixels);
  return true;
}

}  // namespace

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

void TIcon::Assign(const TPersistent* source) {
  auto* src = dynamic_cast<const TIcon*>(source);
  if (src == nullptr) {
    TGraphic::Assign(source);
    return;
  }
  if (src == this) return;
  bytes_ = src->bytes_;
  pixels_ = src->pixels_;
  width_ = src->width_;
  height_ = src->height_;
  bpp_ = src->bpp_;
  count_ = src->count_;
  chosen_ = src->chosen_;
  Changed();
}

void TIcon::LoadFromStream(std::istream& stream) {
  const std::string data = detail::ReadAll(stream);
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  const size_t n = data.size();
  // The second word is 1 for an icon and 2 for a cursor.
  if (n < 6 || Le16(p) != 0 || (Le16(p + 2) != 1 && Le16(p + 2) != 2))
    throw EInvalidGraphic("Icon image is not valid: not an icon or cursor file");
  const int count = Le16(p + 4);
  if (count == 0) throw EInvalidGraphic("Icon image is not valid: the file holds no image");
  // The header takes 6 bytes and each entry 16, so three images need at least 54 bytes. This check
  // keeps the loop below inside the data.
  if (6 + static_cast<size_t>(count) * 16 > n)
    throw EInvalidGraphic("Icon image is not valid: the directory is cut short");
  std::vector<TEntry> entries;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = p + 6 + i * 16;
    TEntry t;
    t.index = i;
    // The size is stored in one byte, where 0 stands for 256.
    t.width = e[0] == 0 ? 256 : e[0];
    t.height = e[1] == 0 ? 256 : e[1];
    t.bpp = Le16(e + 6);
    t.size = Le32(e + 8);
    t.offset = Le32(e + 12);
    // The directory's bit count is often 0; the colour count tells then.
    if (t.bpp == 0) t.bpp = e[2] == 0 ? 8 : e[2] <= 2 ? 1 : e[2] <= 16 ? 4 : 8;
    entries.push_back(t);
  }
  // Area decides before depth: 48x48 at 8 bits (2304 pixels) goes before 32x32 at 32 bits (1024).
  // The stable sort keeps directory order among equals.
  std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
    const int64_t sa = int64_t{a.width} * a.height, sb = int64_t{b.width} * b.height;
    if (sa != sb) return sa > sb;
    return a.bpp > b.bpp;
  });
  for (const TEntry& e : entries) {
    if (e.offset >= n || e.size == 0) continue;
    // An entry that claims more bytes than the file has is cut at the end of the file, and its
    // decoder decides whether the rest is enough.
    const size_t len = std::min<size_t>(e.size, n - e.offset);
    const uint8_t* img = p + e.offset;
    TImageOut out;
    const bool png = len >= 8 && std::memcmp(img, "\x89PNG\r\n\x1a\n", 8) == 0;
    if (!(png ? DecodePngEntry(img, len, out) : DecodeDibEntry(img, len, out))) continue;
    // Members change only once an image has decoded, so a failed load leaves the previous icon as
    // it was.
    bytes_ = std::make_shared<const std::vector<uint8_t>>(data.begin(), data.end());
    pixels_ = std::move(out.pixels);
    width_ = out.width;
    height_ = out.height;
    bpp_ = out.bpp;
    count_ = count;
    chosen_ = e.index;
    Changed();
    return;
  }
  throw EInvalidGraphic("Icon image is not valid: none of its images can be read");
}

void TIcon::SaveToStream(std::ostream& stream) const {
  if (bytes_ == nullptr) return;
  stream.write(reinterpret_cast<const char*>(bytes_->data()),
               static_cast<std::streamsize>(bytes_->size()));
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect) {
  detail::DrawPixels(canvas, rect, width_, height_, pixels_, true);
}

void TIcon::AssignTo(TPersistent* Dest) const {
  if (auto* bmp = dynamic_cast<TBitmap*>(Dest)) {
    // Emptied before the format changes, so that no old pixels are converted or left under the
    // transparent parts of the icon.
    bmp->SetSize(0, 0);
    bmp->SetPixelFormat(pf24bit);
    bmp->SetSize(width_, height_);
    if (!GetEmpty()) const_cast<TIcon*>(this)->Draw(bmp->Canvas(), TRect{0, 0, width_, height_});
    return;
  }
  TGraphic::AssignTo(Dest);
}

}  // namespace kiv
