/*
 * Checks the text layout functions on plain character and advance arrays, without a font or a
 * page. LineBreakLength and SplitLine decide where a line ends and how much text it uses up;
 * WidenableSpaces, JustifyAdvances and CompressAdvances then share out the pixels a line has to
 * spare or lacks. Slack is the available width minus the line's width: positive slack widens
 * spaces, negative slack narrows characters.
 */
#include "controls/TextLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiv {
namespace {

// CR LF and LF CR each count as one break of two characters, while the same character twice is two
// breaks. Only a break at the very start counts, so "a\r" gives 0.
TEST(TextLayoutTest, LineBreakLength) {
  const struct {
    const char32_t* text;
    int expected;
  } cases[] = {
      {U"", 0},      {U"a\r", 0},  {U"\r", 1},   {U"\n", 1},  {U"\r\n", 2},
      {U"\n\rx", 2}, {U"\r\r", 1}, {U"\n\n", 1}, {U"\ra", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_EQ(LineBreakLength(c.text), c.expected);
  }
}

TEST(TextLayoutTest, SplitLineRules) {
  const struct {
    const char* what;
    const char32_t* text;
    int fit;
    // Characters to draw, characters to step over before the next line, and spaces among the drawn
    // ones. "ab \r\ncd" draws 2 and consumes 5: the word, the space and both break characters.
    int draw, consume, spaces;
    // True when the line ends at a line break or at the end of the text, false at a wrap.
    bool eop;
  } cases[] = {
      {"all fits", U"abc def", 7, 7, 7, 1, true},
      {"unfinished word moves on", U"abc defgh", 6, 3, 3, 0, false},
      {"fit ends in spaces", U"abc  def", 5, 3, 5, 0, false},
      {"word longer than line is cut", U"abcdefgh", 3, 3, 3, 0, false},
      {"line break after word", U"ab cd\r\nef", 9, 5, 7, 1, true},
      {"trailing space before break", U"ab \r\ncd", 7, 2, 5, 0, true},
      {"LF LF are two breaks", U"\n\nab", 4, 0, 1, 0, true},
      {"spaces then break past fit", U"abc   \r\nx", 4, 3, 8, 0, true},
      {"word ends exactly at fit", U"abc def", 3, 3, 4, 0, false},
      {"leading spaces drawn and counted", U"  ab cd", 7, 7, 7, 3, true},
      {"nothing fits at a space", U" ab", 0, 0, 1, 0, false},
      {"nothing fits in a word: one char", U"abc", 0, 1, 1, 0, false},
      {"empty", U"", 0, 0, 0, 0, true},
      {"fit beyond text is clamped", U"ab", 10, 2, 2, 0, true},
      {"negative fit is clamped", U"ab", -3, 1, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TkzLineSplit s = SplitLine(c.text, c.fit, U' ');
    EXPECT_EQ(s.Draw, c.draw);
    EXPECT_EQ(s.Consume, c.consume);
    EXPECT_EQ(s.Spaces, c.spaces);
    EXPECT_EQ(s.EndOfParagraph, c.eop);
    EXPECT_GE(s.Consume, s.Draw);
  }
}

TEST(TextLayoutTest, SplittingAlwaysAdvancesToTheEnd) {
  const String text = U"ab  cdefghij\r\n\r\nk lm\n\r  x";
  for (int fit = 0; fit <= 5; ++fit) {
    SCOPED_TRACE(fit);
    size_t pos = 0;
    int lines = 0;
    while (pos < text.size()) {
      const TkzLineSplit s = SplitLine(StringView(text).substr(pos), fit, U' ');
      // Each split must use up at least one character, even with a fit of 0, or a caller looping
      // like this would never finish.
      ASSERT_GT(s.Consume, 0);
      pos += static_cast<size_t>(s.Consume);
      ASSERT_LE(pos, text.size());
      ASSERT_LT(++lines, 100);
    }
  }
}

// Each space gets the slack divided by the number of spaces, rounded to nearest, and the last
// takes what remains: 7 over three gives 2, 2, 3, and 8 gives 3, 3, 2.
TEST(TextLayoutTest, JustificationSpreadsSlackOverSpaces) {
  const struct {
    int slack;
    std::vector<int> extra;  // per character of "a b c d"
  } cases[] = {
      {7, {0, 2, 0, 2, 0, 3, 0}},
      {8, {0, 3, 0, 3, 0, 2, 0}},
      {0, {0, 0, 0, 0, 0, 0, 0}},
      {3, {0, 1, 0, 1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slack);
    std::vector<int> adv(7, 10);
    JustifyAdvances(adv, U"a b c d", 3, c.slack, U' ');
    for (size_t i = 0; i < adv.size(); ++i)
      EXPECT_EQ(adv[i] - 10, c.extra[i]) << i;
  }
  // A break character at index 0 never widens: the slack goes to the others.
  EXPECT_EQ(WidenableSpaces(U" a b", 2, U' '), 1);
  EXPECT_EQ(WidenableSpaces(U"a b", 1, U' '), 1);
  EXPECT_EQ(WidenableSpaces(U" abc", 0, U' '), 0);
  std::vector<int> adv(4, 10);
  // One space of the two can widen, so all 5 pixels go to index 2, which becomes 15.
  JustifyAdvances(adv, U" a b", WidenableSpaces(U" a b", 2, U' '), 5, U' ');
  EXPECT_EQ(adv, (std::vector<int>{10, 10, 15, 10}));
}

// The first character keeps its advance and the others share the shortage: -5 over three takes 2,
// 2 and 1. A lone character therefore cannot narrow, and its whole -4 is returned.
TEST(TextLayoutTest, CompressionNarrowsAllButTheFirst) {
  const struct {
    std::vector<int> advances;
    int slack;
    std::vector<int> expected;
    int left;  // what still does not fit
  } cases[] = {
      {{10, 10, 10, 10}, -5, {10, 8, 8, 9}, 0},
      {{10, 10, 10, 10}, -2, {10, 9, 9, 10}, 0},
      {{10, 10, 10, 10}, -3, {10, 9, 9, 9}, 0},
      {{10, 10, 10, 10}, 1, {10, 10, 10, 10}, 0},
      // A narrow character gives what it has; the wider ones give the rest.
      {{10, 2, 10, 10}, -12, {10, 0, 5, 5}, 0},
      // Narrowed to nothing and still too wide: no advance below zero, the rest is left over.
      {{10, 10, 10, 10}, -40, {10, 0, 0, 0}, -10},
      {{10}, -4, {10}, -4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slack << " on " << c.advances.size());
    // CompressAdvances edits the array in place, so it gets a copy.
    std::vector<int> adv = c.advances;
    EXPECT_EQ(CompressAdvances(adv, c.slack), c.left);
    EXPECT_EQ(adv, c.expected);
  }
}

}  // namespace
}  // namespace kiv
