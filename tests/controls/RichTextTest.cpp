// The rich text controls through the real print loop on the test font (screen and printer at
// 254 dpi: one pixel is one native unit, every character 10 wide, every line 10 high).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/data/MemDataSet.h"
#include "engine/persistence/FormLoader.h"
#include "engine/persistence/FormSaver.h"
#include "engine/richedit/RichEditMessages.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormReader.h"
#include "engine/streaming/TextFormWriter.h"

namespace kiv {
namespace {

using test::TPrintedText;
using test::TTextReport;

// Makes a rich text control of either kind, with the report as its owner and the given control as
// its parent. The places in the size are 0 height, 1 left, 2 top and 3 width, the same order as
// Size.Values in a form file, not the order of the parameters here.
template <class T>
T* AddRich(TTextReport& r, TWinControl* parent, Extended left, Extended top, Extended width,
           Extended height) {
  auto* c = new T(r.report.get());
  c->SetParent(parent);
  TQRPrintableSize& size = *c->GetSize();
  size.SetNative(1, left);
  size.SetNative(2, top);
  size.SetNative(3, width);
  size.SetNative(0, height);
  return c;
}

void SetRtf(TKivQRCustomRichText& c, const std::string& rtf) {
  // Loads the control's inner rich edit directly, so the RTF keeps its formatting; tests that need
  // plain text set the lines instead.
  c.GetRichEdit()->LoadFromBytes(rtf);
}

// "text@dy" of every printed run relative to the first, joined by '|'.
std::string Layout(const TTextReport& r) {
  std::string out;
  // With no runs the loop body is not entered, so front() is not called on an empty vector and the
  // result is an empty string. Pages are not told apart: a run on a later page shows its y on that
  // page less the first run's y.
  const std::vector<TPrintedText> texts = r.Texts();
  for (const TPrintedText& t : texts) {
    if (!out.empty()) out += '|';
    out += t.text + "@" + std::to_string(t.y - texts.front().y);
  }
  return out;
}

// One control height with and without stretching; expected is in the form that Layout returns.
struct TPortionCase {
  const char* name;
  bool stretch;
  Extended height;
  const char* expected;
};

TEST(RichTextPrint, PortionsOfOnePage) {
  // The control is 50 wide, which is five characters, so each four-letter word gets a line of its
  // own and the text is 30 high. A height of 40 holds it all; a height of 20 holds two lines, and
  // the third needs the control to grow.
  const TPortionCase cases[] = {
      {"fits without stretching", false, 40, "aaaa@0|bbbb@10|cccc@20"},
      {"fits while stretching", true, 40, "aaaa@0|bbbb@10|cccc@20"},
      {"too long without stretching: the rest is dropped", false, 20, "aaaa@0|bbbb@10"},
      {"too long while stretching: the control grows", true, 20, "aaaa@0|bbbb@10|cccc@20"},
  };
  for (const TPortionCase& c : cases) {
    // A new report for each case, so that a control that grew in one cannot affect the next.
    TTextReport r;
    TQRBand* band = r.AddBand(rbTitle, 100);
    auto* rich = AddRich<TKivQRRichText>(r, band, 0, 0, 50, c.height);
    rich->SetAutoStretch(c.stretch);
    SetRtf(*rich, R"({\rtf1 aaaa bbbb cccc})");
    EXPECT_EQ(r.Run(), 1) << c.name;
    EXPECT_EQ(Layout(r), c.expected) << c.name;
  }
}

TEST(RichTextPrint, GrowthIsTheLaidOutHeightAndItsStripIsPainted) {
  TTextReport r;
  // The strip is looked for among the background fills, so the background has to be printed.
  r.report->SetPrintBackground(true);
  TQRBand* band = r.AddBand(rbTitle, 100);
  auto* rich = AddRich<TKivQRRichText>(r, band, 0, 0, 50, 20);
  rich->SetAutoStretch(true);
  // Five paragraphs of one line are 50 high, so a control of 20 has to grow by 30.
  SetRtf(*rich, R"({\rtf1 a\par b\par c\par d\par e})");
  r.Run();
  EXPECT_EQ(Layout(r), "a@0|b@10|c@20|d@30|e@40");
  const int top = r.Texts().front().y;
  bool strip = false;
  // The strip starts at the designed height, top + 20, and reaches the laid out height, top + 50.
  // Its bottom and right are one more than that, 51 and 151, and its left is the page margin of
  // 100.
  for (const TRect& f : r.Fills(1))
    strip = strip || (f.Top == top + 20 && f.Bottom == top + 51 && f.Left == 100 && f.Right == 151);
  EXPECT_TRUE(strip) << "no fill of the 30 units the control grew by";
}

TEST(RichTextPrint, ContinuesOverPagesWithEveryParagraphOnceInOrder) {
  TTextReport r;
  TQRLoopBand* band = r.AddLoopBand(1, 20);
  auto* rich = AddRich<TKivQRRichText>(r, band, 0, 0, 500, 10);
  rich->SetAutoStretch(true);
  // The space after each paragraph is 200 twips, or 200 / 1440 inch, about 35 units at 254 dpi.
  // With a line of 10 a paragraph takes about 45, and 300 of them about 13,500, so the text has to
  // be split several times.
  std::string rtf = R"({\rtf1\sa200 )";
  for (int i = 1; i <= 300; ++i) {
    char buf[16];
    // Three digits keep every text the same length, and the longest string, nine characters and
    // its ending zero, fits in buf. The space after par ends the control word and is not printed.
    std::snprintf(buf, sizeof buf, "P%03d\\par ", i);
    rtf += buf;
  }
  rtf += "}";
  SetRtf(*rich, rtf);
  const int pages = r.Run();
  EXPECT_GE(pages, 4);
  const std::vector<TPrintedText> texts = r.Texts();
  ASSERT_EQ(texts.size(), 300u);
  int last_page = 1;
  for (int i = 0; i < 300; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "P%03d", i + 1);
    EXPECT_EQ(texts[static_cast<size_t>(i)].text, buf);
    // The page may stay or rise from one paragraph to the next, but not go back.
    EXPECT_GE(texts[static_cast<size_t>(i)].page, last_page);
    last_page = texts[static_cast<size_t>(i)].page;
  }
  // The last paragraph lies on the last page, so no empty page follows the text.
  EXPECT_EQ(last_page, pages);
}

TEST(RichTextPrint, ALineSpacedTallerThanThePageStillPrints) {
  TTextReport r;
  TQRLoopBand* band = r.AddLoopBand(1, 20);
  auto* rich = AddRich<TKivQRRichText>(r, band, 0, 0, 500, 10);
  rich->SetAutoStretch(true);
  // Exactly 22 inches a line: each line takes a page of its own.
  SetRtf(*rich, R"({\rtf1\sl-31680 a\par b})");
  // 31680 twips are 5588 units at 254 dpi. Waiting for a page with enough room would go on for
  // ever, so the line has to be placed on a fresh page even though its spacing does not fit.
  EXPECT_EQ(r.Run(), 2);
  EXPECT_EQ(r.TextLine(), "a|b");
}

// The counterpart of the test above: the same 31680 twips, but as the height of a picture instead
// of the spacing of a line, must end the run with an exception.
TEST(RichTextPrint, TextThatCanNeverFitEndsTheReportNamingTheControl) {
  TTextReport r;
  TQRLoopBand* band = r.AddLoopBand(1, 20);
  auto* rich = AddRich<TKivQRRichText>(r, band, 0, 0, 500, 10);
  // The expected message quotes this name.
  rich->SetName("Huge");
  rich->SetAutoStretch(true);
  // A picture taller than any page.
  SetRtf(*rich, R"({\rtf1{\pict\pngblip\picwgoal1000\pichgoal31680 00}\par b})");
  // The message has to be checked as well as the throw, so the exception is caught by hand, and a
  // run that returns normally is reported as a failure.
  try {
    r.Run();
    ADD_FAILURE() << "the report ran to its end";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("Control Huge: its rich text does not fit on a page"),
              std::string::npos)
        << e.Message();
  }
}

