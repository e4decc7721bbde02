// The rich edit control: its lines, its messages and the layout questions, on the test font
// (every character 10 pixels wide, lines 10 pixels high) at 254 dpi, where 1440 twips are 254
// pixels.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "RichTextDescribe.h"
#include "engine/components/Strings.h"
#include "engine/graphics/Document.h"
#include "engine/graphics/PageRecording.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/TestFontModel.h"
#include "engine/richedit/RichEdit.h"
#include "engine/richedit/RichEditMessages.h"
#include "engine/richedit/RichLayout.h"
#include "engine/richedit/RtfReader.h"

namespace kiv {
namespace {

using test::Describe;

int Twips(int px) {
  return MulDiv(px, 1440, 254);
}

struct TRichEditFixture : testing::Test {
  std::shared_ptr<TTestFontModel> fonts = std::make_shared<TTestFontModel>();
  TGraphicsScope scope{TGraphicsEnvironment{TScreen(254), fonts}};
  HDC dc = CreateInfoDC(TDeviceCaps{254, 254, 2000, 2000, DT_RASPRINTER, 24}, fonts);
  TOwned<TRichEdit> edit = MakeOwned<TRichEdit>();

  TRichEditFixture() {
    edit->GetFont()->SetName(U"Arial");
    edit->GetFont()->SetSize(10);
  }
  ~TRichEditFixture() override { DeleteDC(dc); }

