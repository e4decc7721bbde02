// TBitmap storage, pixel formats and StretchDIBits.

#include "engine/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "GraphicsTestSupport.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/Gdi.h"

namespace kiv {
namespace {

using test::Ascii;
using test::WhiteBitmap;

// Checks how a bitmap lays out its memory, converts, resizes and streams its pixels, and how
// StretchDIBits places raw bits on a canvas. Pixels are set by SetPixel or by canvas drawing and
// read back through GetPixel, the raw bits, or Ascii, which gives one letter per pixel and one
// line per row. Most stretch tests take their source from Dib24, which stores one 2 x 2 picture in
// either row order, so both orders must draw the same.
TEST(Bitmap, Pf24IsBottomUpBgrAndSeesCanvasDrawing) {
  TBitmap b(3, 2, pf24bit);
  b.Canvas().Brush().SetColor(clRed);
  b.Canvas().FillRect(Rect(0, 0, 1, 1));
  const BITMAPINFOHEADER& h = b.InfoHeader();
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biHeight, 2);   // bottom-up
  EXPECT_EQ(b.Stride(), 12);  // 9 bytes padded to 4
  const auto* row0 = static_cast<const uint8_t*>(static_cast<const TBitmap&>(b).ScanLine(0));
  EXPECT_EQ(row0[0], 0x00);
  EXPECT_EQ(row0[1], 0x00);
  EXPECT_EQ(row0[2], 0xFF);
  EXPECT_EQ(row0[3], 0xFF);  // the next pixel is still white
  // The top row is the last one in memory.
  const auto* bits = static_cast<const uint8_t*>(static_cast<const TBitmap&>(b).Bits());
  EXPECT_EQ(bits + b.Stride(), row0);
}

TEST(Bitmap, Pf32IsTopDownAndSharesTheCanvasMemory) {
  TBitmap b(2, 2, pf32bit);
  EXPECT_EQ(b.InfoHeader().biHeight, -2);
  EXPECT_EQ(b.InfoHeader().biBitCount, 32);
  b.Canvas().Brush().SetColor(clBlue);
  b.Canvas().FillRect(Rect(1, 1, 2, 2));
  const auto* bits = static_cast<const uint8_t*>(static_cast<const TBitmap&>(b).Bits());
  // The stride is 8 bytes, so pixel (1, 1) begins at byte 8 + 4 = 12, with its blue byte first.
  EXPECT_EQ(bits[b.Stride() + 4], 0xFF);  // blue of pixel (1, 1)
  EXPECT_EQ(b.GetPixel(1, 1), clBlue);
  EXPECT_EQ(b.GetPixel(0, 0), clWhite);
}

TEST(Bitmap, GdiFlushBringsCanvasDrawingIntoBitsReadEarlier) {
  TBitmap b(2, 1, pf24bit);
  // The pointer is taken before anything is drawn and read after the flush, so using the canvas
  // must not move the pixel memory of a 24-bit bitmap.
  const auto* bits = static_cast<const uint8_t*>(static_cast<const TBitmap&>(b).Bits());
  b.Canvas().Brush().SetColor(clLime);
  b.Canvas().FillRect(Rect(0, 0, 1, 1));
  GdiFlush();
  EXPECT_EQ(bits[0], 0x00);
  EXPECT_EQ(bits[1], 0xFF);
  EXPECT_EQ(bits[2], 0x00);
}

TEST(Bitmap, PixelFormatConversions) {
  // in is written while the bitmap has 24 bits; out is what is left once the target format has
  // picked its nearest colour. In to8nearest, 250, 5 and 100 move to 255, 0 and 102, the closest
  // multiples of 51.
  struct Case {
    const char* name;
    TPixelFormat to;
    TColor in, out;
  };
  const Case cases[] = {
      {"to32", pf32bit, RGB(12, 34, 56), RGB(12, 34, 56)},
      {"to8cube", pf8bit, RGB(255, 0, 102), RGB(255, 0, 102)},
      {"to8nearest", pf8bit, RGB(250, 5, 100), RGB(255, 0, 102)},
      {"to4vga", pf4bit, RGB(120, 0, 0), RGB(128, 0, 0)},
      {"to1dark", pf1bit, RGB(60, 60, 60), clBlack},
      {"to1light", pf1bit, RGB(200, 200, 200), clWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b(4, 3, pf24bit);
    b.SetPixel(2, 1, c.in);
    b.SetPixelFormat(c.to);
    EXPECT_EQ(b.GetPixelFormat(), c.to);
    EXPECT_EQ(b.GetPixel(2, 1), c.out);
    EXPECT_EQ(b.GetPixel(0, 0), clWhite);
    EXPECT_EQ(b.GetMonochrome(), c.to == pf1bit);
    EXPECT_EQ(b.GetPalette() != nullptr, c.to == pf1bit || c.to == pf4bit || c.to == pf8bit);
    // And back to 24 bits, exactly.
    b.SetPixelFormat(pf24bit);
    // Compared with out, not in: the rounding done by the first conversion cannot be undone.
    EXPECT_EQ(b.GetPixel(2, 1), c.out);
  }
}

TEST(Bitmap, CanvasOnAPaletteBitmapConvertsItTo24Bits) {
  TBitmap b(2, 2, pf8bit);
  b.Canvas().Brush().SetColor(clRed);
  b.Canvas().FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(b.GetPixelFormat(), pf24bit);
  EXPECT_EQ(b.GetPixel(0, 0), clRed);
}

TEST(Bitmap, SetSizeKeepsPixelsAndFillsWhite) {
  TBitmap b(2, 2, pf24bit);
  b.SetPixel(1, 1, clRed);
  b.SetSize(3, 3);
  EXPECT_EQ(b.GetPixel(1, 1), clRed);
  EXPECT_EQ(b.GetPixel(2, 2), clWhite);
  // Pixel (2, 2) did not exist before the resize, so this fails if the canvas still draws on the
  // old storage.
  b.Canvas().Brush().SetColor(clBlue);
  b.Canvas().FillRect(Rect(2, 2, 3, 3));
  EXPECT_EQ(b.GetPixel(2, 2), clBlue);
}

TEST(Bitmap, BmpRoundTripAndAssign) {
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(static_cast<int>(f));
    // A width of 5 needs row padding in four of the formats; at 24 bits, 15 bytes are padded to
    // 16. Black and white exist in each format, so the pixels can be compared exactly.
    TBitmap a(5, 3, pf24bit);
    a.SetPixel(0, 0, clBlack);
    a.SetPixel(4, 2, clBlack);
    a.SetPixelFormat(f);
    std::stringstream s;
    a.SaveToStream(s);
    TBitmap b;
    b.LoadFromStream(s);
    EXPECT_EQ(b.GetPixelFormat(), f);
    EXPECT_EQ(b.GetWidth(), 5);
    EXPECT_EQ(b.GetHeight(), 3);
    EXPECT_EQ(b.GetPixel(0, 0), clBlack);
    EXPECT_EQ(b.GetPixel(4, 2), clBlack);
    EXPECT_EQ(b.GetPixel(1, 1), clWhite);
    TBitmap c;
    c.Assign(&b);
    EXPECT_EQ(c.Generation(), b.Generation());
    EXPECT_EQ(c.GetPixel(4, 2), clBlack);
  }
  TBitmap bad;
  std::stringstream junk("not a bitmap");
  EXPECT_THROW(bad.LoadFromStream(junk), EInvalidGraphic);
}

TEST(Bitmap, JpegBytesFollowTheBitmapUntilItIsDrawnOn) {
  TBitmap b(2, 2, pf24bit);
  // The checks below compare shared pointers, so a copy must hold this very buffer and not another
  // one with equal bytes.
  auto jpeg = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{0xFF, 0xD8});
  b.SetOriginalJpeg(jpeg);
  TBitmap copy;
  copy.Assign(&b);
  EXPECT_EQ(copy.OriginalJpeg(), jpeg);
  copy.SetPixelFormat(pf32bit);  // the same pixels
  EXPECT_EQ(copy.OriginalJpeg(), jpeg);
  copy.Canvas().FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(copy.OriginalJpeg(), nullptr);
  EXPECT_EQ(b.OriginalJpeg(), jpeg);
}