// Gives the colour of the first filled rectangle on the first page, or an empty string when that
// page has none. A document without pages makes at() throw.
std::string FillColor(const TRecordingDocument& doc) {
  for (const TRecordedOp& op : doc.Pages().at(0).ops)
    if (op.op == "fill_rect") return op.color;
  return "";
}

// A version 1 rich edit of a form.
struct TVersion1RichEdit : TRichEdit {
  using TRichEdit::TRichEdit;
  // The class name is the one thing that differs from TRichEdit, so the printing can tell a
  // version 1 edit by nothing else here.
  std::string WindowClassName() const override { return "RICHEDIT"; }
};

TEST(RichTextPrint, BackgroundIsWhiteOnARasterPrinterFromVersionTwo) {
  struct TCase {
    int technology;
    bool version1;
    const char* expected;
  };
  // White is expected in one case only, a raster printer without the version 1 edit. The other
  // three keep the yellow set on the control.
  const TCase cases[] = {
      {DT_RASPRINTER, false, "#ffffff"},
      {DT_RASDISPLAY, false, "#ffff00"},
      {DT_RASPRINTER, true, "#ffff00"},
      {DT_RASDISPLAY, true, "#ffff00"},
  };
  for (const TCase& c : cases) {
    TTextReport r;
    r.report->SetPrintBackground(true);
    TQRBand* band = r.AddBand(rbTitle, 100);
    auto* rich = AddRich<TKivQRRichText>(r, band, 0, 0, 50, 20);
    rich->SetColor(clYellow);
    // Has the same colour and the same two lines as the control's own text, so the expected
    // results do not depend on which of the two is printed.
    auto* form_edit = new TVersion1RichEdit(r.report.get());
    form_edit->SetColor(clYellow);
    form_edit->GetLines()->SetText(U"a\r\nb");
    SetRtf(*rich, R"({\rtf1 a\par b})");
    if (c.version1) rich->SetParentRichEdit(form_edit);
    TDocumentOptions options;
    options.fonts = r.printer_fonts;
    options.technology = c.technology;
    // The technology goes in when the document is made, so each case needs a recording of its own.
    TRecordingDocument doc(options);
    r.Run(nullptr, &doc);
    EXPECT_EQ(FillColor(doc), c.expected) << c.technology << " " << c.version1;
    // A version 1 rich edit counts CR LF as two and still ends.
    std::string texts;
    for (const TRecordedOp& op : doc.Pages().at(0).ops)
      if (op.op == "text") texts += ToUtf8(op.text);
    EXPECT_EQ(texts, "ab");
  }
}