  // EM_FORMATRANGE into (0, top) .. (width, top + height) pixels from start.
  int Format(int width, int height, int start, FORMATRANGE* out = nullptr, int top = 0) {
    FORMATRANGE fr;
    fr.hdc = fr.hdcTarget = dc;
    fr.rc = Rect(0, Twips(top), Twips(width), Twips(top + height));
    fr.rcPage = fr.rc;
    fr.chrg = {start, -1};
    const int next =
        static_cast<int>(edit->Perform(EM_FORMATRANGE, 0, reinterpret_cast<intptr_t>(&fr)));
    if (out != nullptr) *out = fr;
    return next;
  }
  void SetPlain(const char32_t* text) { edit->GetLines()->SetText(text); }
  void SetRtf(const char* rtf) { edit->LoadFromBytes(rtf); }
};

TEST_F(TRichEditFixture, IsAVersionTwoRichEditWindow) {
  edit->Handle();
  EXPECT_EQ(edit->CreatedWindowClass(), "RichEdit20W");
  EXPECT_TRUE(IsRichEditWindowClass(edit->CreatedWindowClass()));
  EXPECT_FALSE(IsRichEditWindowClass("TEdit"));
}

TEST_F(TRichEditFixture, LinesSniffRichText) {
  TStringList lines;
  lines.Add(U"{\\rtf1 {\\b bold}");
  lines.Add(U"\\par x}");
  edit->GetLines()->Assign(&lines);
  EXPECT_EQ(Describe(edit->Document()), "[b]bold / x");
  ASSERT_EQ(edit->GetLines()->Count(), 2);
  EXPECT_EQ(edit->GetLines()->Get(0), U"bold");

  lines.Clear();
  lines.Add(U"plain {\\b not rich}");
  edit->GetLines()->Assign(&lines);
  EXPECT_EQ(Describe(edit->Document()), "plain {\\b not rich}");
}

TEST_F(TRichEditFixture, StreamsRoundTrip) {
  SetRtf(R"({\rtf1{\colortbl;\red0\green128\blue0;}\qc\cf1\b Title\par\pard\i body\tab x\par})");
  std::stringstream out;
  edit->GetLines()->SaveToStream(out);
  TOwned<TRichEdit> copy = MakeOwned<TRichEdit>();
  copy->LoadFromStream(out);
  EXPECT_EQ(Describe(copy->Document()), Describe(edit->Document()));
  EXPECT_EQ(copy->Document().blocks[0].format.align, raCenter);
  // Broken rich text leaves the text as it was.
  EXPECT_THROW(copy->LoadFromBytes(std::string("{\\rtf1 ") + std::string(300, '{')), ERtfError);
  EXPECT_EQ(Describe(copy->Document()), Describe(edit->Document()));
}

TEST_F(TRichEditFixture, TextLengthInOwnPositions) {
  SetPlain(U"ab\r\ncd");
  GETTEXTLENGTHEX g{GTL_DEFAULT, 0};
  EXPECT_EQ(edit->Perform(EM_GETTEXTLENGTHEX, reinterpret_cast<uintptr_t>(&g)), 5);
  g.flags = GTL_USECRLF;
  EXPECT_EQ(edit->Perform(EM_GETTEXTLENGTHEX, reinterpret_cast<uintptr_t>(&g)), 6);
  EXPECT_EQ(edit->Perform(WM_GETTEXTLENGTH), 6);
  EXPECT_EQ(edit->GetText(), U"ab\r\ncd");

  // A version 1 control counts a line break as two in its own positions too.
  struct TVersion1 : TRichEdit {
    using TRichEdit::TRichEdit;
    std::string WindowClassName() const override { return "RICHEDIT"; }
  };
  TOwned<TVersion1> v1 = MakeOwned<TVersion1>();
  v1->GetLines()->SetText(U"ab\r\ncd");
  g.flags = GTL_DEFAULT;
  EXPECT_EQ(v1->Perform(EM_GETTEXTLENGTHEX, reinterpret_cast<uintptr_t>(&g)), 6);
  EXPECT_EQ(v1->TextLength(), 6);
}

TEST_F(TRichEditFixture, LayoutQuestions) {
  SetPlain(U"aaaa bbbb cccc");  // three lines of 40 pixels in a width of 50
  FORMATRANGE fr;
  // A range that fits: everything, and the height of three lines.
  EXPECT_EQ(Format(50, 100, 0, &fr), 14);
  EXPECT_EQ(fr.rc.Bottom - fr.rc.Top, Twips(30));
  // One that stops at a whole line: the first character not laid out starts line 3.
  EXPECT_EQ(Format(50, 25, 0, &fr), 10);
  EXPECT_EQ(fr.rc.Bottom - fr.rc.Top, Twips(20));
  // Continuing from there lays out the rest.
  EXPECT_EQ(Format(50, 25, 10, &fr, 500), 14);
  EXPECT_EQ(fr.rc.Bottom - fr.rc.Top, Twips(10));
  // Not even one line: nothing.
  EXPECT_EQ(Format(50, 5, 0, &fr), 0);
  EXPECT_EQ(fr.rc.Bottom, fr.rc.Top);
  // Clearing the cache.
  EXPECT_EQ(edit->Perform(EM_FORMATRANGE, 0, 0), 0);
  EXPECT_EQ(edit->Perform(EM_DISPLAYBAND, 0, reinterpret_cast<intptr_t>(&fr.rc)), 0);
}

TEST_F(TRichEditFixture, DisplayBandDrawsTheLayoutThroughTheCanvas) {
  SetRtf(R"({\rtf1{\colortbl;\red255\green0\blue0;}aa {\cf1 bb}\par\qr cc\par\qc dd\par})");
  TRecordingDocument doc;
  TCanvas& canvas = doc.BeginPage(2000, 2000, 254, 254);
  HDC page = canvas.Handle();
  SelectFontModel(page, fonts);
  FORMATRANGE fr;
  fr.hdc = fr.hdcTarget = page;
  fr.rc = Rect(Twips(100), Twips(200), Twips(200), Twips(400));
  fr.rcPage = fr.rc;
  fr.chrg = {0, -1};
  edit->Perform(EM_FORMATRANGE, 0, reinterpret_cast<intptr_t>(&fr));
  EXPECT_EQ(edit->Perform(EM_DISPLAYBAND, 0, reinterpret_cast<intptr_t>(&fr.rc)), 1);
  doc.EndPage();
  std::vector<std::string> texts;
  for (const TRecordedOp& op : doc.Pages().at(0).ops) {
    if (op.op != "text") continue;
    texts.push_back(ToUtf8(op.text) + "@" + std::to_string(op.x) + "," + std::to_string(op.y));
  }
  // Right and centred lines in a width of 100.
  const std::vector<std::string> expected = {"aa @100,200", "bb@130,200", "cc@180,210",
                                             "dd@140,220"};
  EXPECT_EQ(texts, expected);
}

TEST_F(TRichEditFixture, JustifiesAllButTheLastLine) {
  SetRtf(R"({\rtf1\qj aa bb cc dd\par})");
  FORMATRANGE fr;
  Format(70, 100, 0, &fr);
  TRecordingDocument doc;
  TCanvas& canvas = doc.BeginPage(2000, 2000, 254, 254);
  SelectFontModel(canvas.Handle(), fonts);
  fr.hdc = fr.hdcTarget = canvas.Handle();
  edit->Perform(EM_FORMATRANGE, 0, reinterpret_cast<intptr_t>(&fr));
  edit->Perform(EM_DISPLAYBAND, 0, reinterpret_cast<intptr_t>(&fr.rc));
  doc.EndPage();
  std::vector<const TRecordedOp*> texts;
  for (const TRecordedOp& op : doc.Pages().at(0).ops)
    if (op.op == "text") texts.push_back(&op);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, U"aa bb");
  int sum = 0;
  for (int a : texts[0]->advances)
    sum += a;
  EXPECT_EQ(sum, 70);
  EXPECT_EQ(texts[1]->text, U"cc dd");
  EXPECT_TRUE(texts[1]->advances.empty());
}

TEST_F(TRichEditFixture, FormatMessages) {
  edit->GetFont()->SetName(U"Verdana");
  edit->GetFont()->SetSize(10);
  edit->GetFont()->SetColor(clNavy);
  CHARFORMAT cf;
  cf.dwMask = CFM_ALL;
  edit->Perform(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<intptr_t>(&cf));
  EXPECT_STREQ(cf.szFaceName, "Verdana");
  EXPECT_TRUE(cf.dwEffects & CFE_AUTOCOLOR);
  EXPECT_EQ(static_cast<TColor>(cf.crTextColor), clNavy);

  SetRtf(R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf1 red\par plain})");
  cf.dwEffects &= ~CFE_AUTOCOLOR;
  cf.dwMask = CFM_COLOR | CFM_FACE;
  edit->Perform(EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<intptr_t>(&cf));
  EXPECT_EQ(Describe(edit->Document()), "[f=Verdana,c800000]red / [f=Verdana,c800000]plain");