// A 2 x 2 picture: red lime on top, blue yellow below.
std::vector<uint8_t> Dib24(bool bottom_up, std::vector<uint8_t>& bits) {
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER h;
  h.biWidth = 2;
  h.biHeight = bottom_up ? 2 : -2;
  h.biBitCount = 24;
  std::memcpy(info.data(), &h, sizeof h);
  const uint8_t top[8] = {0, 0, 255, 0, 255, 0, 0, 0};       // red, lime, pad
  const uint8_t bottom[8] = {255, 0, 0, 0, 255, 255, 0, 0};  // blue, yellow, pad
  bits.assign(16, 0);
  // The first row in memory is the lower one when the height is positive, so swapping the two
  // copies keeps the picture the same.
  std::memcpy(bits.data(), bottom_up ? bottom : top, 8);
  std::memcpy(bits.data() + 8, bottom_up ? top : bottom, 8);
  return info;
}

// One stretch onto a white 6 x 5 bitmap. src borrows a rectangle for four call arguments, so its
// Right and Bottom hold a width and a height, not edges.
struct TDibCase {
  const char* name;
  bool bottom_up;
  TRect dest;
  TRect src;  // as passed: left, top (counted from the bottom when bottom-up), width, height
  std::string expected;
};

// Source y follows the row order of the bits. With src (1, 1, 1, 1) a bottom-up picture gives the
// pixel one row above the bottom, lime, which fills columns 1 to 3 of rows 1 and 2. With a src top
// of 1, a top-down picture gives its lower row, blue and yellow.
TEST(StretchDIBits, OrientationSourceRectanglesAndScaling) {
  const TDibCase cases[] = {
      {"bottomUpWhole", true, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2),
       "rrgg..\nrrgg..\nbbyy..\nbbyy..\n......"},
      {"topDownWhole", false, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2),
       "rrgg..\nrrgg..\nbbyy..\nbbyy..\n......"},
      {"bottomUpRow0IsTheBottom", true, Rect(0, 0, 2, 1), Rect(0, 0, 2, 1),
       "by....\n......\n......\n......\n......"},
      {"topDownRow0IsTheTop", false, Rect(0, 0, 2, 1), Rect(0, 0, 2, 1),
       "rg....\n......\n......\n......\n......"},
      {"oneSourcePixelStretched", true, Rect(1, 1, 4, 3), Rect(1, 1, 1, 1),
       "......\n.ggg..\n.ggg..\n......\n......"},
      {"topDownSecondRow", false, Rect(0, 0, 2, 1), Rect(0, 1, 2, 1),
       "by....\n......\n......\n......\n......"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bits;
    std::vector<uint8_t> info = Dib24(c.bottom_up, bits);
    auto bmp = WhiteBitmap(6, 5);
    HDC dc = bmp->Canvas().Handle();
    SetStretchBltMode(dc, COLORONCOLOR);
    const int lines =
        StretchDIBits(dc, c.dest.Left, c.dest.Top, c.dest.Width(), c.dest.Height(), c.src.Left,
                      c.src.Top, c.src.Right, c.src.Bottom, bits.data(),
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(lines, c.src.Bottom);
    EXPECT_EQ(Ascii(*bmp, Rect(0, 0, 6, 5)), c.expected);
  }
}

