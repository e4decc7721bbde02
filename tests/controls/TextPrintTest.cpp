// Printing of the text controls: line breaking, justification and compression, interleading,
// stretching and continuation over pages, duplicate suppression, OnPrint, background and export.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/data/MemDataSet.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRExportFilter.h"

namespace kiv {
namespace {

using test::TPrintedText;
using test::TTextReport;

// The y of each printed line relative to the first one, as "text@dy" joined by '|'.
std::string Layout(const TTextReport& r) {
  std::string out;
  const std::vector<TPrintedText> texts = r.Texts();
  for (const TPrintedText& t : texts) {
    if (!out.empty()) out += '|';
    out += t.text + "@" + std::to_string(t.y - texts.front().y);
  }
  return out;
}

// A static text on a title band, at the band's top left.
TKivQRText* AddText(TTextReport& r, Extended width, Extended height, bool stretch,
                    const char32_t* caption, Extended band_height = 100) {
  TQRBand* band = r.AddBand(rbTitle, band_height);
  auto* text = r.Add<TKivQRText>(band, 0, 0, width, height);
  text->SetAutoStretch(stretch);
  text->SetCaption(caption);
  return text;
}

struct TLayoutCase {
  const char* name;
  const char32_t* text;
  Extended width;  // 10 pixels per character
  const char* expected;
};

void PrintTo(const TLayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class LineLayoutTest : public testing::TestWithParam<TLayoutCase> {};

TEST_P(LineLayoutTest, BreaksAsTheRulesSay) {
  const TLayoutCase& c = GetParam();
  TTextReport r;
  AddText(r, c.width, 10, true, c.text, 200);
  r.Run();
  EXPECT_EQ(Layout(r), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Text, LineLayoutTest,
    testing::Values(
        TLayoutCase{"wraps at a space", U"aa bb cc", 50, "aa bb@0|cc@10"},
        TLayoutCase{"two lines each ended by CR LF", U"a\r\nb\r\n", 50, "a@0|b@10"},
        TLayoutCase{"CR LF CR LF makes one empty line", U"a\r\n\r\nb", 50, "a@0|b@20"},
        TLayoutCase{"CR CR makes one empty line", U"a\r\rb", 50, "a@0|b@20"},
        TLayoutCase{"a paragraph's leading spaces print", U"  ab", 50, "  ab@0"},
        TLayoutCase{"spaces at a wrap are dropped", U"aaaa   bbbb", 50, "aaaa@0|bbbb@10"},
        TLayoutCase{"a long word is cut at the width", U"abcdefgh", 50, "abcde@0|fgh@10"},
        TLayoutCase{"a word ending at the width stays", U"abcde fg", 50, "abcde@0|fg@10"},
        TLayoutCase{"nothing fits: one character a line", U"abc", 5, "a@0|b@10|c@20"}),
    [](const testing::TestParamInfo<TLayoutCase>& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(TextPrintTest, EmptyTextFillsOnlyTheBackground) {
  TTextReport r;
  TQRBand* band = r.AddBand(rbTitle, 50);
  band->SetColor(clWhite);
  auto* text = r.Add<TKivQRText>(band, 0, 0, 100, 30);
  text->SetParentColor(false);
  text->SetColor(clRed);
  r.Run();
  EXPECT_TRUE(r.Texts().empty());
  std::vector<TRect> red;
  for (const TRect& f : r.Fills(1))
    if (f.Width() == 101 && f.Height() == 31) red.push_back(f);
  EXPECT_EQ(red.size(), 1u);
}

TEST(TextPrintTest, TransparentTextFillsNothing) {
  TTextReport r;
  TQRBand* band = r.AddBand(rbTitle, 50);
  auto* text = r.Add<TKivQRText>(band, 0, 0, 100, 30);
  text->SetTransparent(true);
  text->SetCaption(U"abc");
  const size_t band_fills = [&] {
    TTextReport plain;
    plain.AddBand(rbTitle, 50);
    plain.Run();
    return plain.Fills(1).size();
  }();
  r.Run();
  EXPECT_EQ(r.Fills(1).size(), band_fills);
  EXPECT_EQ(r.TextLine(), "abc");
}

// Spaces of a justified line widen by the integer spread; lines that end a paragraph do not.
TEST(TextPrintTest, JustificationSpreadsTheSlackOverTheSpaces) {
  struct TCase {
    Extended width;
    std::vector<int> advances;
  } cases[] = {
      {77, {10, 12, 10, 12, 10, 13, 10}},  // 7 pixels over three spaces: 2, 2, 3
      {78, {10, 13, 10, 13, 10, 12, 10}},  // 8 pixels: 3, 3, 2
  };
  for (const TCase& c : cases) {
    TTextReport r;
    AddText(r, c.width, 10, true, U"a b c d eeeee")->SetJustification(true);
    r.Run();
    const std::vector<TPrintedText> t = r.Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "a b c d");
    EXPECT_EQ(t[0].advances, c.advances) << c.width;
    EXPECT_TRUE(t[1].advances.empty()) << "the last line is not justified";
  }
}

// A paragraph indented by spaces: the leading space cannot widen, so the slack goes to the
// others and the line still ends at the data width.
TEST(TextPrintTest, AJustifiedIndentedLineEndsFlush) {
  TTextReport r;
  AddText(r, 100, 10, true, U"  a b cc dddddd")->SetJustification(true);
  r.Run();
  const std::vector<TPrintedText> t = r.Texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, "  a b cc");
  // 20 pixels of slack over three spaces: 7, 7, 6.
  EXPECT_EQ(t[0].advances, (std::vector<int>{10, 17, 10, 17, 10, 16, 10, 10}));
  int end = 0;
  for (int a : t[0].advances)
    end += a;
  EXPECT_EQ(end, 100);
}

TEST(TextPrintTest, LinesWithoutInteriorSpacesOrEndingAParagraphAreNotJustified) {
  TTextReport r;
  AddText(r, 77, 10, true, U"abcdefghij\r\na b\r\n")->SetJustification(true);
  r.Run();
  for (const TPrintedText& t : r.Texts())
    EXPECT_TRUE(t.advances.empty()) << t.text;
}

// The printer renders wider than the screen measure allowed: every character but the first
// narrows, justified or not.
TEST(TextPrintTest, CompressionNarrowsALineThePrinterDrawsTooWide) {
  auto printer = std::make_shared<TTestFontSpec>();
  printer->advance = 11;
  printer->advances[U'd'] = 12;
  TTextReport r({}, printer);
  AddText(r, 40, 10, false, U"abcd");
  r.Run();
  const std::vector<TPrintedText> t = r.Texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].advances, (std::vector<int>{11, 9, 9, 11}));  // 5 too wide: 2, 2, 1
}

// Far wider on the printer than on the screen: no glyph runs backwards. What the wider glyphs
// can give makes the line fit; when even that is not enough, the line is clipped to the width.
TEST(TextPrintTest, CompressionStopsAtZeroAndClipsTheRest) {
  struct TCase {
    const char32_t* text;
    Extended width;
    std::vector<int> advances;
    TRect clip;  // empty: not clipped
  } cases[] = {
      {U"aiaa", 40, {30, 0, 6, 4}, {}},                // 52 too wide: the narrow i gives its 2
      {U"aa", 20, {30, 0}, Rect(100, 100, 120, 110)},  // 40 too wide, only 30 can be given
  };
  for (const TCase& c : cases) {
    auto printer = std::make_shared<TTestFontSpec>();
    printer->advance = 30;
    printer->advances[U'i'] = 2;
    TTextReport r({}, printer);
    AddText(r, c.width, 10, false, c.text);
    r.Run();
    const std::vector<TPrintedText> t = r.Texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].advances, c.advances) << t[0].text;
    // The page dump: a clip to the line's rectangle around the text op when it overflows.
    const std::vector<TRecordedOp>& ops = r.doc.Pages().at(0).ops;
    bool clipped = false;
    for (size_t i = 1; i + 1 < ops.size(); ++i) {
      if (ops[i].op == "text" && ops[i - 1].op == "clip" && ops[i - 1].action == "push" &&
          ops[i - 1].rect == c.clip && ops[i + 1].op == "clip" && ops[i + 1].action == "pop")
        clipped = true;
    }
    EXPECT_EQ(clipped, c.clip != TRect{}) << t[0].text;
  }
}