  PARAFORMAT pf;
  pf.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_OFFSET;
  pf.wAlignment = PFA_CENTER;
  pf.dxStartIndent = 720;
  pf.dxOffset = 360;
  edit->Perform(EM_SETPARAFORMAT, 0, reinterpret_cast<intptr_t>(&pf));
  for (const TRichParagraph& p : edit->Document().blocks) {
    EXPECT_EQ(p.format.align, raCenter);
    EXPECT_EQ(p.format.left_indent, 1080);
    EXPECT_EQ(p.format.first_indent, -360);
  }
  EXPECT_EQ(edit->GetAlignment(), taCenter);
  // Text loaded afterwards as plain text takes the paragraph format.
  SetPlain(U"later");
  EXPECT_EQ(edit->Document().blocks[0].format.align, raCenter);
}

TEST_F(TRichEditFixture, TabsIndentsAndSpacing) {
  struct TCase {
    const char* rtf;
    int width;
    int height;  // of the laid-out text, pixels
    int next;
  };
  const TCase cases[] = {
      // 1440 twips of space before and after one line.
      {R"({\rtf1\sb1440\sa1440 a})", 500, 254 + 10 + 254, 1},
      // Exactly 288 twips (50.8 pixels) a line.
      {R"({\rtf1\sl-288 a\line b})", 500, 2 * 51, 3},
      // Double spacing by multiple.
      {R"({\rtf1\sl480\slmult1 a\line b})", 500, 40, 3},
      // Indents narrow the line: 20 pixels left of 50.
      {R"({\rtf1\li113 aaa bbb})", 50, 20, 7},
  };
  for (const TCase& c : cases) {
    SetRtf(c.rtf);
    FORMATRANGE fr;
    EXPECT_EQ(Format(c.width, 1000, 0, &fr), c.next) << c.rtf;
    EXPECT_NEAR(MulDiv(fr.rc.Bottom - fr.rc.Top, 254, 1440), c.height, 1)
        << c.rtf << " " << test::Describe(edit->Document());
  }
}

