// Device contexts: capabilities, screen, palettes, saved states, the canvas handle.

#include "engine/graphics/Gdi.h"

#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/Document.h"
#include "engine/graphics/Screen.h"

namespace kiv {
namespace {

// Only the listed indices are compared, so a case can name just the values it is about.
struct TCapsCase {
  const char* name;
  TDeviceCaps caps;
  std::vector<std::pair<int, int>> expected;  // index, value
};

// The millimetre sizes follow from pixels and resolution: 4961 * 25.4 / 600 = 210.02 is expected
// as 210, and 7016 gives 297. At 254 dpi a pixel is a tenth of a millimetre, so 2100 pixels are
// 210 mm. In the anisotropic case each axis must use its own resolution: 600 / 600 and 300 / 300
// are both one inch, 25.4 mm, expected as 25.
TEST(Gdi, DeviceCapsOfPrintersAndScreens) {
  const TCapsCase cases[] = {
      {"a4At600",
       TDeviceCaps{600, 600, 4961, 7016, DT_RASPRINTER, 24},
       {{LOGPIXELSX, 600},
        {LOGPIXELSY, 600},
        {HORZRES, 4961},
        {VERTRES, 7016},
        {PHYSICALWIDTH, 4961},
        {PHYSICALHEIGHT, 7016},
        {PHYSICALOFFSETX, 0},
        {HORZSIZE, 210},
        {VERTSIZE, 297},
        {TECHNOLOGY, DT_RASPRINTER},
        {BITSPIXEL, 24},
        {NUMCOLORS, -1},
        {PLANES, 1},
        {SIZEPALETTE, 0}}},
      {"a4At254IsTenthsOfAMillimetre",
       TDeviceCaps{254, 254, 2100, 2970, DT_RASPRINTER, 24},
       {{LOGPIXELSX, 254}, {HORZSIZE, 210}, {VERTSIZE, 297}}},
      {"anisotropic",
       TDeviceCaps{600, 300, 600, 300, DT_RASPRINTER, 24},
       {{LOGPIXELSX, 600}, {LOGPIXELSY, 300}, {HORZSIZE, 25}, {VERTSIZE, 25}}},
      {"metafile", TDeviceCaps{96, 96, 100, 100, DT_METAFILE, 32}, {{TECHNOLOGY, DT_METAFILE}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HDC dc = CreateInfoDC(c.caps, test::TestFonts());
    for (const auto& [index, value] : c.expected)
      EXPECT_EQ(GetDeviceCaps(dc, index), value) << index;
    const int raster = GetDeviceCaps(dc, RASTERCAPS);
    EXPECT_TRUE(raster & RC_STRETCHDIB);
    EXPECT_TRUE(raster & RC_DIBTODEV);
    EXPECT_FALSE(raster & RC_PALETTE);  // true colour: palettes change nothing
    DeleteDC(dc);
  }
  // Without a device context the answer is 0, not a failure.
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);
}

// The scope object swaps the screen and fonts of the thread until its block ends, so 96 is checked
// before it, 120 inside it and 96 again after it.
TEST(Gdi, ScreenDcFollowsTheThreadsEnvironment) {
  HDC dc = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  ReleaseDC(0, dc);
  EXPECT_EQ(Screen().PixelsPerInch(), 96);
  {
    TGraphicsScope scope(TGraphicsEnvironment{TScreen(120), test::TestFonts()});
    EXPECT_EQ(Screen().PixelsPerInch(), 120);
    HDC scoped = GetDC(0);
    EXPECT_EQ(GetDeviceCaps(scoped, LOGPIXELSY), 120);
    TCanvas c(scoped);
    // Neither letter has a special advance in the test model, so each counts 10.
    EXPECT_EQ(c.TextWidth(U"ab"), 20);  // the scope's test font model
    ReleaseDC(0, scoped);
  }
  EXPECT_EQ(Screen().PixelsPerInch(), 96);
}

TEST(Gdi, TechnologyOfPagesAndBitmaps) {
  for (int tech : {DT_RASPRINTER, DT_RASDISPLAY, DT_METAFILE}) {
    TDocumentOptions o;
    o.fonts = test::TestFonts();
    o.technology = tech;
    TRecordingDocument doc(o);
    // The options set no resolution, yet a page of this size must report 600 dpi and hand the same
    // value to the canvas font.
    TCanvas& c = doc.BeginPage(4961, 7016);
    EXPECT_EQ(c.GetDeviceCaps(TECHNOLOGY), tech);
    EXPECT_EQ(c.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(c.Font().GetPixelsPerInch(), 600);
  }
  TBitmap b(3, 3);
  EXPECT_EQ(b.Canvas().GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(b.Canvas().GetDeviceCaps(LOGPIXELSX), 96);
  // A bitmap's horizontal resolution is its own width in pixels.
  EXPECT_EQ(b.Canvas().GetDeviceCaps(HORZRES), 3);
}

TEST(Gdi, PalettesAreAcceptedAndChangeNothing) {
  HDC dc = CreateInfoDC(TDeviceCaps{}, test::TestFonts());
  TLogPaletteEntry e[2] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
  HPALETTE mine = CreatePalette(e, 2);
  HPALETTE old = SelectPalette(dc, mine, true);
  EXPECT_EQ(old, DefaultPalette());
  EXPECT_EQ(RealizePalette(dc), 0u);
  // Putting the first palette back returns the one selected until now; it also frees that one from
  // the context before it is deleted below.
  EXPECT_EQ(SelectPalette(dc, old, true), mine);
  EXPECT_EQ(SelectPalette(dc, nullptr, true), nullptr);
  // A null buffer with a count of 0 asks for the number of entries.
  EXPECT_EQ(GetPaletteEntries(DefaultPalette(), 0, 0, nullptr), 20);
  EXPECT_TRUE(GdiFlush());
  EXPECT_TRUE(DeleteObject(mine));
  // The default palette is a shared stock object, so deleting it is refused.
  EXPECT_FALSE(DeleteObject(DefaultPalette()));
  DeleteDC(dc);
}

TEST(Gdi, StateSettersReturnThePreviousValue) {
  HDC dc = CreateInfoDC(TDeviceCaps{}, test::TestFonts());
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // An unknown mode returns 0 and leaves the old one in force, as the next line checks.
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(SetTextAlign(dc, TA_BASELINE), TA_LEFT | TA_TOP);
  EXPECT_EQ(SetTextCharacterExtra(dc, 3), 0);
  EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
  EXPECT_EQ(SetTextColor(dc, clRed), clBlack);
  EXPECT_EQ(SetBkColor(dc, clBtnFace), clWhite);
  // The context holds the resolved RGB value of a system colour, not the symbolic constant that
  // was set.
  EXPECT_EQ(GetBkColor(dc), ColorToRGB(clBtnFace));
  // Saved states nest; -1 is the latest.
  EXPECT_EQ(SaveDC(dc), 1);
  SetTextAlign(dc, TA_RIGHT);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextAlign(dc, TA_CENTER);
  // Level 1 was saved with TA_BASELINE and level 2 with TA_RIGHT. Restoring -1 takes level 2 off
  // and brings back TA_RIGHT; level 5 does not exist and fails; restoring 1 brings back
  // TA_BASELINE and empties the stack, so a further -1 fails.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextAlign(dc), TA_RIGHT);
  EXPECT_FALSE(RestoreDC(dc, 5));
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetTextAlign(dc), TA_BASELINE);
  EXPECT_FALSE(RestoreDC(dc, -1));
  // Clip boxes.
  TRect box;
  // Left and right are given in reverse, 10 and 5, and are put in order before the intersection.
  EXPECT_EQ(IntersectClipRect(dc, 10, 10, 5, 20), SIMPLEREGION);
  GetClipBox(dc, &box);
  EXPECT_EQ(box, Rect(5, 10, 10, 20));
  // This rectangle lies wholly outside the 5..10 by 10..20 clip, so nothing is left.
  EXPECT_EQ(IntersectClipRect(dc, 50, 50, 60, 60), NULLREGION);
  HRGN rgn = CreateRectRgn(0, 0, 8, 8);
  // Selecting a region replaces the clip instead of intersecting with it; otherwise the empty clip
  // above would stay empty.
  EXPECT_EQ(SelectClipRgn(dc, rgn), SIMPLEREGION);
  GetClipBox(dc, &box);
  EXPECT_EQ(box, Rect(0, 0, 8, 8));
  DeleteObject(rgn);
  DeleteDC(dc);
  EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);
  EXPECT_FALSE(GetTextMetrics(nullptr, nullptr));
}

TEST(Gdi, ACanvasWithoutHandleRefusesToDraw) {
  TCanvas c;
  EXPECT_FALSE(c.HandleAllocated());
  // Caught by hand because the message is checked as well as the throw.
  try {
    c.LineTo(1, 1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Canvas does not allow drawing");
  }
}

TEST(Gdi, HandleSelectsTheCanvasObjects) {
  HDC dc = CreateInfoDC(TDeviceCaps{}, test::TestFonts());
  TCanvas c(dc);
  c.Font().SetColor(clRed);
  c.Brush().SetStyle(bsClear);
  // Asking for the handle applies the pending font and brush to the context, so the raw calls
  // below see the red text and the clear brush's transparent mode.
  HDC h = c.Handle();
  EXPECT_EQ(h, dc);
  EXPECT_EQ(GetTextColor(h), clRed);
  EXPECT_EQ(GetBkMode(h), TRANSPARENT);
  SetBkMode(h, OPAQUE);  // sticks until the brush changes
  c.TextOut(0, 0, U"a");
  EXPECT_EQ(GetBkMode(h), OPAQUE);
  // Setting a colour makes the clear brush solid and marks it changed, so the next TextOut writes
  // the brush's state to the context again.
  c.Brush().SetColor(clBlue);  // solid again
  c.TextOut(0, 0, U"a");
  EXPECT_EQ(GetBkColor(h), clBlue);
  EXPECT_EQ(GetBkMode(h), OPAQUE);
  // The canvas lives until the end of the test, so it lets go of the context before that is
  // deleted.
  c.SetHandle(nullptr);
  DeleteDC(dc);
}

}  // namespace
}  // namespace kiv
