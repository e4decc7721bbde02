// Export filters: output page by page, and a text grid that stays on the page.

#include "engine/report/QRExportFilter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>

#include "engine/graphics/Font.h"
#include "engine/graphics/PageRecording.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRControls.h"

namespace kiv {
namespace {

// Two pages with a line each, through a filter.
void TwoPages(TQRExportFilter& f) {
  TFont font;
  // Sizes and positions are in tenths of a millimetre, so this is a page of 210 by 297 mm.
  f.Start(2100, 2970, font);
  for (int p = 1; p <= 2; ++p) {
    f.NewPage();
    f.TextOut(100, 100, font, clWhite, taLeftJustify, U"page " + FromUtf8(std::to_string(p)));
    f.EndPage();
  }
}

TEST(ExportFilter, EachFormatStreamsPageByPageTheBytesItWouldKeep) {
  const std::function<std::unique_ptr<TQRExportFilter>()> makers[] = {
      [] { return std::make_unique<TQRTextExportFilter>(nullptr); },
      [] { return std::make_unique<TQRCSVExportFilter>(nullptr); },
      [] { return std::make_unique<TQRHTMLExportFilter>(nullptr); },
  };
  // Runs each filter twice on the same pages, once letting Finish return the whole output and once
  // passing it to a callback, then compares the bytes.
  for (const auto& make : makers) {
    auto kept = make();
    TwoPages(*kept);
    const std::string whole = kept->Finish();
    SCOPED_TRACE(whole);

    auto streamed = make();
    std::vector<std::string> chunks;
    // Set before Start, so that no early output misses the callback. Each chunk is copied into a
    // string, because a view need not stay valid after the call.
    streamed->SetOutput([&](std::string_view b) { chunks.emplace_back(b); });
    TwoPages(*streamed);
    // Counted before Finish, so it covers only what went out while pages were still being printed.
    const size_t after_pages = chunks.size();
    EXPECT_EQ(streamed->Finish(), "");
    std::string joined;
    for (const auto& c : chunks)
      joined += c;
    EXPECT_EQ(joined, whole);
    // Both pages had gone out before the run ended.
    EXPECT_GE(after_pages, 2u);
    // The last chunk before Finish already holds the second page, so the filter does not lag a
    // page behind.
    EXPECT_NE(chunks[after_pages - 1].find("page 2"), std::string::npos);
  }
}

TEST(ExportFilter, TheTextGridClipsWhatLiesOffThePage) {
  TQRTextExportFilter f(nullptr);
  TFont font;
  f.Start(254, 250, font);  // 10 columns, 6 lines
  f.NewPage();
  // Coordinates this large must be dropped before they serve as a row or column, or the grid would
  // try to grow to match them.
  f.TextOut(0, 2147483647.0L, font, clWhite, taLeftJustify, U"far below");
  f.TextOut(2147483647.0L, 0, font, clWhite, taLeftJustify, U"far right");
  f.TextOut(0, 0, font, clWhite, taLeftJustify, U"0123456789abcdef");
  // A start left of the page moves to column 0, and the text keeps its first letters.
  f.TextOut(-50, 42.3L, font, clWhite, taLeftJustify, U"left");
  // Starts on the fifth line, so "a" and "b" fill the last two and "c" falls off the page.
  f.TextOut(0, 4 * 42.3L, font, clWhite, taLeftJustify, U"a\r\nb\r\nc");
  f.EndPage();
  EXPECT_EQ(f.Finish(), "0123456789\r\nleft\r\n\r\n\r\na\r\nb\r\n");
}

// A control whose printing is unfinished, as a memo that continues on the next page.
class TContinuingLabel : public TQRLabel {
 public:
  using TQRLabel::TQRLabel;
  // Lets a test set the finished state directly: true means that more of this control is still to
  // come.
  void Continue(bool v) { SetPrintFinished(!v); }
};

struct TBandFixture {
  // The controls get their left positions in an order that differs from left to right, so a filter
  // that numbers columns by order of creation fails.
  TBandFixture() {
    header.SetBandType(rbColumnHeader);
    detail.SetBandType(rbDetail);
    footer.SetBandType(rbPageFooter);
    child.SetBandType(rbChild);
    for (auto [control, left] :
         {std::pair<TQRPrintable*, int>{&memo, 300}, {&code, 0}, {&name, 100}, {&empty, 200}})
      control->GetSize()->SetNative(1, left);
  }
  TQRBand header{nullptr}, detail{nullptr}, footer{nullptr};
  TQRChildBand child{nullptr};
  TQRLabel extra{nullptr};  // on the child band, at the left
  TContinuingLabel memo{nullptr};
  TQRLabel code{nullptr}, name{nullptr}, empty{nullptr};
  TQRShape shape{nullptr};  // no text: no column
  TFont font;