TEST_F(TRichEditFixture, TabStopsOfEveryKindFromTheLeftMargin) {
  struct TCase {
    const char* rtf;
    int x;  // of the text after the tab; the rectangle starts at 100, a stop 254 right of it
  };
  const TCase cases[] = {
      {R"({\rtf1\tx1440 a\tab bb})", 354},
      {R"({\rtf1\tqr\tx1440 a\tab bb})", 334},
      {R"({\rtf1\tqc\tx1440 a\tab bb})", 344},
      {R"({\rtf1\tqdec\tx1440 a\tab 12.5})", 334},
      // Past the last stop: the default stops every 720 twips (127 pixels).
      {R"({\rtf1\tx254 aaaaa\tab b})", 227},
  };
  for (const TCase& c : cases) {
    SetRtf(c.rtf);
    const TRichLayout layout = LayoutRichText(edit->Document(), dc, Rect(100, 0, 1000, 500), 0, -1);
    ASSERT_EQ(layout.fragments.size(), 2u) << c.rtf;
    EXPECT_EQ(layout.fragments[1].x, c.x) << c.rtf;
  }
}

TEST_F(TRichEditFixture, ScriptsMoveTheirBaselineAndMakeRoomForIt) {
  // 10 points at 254 dpi: a 35-pixel em, superscript raised by a third of it.
  SetRtf(R"({\rtf1\fs20 x{\super 2}{\sub 3}})");
  const TRichLayout layout = LayoutRichText(edit->Document(), dc, Rect(0, 0, 500, 500), 0, -1);
  ASSERT_EQ(layout.fragments.size(), 3u);
  EXPECT_EQ(layout.fragments[0].baseline - layout.fragments[1].baseline, 11);
  EXPECT_EQ(layout.fragments[2].baseline - layout.fragments[0].baseline, 7);
  // Ascent 8 + 11 above the baseline, descent 2 + 7 below.
  EXPECT_EQ(layout.height, 28);
}