TEST(TextPrintTest, InterleadingSpacesLinesByGrantedGaps) {
  TTestFontSpec font;
  font.ascent = 32;
  font.descent = 8;  // a 40-unit line
  TTextReport r(font);
  TQRBand* band = r.AddBand(rbTitle, 40);
  auto* text = r.Add<TKivQRText>(band, 0, 0, 50, 40);
  text->SetAutoStretch(true);
  text->SetInterleading(2.0);
  text->SetCaption(U"aa\r\nbb\r\ncc");
  r.Run();
  EXPECT_EQ(Layout(r), "aa@0|bb@80|cc@160");

  text->SetInterleading(0.5);
  EXPECT_EQ(text->GetInterleading(), 1.0);
}

TEST(TextPrintTest, WithoutStretchTheRestIsDroppedAndATallFirstLinePrints) {
  {
    TTextReport r;
    AddText(r, 50, 25, false, U"aa\r\nbb\r\ncc\r\n");
    EXPECT_EQ(r.Run(), 1);
    EXPECT_EQ(r.TextLine(), "aa|bb");
  }
  {
    TTextReport r;
    AddText(r, 50, 4, false, U"aa\r\nbb\r\n");
    EXPECT_EQ(r.Run(), 1);
    EXPECT_EQ(r.TextLine(), "aa");
  }
}

