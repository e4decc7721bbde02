// DrawTextEx and the justification extra, with exact pixels on the test font model.
// Test font: every character 10 pixels, i 4, W 14, space 5; ascent 8, descent 2 (tmHeight 10),
// external leading 3, average width 10. Pages are recorded, so every drawn line is one "text"
// op and every accelerator underline one "fill_rect" op.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "engine/graphics/Document.h"
#include "engine/graphics/Gdi.h"

namespace kiv {
namespace {

// Checks where DrawTextEx puts lines, underlines, tabs and justified spaces; the expected numbers
// follow from the fixed widths of the test font. The fixture records a page: a test notes how many
// operations it holds, draws, and compares what was added since with a table of cases. Measuring
// uses the same function with DT_CALCRECT and must add nothing. Modes, colours and spacing stay on
// the device context from one case to the next, so a test has to set them for each case or put
// them back. One raster test draws with a real typeface instead.
std::string Str(const TRect& r) {
  return "[" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " +
         std::to_string(r.Right) + ", " + std::to_string(r.Bottom) + "]";
}

TDocumentOptions TestOptions() {
  TDocumentOptions o;
  o.fonts = test::TestFonts();
  return o;
}

// Margins and tab length for one case. Make returns a fresh structure each time, because
// DrawTextEx also writes uiLengthDrawn into it. A tab length of zero stands for the default of 8
// average widths, here 80 pixels.
struct TParams {
  int left_margin = 0;
  int right_margin = 0;
  int tab_length = 0;
  DRAWTEXTPARAMS Make() const {
    DRAWTEXTPARAMS p;
    p.iLeftMargin = left_margin;
    p.iRightMargin = right_margin;
    p.iTabLength = tab_length;
    return p;
  }
};

// One expected text operation: the left end and top of a line, and its text once prefix marks and
// dropped spaces are gone.
struct TRun {
  int x, y;
  const char* text;
};

class DrawTextFormat : public ::testing::Test {
 protected:
  // Opens a 200 x 100 page that stays open for the whole test. Members are built in declaration
  // order, so doc_ must stand before canvas_, which refers to its page.
  DrawTextFormat() : doc_(TestOptions()), canvas_(doc_.BeginPage(200, 100, 96, 96)) {
    // An opaque background would record fill_rect operations of its own, and the prefix test
    // counts those as underlines.
    SetBkMode(dc(), TRANSPARENT);
  }
  HDC dc() { return canvas_.Handle(); }
  size_t Mark() const { return doc_.CurrentPage().ops.size(); }
  /// The ops recorded since a mark, optionally only those of one kind.
  std::vector<TRecordedOp> OpsSince(size_t mark, const char* kind = nullptr) const {
    std::vector<TRecordedOp> out;
    const auto& ops = doc_.CurrentPage().ops;
    for (size_t i = mark; i < ops.size(); ++i)
      if (kind == nullptr || ops[i].op == kind) out.push_back(ops[i]);
    return out;
  }
  void ExpectRuns(size_t mark, const std::vector<TRun>& runs) const {
    const auto texts = OpsSince(mark, "text");
    // The sizes are asserted first because the loop indexes texts by the runs. A failed assertion
    // leaves this function only, so the calling test goes on with its next case.
    ASSERT_EQ(texts.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(texts[i].x, runs[i].x);
      EXPECT_EQ(texts[i].y, runs[i].y);
      EXPECT_EQ(ToUtf8(texts[i].text), runs[i].text);
    }
  }
  TRecordingDocument doc_;
  TCanvas& canvas_;
};

// ---- Measuring (DT_CALCRECT) ------------------------------------------------------------------

struct TCalcCase {
  const char* name;
  const char* text;
  uint32_t flags;
  TRect rect;
  TRect expected;
  // The value DrawTextEx returns, counted from the top of the rectangle: 10 for a result that runs
  // from 5 to 15.
  int height;
  TParams params = {};
};

TEST_F(DrawTextFormat, CalcRectSizesTheText) {
  // Without word breaking the right edge moves to the widest line, even if that narrows the
  // rectangle. With it the given width stays, unless a whole word is wider: eight characters in 35
  // pixels widen it to 80, while DT_EDITCONTROL cuts them into 3, 3 and 2. A tab that begins on a
  // stop goes to the next one: eight characters end at 80, the tab at 160, b at 170. Margins count
  // in the result: 10 + 5 + 80 + 5 = 100 in marginsAroundALongWord.
  const TCalcCase cases[] = {
      // Word breaking: "aaa bb" is 55 pixels, "aaa bb cccc" 100.
      {"wordBreak", "aaa bb cccc", DT_WORDBREAK, Rect(0, 0, 60, 0), Rect(0, 0, 60, 20), 20},
      {"wordBreakThreeLinesKeepsTheWidth", "aaa bb cccc", DT_WORDBREAK, Rect(0, 0, 45, 0),
       Rect(0, 0, 45, 30), 30},
      {"wordBreakExactFit", "aa bb", DT_WORDBREAK, Rect(0, 0, 45, 0), Rect(0, 0, 45, 10), 10},
      {"wordBreakOnePixelShort", "aa bb", DT_WORDBREAK, Rect(0, 0, 44, 0), Rect(0, 0, 44, 20), 20},
      {"longWordStaysWholeAndWidens", "abcdefgh", DT_WORDBREAK, Rect(0, 0, 35, 0),
       Rect(0, 0, 80, 10), 10},
      {"longWordGetsItsOwnLine", "ab abcdefgh cd", DT_WORDBREAK, Rect(0, 0, 35, 0),
       Rect(0, 0, 80, 30), 30},
      {"editControlCutsLongWords", "abcdefgh", DT_WORDBREAK | DT_EDITCONTROL, Rect(0, 0, 35, 0),
       Rect(0, 0, 35, 30), 30},
      {"editControlZeroWidthOneCharacterPerLine", "ab", DT_WORDBREAK | DT_EDITCONTROL,
       Rect(0, 0, 0, 0), Rect(0, 0, 10, 20), 20},
      {"editControlNegativeWidthStillProgresses", "abc", DT_WORDBREAK | DT_EDITCONTROL,
       Rect(0, 0, -20, 0), Rect(0, 0, 10, 30), 30},
      {"noWordBreakOverflows", "aaa bb cccc", 0, Rect(0, 0, 45, 0), Rect(0, 0, 100, 10), 10},
      // Single line.
      {"singleLine", "ab cd", DT_SINGLELINE, Rect(5, 5, 5, 5), Rect(5, 5, 50, 15), 10},
      {"singleLineIgnoresWordBreak", "ab cd", DT_SINGLELINE | DT_WORDBREAK, Rect(0, 0, 10, 0),
       Rect(0, 0, 45, 10), 10},
      {"singleLineBreaksAreCharacters", "a\r\nb", DT_SINGLELINE, Rect(0, 0, 0, 0),
       Rect(0, 0, 40, 10), 10},
      {"singleLineVCenterIsOneLineHigh", "ab", DT_SINGLELINE | DT_VCENTER, Rect(0, 0, 0, 50),
       Rect(0, 0, 20, 10), 10},
      // Line breaks: CR LF is one break, LF CR and CR CR are two.
      {"lineBreaks", "ab\r\ncd\nef\n\rg", 0, Rect(0, 0, 0, 0), Rect(0, 0, 20, 50), 50},
      {"crCrIsTwoBreaks", "a\r\rb", 0, Rect(0, 0, 0, 0), Rect(0, 0, 10, 30), 30},
      {"trailingBreakAddsNoLine", "abc\n", 0, Rect(0, 0, 0, 0), Rect(0, 0, 30, 10), 10},
      {"twoTrailingBreaksAddOne", "abc\r\n\r\n", 0, Rect(0, 0, 0, 0), Rect(0, 0, 30, 20), 20},
      {"onlyABreak", "\n", 0, Rect(3, 4, 50, 60), Rect(3, 4, 3, 14), 10},
      {"widestLineWins", "a\nabc\nab", 0, Rect(0, 0, 0, 0), Rect(0, 0, 30, 30), 30},
      {"emptyText", "", 0, Rect(3, 4, 50, 60), Rect(3, 4, 3, 4), 0},
      {"emptySingleLine", "", DT_SINGLELINE, Rect(3, 4, 50, 60), Rect(3, 4, 3, 14), 10},
      {"externalLeading", "a\nb", DT_EXTERNALLEADING, Rect(0, 0, 0, 0), Rect(0, 0, 10, 26), 26},
      // Tabs: stops every 8 average widths (80 pixels) unless iTabLength says otherwise.
      {"tab", "a\tb", DT_EXPANDTABS, Rect(0, 0, 0, 0), Rect(0, 0, 90, 10), 10},
      {"tabAtAStopGoesToTheNext", "abcdefgh\tb", DT_EXPANDTABS, Rect(0, 0, 0, 0),
       Rect(0, 0, 170, 10), 10},
      {"tabLength3", "a\tb\tc", DT_EXPANDTABS, Rect(0, 0, 0, 0), Rect(0, 0, 70, 10), 10, {0, 0, 3}},
      {"tabWithoutExpandTabsIsACharacter", "a\tb", 0, Rect(0, 0, 0, 0), Rect(0, 0, 30, 10), 10},
      {"tabsCountForWordBreak", "ab\tcd ef", DT_EXPANDTABS | DT_WORDBREAK, Rect(0, 0, 100, 0),
       Rect(0, 0, 100, 20), 20},
      // Prefixes.
      {"prefixIsNotMeasured", "&File", 0, Rect(0, 0, 0, 0), Rect(0, 0, 34, 10), 10},
      {"doublePrefixIsOneAmpersand", "a&&b", 0, Rect(0, 0, 0, 0), Rect(0, 0, 30, 10), 10},
      {"trailingPrefixIsDropped", "ab&", 0, Rect(0, 0, 0, 0), Rect(0, 0, 20, 10), 10},
      {"noPrefixMeasuresTheAmpersand", "&File", DT_NOPREFIX, Rect(0, 0, 0, 0), Rect(0, 0, 44, 10),
       10},
      // Margins narrow the layout and add to the measured width.
      {"margins", "ab\r\ncd", 0, Rect(0, 0, 0, 0), Rect(0, 0, 27, 20), 20, {3, 4}},
      {"marginsNarrowTheWrapWidth",
       "aaa bb",
       DT_WORDBREAK,
       Rect(0, 0, 50, 0),
       Rect(0, 0, 50, 20),
       20,
       {5, 5}},
      {"marginsAroundALongWord",
       "abcdefgh",
       DT_WORDBREAK,
       Rect(10, 0, 60, 0),
       Rect(10, 0, 100, 10),
       10,
       {5, 5}},
  };
  // One mark before the loop covers the whole table, since no measuring case may record anything.
  const size_t mark = Mark();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRect r = c.rect;
    DRAWTEXTPARAMS p = c.params.Make();
    const String text = FromUtf8(c.text);
    const int h = DrawTextEx(dc(), text, &r, c.flags | DT_CALCRECT, &p);
    EXPECT_EQ(Str(r), Str(c.expected));
    EXPECT_EQ(h, c.height);
    // Measuring goes through the full text, so prefix marks and line breaks count here although
    // they add no width.
    EXPECT_EQ(p.uiLengthDrawn, text.size());
  }
  EXPECT_TRUE(OpsSince(mark).empty()) << "DT_CALCRECT draws nothing";
}

TEST_F(DrawTextFormat, CalcRectMatchesTheDrawnLines) {
  // The measured rectangle is where drawing puts the lines, also with extras and tabs.
  SetTextCharacterExtra(dc(), 2);
  const String text = U"a\tb aaaa bbbbbb";
  TRect calc = Rect(0, 0, 150, 0);
  const int calc_height =
      DrawTextEx(dc(), text, &calc, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS, nullptr);
  // Taken after the measuring call, so that the runs below come from the drawing call alone.
  const size_t mark = Mark();
  TRect box = Rect(0, 0, 150, 100);
  const int drawn_height = DrawTextEx(dc(), text, &box, DT_WORDBREAK | DT_EXPANDTABS, nullptr);
  EXPECT_EQ(calc_height, drawn_height);
  EXPECT_EQ(Str(calc), Str(Rect(0, 0, 150, 20)));
  // Line 1 "a\tb aaaa": a to 12, the tab to 80, b 92, space 99, aaaa 147; the space after it
  // passes 150.
  ExpectRuns(mark, {{0, 0, "a\tb aaaa"}, {0, 10, "bbbbbb"}});
  // The extra makes a 12 wide; the tab still ends at 80 and b at 92, so right alignment starts the
  // run at 200 - 92 = 108.
  TRect right = Rect(0, 0, 200, 100);
  const size_t mark2 = Mark();
  DrawTextEx(dc(), U"a\tb", &right, DT_RIGHT | DT_EXPANDTABS, nullptr);
  ExpectRuns(mark2, {{108, 0, "a\tb"}});
  SetTextCharacterExtra(dc(), 0);
}

// ---- Drawing ----------------------------------------------------------------------------------

struct TDrawCase {
  const char* name;
  const char* text;
  uint32_t flags;
  TRect box;
  std::vector<TRun> runs;
  // The returned height, from the top of the box to the bottom of the last drawn line, leading
  // included: 25 for a centred line at 15, and 0 when nothing is drawn.
  int height;
  TParams params = {};
};

TEST_F(DrawTextFormat, PlacesTheLines) {
  const TRect box = Rect(0, 0, 100, 40);
  // Centring truncates: (10 + 61 - 20) / 2 gives 25. With clipping, a line is drawn if its top
  // lies above the bottom of the box, so 25 pixels take a third line at 20; DT_EDITCONTROL wants
  // the whole line inside and stops after two. Leading is left out of that check: a line from 13
  // to 23 fits in 23, though the returned height is 26. An empty line moves the next one down but
  // records no text. Spaces dropped at a break do not affect alignment: "aa" starts at 30 - 20 =
  // 10.
  const TDrawCase cases[] = {
      // Horizontal alignment: (left + right - width) / 2 for centring, truncated.
      {"left", "ab", DT_NOCLIP, box, {{0, 0, "ab"}}, 10},
      {"right", "ab", DT_NOCLIP | DT_RIGHT, box, {{80, 0, "ab"}}, 10},
      {"center", "ab", DT_NOCLIP | DT_CENTER, box, {{40, 0, "ab"}}, 10},
      {"centerTruncates", "abc", DT_CENTER, Rect(0, 0, 101, 40), {{35, 0, "abc"}}, 10},
      {"centerOffset", "ab", DT_CENTER, Rect(10, 5, 61, 40), {{25, 5, "ab"}}, 10},
      {"centerWiderThanTheBox",
       "abcdefgh",
       DT_NOCLIP | DT_CENTER,
       Rect(0, 0, 40, 40),
       {{-20, 0, "abcdefgh"}},
       10},
      // Vertical alignment, single line only; the height runs from the top to the text's bottom.
      {"vcenter", "ab", DT_SINGLELINE | DT_VCENTER, box, {{0, 15, "ab"}}, 25},
      {"vcenterTruncates",
       "ab",
       DT_SINGLELINE | DT_VCENTER,
       Rect(0, 0, 100, 41),
       {{0, 15, "ab"}},
       25},
      {"bottom", "ab", DT_SINGLELINE | DT_BOTTOM, box, {{0, 30, "ab"}}, 40},
      {"vcenterNeedsSingleLine", "ab", DT_VCENTER, box, {{0, 0, "ab"}}, 10},
      {"bottomNeedsSingleLine", "ab", DT_BOTTOM, box, {{0, 0, "ab"}}, 10},
      // Word breaking.
      {"wrappedRight",
       "aaaaaaa bbbbbbb",
       DT_WORDBREAK | DT_RIGHT,
       box,
       {{30, 0, "aaaaaaa"}, {30, 10, "bbbbbbb"}},
       20},
      {"wrappedCentre",
       "aaa bb cccc",
       DT_WORDBREAK | DT_CENTER,
       Rect(0, 0, 60, 40),
       {{2, 0, "aaa bb"}, {10, 10, "cccc"}},
       20},
      {"theSpaceRunAtABreakIsDropped",
       "aa    bb",
       DT_WORDBREAK | DT_RIGHT,
       Rect(0, 0, 30, 40),
       {{10, 0, "aa"}, {10, 10, "bb"}},
       20},
      {"leadingSpacesOfAParagraphStay", "  ab cd", DT_WORDBREAK, box, {{0, 0, "  ab cd"}}, 10},
      {"leadingSpacesBeforeABreak",
       "  ab cd",
       DT_WORDBREAK,
       Rect(0, 0, 40, 40),
       {{0, 0, "  ab"}, {0, 10, "cd"}},
       20},
      {"longWordStaysWhole",
       "abcdefgh",
       DT_WORDBREAK,
       Rect(0, 0, 35, 40),
       {{0, 0, "abcdefgh"}},
       10},
      {"longWordCutWithEditControl",
       "abcdefgh",
       DT_WORDBREAK | DT_EDITCONTROL,
       Rect(0, 0, 35, 40),
       {{0, 0, "abc"}, {0, 10, "def"}, {0, 20, "gh"}},
       30},
      {"breaksInsideWrappedText",
       "aa bb\r\ncc",
       DT_WORDBREAK,
       Rect(0, 0, 30, 40),
       {{0, 0, "aa"}, {0, 10, "bb"}, {0, 20, "cc"}},
       30},
      {"emptyLineBetween", "a\n\nb", 0, box, {{0, 0, "a"}, {0, 20, "b"}}, 30},
      {"externalLeading", "a\nb", DT_EXTERNALLEADING, box, {{0, 0, "a"}, {0, 13, "b"}}, 26},
      // The bottom of the rectangle.
      {"clippedDrawingStopsAtTheBottom",
       "a\nb\nc\nd\ne\nf",
       0,
       box,
       {{0, 0, "a"}, {0, 10, "b"}, {0, 20, "c"}, {0, 30, "d"}},
       40},
      {"clippedDrawingKeepsAPartialLine",
       "a\nb\nc\nd",
       0,
       Rect(0, 0, 100, 25),
       {{0, 0, "a"}, {0, 10, "b"}, {0, 20, "c"}},
       30},
      {"noClipDrawsEveryLine",
       "a\nb\nc\nd\ne\nf",
       DT_NOCLIP,
       box,
       {{0, 0, "a"}, {0, 10, "b"}, {0, 20, "c"}, {0, 30, "d"}, {0, 40, "e"}, {0, 50, "f"}},
       60},
      {"editControlKeepsTheLastWholeLine",
       "a\nb\nc\nd\ne\nf",
       DT_EDITCONTROL,
       box,
       {{0, 0, "a"}, {0, 10, "b"}, {0, 20, "c"}, {0, 30, "d"}},
       40},
      {"editControlDropsAPartialLine",
       "a\nb\nc\nd",
       DT_EDITCONTROL,
       Rect(0, 0, 100, 25),
       {{0, 0, "a"}, {0, 10, "b"}},
       20},
      {"editControlDropsAPartialLineWithoutClipping",
       "a\nb\nc\nd",
       DT_EDITCONTROL | DT_NOCLIP,
       Rect(0, 0, 100, 25),
       {{0, 0, "a"}, {0, 10, "b"}},
       20},
      {"editControlLeadingDoesNotCount",
       "a\nb",
       DT_EDITCONTROL | DT_EXTERNALLEADING,
       Rect(0, 0, 100, 23),
       {{0, 0, "a"}, {0, 13, "b"}},
       26},
      {"editControlSingleLineTooLow",
       "ab",
       DT_SINGLELINE | DT_EDITCONTROL,
       Rect(0, 0, 100, 9),
       {},
       0},
      {"nothingBelowAnInvertedRectangle", "ab", 0, Rect(0, 40, 100, 0), {}, 0},
      // Prefixes, tabs, reading order.
      {"prefixRemoved", "a&&b&c", 0, box, {{0, 0, "a&bc"}}, 10},
      {"noPrefix", "a&&b", DT_NOPREFIX, box, {{0, 0, "a&&b"}}, 10},
      {"prefixOnlyDrawsNoText", "a&b", DT_PREFIXONLY, box, {}, 10},
      {"expandedTabIsOneRun", "a\tb", DT_EXPANDTABS, box, {{0, 0, "a\tb"}}, 10},
      {"rtlReadingKeepsTheOrder", "ab", DT_RTLREADING, box, {{0, 0, "ab"}}, 10},
      // Margins shift and narrow.
      {"leftMargin", "ab", 0, box, {{3, 0, "ab"}}, 10, {3, 0}},
      {"rightMargin", "ab", DT_RIGHT, box, {{76, 0, "ab"}}, 10, {0, 4}},
      {"centreBetweenMargins", "ab", DT_CENTER, box, {{30, 0, "ab"}}, 10, {10, 30}},
      {"marginsNarrowTheWrap",
       "aaa bbb",
       DT_WORDBREAK,
       Rect(0, 0, 80, 40),
       {{10, 0, "aaa"}, {10, 10, "bbb"}},
       20,
       {10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t mark = Mark();
    TRect r = c.box;
    DRAWTEXTPARAMS p = c.params.Make();
    const int h = DrawTextEx(dc(), FromUtf8(c.text), &r, c.flags, &p);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(Str(r), Str(c.box)) << "drawing leaves the rectangle alone";
    ExpectRuns(mark, c.runs);
  }
}

TEST_F(DrawTextFormat, ClipsToTheRectangleUnlessNoClip) {
  const TRect box = Rect(5, 6, 50, 30);
  struct TClipCase {
    const char* name;
    const char* text;
    uint32_t flags;
    // Operation kinds in recorded order; a clip entry has its action added, as in "clip push".
    std::vector<std::string> ops;
  };
  // The push and pop must surround everything drawn, underlines too. Empty or measured text
  // records not even an empty clip pair.
  const TClipCase cases[] = {
      {"clipped", "ab\ncd", 0, {"clip push", "text", "text", "clip pop"}},
      {"noClip", "ab\ncd", DT_NOCLIP, {"text", "text"}},
      {"underlineInsideTheClip", "&ab", 0, {"clip push", "text", "fill_rect", "clip pop"}},
      {"emptyTextRecordsNothing", "", DT_SINGLELINE, {}},
      {"calcRectRecordsNothing", "ab", DT_CALCRECT, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t mark = Mark();
    TRect r = box;
    DrawTextEx(dc(), FromUtf8(c.text), &r, c.flags, nullptr);
    std::vector<std::string> ops;
    for (const auto& op : OpsSince(mark)) {
      ops.push_back(op.op == "clip" ? "clip " + op.action : op.op);
      if (op.op == "clip" && op.action == "push") {
        EXPECT_EQ(Str(op.rect), Str(box));
      }
    }
    EXPECT_EQ(ops, c.ops);
  }
}

TEST_F(DrawTextFormat, IgnoresAndKeepsTheTextAlignment) {
  // Each of these flags would move the text if DrawTextEx obeyed them: right-aligned, placed by
  // the baseline, and starting from the current position instead of the given point.
  const uint32_t align = TA_RIGHT | TA_BASELINE | TA_UPDATECP;
  SetTextAlign(dc(), align);
  // Far from the rectangle, so that text placed from the current position would show up in the run
  // coordinates.
  MoveToEx(dc(), 150, 90, nullptr);
  const size_t mark = Mark();
  TRect r = Rect(10, 20, 100, 60);
  DrawTextEx(dc(), U"ab\ncd", &r, 0, nullptr);
  ExpectRuns(mark, {{10, 20, "ab"}, {10, 30, "cd"}});
  EXPECT_EQ(GetTextAlign(dc()), align);
  TPoint cp;
  GetCurrentPositionEx(dc(), &cp);
  // TA_UPDATECP would normally advance the position with each text output; DrawTextEx has to leave
  // it where it was.
  EXPECT_EQ(cp, Point(150, 90));
  SetTextAlign(dc(), TA_LEFT | TA_TOP);
}

TEST_F(DrawTextFormat, OpaqueBackgroundCoversTheWholeLine) {
  // Overrides the transparent mode of the fixture, so the fill_rect found here is the line's
  // background.
  SetBkMode(dc(), OPAQUE);
  SetBkColor(dc(), clYellow);
  const size_t mark = Mark();
  TRect r = Rect(0, 0, 200, 40);
  DrawTextEx(dc(), U"a\tb", &r, DT_EXPANDTABS | DT_NOCLIP, nullptr);
  const auto fills = OpsSince(mark, "fill_rect");
  // One fill must span a, the tab gap and b: 10 + 70 + 10 = 90 pixels. A separate fill for each
  // piece would give more than one operation.
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(Str(fills[0].rect), Str(Rect(0, 0, 90, 10)));
  EXPECT_EQ(fills[0].color, "#ffff00");
}

// ---- Prefix underlines ----------------------------------------------------------------------

struct TPrefixCase {
  const char* name;
  const char* text;
  uint32_t flags;
  std::vector<const char*> runs;
  std::vector<TRect> underlines;
  TRect box = Rect(0, 0, 100, 40);
};

// A mark takes no space, so underline positions come from the visible text: in "i&File" the i is 4
// wide and F is underlined from 4 to 14. Pairs are read from the left, so "&&&x" is one ampersand
// and then a marked x at 10. On the second line the underline row is 10 + 8 + 1 = 19.
TEST_F(DrawTextFormat, PrefixUnderlinesTheNextCharacter) {
  // The underline is the row below the baseline (top + tmAscent + 1), as wide as the character.
  const TPrefixCase cases[] = {
      {"underlined", "i&File", 0, {"iFile"}, {Rect(4, 9, 14, 10)}},
      {"twoMarks", "&a&b", 0, {"ab"}, {Rect(0, 9, 10, 10), Rect(10, 9, 20, 10)}},
      {"doubleMarkIsNotAPrefix", "&&x", 0, {"&x"}, {}},
      {"tripleMark", "&&&x", 0, {"&x"}, {Rect(10, 9, 20, 10)}},
      {"markOnASpace", "a& b", 0, {"a b"}, {Rect(10, 9, 15, 10)}},
      {"markBeforeABreakIsDropped", "a&\n&b", 0, {"a", "b"}, {Rect(0, 19, 10, 20)}},
      {"centred", "&ab", DT_CENTER, {"ab"}, {Rect(40, 9, 50, 10)}},
      {"wrappedSecondLine",
       "aa &bb",
       DT_WORDBREAK,
       {"aa", "bb"},
       {Rect(50, 19, 60, 20)},
       Rect(50, 0, 80, 40)},
      {"hidePrefix", "&File", DT_HIDEPREFIX, {"File"}, {}},
      {"prefixOnly", "i&File", DT_PREFIXONLY, {}, {Rect(4, 9, 14, 10)}},
      {"prefixOnlyHidden", "i&File", DT_PREFIXONLY | DT_HIDEPREFIX, {}, {}},
      {"noPrefix", "&File", DT_NOPREFIX, {"&File"}, {}},
  };
  SetTextColor(dc(), clRed);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t mark = Mark();
    TRect r = c.box;
    DrawTextEx(dc(), FromUtf8(c.text), &r, c.flags, nullptr);
    const auto texts = OpsSince(mark, "text");
    ASSERT_EQ(texts.size(), c.runs.size());
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(ToUtf8(texts[i].text), c.runs[i]);
    const auto fills = OpsSince(mark, "fill_rect");
    ASSERT_EQ(fills.size(), c.underlines.size());
    for (size_t i = 0; i < fills.size(); ++i) {
      EXPECT_EQ(Str(fills[i].rect), Str(c.underlines[i]));
      EXPECT_EQ(fills[i].color, "#ff0000") << "underlines take the text colour";
    }
  }
  SetTextColor(dc(), clBlack);
}

// ---- Tabs -----------------------------------------------------------------------------------

struct TTabCase {
  const char* name;
  const char* text;
  // In average character widths; zero and negative values both give 8.
  int tab_length;
  int char_extra;
  std::vector<int> advances;  // as handed to the text output; empty: none given
};

TEST_F(DrawTextFormat, ExpandedTabsAreAdvancesOfOneRun) {
  // An advance is the distance from one character's start to the next, so a tab gets whatever is
  // left up to its stop. Two tabs after a give 80 - 10 = 70 and 160 - 80 = 80. With a tab length
  // of 2 the stops are 20 apart: abc ends at 30 and the tab adds 10.
  const TTabCase cases[] = {
      {"afterACharacter", "a\tb", 0, 0, {10, 70, 10}},
      {"atTheStart", "\tb", 0, 0, {80, 10}},
      {"atAStop", "abcdefgh\tb", 0, 0, {10, 10, 10, 10, 10, 10, 10, 10, 80, 10}},
      {"twoTabs", "a\t\tb", 0, 0, {10, 70, 80, 10}},
      {"tabLength2", "abc\tb", 2, 0, {10, 10, 10, 10, 10}},
      {"negativeTabLengthMeans8", "a\tb", -3, 0, {10, 70, 10}},
      // The output adds the character extra to each given advance; the tab still ends on its
      // stop: a is 12 wide, so the tab covers 68 pixels, of which 66 are handed over.
      {"characterExtra", "a\tb", 0, 2, {10, 66, 10}},
      {"noTab", "ab", 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetTextCharacterExtra(dc(), c.char_extra);
    const size_t mark = Mark();
    TRect r = Rect(0, 0, 200, 40);
    DRAWTEXTPARAMS p;
    p.iTabLength = c.tab_length;
    DrawTextEx(dc(), FromUtf8(c.text), &r, DT_EXPANDTABS, &p);
    const auto texts = OpsSince(mark, "text");
    ASSERT_EQ(texts.size(), 1u);
    // Text without a tab must go out with no advance list, which leaves the spacing to the text
    // output itself.
    EXPECT_EQ(texts[0].has_advances, !c.advances.empty());
    EXPECT_EQ(texts[0].advances, c.advances);
  }
  SetTextCharacterExtra(dc(), 0);
}

TEST(DrawTextRaster, TabsDrawNoGlyphWithARealFace) {
  // Real faces have no glyph for a tab; drawing their missing-glyph box would show.
  auto bmp = test::WhiteBitmap(120, 30, DefaultFontModel());
  TCanvas& c = bmp->Canvas();
  // With a clear brush no text background is painted, so a mark on the white bitmap could come
  // only from a glyph.
  c.Brush().SetStyle(bsClear);
  c.Font().SetName(U"DejaVu Sans");
  c.Font().SetSize(14);
  TRect r = Rect(0, 0, 120, 30);
  c.DrawTextEx(U"\t\t", r, DT_EXPANDTABS, nullptr);
  // TextOut gets a raw tab with no expansion, a second path on which the missing-glyph box could
  // be drawn.
  c.TextOut(0, 0, U"\t");
  std::string white;
  for (int y = 0; y < 30; ++y)
    white += (y > 0 ? "\n" : "") + std::string(120, '.');
  EXPECT_EQ(test::Ascii(*bmp, Rect(0, 0, 120, 30)), white);
}

// ---- Parameters and failures ----------------------------------------------------------------

struct TLengthCase {
  const char* name;
  const char* text;
  uint32_t flags;
  TRect box;
  // Characters consumed, with breaks, dropped spaces and prefix marks included; this can end
  // before the text does.
  uint32_t length;
  int height;
};

TEST_F(DrawTextFormat, LengthDrawnCountsTheCharactersProcessed) {
  const TRect box = Rect(0, 0, 100, 40);
  // In stoppedAtTheBottom, four lines of a letter and its break make 8. In wrappedPartly the two
  // drawn lines take "aa", four spaces, "bb" and the space at the second break: 2 + 4 + 2 + 1 = 9,
  // which is where the next word starts.
  const TLengthCase cases[] = {
      {"all", "ab\r\ncd", 0, box, 6, 20},
      {"calcRectCountsAll", "a\nb\nc\nd\ne\nf", DT_CALCRECT, box, 11, 60},
      // Through the break of the last drawn line.
      {"stoppedAtTheBottom", "a\nb\nc\nd\ne\nf", 0, box, 8, 40},
      {"stoppedByEditControl", "a\nb\nc\nd", DT_EDITCONTROL, Rect(0, 0, 100, 25), 4, 20},
      {"wrappedSpacesCount", "aa    bb", DT_WORDBREAK, Rect(0, 0, 30, 40), 8, 20},
      {"wrappedPartly", "aa    bb cc", DT_WORDBREAK, Rect(0, 0, 30, 20), 9, 20},
      {"prefixMarksCount", "&a&&b", 0, box, 5, 10},
      {"nothingDrawn", "ab", DT_EDITCONTROL, Rect(0, 0, 100, 5), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRect r = c.box;
    DRAWTEXTPARAMS p;
    // A value that no case expects, so the field must be written even when the count is 0.
    p.uiLengthDrawn = 12345;
    EXPECT_EQ(DrawTextEx(dc(), FromUtf8(c.text), &r, c.flags, &p), c.height);
    EXPECT_EQ(p.uiLengthDrawn, c.length);
  }
}

TEST_F(DrawTextFormat, CountMinusOneStopsAtTheTerminator) {
  // The array holds a zero in the middle and its own at the end; a count of -1 must stop at the
  // first, leaving two characters of 10 pixels.
  const Char text[] = U"ab\0cd";
  TRect r = Rect(0, 0, 0, 0);
  DRAWTEXTPARAMS p;
  EXPECT_EQ(DrawTextEx(dc(), text, -1, &r, DT_CALCRECT, &p), 10);
  EXPECT_EQ(Str(r), Str(Rect(0, 0, 20, 10)));
  EXPECT_EQ(p.uiLengthDrawn, 2u);
}

TEST_F(DrawTextFormat, BadArgumentsFail) {
  TRect r = Rect(0, 0, 100, 40);
  // A null context, rectangle or text and a count below -1 give 0. Null text fails with a count of
  // -1 as well, since there is no terminator to look for.
  EXPECT_EQ(DrawTextEx(nullptr, U"ab", 2, &r, 0, nullptr), 0);
  EXPECT_EQ(DrawTextEx(dc(), U"ab", 2, nullptr, 0, nullptr), 0);
  EXPECT_EQ(DrawTextEx(dc(), nullptr, 2, &r, 0, nullptr), 0);
  EXPECT_EQ(DrawTextEx(dc(), nullptr, -1, &r, 0, nullptr), 0);
  EXPECT_EQ(DrawTextEx(dc(), U"ab", -2, &r, 0, nullptr), 0);
  EXPECT_EQ(Str(r), Str(Rect(0, 0, 100, 40)));
  // No text at all is empty text.
  EXPECT_EQ(DrawTextEx(dc(), nullptr, 0, &r, DT_SINGLELINE | DT_CALCRECT, nullptr), 10);
  // Single-line text has one line even when it is empty, so the height is 10 while the width
  // collapses to 0.
  EXPECT_EQ(Str(r), Str(Rect(0, 0, 0, 10)));
}

TEST_F(DrawTextFormat, LongTextLaysOutLineByLine) {
  // 40000 words of "ab": four fit in 100 pixels (95), five do not.
  String text;
  for (int i = 0; i < 40000; ++i)
    text += i == 0 ? U"ab" : U" ab";
  TRect r = Rect(0, 0, 100, 0);
  // 40000 words at four to a line are 10000 lines of 10 pixels. The work per line has to stay
  // small: measuring all the remaining text again for each line would grow with the square of the
  // length.
  EXPECT_EQ(DrawTextEx(dc(), text, &r, DT_CALCRECT | DT_WORDBREAK, nullptr), 100000);
  EXPECT_EQ(Str(r), Str(Rect(0, 0, 100, 100000)));
  // One long word cut three characters a line.
  const String word(30000, U'a');
  r = Rect(0, 0, 35, 0);
  EXPECT_EQ(DrawTextEx(dc(), word, &r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL, nullptr),
            100000);
  // Drawing stops at the bottom of the page-sized box.
  const size_t mark = Mark();
  r = Rect(0, 0, 100, 100);
  // Ten lines end at exactly 100; the eleventh would start on the bottom edge and is not drawn.
  EXPECT_EQ(DrawTextEx(dc(), text, &r, DT_WORDBREAK, nullptr), 100);
  EXPECT_EQ(OpsSince(mark, "text").size(), 10u);
}

// ---- Justification --------------------------------------------------------------------------

struct TJustifyCase {
  const char* name;
  // Arguments for SetTextJustification; a count of 0 switches justification off, even with an
  // extra of 5.
  int extra, count;
  std::vector<int> per_break;  // pixels added to each of the four spaces of "a b c d e"
};

TEST_F(DrawTextFormat, JustificationSpreadsTheExtraOverTheBreaks) {
  // extra div count on each break character, and the first |extra mod count| get one pixel
  // more (one less when compressing); breaks beyond count get the quotient alone.
  const TJustifyCase cases[] = {
      {"7over3", 7, 3, {3, 2, 2, 2}},           {"6over3", 6, 3, {2, 2, 2, 2}},
      {"9over4", 9, 4, {3, 2, 2, 2}},           {"2over4", 2, 4, {1, 1, 0, 0}},
      {"minus5over4", -5, 4, {-2, -1, -1, -1}}, {"minus7over3", -7, 3, {-3, -2, -2, -2}},
      {"minus2over4", -2, 4, {-1, -1, 0, 0}},   {"off", 0, 0, {0, 0, 0, 0}},
      {"countZero", 5, 0, {0, 0, 0, 0}},
  };
  const String text = U"a b c d e";
  // For 7 over 3 the quotient is 2 and the remainder 1: the first space gets 3, the next two get
  // 2, and the fourth, past the count, still gets 2. For -5 over 4 the quotient and the remainder
  // are both -1, giving -2, -1, -1, -1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetTextJustification(dc(), c.extra, c.count);
    // Twice: the remainder starts again with each measurement.
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<int> extents(text.size());
      // With no pointer for the fitted count, the maximum width of 0 sets no limit and extents are
      // filled for the whole text.
      GetTextExtentExPoint(dc(), text.data(), static_cast<int>(text.size()), 0, nullptr,
                           extents.data(), nullptr);
      std::vector<int> per_break;
      // Spaces sit at the odd indices, and extents are running totals. The step across a space,
      // less its plain 5 pixels, is the extra it received.
      for (size_t i = 1; i < text.size(); i += 2)
        per_break.push_back(extents[i] - extents[i - 1] - 5);
      EXPECT_EQ(per_break, c.per_break);
    }
  }
  SetTextJustification(dc(), 0, 0);
}

TEST_F(DrawTextFormat, JustificationStartsAgainOnEachLine) {
  // 3 over 2: the first break of each line gets 2, the second 1.
  SetTextJustification(dc(), 3, 2);
  TRect calc = Rect(0, 0, 0, 0);
  DrawTextEx(dc(), U"a b c\nd e f", &calc, DT_CALCRECT, nullptr);
  EXPECT_EQ(Str(calc), Str(Rect(0, 0, 43, 20)));  // 30 + 2 * 5 + 2 + 1
  const size_t mark = Mark();
  TRect r = Rect(0, 0, 100, 40);
  DrawTextEx(dc(), U"a b c\nd e f", &r, DT_RIGHT, nullptr);
  // If the remainder did not start again after the break, the second line would get 1 + 1, be 42
  // wide and start at 58.
  ExpectRuns(mark, {{57, 0, "a b c"}, {57, 10, "d e f"}});
  // Word breaking measures lines with the extra: "a b c" is 43 wide, so it wraps at 42.
  calc = Rect(0, 0, 42, 0);
  DrawTextEx(dc(), U"a b c", &calc, DT_CALCRECT | DT_WORDBREAK, nullptr);
  EXPECT_EQ(Str(calc), Str(Rect(0, 0, 42, 20)));
  SetTextJustification(dc(), 0, 0);
}

}  // namespace
}  // namespace kiv
