// Pixel conventions of the raster backend, read back from bitmaps drawn through TCanvas.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/Gdi.h"

namespace kiv {
namespace {

using test::Ascii;
using test::WhiteBitmap;

// Joins the rows with '\n' and puts none after the last, which is the form Ascii() output is
// compared with. The separator depends on the text gathered so far, so an empty row at the start
// would vanish: {"", "ab"} gives "ab". Every picture here uses rows of full width.
std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* r : rows) {
    if (!out.empty()) out += '\n';
    out += r;
  }
  return out;
}

// One line drawn from `from` to `to` on a fresh 12 x 6 bitmap. In the pictures '.' is the white
// ground and '#' the black pen.
struct TLineCase {
  const char* name;
  int width;
  TPenStyle style;
  TPoint from, to;
  std::string expected;  // 12 x 6
};

// LineTo paints the start pixel but not the end pixel, so direction matters: (1,1) to (6,1) covers
// columns 1 to 5, and the reverse covers 6 down to 2. The shallow line (0,0) to (8,2) climbs a
// quarter row per column and rounds halves up: columns 0-1 lie on row 0, 2-5 on row 1, 6-7 on row
// 2. Wide pens differ, since their round caps reach past both ends: width 3 from column 2 to 9
// covers 1 to 10.
TEST(RasterConventions, OnePixelAndWideLines) {
  // clang-format off
  const TLineCase cases[] = {
      {"horizontalEndPointExcluded", 1, psSolid, {1, 1}, {6, 1},
       Rows({"............",
             ".#####......",
             "............",
             "............",
             "............",
             "............"})},
      {"leftwardEndPointExcluded", 1, psSolid, {6, 1}, {1, 1},
       Rows({"............",
             "..#####.....",
             "............",
             "............",
             "............",
             "............"})},
      {"vertical", 1, psSolid, {2, 0}, {2, 4},
       Rows({"..#.........",
             "..#.........",
             "..#.........",
             "..#.........",
             "............",
             "............"})},
      {"diagonal", 1, psSolid, {0, 0}, {4, 4},
       Rows({"#...........",
             ".#..........",
             "..#.........",
             "...#........",
             "............",
             "............"})},
      {"shallowBresenham", 1, psSolid, {0, 0}, {8, 2},
       Rows({"##..........",
             "..####......",
             "......##....",
             "............",
             "............",
             "............"})},
      {"insideFrameOnePixelIsSolid", 1, psInsideFrame, {1, 4}, {5, 4},
       Rows({"............",
             "............",
             "............",
             "............",
             ".####.......",
             "............"})},
      {"clearDrawsNothing", 1, psClear, {0, 2}, {11, 2},
       Rows({"............",
             "............",
             "............",
             "............",
             "............",
             "............"})},
      // Geometric pens: centred on the pixel row (even widths take the row above), round caps.
      {"width2", 2, psSolid, {2, 3}, {9, 3},
       Rows({"............",
             "............",
             ".#########..",
             ".#########..",
             "............",
             "............"})},
      {"width3", 3, psSolid, {2, 2}, {9, 2},
       Rows({"............",
             ".##########.",
             ".##########.",
             ".##########.",
             "............",
             "............"})},
      {"wideDashIsSolid", 3, psDash, {2, 2}, {9, 2},
       Rows({"............",
             ".##########.",
             ".##########.",
             ".##########.",
             "............",
             "............"})},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own bitmap and canvas, so a pen width or style cannot leak into the next
    // picture.
    auto bmp = WhiteBitmap(12, 6);
    TCanvas& cv = bmp->Canvas();
    cv.Pen().SetWidth(c.width);
    cv.Pen().SetStyle(c.style);
    cv.MoveTo(c.from.X, c.from.Y);
    cv.LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(Ascii(*bmp, Rect(0, 0, 12, 6)), c.expected);
    // The pen position moves to the end point even though that pixel is not painted, and also when
    // psClear draws nothing. A following LineTo therefore starts on the pixel this one left out.
    EXPECT_EQ(cv.PenPos(), c.to);
  }
}

// The corner (4,0) is left out by the first segment but painted as the start of the second, so the
// joint has no gap. Only (4,3), the end of the whole run, stays white.
TEST(RasterConventions, PolylineSharesVerticesAndExcludesTheLastPoint) {
  auto bmp = WhiteBitmap(6, 4);
  const TPoint pts[] = {{0, 0}, {4, 0}, {4, 3}};
  bmp->Canvas().Polyline(pts);
  EXPECT_EQ(Ascii(*bmp, Rect(0, 0, 6, 4)), Rows({"#####.", "....#.", "....#.", "......"}));
}