// A memo longer than a page continues on the next pages at the first unprinted character:
// every line once, in order, nothing lost and nothing twice.
TEST(TextPrintTest, LongTextContinuesOverPagesWithNothingLostOrRepeated) {
  TTextReport r;
  TQRLoopBand* band = r.AddLoopBand(1, 10);
  auto* text = r.Add<TKivQRText>(band, 0, 0, 200, 10);
  text->SetAutoStretch(true);
  String all;
  std::vector<std::string> expected;
  for (int i = 1; i <= 600; ++i) {
    // Every third paragraph wraps, so that some breaks fall inside a paragraph.
    char id[8];
    std::snprintf(id, sizeof id, "L%03d", i);
    if (i % 3 == 0) {
      all += FromUtf8(std::string(id) + " wraps here at the width\r\n");
      expected.push_back(std::string(id) + " wraps here at");
      expected.push_back("the width");
    } else {
      all += FromUtf8(std::string(id) + "\r\n");
      expected.push_back(id);
    }
  }
  text->SetCaption(all);
  const int pages = r.Run();
  EXPECT_GE(pages, 3);
  const std::vector<TPrintedText> t = r.Texts();
  ASSERT_EQ(t.size(), expected.size());
  int last_page = 1;
  int last_y = -1;
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].text, expected[i]) << i;
    if (t[i].page != last_page) {
      EXPECT_EQ(t[i].page, last_page + 1);
      EXPECT_EQ(t[i].y, t.front().y) << "a continued portion starts at the band's top";
      last_page = t[i].page;
    } else {
      EXPECT_GT(t[i].y, last_y);
    }
    last_y = t[i].y;
  }
  EXPECT_EQ(last_page, pages);
}

// Records A, A, B, B print the first and the third; a new run prints its first record again.
TKivQRDBText* AddFieldText(TTextReport& r, std::initializer_list<const char*> values) {
  auto* data = new TMemDataSet(r.report.get());
  data->AddField("v", ftString, 10);
  data->Open();
  for (const char* v : values)
    data->AppendRecord({v});
  r.report->SetDataSet(data);
  TQRBand* band = r.AddBand(rbDetail, 10);
  auto* text = r.Add<TKivQRDBText>(band, 0, 0, 100, 10);
  text->SetDataSet(data);
  text->SetDataField(U"v");
  text->SetSuppressDuplicates(true);
  return text;
}