TEST_F(TRichEditFixture, PicturesStandOnTheBaselineAndDraw) {
  // A 2 x 2 PNG shown 1440 x 720 twips: 254 x 127 pixels.
  SetRtf(
      R"({\rtf1 a{\pict\pngblip\picwgoal1440\pichgoal720 )"
      "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a730000001249444154789c63f8"
      "cfc0c000c20cff8100001fee05fb0bd9688b0000000049454e44ae426082"
      R"(}b})");
  EXPECT_EQ(edit->TextLength(), 3);
  ASSERT_EQ(edit->Document().blocks.size(), 1u);
  ASSERT_EQ(edit->Document().blocks[0].runs.size(), 3u);
  const auto& pic = edit->Document().blocks[0].runs[1].picture;
  ASSERT_TRUE(pic != nullptr);
  EXPECT_EQ(GraphicFromBytes(pic->bytes)->Width(), 2);
  TRecordingDocument doc;
  TCanvas& canvas = doc.BeginPage(2000, 2000, 254, 254);
  SelectFontModel(canvas.Handle(), fonts);
  FORMATRANGE fr;
  fr.hdc = fr.hdcTarget = canvas.Handle();
  fr.rc = Rect(0, 0, Twips(1000), Twips(1000));
  fr.rcPage = fr.rc;
  fr.chrg = {0, -1};
  EXPECT_EQ(edit->Perform(EM_FORMATRANGE, 0, reinterpret_cast<intptr_t>(&fr)), 3);
  // The line is as high as the picture above the baseline plus the text's descent.
  EXPECT_NEAR(MulDiv(fr.rc.Bottom - fr.rc.Top, 254, 1440), 127 + 2, 1);
  edit->Perform(EM_DISPLAYBAND, 0, reinterpret_cast<intptr_t>(&fr.rc));
  doc.EndPage();
  std::vector<std::string> ops;
  for (const TRecordedOp& op : doc.Pages().at(0).ops) {
    if (op.op == "image")
      ops.push_back("image " + std::to_string(op.rect.Left) + "," + std::to_string(op.rect.Top) +
                    "," + std::to_string(op.rect.Right) + "," + std::to_string(op.rect.Bottom));
    if (op.op == "text") ops.push_back(ToUtf8(op.text) + "@" + std::to_string(op.x));
  }
  const std::vector<std::string> expected = {"image 10,0,264,127", "a@0", "b@264"};
  EXPECT_EQ(ops, expected);
}

TEST_F(TRichEditFixture, PageBreakEndsTheLayout) {
  SetRtf(R"({\rtf1 a\page b})");
  FORMATRANGE fr;
  EXPECT_EQ(Format(500, 1000, 0, &fr), 3);
  EXPECT_EQ(Format(500, 1000, 3, &fr), 4);
}

TEST_F(TRichEditFixture, TableRowsLayOutAsRowsOfCells) {
  SetRtf(R"({\rtf1\trowd\trgaph0\cellx567\cellx1134\intbl aaaaaa\cell b\cell\row c})");
  FORMATRANGE fr;
  // Cells 100 pixels wide with 2 pixels of padding: a 10-pixel line makes a 12-pixel row,
  // then "c".
  EXPECT_EQ(Format(500, 1000, 0, &fr), edit->TextLength());
  EXPECT_EQ(MulDiv(fr.rc.Bottom - fr.rc.Top, 254, 1440), 12 + 10);
  // A row never splits: 15 pixels hold the row only.
  EXPECT_EQ(Format(500, 15, 0, &fr), edit->TextLength() - 1);
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// Lines break at the device's own metrics: a font whose line is its em measures the same
// height in twips at every resolution.
TEST(RichEditResolution, LayoutInTwipsDoesNotDependOnTheDevice) {
  TTestFontSpec spec;
  spec.reference_em = 10;  // ascent 8 + descent 2: a line is one em
  auto fonts = std::make_shared<TTestFontModel>(spec);
  TGraphicsScope scope{TGraphicsEnvironment{TScreen(96), fonts}};
  TOwned<TRichEdit> edit = MakeOwned<TRichEdit>();
  edit->LoadFromBytes(R"({\rtf1\fs20 a\par b\par c})");  // 10 points: 200 twips a line
  for (int dpi : {96, 254, 600}) {
    HDC dc = CreateInfoDC(TDeviceCaps{dpi, dpi, 10000, 10000, DT_RASPRINTER, 24}, fonts);
    FORMATRANGE fr;
    fr.hdc = fr.hdcTarget = dc;
    fr.rc = Rect(0, 0, 14400, 14400);
    fr.rcPage = fr.rc;
    fr.chrg = {0, -1};
    EXPECT_EQ(edit->Perform(EM_FORMATRANGE, 0, reinterpret_cast<intptr_t>(&fr)), 5);
    EXPECT_NEAR(fr.rc.Bottom - fr.rc.Top, 600, 3 * 1440 / dpi) << dpi;
    DeleteDC(dc);
  }
}

}  // namespace
}  // namespace kiv