// One cosmetic pen style drawn over a one-row bitmap, with the brush deciding what happens in the
// gaps.
struct TDashCase {
  const char* name;
  TPenStyle style;
  TBrushStyle brush;     // solid: opaque background, gaps in the brush colour
  const char* expected;  // 48 pixels of the line (0,0) -> (48,0)
};

// The line is 48 pixels long so that each pattern is seen to repeat. Dash (18+6), dash-dot
// (9+6+3+6) and dash-dot-dot (9+3+3+3+3+3) have a period of 24 and fit twice; dot (3+3) fits eight
// times.
TEST(RasterConventions, CosmeticDashPatterns) {
  const TDashCase cases[] = {
      {"dash18on6off", psDash, bsClear, "##################......##################......"},
      {"dot3on3off", psDot, bsClear, "###...###...###...###...###...###...###...###..."},
      {"dashdot", psDashDot, bsClear, "#########......###......#########......###......"},
      {"dashdotdot", psDashDotDot, bsClear, "#########...###...###...#########...###...###..."},
      {"opaqueGapsTakeTheBackground", psDash, bsSolid,
       "##################rrrrrr##################rrrrrr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bmp = WhiteBitmap(48, 1);
    TCanvas& cv = bmp->Canvas();
    // The colour goes first because setting a colour on a clear brush makes it solid again, as the
    // recorded JSON sample shows. In the other order the bsClear cases would get red gaps.
    cv.Brush().SetColor(clRed);
    cv.Brush().SetStyle(c.brush);
    cv.Pen().SetStyle(c.style);
    cv.MoveTo(0, 0);
    // The excluded end point is column 48, just outside the bitmap, so columns 0 to 47 are all
    // part of the pattern.
    cv.LineTo(48, 0);
    EXPECT_EQ(Ascii(*bmp, Rect(0, 0, 48, 1)), c.expected);
  }
}

// A drawing routine and the picture it must leave on a fresh 10 x 8 bitmap. In the pictures 'r' is
// red and 'b' blue.
struct TShapeCase {
  const char* name;
  std::function<void(TCanvas&)> draw;
  std::string expected;  // 10 x 8
};

TEST(RasterConventions, RectanglesAndFills) {
  // The case lambdas capture this helper by reference, so it must outlive the table; both are
  // locals of this test.
  auto red_brush = [](TCanvas& c) { c.Brush().SetColor(clRed); };
  // clang-format off
  const TShapeCase cases[] = {
      {"fillRectExcludesRightAndBottom",
       [&](TCanvas& c) {
         red_brush(c);
         // Right and bottom are exclusive: columns 2 to 5 and rows 2 to 4 are filled. The pen
         // plays no part, so there is no black outline.
         c.FillRect(Rect(2, 2, 6, 5));
       },
       Rows({"..........",
             "..........",
             "..rrrr....",
             "..rrrr....",
             "..rrrr....",
             "..........",
             "..........",
             ".........."})},
      {"frameRectWithTheBrush",
       [&](TCanvas& c) {
         red_brush(c);
         // The one-pixel frame takes the brush colour, not the pen's, and lies inside the
         // rectangle: columns 1 to 6, rows 1 to 5. The interior is left as it was.
         c.FrameRect(Rect(1, 1, 7, 6));
       },
       Rows({"..........",
             ".rrrrrr...",
             ".r....r...",
             ".r....r...",
             ".r....r...",
             ".rrrrrr...",
             "..........",
             ".........."})},
      {"rectangleOutlineInsideBounds",
       [&](TCanvas& c) {
         red_brush(c);
         // The outline takes the outermost pixels within the exclusive bounds, columns 1 to 6 and
         // rows 1 to 5, and the brush gets what is left inside, columns 2 to 5 and rows 2 to 4.
         c.Rectangle(1, 1, 7, 6);
       },
       Rows({"..........",
             ".######...",
             ".#rrrr#...",
             ".#rrrr#...",
             ".#rrrr#...",
             ".######...",
             "..........",
             ".........."})},
      {"rectangleWithoutPenIsOneSmaller",
       [&](TCanvas& c) {
         red_brush(c);
         c.Pen().SetStyle(psClear);
         // Same bounds as the outlined case, but the fill stops at column 5 and row 4. The right
         // column and bottom row that the pen would have covered are not given to the brush.
         c.Rectangle(1, 1, 7, 6);
       },
       Rows({"..........",
             ".rrrrr....",
             ".rrrrr....",
             ".rrrrr....",
             ".rrrrr....",
             "..........",
             "..........",
             ".........."})},
      {"rectangleClearBrush",
       [&](TCanvas& c) {
         c.Brush().SetStyle(bsClear);
         // A clear brush leaves the interior pixel white while the pen still draws the outline.
         c.Rectangle(0, 0, 4, 3);
       },
       Rows({"####......",
             "#..#......",
             "####......",
             "..........",
             "..........",
             "..........",
             "..........",
             ".........."})},
      {"insideFrameWidth2",
       [&](TCanvas& c) {
         red_brush(c);
         c.Pen().SetStyle(psInsideFrame);
         c.Pen().SetWidth(2);
         // An inside-frame pen grows inwards only. The bounds cover columns 1 to 8 and rows 1 to
         // 7, and two pixels off each side leave 4 x 3 for the brush.
         c.Rectangle(1, 1, 9, 8);
       },
       Rows({"..........",
             ".########.",
             ".########.",
             ".##rrrr##.",
             ".##rrrr##.",
             ".##rrrr##.",
             ".########.",
             ".########."})},
      {"dashedRectangleOutline",
       [&](TCanvas& c) {
         c.Brush().SetStyle(bsClear);
         c.Pen().SetStyle(psDot);
         // The outline runs clockwise from the top left for 22 pixels without restarting at
         // corners. Steps 6 to 8 end on the top right corner, 9 to 11 are a gap down the whole
         // right side, and 12 to 14 paint columns 7 to 5 of the bottom row.
         c.Rectangle(0, 0, 9, 4);
       },
       // The pattern runs on around the outline: 3 on, 3 off.
       Rows({"###...###.",
             "..........",
             "#.........",
             "##...###..",
             "..........",
             "..........",
             "..........",
             ".........."})},
      {"polygonInteriorExcludesRightAndBottom",
       [&](TCanvas& c) {
         red_brush(c);
         c.Pen().SetStyle(psClear);
         const TPoint pts[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
         // With no pen only the interior shows, and pixels on the right edge x = 6 and the bottom
         // edge y = 5 do not belong to it.
         c.Polygon(pts);
       },
       Rows({"..........",
             ".rrrrr....",
             ".rrrrr....",
             ".rrrrr....",
             ".rrrrr....",
             "..........",
             "..........",
             ".........."})},
      {"polygonOutlineOnTheVertices",
       [&](TCanvas& c) {
         red_brush(c);
         const TPoint pts[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
         // The pen runs through the vertices themselves, so column 6 and row 5 are now painted.
         // Four points are enough, as the last is joined back to the first.
         c.Polygon(pts);
       },
       Rows({"..........",
             ".######...",
             ".#rrrr#...",
             ".#rrrr#...",
             ".#rrrr#...",
             ".######...",
             "..........",
             ".........."})},
      {"clipRestrictsAndIsRemoved",
       [&](TCanvas& c) {
         red_brush(c);
         // The fill below asks for the whole bitmap, so any pixel outside columns 2 to 4 and rows
         // 2 to 4 would show a clip that is not applied.
         c.IntersectClipRect(2, 2, 5, 5);
         c.FillRect(Rect(0, 0, 10, 8));
         // A null region removes the clip. The blue square lies wholly outside the old one, so it
         // appears only if the clip is really gone.
         c.SelectClipRgn(nullptr);
         c.Brush().SetColor(clBlue);
         c.FillRect(Rect(7, 6, 9, 8));
       },
       Rows({"..........",
             "..........",
             "..rrr.....",
             "..rrr.....",
             "..rrr.....",
             "..........",
             ".......bb.",
             ".......bb."})},
      {"restoreDcRestoresTheClip",
       [&](TCanvas& c) {
         red_brush(c);
         c.IntersectClipRect(0, 0, 10, 2);
         const int level = c.SaveDC();
         // Clips intersect: with rows 0-1 already set, this leaves a 2 x 2 corner for the red
         // fill.
         c.IntersectClipRect(0, 0, 2, 8);
         c.FillRect(Rect(0, 0, 10, 8));
         // Goes back to the clip in force at SaveDC, not to no clip at all. The blue fill then
         // spans all of row 1, over the red pixels there, but nothing from row 2 down.
         c.RestoreDC(level);
         c.Brush().SetColor(clBlue);
         c.FillRect(Rect(0, 1, 10, 8));
       },
       Rows({"rr........",
             "bbbbbbbbbb",
             "..........",
             "..........",
             "..........",
             "..........",
             "..........",
             ".........."})},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bmp = WhiteBitmap(10, 8);
    c.draw(bmp->Canvas());
    EXPECT_EQ(Ascii(*bmp, Rect(0, 0, 10, 8)), c.expected);
  }
}

// The exact curve is left open; only the box, the four extremes, the centre and the symmetry are
// fixed. Columns 2 to 21 mirror as 23 - x and rows 2 to 11 as 13 - y, because each pair adds up to
// first plus last.
TEST(RasterConventions, EllipseStaysInItsBoxAndIsSymmetric) {
  auto bmp = WhiteBitmap(24, 14);
  TCanvas& c = bmp->Canvas();
  c.Brush().SetColor(clRed);
  c.Ellipse(2, 2, 22, 12);
  // Nothing outside the box [2, 22) x [2, 12).
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 24; ++x) {
      if (x < 2 || x >= 22 || y < 2 || y >= 12) {
        EXPECT_EQ(bmp->GetPixel(x, y), clWhite) << x << "," << y;
      }
    }
  }
  // Its outline touches all four sides; the corners stay white; the middle is the brush.
  EXPECT_EQ(bmp->GetPixel(2, 7), clBlack);
  EXPECT_EQ(bmp->GetPixel(21, 7), clBlack);
  EXPECT_EQ(bmp->GetPixel(12, 2), clBlack);
  EXPECT_EQ(bmp->GetPixel(12, 11), clBlack);
  EXPECT_EQ(bmp->GetPixel(2, 2), clWhite);
  EXPECT_EQ(bmp->GetPixel(21, 11), clWhite);
  EXPECT_EQ(bmp->GetPixel(12, 7), clRed);
  // Left-right and top-bottom mirror images.
  for (int y = 2; y < 12; ++y)
    for (int x = 2; x < 22; ++x)
      EXPECT_EQ(bmp->GetPixel(x, y), bmp->GetPixel(23 - x, y)) << x << "," << y;
  for (int y = 2; y < 12; ++y)
    for (int x = 2; x < 22; ++x)
      EXPECT_EQ(bmp->GetPixel(x, y), bmp->GetPixel(x, 13 - y)) << x << "," << y;
}

// The shape fills the bitmap, so its last column is 19 and its last row 11. Two opposite corners
// must stay white, while the middle of every side carries the pen.
TEST(RasterConventions, RoundRectCornersAreCut) {
  auto bmp = WhiteBitmap(20, 12);
  TCanvas& c = bmp->Canvas();
  c.Brush().SetColor(clRed);
  c.RoundRect(0, 0, 20, 12, 8, 8);
  EXPECT_EQ(bmp->GetPixel(0, 0), clWhite);
  EXPECT_EQ(bmp->GetPixel(19, 11), clWhite);
  EXPECT_EQ(bmp->GetPixel(10, 0), clBlack);
  EXPECT_EQ(bmp->GetPixel(0, 6), clBlack);
  EXPECT_EQ(bmp->GetPixel(19, 6), clBlack);
  EXPECT_EQ(bmp->GetPixel(10, 11), clBlack);
  EXPECT_EQ(bmp->GetPixel(10, 6), clRed);
}

TEST(RasterConventions, OpaqueTextPaintsTheCellBehindTheGlyphs) {
  // Test font: 10 pixels per character, ascent 8, descent 2; its glyphs are boxes from 6
  // pixels above the baseline down to it, one pixel narrower than the advance.
  auto bmp = WhiteBitmap(24, 12);
  TCanvas& c = bmp->Canvas();
  // A solid brush makes TextOut opaque, with the brush colour as the background of the cell.
  c.Brush().SetColor(clYellow);
  c.Font().SetColor(clBlack);
  // Baseline is 1 + 8 = 9, so the glyph boxes fill rows 3 to 8. The cell covers rows 1 to 10 and
  // columns 1 to 20, and the pen position ends at 1 + 2 * 10 = 21.
  c.TextOut(1, 1, U"ab");
  // clang-format off
  EXPECT_EQ(
      Ascii(*bmp, Rect(0, 0, 24, 12)),
      Rows({"........................",
            ".yyyyyyyyyyyyyyyyyyyy...",
            ".yyyyyyyyyyyyyyyyyyyy...",
            ".#########y#########y...",
            ".#########y#########y...",
            ".#########y#########y...",
            ".#########y#########y...",
            ".#########y#########y...",
            ".#########y#########y...",
            ".yyyyyyyyyyyyyyyyyyyy...",
            ".yyyyyyyyyyyyyyyyyyyy...",
            "........................"}));
  // clang-format on
  EXPECT_EQ(c.PenPos(), Point(21, 1));
}

TEST(RasterConventions, TransparentTextLeavesTheBackground) {
  auto bmp = WhiteBitmap(24, 12);
  TCanvas& c = bmp->Canvas();
  c.Brush().SetColor(clYellow);
  c.Font().SetColor(clRed);
  // Taken after brush and font are set; the direct call below draws with the canvas font, as the
  // red glyph shows.
  HDC dc = c.Handle();
  // Overrides the opaque background that the solid yellow brush would bring, so no yellow may
  // appear around the glyph.
  SetBkMode(dc, TRANSPARENT);
  ExtTextOut(dc, 1, 1, 0, nullptr, U"a", 1, nullptr);
  // clang-format off
  EXPECT_EQ(Ascii(*bmp, Rect(0, 0, 12, 4)),
            Rows({"............",
                  "............",
                  "............",
                  ".rrrrrrrrr.."}));
  // clang-format on
}

}  // namespace
}  // namespace kiv
