// Text measuring and layout with the test font model: exact pixel numbers.
// Test font: every character 10 pixels, i 4, W 14, space 5; ascent 8, descent 2 (tmHeight 10),
// internal leading 1, external leading 3.

#include <gtest/gtest.h>

#include <vector>

#include "GraphicsTestSupport.h"
#include "engine/graphics/Document.h"
#include "engine/graphics/Gdi.h"

namespace kiv {
namespace {

using test::TestFonts;

// Uses the font model described above, on which every number in these tests depends.
TDocumentOptions TestOptions() {
  TDocumentOptions o;
  o.fonts = TestFonts();
  return o;
}

// Returns copies of the current page's operations of one kind, in drawing order. They stay valid
// when further drawing extends the page.
std::vector<TRecordedOp> Ops(const TRecordingDocument& doc, const char* kind) {
  std::vector<TRecordedOp> out;
  for (const auto& op : doc.CurrentPage().ops)
    if (op.op == kind) out.push_back(op);
  return out;
}

// Each test gets a new document with one open page that is never ended, so CurrentPage() holds all
// it has drawn. Device context settings do not pass from test to test, only between the cases of a
// loop.
class TextLayout : public ::testing::Test {
 protected:
  TextLayout() : doc_(TestOptions()), canvas_(doc_.BeginPage(200, 100, 96, 96)) {}
  HDC dc() { return canvas_.Handle(); }
  // Must stay declared before canvas_: members are initialised in this order, and canvas_ refers
  // to the canvas of the page that doc_ opens.
  TRecordingDocument doc_;
  TCanvas& canvas_;
};

// The height is ascent plus descent, 8 + 2; external leading is not part of it. The width of "aiW
// b" is 10 + 4 + 14 + 5 + 10 = 43.
TEST_F(TextLayout, TextMetricsOfTheTestFont) {
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 10);
  EXPECT_EQ(tm.tmAscent, 8);
  EXPECT_EQ(tm.tmDescent, 2);
  EXPECT_EQ(tm.tmInternalLeading, 1);
  EXPECT_EQ(tm.tmExternalLeading, 3);
  EXPECT_EQ(tm.tmAveCharWidth, 10);
  EXPECT_EQ(tm.tmMaxCharWidth, 14);
  EXPECT_EQ(tm.tmBreakChar, U' ');
  EXPECT_EQ(canvas_.TextWidth(U"aiW b"), 43);
  EXPECT_EQ(canvas_.TextHeight(U"x"), 10);
}

struct TFitCase {
  const char* name;
  int max_extent;
  int fit;
};

// The fit is the number of leading characters whose running width does not exceed the limit: 27
// takes two, as the third ends at 28. The limit affects only that count; extents and size still
// cover all five characters.
TEST_F(TextLayout, GetTextExtentExPointFitsAndCumulates) {
  const String text = U"aiW b";  // 10 4 14 5 10
  const TFitCase cases[] = {
      {"none", 0, 0},          {"underFirst", 9, 0},
      {"exactlyFirst", 10, 1}, {"betweenSecondAndThird", 27, 2},
      {"exactlyThird", 28, 3}, {"oneShort", 42, 4},
      {"all", 43, 5},          {"more", 1000, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value no case expects, so a count that is never written fails even where 0 is
    // right.
    int fit = -1;
    int extents[5] = {};
    TSize size;
    ASSERT_TRUE(GetTextExtentExPoint(dc(), text.data(), 5, c.max_extent, &fit, extents, &size));
    EXPECT_EQ(fit, c.fit);
    EXPECT_EQ(std::vector<int>(extents, extents + 5), (std::vector<int>{10, 14, 28, 33, 43}));
    EXPECT_EQ(size, (TSize{43, 10}));
  }
}

// Spacing settings and the running widths they must give, one per character of the text.
struct TSpacingCase {
  const char* name;
  int char_extra;
  int break_extra, break_count;
  const char* text;
  std::vector<int> extents;
};

// The extra is added after every character, the last included: "aiW" with 2 gives 12, 18, 34.
// Break space is divided by the count given, not by the spaces present: 9 over 4 is 2 each and 1
// left over, so the only space in "a b" grows by 3.
TEST_F(TextLayout, CharacterExtraAndJustification) {
  const TSpacingCase cases[] = {
      {"plain", 0, 0, 0, "a b c d", {10, 15, 25, 30, 40, 45, 55}},
      {"extra2", 2, 0, 0, "aiW", {12, 18, 34}},
      // 7 pixels over 3 breaks: 2 each and the first one more.
      {"justify7over3", 0, 7, 3, "a b c d", {10, 18, 28, 35, 45, 52, 62}},
      {"justify6over3", 0, 6, 3, "a b c d", {10, 17, 27, 34, 44, 51, 61}},
      {"justifyFewerBreaksThanCounted", 0, 9, 4, "a b", {10, 18, 28}},
      {"extraAndJustify", 1, 2, 1, "a b", {11, 19, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are written for every case, zeros too, because the same device context keeps
    // them from one case to the next.
    SetTextCharacterExtra(dc(), c.char_extra);
    SetTextJustification(dc(), c.break_extra, c.break_count);
    const String text = FromUtf8(c.text);
    std::vector<int> extents(text.size());
    TSize size;
    // With no fit pointer the limit of 0 has no effect, and all extents are still filled in.
    GetTextExtentExPoint(dc(), text.data(), static_cast<int>(text.size()), 0, nullptr,
                         extents.data(), &size);
    EXPECT_EQ(extents, c.extents);
    EXPECT_EQ(size.cx, c.extents.back());
  }
  SetTextCharacterExtra(dc(), 0);
  SetTextJustification(dc(), 0, 0);
  EXPECT_EQ(canvas_.TextWidth(U"a b"), 25);
}

// The tests above only measure; this one checks that drawing applies the same spacing to the
// pixels.
TEST(TextJustification, SpreadsTheGlyphsOfTheNextOutput) {
  auto bmp = test::WhiteBitmap(60, 12);
  TCanvas& c = bmp->Canvas();
  c.Brush().SetStyle(bsClear);
  HDC dc = c.Handle();
  SetTextJustification(dc, 10, 1);
  ExtTextOut(dc, 0, 0, 0, nullptr, U"a b", 3, nullptr);
  // 'b' starts after a (10) and the space (5 + 10); glyph boxes end at the baseline (row 7).
  EXPECT_EQ(bmp->GetPixel(24, 7), clWhite);
  EXPECT_EQ(bmp->GetPixel(25, 7), clBlack);
}

struct TAlignCase {
  const char* name;
  uint32_t align;
  int x, y;  // expected top-left of "ab" drawn at (100, 50)
};

// The run is 20 wide and 10 high with an ascent of 8. Right alignment thus gives 100 - 20 = 80,
// centre 90, baseline 50 - 8 = 42 and bottom 50 - 10 = 40.
TEST_F(TextLayout, SetTextAlignMovesTheRun) {
  const TAlignCase cases[] = {
      {"leftTop", TA_LEFT | TA_TOP, 100, 50},
      {"right", TA_RIGHT, 80, 50},
      {"center", TA_CENTER, 90, 50},
      {"baseline", TA_BASELINE, 100, 42},
      {"bottom", TA_BOTTOM, 100, 40},
      {"rightBottom", TA_RIGHT | TA_BOTTOM, 80, 40},
      {"centerBaseline", TA_CENTER | TA_BASELINE, 90, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetTextAlign(dc(), c.align);
    ExtTextOut(dc(), 100, 50, 0, nullptr, U"ab", 2, nullptr);
    // The page collects the text of every case, so the one just drawn is the last.
    const auto texts = Ops(doc_, "text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().x, c.x);
    EXPECT_EQ(texts.back().y, c.y);
  }
}

// With TA_UPDATECP the coordinates passed in are ignored, hence the 999s. The position moves by
// each run's width, from 10 to 30 to 40, and y stays 20.
TEST_F(TextLayout, UpdateCpDrawsAtAndAdvancesTheCurrentPosition) {
  SetTextAlign(dc(), TA_UPDATECP);
  MoveToEx(dc(), 10, 20, nullptr);
  ExtTextOut(dc(), 999, 999, 0, nullptr, U"ab", 2, nullptr);
  ExtTextOut(dc(), 999, 999, 0, nullptr, U"c", 1, nullptr);
  const auto texts = Ops(doc_, "text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].x, 10);
  EXPECT_EQ(texts[0].y, 20);
  EXPECT_EQ(texts[1].x, 30);
  TPoint cp;
  GetCurrentPositionEx(dc(), &cp);
  EXPECT_EQ(cp, Point(40, 20));
}

TEST_F(TextLayout, ExtTextOutRecordsTheGivenAdvances) {
  SetBkMode(dc(), TRANSPARENT);
  // Differ from the font's own 10, 4 and 14, so measured widths could not pass for the given ones.
  const int dx[] = {12, 3, 20};
  ExtTextOut(dc(), 5, 6, 0, nullptr, U"aiW", 3, dx);
  const auto texts = Ops(doc_, "text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].has_advances);
  EXPECT_EQ(texts[0].advances, (std::vector<int>{12, 3, 20}));
  EXPECT_EQ(RecordedOpToJson(texts[0]),
            "{\"op\": \"text\", \"x\": 5, \"y\": 6, \"text\": \"aiW\", \"font\": \"Tahoma\", "
            "\"size\": 8, \"style\": \"\", \"color\": \"#000000\", \"advances\": [12, 3, 20]}");
}

TEST_F(TextLayout, OpaqueModeAndEtoOpaqueFillTheBackground) {
  canvas_.Brush().SetColor(clYellow);
  canvas_.TextOut(10, 10, U"ab");  // solid brush: opaque, the cell is filled
  TRect r = Rect(0, 50, 40, 70);
  // ETO_OPAQUE fills the given rectangle instead of the text cell, so this call adds exactly one
  // fill. ETO_CLIPPED brackets the output with a clip push and pop on the same rectangle.
  ExtTextOut(dc(), 2, 52, ETO_OPAQUE | ETO_CLIPPED, &r, U"W", 1, nullptr);
  const auto fills = Ops(doc_, "fill_rect");
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].rect, Rect(10, 10, 30, 20));
  EXPECT_EQ(fills[0].color, "#ffff00");
  EXPECT_EQ(fills[1].rect, r);
  const auto clips = Ops(doc_, "clip");
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].action, "push");
  EXPECT_EQ(clips[0].rect, r);
  EXPECT_EQ(clips[1].action, "pop");
}

}  // namespace
}  // namespace kiv
