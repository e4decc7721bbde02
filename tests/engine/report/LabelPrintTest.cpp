// How the engine's labels lay out and place their text on the page: whole captions for
// auto-sized labels, wrapping at blanks, clipping to the band, alignment to the band,
// vertical alignment and full justification.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Document.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRControls.h"
#include "engine/report/QuickRep.h"

namespace kiv {
namespace {

// One pixel per native unit; the band starts at the default top-left margin (100, 100).
constexpr int kDpi = 254;
constexpr int kBandLeft = 100;
constexpr int kBandTop = 100;

struct TReport {
  TOwned<TQuickRep> rep = MakeOwned<TQuickRep>();
  TQRBand* band = nullptr;

  explicit TReport(int band_height = 200, int band_width = 1000) {
    band = new TQRBand(rep.get());
    band->SetParent(rep.get());
    band->SetBandType(rbTitle);
    band->GetBandSize()->SetNative(0, band_height);
    band->GetBandSize()->SetNative(1, band_width);
  }
  template <class L = TQRLabel>
  L* Add(const char* caption, int left, int top, int width, int height) {
    auto* l = new L(rep.get());
    l->SetParent(band);
    l->GetFont()->SetName(U"Arial");
    l->GetFont()->SetHeight(-40);
    if constexpr (std::is_same_v<L, TQRLabel>) l->SetCaption(FromUtf8(caption));
    l->GetSize()->SetNative(1, left);
    l->GetSize()->SetNative(2, top);
    l->GetSize()->SetNative(3, width);
    l->GetSize()->SetNative(0, height);
    return l;
  }
  std::vector<TRecordedOp> Print() {
    TRecordingDocument doc;
    TDocumentPageSink sink(doc);
    TReportRunOptions opt;
    opt.DpiX = opt.DpiY = kDpi;
    opt.Now = 45000.5;
    rep->Print(sink, opt);
    return doc.Pages().at(0).ops;
  }
};

// The width of a text in the labels' font on the page.
int Measure(const char* text) {
  TRecordingDocument doc;
  TCanvas& canvas = doc.BeginPage(2100, 2970, kDpi, kDpi);
  canvas.Font().SetName(U"Arial");
  canvas.Font().SetHeight(-(40 * kDpi + 48) / 96);  // rounded as the printer scales it
  const int w = canvas.TextWidth(FromUtf8(text));
  doc.EndPage();
  return w;
}

int LineHeight() {
  TRecordingDocument doc;
  TCanvas& canvas = doc.BeginPage(2100, 2970, kDpi, kDpi);
  canvas.Font().SetName(U"Arial");
  canvas.Font().SetHeight(-(40 * kDpi + 48) / 96);  // rounded as the printer scales it
  const int h = canvas.TextHeight(U"Xy");
  doc.EndPage();
  return h;
}

std::vector<TRecordedOp> TextsOf(const std::vector<TRecordedOp>& ops) {
  std::vector<TRecordedOp> out;
  for (const TRecordedOp& op : ops) {
    if (op.op == "text") out.push_back(op);
  }
  return out;
}

std::vector<std::string> Lines(const std::vector<TRecordedOp>& ops) {
  std::vector<std::string> out;
  for (const TRecordedOp& op : TextsOf(ops))
    out.push_back(ToUtf8(op.text));
  return out;
}

TEST(LabelPrint, LinesBreakAsTheLabelAsks) {
  const int cliente = Measure("Cliente");
  const int both = Measure("Cliente Cidade");
  ASSERT_GT(both, cliente + 10);
  struct Case {
    const char* name;
    const char* caption;
    bool auto_size;
    bool break_on_spaces;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // The stored width is what the designer measured on screen, a pixel or more short.
      {"auto size: whole caption though the width is short",
       "Cliente Cidade",
       true,
       true,
       both - 3,
       {"Cliente Cidade"}},
      {"auto size: far too narrow still one line", "Cliente", true, true, 5, {"Cliente"}},
      {"wrap at the blank", "Cliente Cidade", false, true, both - 3, {"Cliente", "Cidade"}},
      {"a word wider than the width breaks inside", "Cliente", false, true, cliente / 2, {}},
      {"breaking anywhere fills the line", "Cliente Cidade", false, false, both - 3, {}},
      {"line breaks stay with auto size",
       "Cliente\r\nCidade",
       true,
       true,
       5,
       {"Cliente", "Cidade"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReport r(400);
    TQRLabel* l = r.Add(c.caption, 0, 0, c.width, 300);
    l->SetAutoSize(c.auto_size);
    l->SetBreakOnSpaces(c.break_on_spaces);
    const std::vector<std::string> lines = Lines(r.Print());
    if (!c.lines.empty()) {
      EXPECT_EQ(lines, c.lines);
      continue;
    }
    // Broken inside a word: more than one line, nothing lost, each line inside the width.
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& s : lines) {
      joined += s;
      EXPECT_LE(Measure(s.c_str()), c.width) << s;
    }
    std::string expected = c.caption;
    expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    EXPECT_EQ(joined, expected);
    if (!c.break_on_spaces) {
      EXPECT_NE(lines[0], "Cliente");
    }
  }
}

TEST(LabelPrint, TextThatDoesNotFitIsClippedToTheControlAndItsBand) {
  TReport r(60);
  TQRLabel* l = r.Add("one two three four five six seven eight", 0, 0, Measure("three"), 400);
  l->SetAutoSize(false);
  const std::vector<TRecordedOp> ops = r.Print();
  bool clipped = false;
  for (const TRecordedOp& op : ops) {
    if (op.op == "clip" && op.action == "push" && op.rect.Left == kBandLeft &&
        op.rect.Top == kBandTop) {
      clipped = true;
      EXPECT_EQ(op.rect.Bottom, kBandTop + 60);  // the band's bottom, not the control's
    }
  }
  EXPECT_TRUE(clipped);
  for (const TRecordedOp& op : TextsOf(ops))
    EXPECT_LT(op.y, kBandTop + 60) << ToUtf8(op.text);
}

TEST(LabelPrint, AnOpaqueLabelAlignedToTheBandPaintsOnlyItsOwnRectangle) {
  struct Case {
    TAlignment alignment;
    int left;  // where the aligned label lands, relative to the band
  };
  // The band prints as wide as the A4 page between its margins, whatever its stored width.
  constexpr int kPrinted = 2100 - 2 * 100;
  const Case cases[] = {
      {taRightJustify, kPrinted - 150}, {taCenter, (kPrinted - 150) / 2}, {taLeftJustify, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    TReport r(100, 1000);
    TQRLabel* neighbour = r.Add("Date", 0, 10, 200, 50);
    neighbour->SetTransparent(true);
    TQRLabel* l = r.Add("Page", 400, 10, 150, 50);
    l->SetAutoSize(false);
    l->SetAlignToBand(true);
    l->SetAlignment(c.alignment);
    l->SetColor(clYellow);
    l->SetTransparent(false);
    std::vector<TRect> yellow;
    for (const TRecordedOp& op : r.Print()) {
      if (op.op == "fill_rect" && op.color == "#ffff00") yellow.push_back(op.rect);
    }
    ASSERT_EQ(yellow.size(), 1u);
    EXPECT_EQ(yellow[0],
              Rect(kBandLeft + c.left, kBandTop + 10, kBandLeft + c.left + 150, kBandTop + 60));
  }
}

TEST(LabelPrint, VerticalAlignmentPlacesTheTextInItsBox) {
  const int box = 200;
  const int line = LineHeight();
  ASSERT_LT(line, box);
  struct Case {
    TTextLayout layout;
    int top;
  };
  const Case cases[] = {{tlTop, 0}, {tlCenter, (box - line) / 2}, {tlBottom, box - line}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    TReport r(300);
    r.Add("Xy", 0, 0, 300, box)->SetVerticalAlignment(c.layout);
    EXPECT_EQ(TextsOf(r.Print()).at(0).y - kBandTop, c.top);
  }
}

TEST(LabelPrint, FullJustifySpreadsEveryWrappedLineButTheLast) {
  const int width = Measure("aa bb cc dd") + 40;
  TReport r(400);
  TQRLabel* l = r.Add("aa bb cc dd ee ff gg hh", 0, 0, width, 300);
  l->SetAutoSize(false);
  l->SetFullJustify(true);
  const std::vector<TRecordedOp> texts = TextsOf(r.Print());
  // Words of a line share its top; the first line runs from edge to edge.
  std::vector<const TRecordedOp*> first, last;
  for (const TRecordedOp& op : texts) {
    if (op.y == texts.front().y) first.push_back(&op);
    if (op.y == texts.back().y) last.push_back(&op);
  }
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first.front()->x, kBandLeft);
  EXPECT_EQ(first.back()->x + Measure(ToUtf8(first.back()->text).c_str()), kBandLeft + width);
  // The paragraph's last line is not spread.
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(ToUtf8(last[0]->text), "ee ff gg hh");
}

TEST(LabelPrint, OnPrintMayChangeTheText) {
  TReport r;
  TQRLabel* l = r.Add("draft", 0, 0, 300, 50);
  l->OnPrint = [](TObject*, String& text) { text = U"final"; };
  EXPECT_EQ(Lines(r.Print()), std::vector<std::string>{"final"});
}

}  // namespace
}  // namespace kiv
