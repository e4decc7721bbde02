/*
 * Checks the design-time bitmaps that FindDesignResource returns for the names listed by
 * PaletteBitmapNames. One test pins the names and the lookup. The other walks every name, checks
 * raw header fields with Le, then decodes the same bytes through TBitmap and compares the pictures
 * with one another.
 */
#include "design/PaletteBitmaps.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "engine/graphics/Bitmap.h"

namespace kiv {
namespace {

// Goes from the highest address down so that the first byte ends up lowest: bytes 18 00 give
// 0x0018 = 24. The result holds at most four bytes, and the index is unchecked, so at + bytes must
// stay within b.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

TEST(PaletteBitmaps, FourteenNamedAfterTheirClasses) {
  EXPECT_EQ(
      PaletteBitmapNames(),
      (std::vector<std::string>{
          "TKIVQRCONTAINER", "TKIVQRMICROBAND", "TKIVQRDBMICROBAND", "TKIVQRTEXT", "TKIVQRDBTEXT",
          "TKIVQREXPR", "TKIVQREXPRMEMO", "TKIVQRRICHTEXT", "TKIVQRDBRICHTEXT", "TKIVQRIMAGE",
          "TKIVQRDBIMAGE", "TKIVQRLINE", "TKIVQRELLIPSE", "TKIVQRRECTANGLE"}));
  EXPECT_EQ(FindDesignResource("TKivQRText"), FindDesignResource("TKIVQRTEXT"));
  EXPECT_EQ(FindDesignResource("TKIVQRNOTHING"), nullptr);
}

// 24 x 24, 16 colours at 4 bits per pixel, uncompressed, as the platform's reader sees them.
TEST(PaletteBitmaps, FormatReadBack) {
  std::set<std::vector<uint32_t>> pictures;
  for (const std::string& name : PaletteBitmapNames()) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t>* bytes = FindDesignResource(name);
    ASSERT_NE(bytes, nullptr);
    // A bitmap file header (14 bytes) and info header (40) make 54. The Le calls below read up to
    // offset 49, so a shorter resource has to end the test here.
    ASSERT_GE(bytes->size(), 54u);
    EXPECT_EQ(Le(*bytes, 2, 4), bytes->size());
    EXPECT_EQ(Le(*bytes, 28, 2), 4u);   // bits per pixel
    EXPECT_EQ(Le(*bytes, 30, 4), 0u);   // BI_RGB
    EXPECT_EQ(Le(*bytes, 46, 4), 16u);  // colours used
    TBitmap bmp;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    bmp.LoadFromStream(in);
    EXPECT_EQ(bmp.GetWidth(), 24);
    EXPECT_EQ(bmp.GetHeight(), 24);
    EXPECT_EQ(bmp.GetPixelFormat(), pf4bit);
    std::vector<uint32_t> pixels;
    std::set<uint32_t> colours;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        pixels.push_back(static_cast<uint32_t>(bmp.GetPixel(x, y)));
        colours.insert(pixels.back());
      }
    }
    EXPECT_GE(colours.size(), 3u) << "a picture, not a blank";
    // Equal pixel vectors collapse in the set, so two identical pictures would leave it smaller
    // than the name list.
    pictures.insert(pixels);
  }
  // No two controls look the same.
  EXPECT_EQ(pictures.size(), PaletteBitmapNames().size());
}

}  // namespace
}  // namespace kiv