// The texts of another recording of the same report.
std::string TextsOf(const TRecordingDocument& doc) {
  std::string out;
  for (const TRecordedPage& page : doc.Pages())
    for (const TRecordedOp& op : page.ops)
      if (op.op == "text") out += (out.empty() ? "" : "|") + ToUtf8(op.text);
  return out;
}

// Gives a second run a document of its own, so that TextsOf sees that run alone. It takes the
// report's printer fonts to keep the text on the test font.
TRecordingDocument Recording(const TTextReport& r) {
  TDocumentOptions options;
  options.fonts = r.printer_fonts;
  return TRecordingDocument(options);
}

TEST(RichText, ParentRichEditPrintsTheFormsRichEditUntilCleared) {
  TTextReport r;
  TQRBand* band = r.AddBand(rbTitle, 100);
  auto* rich = AddRich<TKivQRRichText>(r, band, 0, 0, 200, 20);
  SetRtf(*rich, R"({\rtf1 own})");
  // Made without an owner, so the test has to destroy it itself, which it does further down.
  auto* form_edit = new TRichEdit(nullptr);
  form_edit->LoadFromBytes(R"({\rtf1{\b form} text})");
  rich->SetParentRichEdit(form_edit);
  r.Run();
  // The bold word and the plain rest are two runs, hence the bar. The control's own text is not
  // printed while a parent rich edit is set.
  EXPECT_EQ(r.TextLine(), "form| text");

  // Null brings back the control's own text, which was kept all the while and does not have to be
  // loaded again.
  rich->SetParentRichEdit(nullptr);
  TRecordingDocument own = Recording(r);
  r.Run(nullptr, &own);
  EXPECT_EQ(TextsOf(own), "own");

  // Deleting the form's rich edit forgets it, whoever owned it.
  rich->SetParentRichEdit(form_edit);
  DestroyComponent(form_edit);
  // The control must drop its pointer when the edit is destroyed, or a later run would read freed
  // memory.
  EXPECT_EQ(rich->GetParentRichEdit(), nullptr);

  // A windowed control that is not a rich edit prints nothing and never holds the report up.
  auto* other = new TWinControl(r.report.get());
  rich->SetParentRichEdit(other);
  TRecordingDocument none = Recording(r);
  EXPECT_EQ(r.Run(nullptr, &none), 1);
  EXPECT_EQ(TextsOf(none), "");
}