  // Empty text still opens and closes the control but draws nothing, which is how a blank field
  // reaches a filter. It must keep its cell.
  void Text(TQRExportFilter& f, TQRPrintable& control, const String& text) {
    f.BeginControl(control);
    if (!text.empty()) f.TextOut(0, 0, font, clWhite, taLeftJustify, text);
    f.EndControl();
  }
  // One detail print whose memo continues on a second page, with the page footer between.
  void Record(TQRExportFilter& f, const String& code_text, const String& name_text) {
    // The footer and child bands begin while the detail band is still open, so a filter has to
    // keep track of nested bands. The footer's text must stay out of the record's row, while the
    // child's text is added to it.
    f.BeginBand(detail);
    memo.Continue(true);
    Text(f, memo, U"first, line");
    Text(f, code, code_text);
    Text(f, name, name_text);
    Text(f, empty, U"");
    f.BeginControl(shape);
    f.EndControl();
    f.BeginBand(footer);
    Text(f, code, U"Page 1");
    f.EndBand();
    Text(f, memo, U"second \"line\"");  // unfinished until it has printed this
    memo.Continue(false);
    // These two had finished on the first page, so printing them again must not double their
    // cells. Only the unfinished memo adds to its own.
    Text(f, code, code_text);  // reprinted on the continued portion
    Text(f, name, name_text);
    f.BeginBand(child);  // printed before the record's band ends
    Text(f, extra, U"more of " + code_text);
    f.EndBand();
    f.EndBand();
  }
};

TEST(ExportFilter, CsvRowsAreBandPrintsWithACellPerTextControl) {
  TBandFixture b;
  TQRCSVExportFilter f(nullptr);
  f.Start(2100, 2970, b.font);
  // The header prints twice, as it would on two pages, but gives one row in the result.
  for (int i = 0; i < 2; ++i) {
    f.BeginBand(b.header);
    b.Text(f, b.name, U"Name");
    b.Text(f, b.code, U"Code");
    f.EndBand();
  }
  b.Record(f, U"7", U"a,b");
  b.Record(f, U"8", U"c");
  // Cells follow the left positions, so Code precedes Name although Name printed first. The blank
  // control leaves the empty cell between two commas. Commas, quotes and line breaks put a cell in
  // quotes, with inner quotes doubled. The two memo parts join with a bare line feed, while rows
  // end in CR LF.
  EXPECT_EQ(f.Finish(),
            "Code,Name\r\n"
            "7,\"a,b\",,\"first, line\nsecond \"\"line\"\"\",more of 7\r\n"
            "8,c,,\"first, line\nsecond \"\"line\"\"\",more of 8\r\n");
}

TEST(ExportFilter, HtmlPagesCarryTheirDrawingAndTheTitle) {
  TQRHTMLExportFilter f(nullptr);
  TFont font;
  font.SetName(U"Times New Roman");
  f.SetTitle(U"Sales <2026> & \"more\"");
  f.Start(2100, 2970, font);
  f.NewPage();
  f.TextOut(100, 100, font, clWhite, taLeftJustify, U"a < b");
  TRecordedPage page;
  // The drawing is in device pixels: 4961 / 600 inches is about 210 mm, the same page as given to
  // Start. The SVG view box maps one onto the other.
  page.width = 4961;
  page.height = 7016;
  page.dpi_x = page.dpi_y = 600;
  auto op = [](std::string name) {
    TRecordedOp o;
    o.op = std::move(name);
    return o;
  };
  TRecordedOp clip = op("clip");
  clip.action = "push";
  clip.rect = Rect(0, 0, 100, 100);
  // White on paper that is still blank changes nothing, so the filter leaves it out. The same fill
  // later, over the line, hides part of it and has to stay.
  TRecordedOp white = op("fill_rect");
  white.rect = Rect(10, 10, 20, 20);
  white.color = "#ffffff";
  TRecordedOp line = op("line");
  line.from = TPoint{10, 50};
  line.to = TPoint{90, 50};
  line.color = "#ff0000";
  // 25 pixels at 600 dpi is 25 / 600 of an inch, or 4 CSS pixels at 96 to the inch, which is the
  // stroke width expected below.
  line.width = 25;
  line.style = "dash";
  TRecordedOp over = white;  // white over the line: kept
  over.rect = Rect(40, 40, 60, 60);
  TRecordedOp hatch = op("rectangle");
  hatch.rect = Rect(0, 0, 50, 50);
  hatch.brush = {"#008080", "cross"};
  hatch.pen = {"#000000", 1, "solid"};
  // A colour that contains a quote and a tag must not reach the page as markup.
  TRecordedOp bad = op("fill_rect");
  bad.color = "\"><script>";
  TRecordedOp pop = op("clip");
  pop.action = "pop";
  // One push is followed by two pops, to show that a surplus pop is ignored.
  page.ops = {clip, white, line, over, hatch, bad, pop, pop};
  f.PageDrawing(page);
  f.EndPage();
  const std::string html = f.Finish();
  SCOPED_TRACE(html);
  EXPECT_NE(html.find("<title>Sales &lt;2026&gt; &amp; &quot;more&quot;</title>"),
            std::string::npos);
  EXPECT_NE(html.find("<svg viewBox=\"0 0 4961 7016\""), std::string::npos);
  EXPECT_NE(html.find("<clipPath id=\"p1c1\"><rect x=\"0\" y=\"0\" width=\"100\" height=\"100\"/>"),
            std::string::npos);
  EXPECT_EQ(html.find("x=\"10\" y=\"10\""), std::string::npos);  // white on white paper
  EXPECT_NE(html.find("<line x1=\"10\" y1=\"50\" x2=\"90\" y2=\"50\" stroke=\"#ff0000\" "
                      "stroke-width=\"4\" vector-effect=\"non-scaling-stroke\" "
                      "stroke-dasharray=\"6 2\"/>"),
            std::string::npos);
  EXPECT_NE(html.find("<rect x=\"40\" y=\"40\" width=\"20\" height=\"20\" fill=\"#ffffff\"/>"),
            std::string::npos);
  EXPECT_NE(html.find("<pattern id=\"p1h1\""), std::string::npos);
  EXPECT_NE(html.find("fill=\"url(#p1h1)\""), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  // One pop too many closes nothing it did not open.
  EXPECT_EQ(html.find("</g>\n</g>"), std::string::npos);
  EXPECT_NE(html.find("font-family:'Times New Roman', 'Liberation Serif', serif;"),
            std::string::npos);
  EXPECT_NE(html.find(">a &lt; b</span>"), std::string::npos);
  // The drawing lies under the text.
  EXPECT_LT(html.find("</svg>"), html.find("<span"));
}

// A process whose C locale writes decimal commas still writes CSS lengths with points.
TEST(ExportFilter, HtmlLengthsDoNotFollowTheCLocale) {
  // Copied into a string, because a later setlocale call may overwrite the text this one returns.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // Systems spell this locale's name in two ways, so both are tried before the test is skipped.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr)
    GTEST_SKIP() << "no German locale installed";
  TQRHTMLExportFilter f(nullptr);
  TFont font;
  f.Start(2100, 2970, font);
  f.NewPage();
  f.TextOut(105, 33.3L, font, clWhite, taLeftJustify, U"x");
  f.EndPage();
  // Finish runs while the German locale is still set, so all number formatting falls under it. The
  // locale belongs to the whole process and has to be put back for the tests that follow.
  const std::string html = f.Finish();
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_NE(html.find("top:3.33mm;left:10.50mm;"), std::string::npos) << html;
  EXPECT_NE(html.find("width:210.00mm;height:297.00mm"), std::string::npos) << html;
}

TEST(ExportFilter, HtmlFontFamiliesEndInAGenericFamily) {
  const std::pair<const char*, const char*> cases[] = {
      {"Arial", "'Arial', 'Liberation Sans', sans-serif"},
      {"Courier New", "'Courier New', 'Liberation Mono', monospace"},
      {"Liberation Sans", "'Liberation Sans', sans-serif"},
      {"Draft 10cpi", "'Draft 10cpi', monospace"},
      {"Evil'; x", "'Evil x', sans-serif"},
      {"", "sans-serif"},
  };
  // The requested font comes first, then a substitute where one is known, then the generic family.
  // Quotes and semicolons are dropped from the name, since either could end the CSS value early.
  // An empty name leaves the generic family alone.
  for (const auto& [name, css] : cases)
    EXPECT_EQ(TQRHTMLExportFilter::CssFamilies(FromUtf8(name)), css) << name;
}

TEST(ExportFilter, TextThatWouldLandOnTextStartsAfterIt) {
  TQRTextExportFilter f(nullptr);
  TFont font;
  f.Start(2540, 2540, font);
  f.NewPage();
  // Proportional pieces closer than the grid's columns: "2026" ends where "1008" begins.
  f.TextOut(0, 0, font, clWhite, taLeftJustify, U"18 Jan 2026");
  // Column 10 is already taken by the last digit of "2026", which fills columns 0 to 10. The piece
  // moves to column 12, leaving one space between.
  f.TextOut(25.4L * 10, 0, font, clWhite, taLeftJustify, U"1008");
  // The shift before it does not carry over: column 30 is free, so this piece stays where it was
  // placed.
  f.TextOut(25.4L * 30, 0, font, clWhite, taLeftJustify, U"free");
  f.EndPage();
  EXPECT_EQ(f.Finish(), "18 Jan 2026 1008              free\r\n");
}

}  // namespace
}  // namespace kiv