TEST(TextPrintTest, SuppressDuplicatesPrintsOnlyChangedTexts) {
  {
    TTextReport r;
    AddFieldText(r, {"A", "A", "B", "B"});
    r.Run();
    EXPECT_EQ(r.TextLine(), "A|B");
    const std::vector<TPrintedText> t = r.Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].y - t[0].y, 20) << "the suppressed record's band still prints, empty";
  }
  {
    // A handler's veto stands over a changed text.
    TTextReport r;
    TKivQRDBText* text = AddFieldText(r, {"A", "B"});
    text->SetOnPrint([](TkzQRPrintable*, bool& is_print, String& s) {
      if (s == U"B") is_print = false;
    });
    r.Run();
    EXPECT_EQ(r.TextLine(), "A");
  }
  {
    TTextReport r;
    AddFieldText(r, {"B", "B"});
    r.Run();
    TDocumentOptions options;
    options.fonts = r.printer_fonts;
    TRecordingDocument second(options);
    r.Run(nullptr, &second);
    ASSERT_FALSE(second.Pages().empty());
    int texts = 0;
    for (const TRecordedOp& op : second.Pages().front().ops)
      texts += op.op == "text";
    EXPECT_EQ(texts, 1) << "the first record of a new run prints";
  }
}

TEST(TextPrintTest, OnPrintMayReplaceOrVetoTheText) {
  TTextReport r;
  TQRLoopBand* band = r.AddLoopBand(3, 10);
  auto* text = r.Add<TKivQRText>(band, 0, 0, 100, 10);
  text->SetCaption(U"x");
  int calls = 0;
  text->SetOnPrint([&](TkzQRPrintable* sender, bool& is_print, String& s) {
    EXPECT_EQ(sender, text);
    ++calls;
    if (calls == 2) is_print = false;
    s = U"r" + IntToStr(calls);
  });
  r.Run();
  EXPECT_EQ(r.TextLine(), "r1|r3");
}

// A printer face without a glyph for the snowman: looking it up raises, which happens only
// when a line is drawn on a page that paints (measuring needs advances alone).
class TMissingGlyphFonts : public TFontModel {
  class TInstance : public TFontInstance {
   public:
    TInstance() {
      metrics_.tmAscent = 8;
      metrics_.tmDescent = 2;
      metrics_.tmHeight = 10;
      metrics_.tmAveCharWidth = metrics_.tmMaxCharWidth = 10;
      metrics_.tmBreakChar = U' ';
      family_ = "Missing";
      em_x_ = em_y_ = 10;
      FillFastTables();
    }

   protected:
    int SlowAdvance(Char) const override { return 10; }
    uint32_t SlowGlyph(Char c) const override {
      if (c == U'\u2603') throw Exception("no glyph for the snowman");
      return c;
    }
  };

 public:
  std::shared_ptr<const TFontInstance> Resolve(const TFontRequest&) override {
    return std::make_shared<TInstance>();
  }
};

// Prints its children and, when one raises, notes the canvas's background mode and goes on, as
// a caller that survives a failed control would see the canvas.
class TCatchingHolder : public TkzQRPrintable {
  KIV_CLASS(TCatchingHolder, TkzQRPrintable)
 public:
  using TkzQRPrintable::TkzQRPrintable;
  int mode_after_raise = 0;

 protected:
  void PrintData(bool& Finished) override {
    try {
      bool all = true;
      PrintChilds(all);
      Finished = all;
    } catch (const Exception&) {
      mode_after_raise = GetBkMode(QRPrinter()->Canvas()->Handle());
      Finished = true;
    }
  }
};
KIV_IMPLEMENT_CLASS(TCatchingHolder, TkzQRPrintable)

TEST(TextPrintTest, ACanvasKeepsItsBackgroundModeWhenDrawingRaises) {
  for (bool justified : {false, true}) {  // drawn by DrawTextEx, then with an advance array
    TTextReport r;
    TQRBand* band = r.AddBand(rbTitle, 100);
    auto* holder = new TCatchingHolder(r.report.get());
    holder->SetControlStyle(holder->GetControlStyle() | csAcceptsControls);
    holder->SetParent(band);
    holder->GetSize()->SetNative(3, 500);
    holder->GetSize()->SetNative(0, 50);
    auto* text = r.Add<TKivQRText>(holder, 0, 0, 100, 10);
    text->SetAutoStretch(true);
    text->SetJustification(justified);
    text->SetCaption(U"a \u2603 b c d e f g h i");
    TDocumentOptions options;
    options.fonts = std::make_shared<TMissingGlyphFonts>();
    std::unique_ptr<TPageDocument> doc =
        TPageDocument::Open(TOutputFormat::Png, testing::TempDir() + "/raising.png", options);
    TDocumentPageSink sink(*doc);
    TReportRunOptions run;
    run.DpiX = run.DpiY = 254;
    r.report->Print(sink, run);
    doc->Abort();
    EXPECT_EQ(holder->mode_after_raise, OPAQUE) << justified;
  }
}

