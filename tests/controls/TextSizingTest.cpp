// Sizing of the text controls: design bounds that follow the caption, the window text, the
// print-time width of AutoSize for each alignment and anchor, and the alignment's anchor check.

#include <gtest/gtest.h>

#include <string>

#include "TextTestSupport.h"
#include "engine/controls/Messages.h"
#include "engine/persistence/FormLoader.h"
#include "engine/persistence/FormSaver.h"
#include "engine/streaming/TextFormReader.h"
#include "engine/streaming/TextFormWriter.h"

namespace kiv {
namespace {

using test::TTextReport;

// A 96-ppi screen where every character is 10 pixels wide and a line is 10 high.
struct TDesignScreen {
  // The environment lasts as long as this object. The tests declare it ahead of their controls, so
  // it is destroyed after them and the controls measure with these fonts throughout.
  TGraphicsScope scope{TGraphicsEnvironment{TScreen(96), std::make_shared<TTestFontModel>()}};
};

TEST(TextSizingTest, NewStaticTextSizesItselfToItsCaption) {
  TDesignScreen screen;
  TKivQRText text(nullptr);
  EXPECT_TRUE(text.GetAutoSize());
  EXPECT_TRUE(text.GetDesignAutoWidth());
  EXPECT_TRUE(text.GetDesignAutoMinHeight());
  // The height of 5 is less than a line, so the caption has to raise it: 10 for the line plus 1 is
  // 11. Three characters give a width of 3 * 10 + 1 = 31.
  text.SetBounds(100, 20, 70, 5);
  text.SetCaption(U"abc");
  EXPECT_EQ(text.GetWidth(), 31);
  EXPECT_EQ(text.GetLeft(), 100);
  EXPECT_EQ(text.GetHeight(), 11) << "at least one line plus one pixel";
  text.SetCaption(U"a\r\nlonger");
  EXPECT_EQ(text.GetWidth(), 61) << "the widest line";

  text.SetAlignment(taRightJustify);
  // This is 100 + 61 = 161. Two characters need a width of 21, so right justification has to move
  // the left edge to 140.
  const int right = text.GetLeft() + text.GetWidth();
  text.SetCaption(U"ab");
  EXPECT_EQ(text.GetWidth(), 21);
  EXPECT_EQ(text.GetLeft() + text.GetWidth(), right) << "the right edge stays";

  text.SetAlignment(taCenter);
  text.SetCaption(U"abcdef");  // 21 -> 61: the left edge moves by (21 - 61) div 2
  EXPECT_EQ(text.GetLeft(), right - 21 - 20);
  EXPECT_EQ(text.GetTop(), 20) << "the top never moves";
}

TEST(TextSizingTest, MinimumHeightGrowsWithTheFontAndNeverShrinks) {
  TTestFontSpec font;
  font.reference_em = 10;  // numbers scale with the font size
  TGraphicsScope scope{TGraphicsEnvironment{TScreen(96), std::make_shared<TTestFontModel>(font)}};
  TKivQRText text(nullptr);
  // With width sizing off, the font can act on the height alone. A font height of -20 asks for an
  // em of 20, twice reference_em, so the line of 10 becomes 20 and the minimum height 21.
  text.SetDesignAutoWidth(false);
  text.SetBounds(0, 0, 100, 5);
  text.GetFont()->SetHeight(-10);
  const int small = text.GetHeight();
  text.GetFont()->SetHeight(-20);
  EXPECT_EQ(text.GetHeight(), 21);
  EXPECT_GT(21, small);
  text.GetFont()->SetHeight(-10);
  EXPECT_EQ(text.GetHeight(), 21) << "a smaller font keeps the height";
}

TEST(TextSizingTest, CaptionLinesAndWindowText) {
  TDesignScreen screen;
  TKivQRText text(nullptr);
  text.GetLines()->Add(U"a");
  text.GetLines()->Add(U"b");
  EXPECT_EQ(text.GetCaption(), U"a\r\nb");
  // A bare line feed breaks a line just as CR LF does, which gives x, y and z.
  text.SetCaption(U"x\r\ny\nz");
  EXPECT_EQ(text.GetLines()->Count(), 3);

  text.SetText(U"caption");
  EXPECT_EQ(text.GetCaption(), U"caption");
  EXPECT_EQ(text.Perform(WM_GETTEXTLENGTH), 7);
  String buffer;
  // The size counts the terminator, as WM_GETTEXT defines it, so 4 leaves room for three
  // characters and the result is 3. The last parameter carries the address of a String here, not
  // of a character array.
  EXPECT_EQ(text.Perform(WM_GETTEXT, 4, reinterpret_cast<intptr_t>(&buffer)), 3);
  EXPECT_EQ(buffer, U"cap");
  EXPECT_EQ(text.GetText(), U"caption");
}

TEST(TextSizingTest, AlignmentThatWouldFloatAnAnchoredEdgeIsRefused) {
  TDesignScreen screen;
  TOwned<TQuickRep> report = MakeOwned<TQuickRep>();
  auto* band = new TQRBand(report.get());
  band->SetParent(report.get());
  auto* text = new TKivQRText(report.get());
  text->SetParent(band);
  // AutoSize is on by default, and with right justification the left edge would follow the text
  // width. An anchor needs that edge fixed, so the setter has to raise and leave Alignment as it
  // was.
  text->GetAnchorLeft()->SetToParent(true);
  try {
    text->SetAlignment(taRightJustify);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Floating edge can't be at anchor");
  }
  EXPECT_EQ(text->GetAlignment(), taLeftJustify);
}

// A text that bypasses the edit checks, as a form read without them may be.
struct TForcedText : TKivQRText {
  using TKivQRText::TKivQRText;
  void ForceAutoSize(bool v) { FAutoSize = v; }
};

// AutoSize at print time: the data rectangle becomes exactly as wide as the text, keeping the
// edge that the alignment and the anchors fix. The control spans 500..600 of a band at 100.
TEST(TextSizingTest, PrintTimeWidthKeepsTheFixedEdge) {
  // On the page the control spans 600..700. Two characters are 20 wide: they start at 600 with the
  // left edge fixed, at 700 - 20 = 680 with the right one, and at 600 + (100 - 20) / 2 = 640 when
  // centred. Fourteen are 140 wide and start at 600 - 20 = 580. In the last case the anchor
  // outweighs the left alignment.
  struct TCase {
    TAlignment alignment;
    bool right_anchored;
    const char32_t* text;
    int x;  // where the text starts
  } cases[] = {
      {taLeftJustify, false, U"ab", 600},
      {taRightJustify, false, U"ab", 680},
      {taCenter, false, U"ab", 640},
      {taCenter, false, U"abcdefghijklmn", 580},  // wider: both edges grow by 20
      {taLeftJustify, true, U"ab", 680},
  };
  for (const TCase& c : cases) {
    TTextReport r;
    TQRBand* band = r.AddBand(rbTitle, 50);
    auto* text = new TForcedText(r.report.get());
    // Place turns design sizing off, so the later caption can't change the 500..600 span before
    // printing. Alignment is set while no anchor exists, so its anchor check has nothing to
    // refuse.
    r.Place(*text, band, 500, 0, 100, 10);
    text->SetAlignment(c.alignment);
    if (c.right_anchored) {
      // AutoSize goes off before the right edge is anchored, because a left-justified text that
      // sizes itself would float that edge. It comes back on below through the field, without the
      // setter.
      text->ForceAutoSize(false);
      text->GetAnchorRight()->SetToParent(true);
    }
    text->ForceAutoSize(true);
    text->SetCaption(c.text);
    r.Run();
    const auto t = r.Texts();
    ASSERT_EQ(t.size(), 1u) << c.alignment;
    EXPECT_EQ(t[0].text, ToUtf8(c.text));
    EXPECT_EQ(t[0].x, c.x) << c.alignment << " " << ToUtf8(c.text);
  }
}

TEST(TextSizingTest, StreamedPropertiesAndDefaults) {
  TDesignScreen screen;
  const std::string source =
      "object R: TQuickRep\n"
      "  object B: TQRBand\n"
      "    object T: TKivQRText\n"
      "      Left = 10\n"
      "      Top = 5\n"
      "      Width = 200\n"
      "      Height = 17\n"
      "      Interleading = 0.5\n"
      "      Lines.Strings = (\n"
      "        'one'\n"
      "        'two')\n"
      "    end\n"
      "    object D: TKivQRDBText\n"
      "      Justification = True\n"
      "      Interleading = 1.5\n"
      "      SuppressDuplicates = True\n"
      "      DataField = 'name'\n"
      "      Mask = '#,##0'\n"
      "    end\n"
      "  end\n"
      "end\n";
  const form::TFormSource src{"texts.dfm"};
  TOwned<TComponent> root = LoadForm(form::ReadTextForm(source, src), src, test::TextClasses());
  auto* t = dynamic_cast<TKivQRText*>(root->FindComponent("T"));
  auto* d = dynamic_cast<TKivQRDBText*>(root->FindComponent("D"));
  ASSERT_NE(t, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(t->GetWidth(), 200) << "stored bounds stand while the form is read";
  // The source says 0.5 but 1.0 is read back, while the 1.5 of D passes unchanged.
  EXPECT_EQ(t->GetInterleading(), 1.0);
  EXPECT_EQ(t->GetCaption(), U"one\r\ntwo");
  EXPECT_TRUE(d->GetJustification());
  EXPECT_EQ(d->GetInterleading(), 1.5);
  EXPECT_EQ(d->GetMask(), U"#,##0");

  const std::string saved = form::WriteTextForm(SaveForm(*root, test::TextClasses()));
  // T now holds the default 1.0, which is not written. The search for 1.5 below is a prefix match,
  // so trailing digits don't matter.
  EXPECT_EQ(saved.find("Interleading = 1.000"), std::string::npos);
  EXPECT_NE(saved.find("Interleading = 1.5"), std::string::npos);
  EXPECT_EQ(saved.find("Caption"), std::string::npos) << "Lines carries the text";
  EXPECT_NE(saved.find("'two'"), std::string::npos);
  EXPECT_NE(saved.find("DataField = 'name'"), std::string::npos);
}

}  // namespace
}  // namespace kiv