TEST(RichText, AlignmentReachesTheRichEdit) {
  TTextReport r;
  TQRBand* band = r.AddBand(rbTitle, 100);
  auto* rich = AddRich<TKivQRRichText>(r, band, 0, 0, 100, 20);
  rich->GetLines()->SetText(U"ab");
  rich->SetAlignment(taRightJustify);
  EXPECT_EQ(rich->GetRichEdit()->GetAlignment(), taRightJustify);
  r.Run();
  ASSERT_EQ(r.Texts().size(), 1u);
  // Two characters are 20 wide, so in a width of 100 they start at 80. The remainder takes off the
  // left margin of 100.
  EXPECT_EQ(r.Texts()[0].x % 100, 80);
}

TEST(RichText, HiddenRichEditLivesInsideTheControl) {
  TTextReport r;
  TQRBand* band = r.AddBand(rbTitle, 100);
  auto* rich = AddRich<TKivQRRichText>(r, band, 0, 0, 100, 20);
  // The edit has the control as its parent but no owner, so freeing it falls to the control.
  TKivRichEdit* edit = rich->GetRichEdit();
  EXPECT_EQ(edit->GetParent(), rich);
  EXPECT_EQ(edit->GetOwner(), nullptr);
  EXPECT_FALSE(edit->GetEnabled());
  EXPECT_EQ(edit->GetBorderStyle(), bsNone);
  rich->SetBounds(0, 0, 120, 40);
  // The edit follows the control's size and fills it from its own corner.
  EXPECT_EQ(edit->BoundsRect(), Rect(0, 0, 120, 40));
  auto* db = AddRich<TKivQRDBRichText>(r, band, 0, 0, 100, 20);
  db->SetBounds(0, 0, 120, 40);
  // The data-aware control puts its edit one pixel past its right side instead, 120 + 1, where it
  // is out of sight.
  EXPECT_EQ(db->GetRichEdit()->GetLeft(), 121);
  // LoadKeepFmt copies what the source's memo lines hold: its plain text.
  TOwned<TRichEdit> source = MakeOwned<TRichEdit>();
  source->LoadFromBytes(R"({\rtf1{\b bold}\par second})");
  rich->LoadKeepFmt(source.get());
  ASSERT_EQ(rich->GetLines()->Count(), 2);
  EXPECT_EQ(rich->GetLines()->Get(0), U"bold");
  // The word was bold in the source and arrives plain, whatever the method's name suggests. The
  // check has to come before the control is destroyed, since edit goes with it.
  EXPECT_FALSE(edit->Document().blocks[0].runs[0].format.bold);
  // Freeing the control frees its rich edit once (the sanitizers see to the rest).
  DestroyComponent(rich);
}