// A memo that continues below the bottom of the next page (its AfterBreakTop lies there) can
// never print another line: the run stops on that page with the band and the control named,
// also inside a container and beside a sibling that prints again on every page.
// The break settings a report file sets through the published properties.
class TBreakText : public TKivQRText {
 public:
  using TKivQRText::TKivQRText;
  using TkzQRPrintable::SetAfterBreakTop;
  using TkzQRPrintable::SetReprintAfterBreak;
};

TEST(TextPrintTest, AContinuationThatCannotPrintALineStopsTheRunAtOnce) {
  enum TPlace { kOnTheBand, kInAContainer, kBesideAReprint };
  for (TPlace place : {kOnTheBand, kInAContainer, kBesideAReprint}) {
    SCOPED_TRACE(place);
    TTextReport r;
    r.report->SetMaxPages(1000);
    TQRLoopBand* band = r.AddLoopBand(1, 20);
    band->SetName("Detail");
    TWinControl* parent = band;
    if (place == kInAContainer) {
      auto* holder = new TCatchingHolder(r.report.get());
      holder->SetName("Holder");
      holder->SetControlStyle(holder->GetControlStyle() | csAcceptsControls);
      holder->SetParent(band);
      holder->GetSize()->SetNative(3, 500);
      holder->GetSize()->SetNative(0, 20);
      parent = holder;
    }
    if (place == kBesideAReprint) {
      auto* title = r.Add<TBreakText>(band, 300, 0, 100, 10);
      title->SetCaption(U"again");
      title->SetReprintAfterBreak(true);
    }
    auto* memo = r.Add<TBreakText>(parent, 0, 0, 200, 10);
    memo->SetName("Memo");
    memo->SetAutoStretch(true);
    memo->SetAfterBreakTop(400);  // mm: below the 297 mm page
    String text;
    for (int i = 0; i < 400; ++i)
      text += U"line\r\n";
    memo->SetCaption(text);
    const std::string stuck = place == kInAContainer ? "Holder" : "Memo";
    try {
      r.Run();
      ADD_FAILURE() << "the run should stop";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()),
                "Band Detail makes no progress on a new page: " + stuck + " cannot finish");
    }
    EXPECT_LE(r.doc.PageCount(), 2);
    EXPECT_FALSE(r.Texts().empty()) << "the first page printed";
  }
}

// Text export: one call per line with the trailing line break removed, X by the alignment.
TEST(TextPrintTest, ExportGetsEveryLineAtItsAlignedPosition) {
  struct TCollect : TQRExportFilter {
    using TQRExportFilter::TQRExportFilter;
    std::vector<std::string> lines;
    void TextOut(Extended X, Extended Y, const TFont&, TColor, TAlignment,
                 const String& text) override {
      lines.push_back(std::to_string(static_cast<int>(X)) + "," +
                      std::to_string(static_cast<int>(Y)) + ":" + ToUtf8(text));
    }
    std::string Finish() override { return {}; }
  };
  for (TAlignment a : {taLeftJustify, taRightJustify, taCenter}) {
    TTextReport r;
    AddText(r, 100, 10, true, U"ab\r\ncd\r\n")->SetAlignment(a);
    TCollect filter(nullptr);
    r.Run(&filter);
    ASSERT_EQ(filter.lines.size(), 2u);
    const std::string x = a == taLeftJustify ? "100" : a == taRightJustify ? "200" : "150";
    EXPECT_EQ(filter.lines[0], x + ",100:ab") << a;
    EXPECT_EQ(filter.lines[1], x + ",110:cd") << a;
  }
}

}  // namespace
}  // namespace kiv