TEST(StretchDIBits, MirrorsWithANegativeDestinationWidth) {
  std::vector<uint8_t> bits;
  std::vector<uint8_t> info = Dib24(false, bits);
  auto bmp = WhiteBitmap(4, 2);
  HDC dc = bmp->Canvas().Handle();
  // A width of -2 from x 2 covers columns 1 and 0, so the left source column lands in column 1 and
  // "rg" becomes "gr". The positive height leaves the rows in order.
  StretchDIBits(dc, 2, 0, -2, 2, 0, 0, 2, 2, bits.data(),
                reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(Ascii(*bmp, Rect(0, 0, 4, 2)), "gr..\nyb..");
}

TEST(StretchDIBits, PaletteAndMonochromeBitmaps) {
  TBitmap mono(8, 1, pf24bit);
  mono.SetPixel(0, 0, clBlack);
  mono.SetPixel(7, 0, clBlack);
  mono.SetMonochrome(true);
  // The info needs the colour table behind the header, because DIB_RGB_COLORS looks up the bit
  // values there.
  const std::vector<uint8_t> info = mono.BitmapInfo();
  auto bmp = WhiteBitmap(8, 1);
  HDC dc = bmp->Canvas().Handle();
  StretchDIBits(dc, 0, 0, 8, 1, 0, 0, 8, 1, mono.Bits(),
                reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(Ascii(*bmp, Rect(0, 0, 8, 1)), "#......#");
}

TEST(StretchDIBits, HalftoneSmoothsAndColorOnColorDoesNot) {
  std::vector<uint8_t> bits;
  std::vector<uint8_t> info = Dib24(false, bits);
  for (int mode : {COLORONCOLOR, HALFTONE}) {
    SCOPED_TRACE(mode);
    auto bmp = WhiteBitmap(16, 16);
    HDC dc = bmp->Canvas().Handle();
    SetStretchBltMode(dc, mode);
    StretchDIBits(dc, 0, 0, 16, 16, 0, 0, 2, 2, bits.data(),
                  reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
    // Between red and lime a smooth stretch mixes the two.
    const TColor mid = bmp->GetPixel(8, 2);
    // Each source pixel covers 8 columns, so x 8 is the first column of the lime half, right
    // beside the red one. y 2 stays in the upper half, away from yellow, which has red and green
    // of its own.
    if (mode == COLORONCOLOR) {
      EXPECT_TRUE(mid == clRed || mid == clLime);
    } else {
      EXPECT_GT(GetRValue(mid), 0);
      EXPECT_GT(GetGValue(mid), 0);
    }
  }
}

TEST(Bitmap, DrawAndStretchDrawOnACanvas) {
  TBitmap pic(2, 1, pf24bit);
  pic.SetPixel(0, 0, clRed);
  pic.SetPixel(1, 0, clBlue);
  auto bmp = WhiteBitmap(6, 2);
  bmp->Canvas().Draw(1, 0, pic);
  bmp->Canvas().StretchDraw(Rect(0, 1, 6, 2), pic);
  EXPECT_EQ(Ascii(*bmp, Rect(0, 0, 6, 2)), ".rb...\nrrrbbb");
  // A transparent bitmap leaves its transparent colour (the bottom-left pixel) out.
  pic.SetTransparent(true);
  // The picture has one row, so its bottom-left pixel is (0, 0), the red one. Yellow beneath tells
  // a pixel left out from one painted white.
  auto over = WhiteBitmap(2, 1);
  over->Canvas().Brush().SetColor(clYellow);
  over->Canvas().FillRect(Rect(0, 0, 2, 1));
  over->Canvas().Draw(0, 0, pic);
  EXPECT_EQ(Ascii(*over, Rect(0, 0, 2, 1)), "yb");
}

}  // namespace
}  // namespace kiv
