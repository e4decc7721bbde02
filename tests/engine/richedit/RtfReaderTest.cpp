// Reading rich text format: a table of small documents and what they read as.

#include <gtest/gtest.h>

#include <string>

#include "RichTextDescribe.h"
#include "engine/richedit/RtfReader.h"
#include "engine/richedit/RtfWriter.h"

namespace kiv {
namespace {

using test::Describe;
using test::DescribeFormats;

struct TReadCase {
  const char* name;
  const char* rtf;
  // In Describe's form, with picture sizes in twips. Pixels count 15 twips each: \picw10 at
  // \picscalex50 gives 10 * 15 / 2 = 75, and \pich20 gives 300. A metafile's natural size is in
  // hundredths of a millimetre, so \picw2540 is one inch, 1440.
  const char* expected;
};

class RtfReadTest : public testing::TestWithParam<TReadCase> {};

// Checks the reader first, then the writer through the reader. Both results are held against the
// same expected string, so a new case must use only what WriteRtf can carry as well; a failure in
// the second check alone points to the writer.
TEST_P(RtfReadTest, ReadsAsExpected) {
  const TReadCase& c = GetParam();
  // The base format is the same default that Describe compares with, so brackets in the expected
  // text come from the document's own control words.
  const TRichDocument doc = ReadRtf(c.rtf, TRichCharFormat());
  EXPECT_EQ(Describe(doc), c.expected) << c.name;
  // What the writer makes of it reads back the same.
  EXPECT_EQ(Describe(ReadRtf(WriteRtf(doc), TRichCharFormat())), c.expected) << c.name;
}

// Some inputs are broken or cut short on purpose. Braces after \bin are data and not groups: \bin4
// swallows "}{}\" and the next brace closes the group. A row with more cells than \cellx
// definitions still keeps them all, each extra one getting 1440 twips: after a right edge of 1000
// comes 2440. Where a space stands between two runs in the expected text, it may be Para's
// separator and not a character of the document.
INSTANTIATE_TEST_SUITE_P(
    Rtf, RtfReadTest,
    testing::Values(
        TReadCase{"plain", R"({\rtf1 Hello})", "Hello"},
        TReadCase{"bold on and off", R"({\rtf1 a\b b\b0 c})", "a [b]b c"},
        TReadCase{"a group scopes its formats", R"({\rtf1 a{\i b}c})", "a [i]b c"},
        TReadCase{"plain resets", R"({\rtf1\b\ul a\plain b})", "[b,u]a b"},
        TReadCase{"underline none and strike", R"({\rtf1\ul a\ulnone\strike b})", "[u]a [s]b"},
        TReadCase{"size", R"({\rtf1\fs28 a})", "[fs28]a"},
        TReadCase{"superscript, subscript, offsets",
                  R"({\rtf1 x{\super 2}y{\sub 3}\up4 u\dn2 d\nosupersub n})",
                  "x [super]2 y [sub]3 [up4]u [up-2]d n"},
        TReadCase{"hidden text", R"({\rtf1 a{\v hidden}b\v c\v0 d})", "abd"},
        TReadCase{"paragraphs", R"({\rtf1 a\par b\par})", "a / b"},
        TReadCase{"empty paragraph kept", R"({\rtf1 a\par\par b})", "a /  / b"},
        TReadCase{"line tab page", R"({\rtf1 a\line b\tab c\page d})", "a<line>b<tab>c<page> / d"},
        TReadCase{"escapes", R"({\rtf1 \{x\}\\})", "{x}\\"},
        TReadCase{"hex in the ANSI code page", R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80})",
                  "café €"},
        TReadCase{"hex in Cyrillic code page", R"({\rtf1\ansi\ansicpg1251 \'c0\'e1})", "Аб"},
        TReadCase{"font charset picks the code page",
                  R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset238 Arial CE;}}\f1 \'8a})",
                  "[f=Arial CE]Š"},
        TReadCase{"a character of another code page's font stays itself",
                  R"({\rtf1{\fonttbl{\f0\fcharset128 MS Gothic;}}\f0 \u8218?x})",
                  "[f=MS Gothic]\xE2\x80\x9Ax"},
        TReadCase{"unicode font name", R"({\rtf1{\fonttbl{\f0 \u28450?\u23383?;}}\f0 a})",
                  "[f=\xE6\xBC\xA2\xE5\xAD\x97]a"},
        TReadCase{"a code page that holds characters back for combining marks",
                  R"({\rtf1{\fonttbl{\f0\fcharset163 Arial;}}\f0 Vietnam\par Vietnam\'ec})",
                  "Vietnam / Vietna\xE1\xB8\xBF"},
        TReadCase{"double-byte code page", R"({\rtf1\ansi\ansicpg932 \'82\'a0})", "あ"},
        TReadCase{"unicode skips its fallback", R"({\rtf1 \u233?x})", "éx"},
        TReadCase{"uc2 skips two", R"({\rtf1\uc2 \u233\'65\'65y})", "éy"},
        TReadCase{"negative unicode", R"({\rtf1 \u-3913?})", "\xEF\x82\xB7"},
        TReadCase{"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", "\xF0\x9F\x98\x80"},
        TReadCase{"lone surrogate", R"({\rtf1 \u-10179?x})", "\xEF\xBF\xBDx"},
        TReadCase{"ignorable destination", R"({\rtf1 a{\*\foo b{c}}d})", "ad"},
        TReadCase{"skipped destinations",
                  R"({\rtf1{\info{\title T}}{\stylesheet{\s0 Normal;}}{\header H}a})", "a"},
        TReadCase{"picture", R"({\rtf1 a{\pict\pngblip\picwgoal1440\pichgoal720 89504e47}b})",
                  "a <pict pngblip 1440x720 4 bytes> b"},
        TReadCase{"picture data after bin, scaled",
                  "{\\rtf1{\\pict\\jpegblip\\picw10\\pich20\\picscalex50\\bin3 {}}}",
                  "<pict jpegblip 75x300 3 bytes>"},
        TReadCase{
            "picture properties are not data",
            R"({\rtf1{\pict{\*\picprop{\sp{\sn shapeType}{\sv 75}}}\pngblip{\*\blipuid ab}0102}})",
            "<pict pngblip 15x15 2 bytes>"},
        TReadCase{"metafile of natural size", R"({\rtf1{\pict\wmetafile8\picw2540\pich1270 0102}})",
                  "<pict wmetafile 1440x720 2 bytes>"},
        TReadCase{
            "the shape picture, not its fallback",
            R"({\rtf1{\*\shppict{\pict\pngblip\picw10\pich20 00}}{\nonshppict{\pict\wmetafile8 01}}x})",
            "<pict pngblip 150x300 1 bytes> x"},
        TReadCase{
            "an object shows its result",
            R"({\rtf1{\object\objemb{\*\objclass Paint}{\*\objdata 0102}{\result{\pict\dibitmap0\picw2\pich2 ff}}}})",
            "<pict dibitmap 30x30 1 bytes>"},
        TReadCase{"a picture in a skipped group stays skipped",
                  R"({\rtf1{\header{\pict\pngblip 00}}x})", "x"},
        TReadCase{"field result kept",
                  R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", "link"},
        TReadCase{"binary data skipped", "{\\rtf1 a{\\*\\blob\\bin4 }{}\\}b}", "ab"},
        TReadCase{
            "font table and default font",
            R"({\rtf1\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Verdana;}}a\f0 b})",
            "[f=Verdana]a [f=Times New Roman]b"},
        TReadCase{
            "colour table",
            R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}\cf1 a\cf0 b\highlight2 c})",
            "[c0000FF]a b [hFF0000]c"},
        TReadCase{"symbol font bullet",
                  R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}{\pntext\f1\'b7\tab}Item})",
                  "[f=Symbol]•<tab> Item"},
        TReadCase{"simple table",
                  R"({\rtf1\trowd\cellx1000\cellx2500\intbl a\cell b\cell\row after})",
                  "R(1000:a;2500:b) / after"},
        TReadCase{"table cell with two paragraphs",
                  R"({\rtf1\trowd\cellx1000\intbl a\par b\cell\row})", "R(1000:a / b)"},
        TReadCase{"cells beyond the definitions",
                  R"({\rtf1\trowd\cellx1000\intbl a\cell b\cell\row})", "R(1000:a;2440:b)"},
        TReadCase{"missing closing braces forgiven", R"({\rtf1 a{\b b)", "a [b]b"},
        TReadCase{"text after the end ignored", R"({\rtf1 a}b)", "a"},
        TReadCase{"huge parameter clamped", R"({\rtf1\fs99999999999999 a})", "[fs3276]a"}),
    [](const testing::TestParamInfo<TReadCase>& info) {
      // The readable name becomes part of the test's name, where gtest accepts letters, digits and
      // underscores: "uc2 skips two" turns into uc2_skips_two. Names must also be unique, so two
      // cases may not differ in punctuation alone.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Paragraph formats carry over \par until \pard resets them. The second paragraph sets just its
// alignment, line spacing and tabs, and keeps the indents and spacing of the first; the third is
// back to "l".
TEST(RtfRead, ParagraphFormats) {
  const TRichDocument doc = ReadRtf(
      R"({\rtf1\qc\li720\ri360\fi-360\sb120\sa240 a\par\qj\sl360\slmult1\tqr\tx1440\tx720 b\par\pard c\par\sl-300 d})",
      TRichCharFormat());
  // The stops come out ordered by position, 720 before 1440, though the source names them the
  // other way round. \tqr applies to the one \tx that follows it, so 720 is an ordinary stop.
  EXPECT_EQ(DescribeFormats(doc),
            "c li720 ri360 fi-360 sb120 sa240 / j li720 ri360 fi-360 sb120 sa240 sl360 mult tx720 "
            "txr1440 / l / l sl-300");
  EXPECT_EQ(DescribeFormats(ReadRtf(WriteRtf(doc), TRichCharFormat())), DescribeFormats(doc));
}

// Text without control words of its own takes the caller's character format, and \pard goes back
// to the caller's paragraph format, here centred, not to the left-aligned default.
TEST(RtfRead, UnformattedTextTakesTheBaseFormat) {
  TRichCharFormat base;
  base.face = U"Courier New";
  base.size = 26;
  base.bold = true;
  TRichParaFormat para;
  para.align = raCenter;
  const TRichDocument doc = ReadRtf(R"({\rtf1 a\par\pard b})", base, para);
  ASSERT_EQ(doc.blocks.size(), 2u);
  EXPECT_EQ(ToUtf8(doc.blocks[0].runs[0].format.face), "Courier New");
  EXPECT_EQ(doc.blocks[0].runs[0].format.size, 26);
  // Compares the format as a whole, beyond the face and size checked above; the charset is printed
  // because the font name and size do not reveal a difference there.
  EXPECT_EQ(doc.blocks[0].runs[0].format, base) << doc.blocks[0].runs[0].format.charset;
  EXPECT_EQ(doc.blocks[1].format.align, raCenter);
}

TEST(RtfRead, PositionsCountEveryEnd) {
  const TRichDocument doc = ReadRtf(
      R"({\rtf1 ab\par\trowd\cellx100\cellx200\intbl c\cell d\cell\row e})", TRichCharFormat());
  // "ab" + end, row: (c + end + cell end) (d + end + cell end) + row end, "e" (last end
  // not counted).
  EXPECT_EQ(doc.TextLength(), 3 + 7 + 1);
  // The argument is the width of a line break. "ab" and its end grow from 3 to 4, while the row
  // grows from 7 to 10: three more for five ends, so not every end in a row is doubled.
  EXPECT_EQ(doc.TextLength(2), 4 + 10 + 1);
  // The plain text must have as many characters as the positions counted with two-character
  // breaks, 15 here.
  EXPECT_EQ(static_cast<int>(doc.PlainText().size()), doc.TextLength(2));
}

TEST(RtfRead, RefusesWhatIsNotRichText) {
  struct TBad {
    const char* text;
    // A fragment to be found in the error's message, so the byte position may be left out where it
    // does not matter.
    const char* message;
  };
  // None of the 300 groups is closed, but missing closing braces are forgiven, so the nesting
  // limit is what refuses this text.
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 300; ++i)
    deep += "{";
  // Forty letters exceed the limit of 32. The reported position is that of the backslash, which
  // follows the seven bytes of "{\rtf1 " and so has offset 7.
  std::string long_word = "{\\rtf1 \\" + std::string(40, 'a') + " x}";
  // The table keeps pointers into deep and long_word, so neither string may change once it is
  // built.
  const TBad cases[] = {
      {"Hello", "does not start with {\\rtf"},
      {"", "does not start with {\\rtf"},
      {deep.c_str(), "groups nested deeper than 256 at byte"},
      {long_word.c_str(), "control word longer than 32 letters at byte 7"},
  };
  for (const TBad& c : cases) {
    try {
      ReadRtf(c.text, TRichCharFormat());
      // Reached only when ReadRtf returns normally. An exception of another type is not caught
      // here and fails the test by itself.
      ADD_FAILURE() << c.text;
    } catch (const ERtfError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
  TRtfLimits small;
  // The limit is on the source and not on the text it yields: the document's text is just ten
  // characters, but its source is 18 bytes.
  small.max_bytes = 10;
  EXPECT_THROW(ReadRtf("{\\rtf1 0123456789}", TRichCharFormat(), {}, small), ERtfError);
}

TEST(RtfWrite, KeepsEveryCharacter) {
  TRichDocument doc;
  TRichParagraph p;
  p.runs.push_back({U"x{}\\ é€ Ж 😀 \t", TRichCharFormat(), nullptr});
  doc.blocks.push_back(p);
  const std::string rtf = WriteRtf(doc);
  // The output must be pure ASCII. The loop variable is unsigned because a signed char from 0x80
  // up would be negative and pass the check.
  for (unsigned char ch : rtf)
    EXPECT_LT(ch, 0x80);
  EXPECT_EQ(Describe(ReadRtf(rtf, TRichCharFormat())), Describe(doc));
}

}  // namespace
}  // namespace kiv