TEST(RichText, LinesRoundTripThroughTheFormFile) {
  TTextReport r;
  r.report->SetName("Letter");
  TQRBand* band = r.AddBand(rbTitle, 100);
  band->SetName("Band");
  auto* rich = AddRich<TKivQRRichText>(r, band, 0, 0, 100, 20);
  // FindComponent looks for the loaded control by this name.
  rich->SetName("Body");
  // Mixes a colour table, centring, bold, a coloured run, a second paragraph with its format reset
  // and a character written as a hex escape, so that losing any of them on the way would show.
  SetRtf(
      *rich,
      R"({\rtf1{\colortbl;\red255\green0\blue0;}\qc{\b Dear} {\cf1 customer},\par\pard caf\'e9})");
  const std::string saved = form::WriteTextForm(SaveForm(*r.report, test::TextClasses()));
  EXPECT_NE(saved.find("Lines.Strings"), std::string::npos) << saved;
  const form::TFormSource source{"letter.dfm"};
  TOwned<TComponent> root =
      LoadForm(form::ReadTextForm(saved, source), source, test::TextClasses());
  auto* loaded = dynamic_cast<TKivQRRichText*>(root->FindComponent("Body"));
  ASSERT_NE(loaded, nullptr);
  // Compares the RTF that each edit writes from its content, so the check does not depend on how
  // the form file splits its lines.
  EXPECT_EQ(loaded->GetRichEdit()->SaveToRtf(), rich->GetRichEdit()->SaveToRtf());
  // The lines are written again as they were read.
  const auto lines = [](const std::string& dfm) {
    // Cuts out the text from the lines up to the next AfterBreak, which has to be written after
    // them. Without one, the cut would run to the end of the file.
    const size_t from = dfm.find("Lines.Strings");
    return dfm.substr(from, dfm.find("AfterBreak", from) - from);
  };
  EXPECT_EQ(lines(form::WriteTextForm(SaveForm(*root, test::TextClasses()))), lines(saved));
}

TEST(RichText, BrokenLinesInAFormFileNameThePlace) {
  const std::string dfm =
      "object R: TQuickRep\n  object Body: TKivQRRichText\n"
      "    Lines.Strings = (\n      '{\\rtf1 " +
      std::string(300, '{') + "')\n  end\nend\n";
  const form::TFormSource source{"broken.dfm"};
  try {
    LoadForm(form::ReadTextForm(dfm, source), source, test::TextClasses());
    ADD_FAILURE() << "loaded";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("broken.dfm(3): Body.Lines.Strings: RTF: groups nested deeper"),
              std::string::npos)
        << e.what();
  }
}

TEST(DBRichText, LoadsEveryRecordsMemo) {
  TTextReport r;
  auto* data = new TMemDataSet(r.report.get());
  data->AddField("m", ftMemo);
  data->AddField("s", ftString, 20);
  data->Open();
  data->AppendRecord({R"({\rtf1{\b Bold} rtf})", "x"});
  data->AppendRecord({"plain text", "x"});
  data->AppendRecord({nullptr, "x"});
  data->AppendRecord({"", "x"});
  data->AppendRecord({"{\\rtf1 " + std::string(300, '{'), "x"});
  // A group left open at the end is accepted and its text printed, unlike the 300 nested ones in
  // the record above.
  data->AppendRecord({"{\\rtf1 unclosed {\\i italic", "x"});
  r.report->SetDataSet(data);
  TQRBand* band = r.AddBand(rbDetail, 20);
  auto* db = AddRich<TKivQRDBRichText>(r, band, 0, 0, 300, 10);
  db->SetDataSet(data);
  db->SetDataField(U"m");
  db->SetAlignment(taCenter);
  r.Run();
  // Six records, three of them printed: the null, the empty and the too deeply nested memo add
  // nothing and do not stop the report.
  EXPECT_EQ(r.TextLine(), "Bold| rtf|plain text|unclosed |italic");
  // Plain text takes the control's alignment: centred in 300.
  for (const TPrintedText& t : r.Texts()) {
    // Centred in 300 from the left margin at 100.
    if (t.text == "plain text") {
      // Ten characters are 100 wide, which leaves (300 - 100) / 2 = 100 on the left, and the page
      // margin adds another 100.
      EXPECT_EQ(t.x, 100 + 100);
    }
  }

  // A field that is not a large object prints nothing.
  db->SetDataField(U"s");
  // Each record holds an x in this field, so an empty print comes from the type of the field and
  // not from missing data.
  TRecordingDocument none = Recording(r);
  r.Run(nullptr, &none);
  EXPECT_EQ(TextsOf(none), "");
}

}  // namespace
}  // namespace kiv
