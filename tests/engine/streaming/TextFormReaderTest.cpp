/*
 * Checks the text form reader from headers to whole files: values, encodings, line numbers, error
 * messages, the nesting limit and speed. Most tests are tables of small forms run through Read,
 * ReadValue or ErrorOf, which share the file name "t.dfm" that the expected messages start with.
 * Expected values come from the helpers in FormTestSupport.h and are compared without their lines,
 * so line numbers are checked separately where they matter.
 */
#include "engine/streaming/TextFormReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "engine/base/Exception.h"
#include "engine/streaming/FormTreeCompare.h"
#include "tests/engine/streaming/FormTestSupport.h"

namespace kiv::form {
namespace {

using namespace test;

TFormObject Read(std::string_view text) {
  return ReadTextForm(text, TFormSource{"t.dfm"});
}

// The value of `P = <literal>` in a one-property form.
TFormValue ReadValue(const std::string& literal) {
  TFormObject o = Read("object F: TF\r\n  P = " + literal + "\r\nend\r\n");
  // An EXPECT, because ASSERT can't be used in a function that returns a value. The test goes on,
  // so the next line must cope with an empty list.
  EXPECT_EQ(o.Properties.size(), 1u);
  return o.Properties.empty() ? TFormValue{} : o.Properties[0].Value;
}

// Returns the message, or "(no error)" when the text parses, so that a missing error shows up as a
// plain mismatch. Exceptions other than EReadError pass through and fail the test.
std::string ErrorOf(std::string_view text) {
  try {
    Read(text);
  } catch (const EReadError& e) {
    return e.what();
  }
  return "(no error)";
}

// A lone identifier after the keyword is the class, and the name stays empty; only a colon makes
// the first identifier a name. The position in brackets is optional, and no position is different
// from 0 or -1.
TEST(TextFormReader, ObjectHeaders) {
  struct Case {
    const char* name;
    const char* header;
    TObjectKind kind;
    const char* object_name;
    const char* class_name;
    std::optional<int> child_pos;
  };
  const Case cases[] = {
      {"named object", "object Form1: TForm1", TObjectKind::Object, "Form1", "TForm1", {}},
      {"inherited", "inherited Form2: TForm2", TObjectKind::Inherited, "Form2", "TForm2", {}},
      {"inline", "inline Frame1: TFrame1", TObjectKind::Inline, "Frame1", "TFrame1", {}},
      {"no name", "object TForm1", TObjectKind::Object, "", "TForm1", {}},
      {"child position", "object Button1: TButton [2]", TObjectKind::Object, "Button1", "TButton",
       2},
      {"no name, position", "inherited TButton [0]", TObjectKind::Inherited, "", "TButton", 0},
      {"keywords in any case", "OBJECT A : TA", TObjectKind::Object, "A", "TA", {}},
      {"negative position", "object B: TB [-1]", TObjectKind::Object, "B", "TB", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormObject o = Read(std::string(c.header) + "\r\nend\r\n");
    EXPECT_EQ(o.Kind, c.kind);
    EXPECT_EQ(o.Name, c.object_name);
    EXPECT_EQ(o.ClassName, c.class_name);
    EXPECT_EQ(o.ChildPos, c.child_pos);
  }
}

// Lines count from 1 and belong to the line where the object, property or value starts. Properties
// may follow a nested object and still belong to the outer one. To tell the closing 'end' from a
// property called 'end', the reader has to look at the token after it.
TEST(TextFormReader, BodyHoldsPropertiesAndNestedObjectsWithTheirLines) {
  TFormObject o = Read(
      "object Form1: TForm1\n"
      "  Left = 10\n"
      "  Font.Name = 'Arial'\n"
      "  object Panel1: TPanel\n"
      "    AnchorTop.ToControl = Form1.Query1\n"
      "    inline Frame1: TFrame\n"
      "    end\n"
      "  end\n"
      "  end = 1\n"  // keywords followed by '=' are property names
      "  object = 2\n"
      "  Inherited = 3\n"
      "end\n");
  EXPECT_EQ(o.Line, 1);
  ASSERT_EQ(o.Properties.size(), 5u);
  EXPECT_EQ(o.Properties[0].Name, "Left");
  EXPECT_EQ(o.Properties[0].Line, 2);
  EXPECT_EQ(o.Properties[1].Name, "Font.Name");
  EXPECT_EQ(o.Properties[1].Value.Line, 3);
  // Property names keep the spelling of the file, even when they match a keyword.
  EXPECT_EQ(o.Properties[2].Name, "end");
  EXPECT_EQ(o.Properties[3].Name, "object");
  EXPECT_EQ(o.Properties[4].Name, "Inherited");
  EXPECT_EQ(o.Properties[4].Value.Int, 3);
  ASSERT_EQ(o.Children.size(), 1u);
  const TFormObject& panel = o.Children[0];
  EXPECT_EQ(panel.Line, 4);
  ASSERT_EQ(panel.Properties.size(), 1u);
  EXPECT_EQ(panel.Properties[0].Name, "AnchorTop.ToControl");
  // A dotted name used as a value is one identifier, not a path split into parts.
  EXPECT_EQ(panel.Properties[0].Value.Type, TValueType::Ident);
  EXPECT_EQ(panel.Properties[0].Value.Ident, "Form1.Query1");
  ASSERT_EQ(panel.Children.size(), 1u);
  EXPECT_EQ(panel.Children[0].Kind, TObjectKind::Inline);
  EXPECT_EQ(panel.Children[0].Line, 6);
}

TEST(TextFormReader, StringEscapesAndConcatenation) {
  struct Case {
    const char* name;
    const char* literal;
    String expected;
  };
  // Codes are Unicode code points, not bytes of a code page, so #128 is U+0080 and not the euro
  // sign. A surrogate pair is joined even when '+' separates the halves: #55357 is 0xD83D and
  // #56832 is 0xDE00, which gives U+1F600, the same as #128512. The C++ literals with UTF-8 bytes
  // are split before 'e' because \x9F would otherwise take it as another hex digit.
  const Case cases[] = {
      {"plain", "'Hello'", U"Hello"},
      {"empty", "''", U""},
      {"doubled apostrophe", "'It''s'", U"It's"},
      {"only an apostrophe", "''''", U"'"},
      {"codes between pieces", "'Line1'#13#10'Line2'", U"Line1\r\nLine2"},
      {"code alone", "#9", U"\t"},
      {"hex code", "#$41#$e9", U"A\u00E9"},
      {"code above 127 is a code point", "'Gr'#246#223'e'", U"Gr\u00F6\u00DFe"},
      {"Cyrillic", "#1055#1088#1080", U"\u041F\u0440\u0438"},
      {"code 128 is not the code page", "#128", U"\u0080"},
      {"surrogate pair", "#55357#56832", U"\U0001F600"},
      {"lone surrogate kept", "#55357'x'", String{0xD83D, U'x'}},
      {"astral code point", "#128512", U"\U0001F600"},
      {"plus joins pieces", "'abc' +\r\n    'def'", U"abcdef"},
      {"plus at the line start", "'abc'\r\n    + 'def' + #33", U"abcdef!"},
      {"pair split by plus", "#55357 +\r\n #56832", U"\U0001F600"},
      {"UTF-8 inside quotes",
       "'Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC'",
       U"Gr\u00F6\u00DFe \u20AC"},
      {"tab inside quotes", "'a\tb'", U"a\tb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormValue v = ReadValue(c.literal);
    EXPECT_EQ(v.Type, TValueType::String);
    EXPECT_EQ(v.Str, c.expected);
  }
}

// Text that is valid UTF-8 is read as such, with or without a byte order mark; anything else is
// taken as Windows-1252. There byte 0x80 is the euro sign. Overlong forms and encoded surrogates
// count as invalid, so ED A0 80 becomes three characters.
TEST(TextFormReader, EncodingsAndLineEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    String caption;
    int end_line;  // line of the property after Caption
  };
  const Case cases[] = {
      {"UTF-8 with BOM, LF",
       "\xEF\xBB\xBFobject A: TA\n  C = 'Gr\xC3\xB6\xC3\x9F"
       "e'\n  X = 1\nend\n",
       U"Gr\u00F6\u00DFe", 3},
      {"UTF-8 without BOM, CR LF", "object A: TA\r\n  C = '\xE2\x82\xAC'\r\n  X = 1\r\nend\r\n",
       U"\u20AC", 3},
      {"Windows-1252 when not UTF-8", "object A: TA\r\n  C = '\x80 \xE9'\r\n  X = 1\r\nend\r\n",
       U"\u20AC \u00E9", 3},
      {"overlong form is not UTF-8", "object A: TA\r\n  C = '\xC0\xAF'\r\n  X = 1\r\nend\r\n",
       U"\u00C0\u00AF", 3},
      {"encoded surrogate is not UTF-8",
       "object A: TA\r\n  C = '\xED\xA0\x80'\r\n  X = 1\r\nend\r\n", U"\u00ED\u00A0\u20AC", 3},
      {"lone CR ends a line", "object A: TA\r  C = 'x'\r\r  X = 1\rend\r", U"x", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormObject o = Read(c.bytes);
    ASSERT_EQ(o.Properties.size(), 2u);
    EXPECT_EQ(o.Properties[0].Value.Str, c.caption);
    EXPECT_EQ(o.Properties[1].Line, c.end_line);
  }
}

TEST(TextFormReader, Numbers) {
  struct Case {
    const char* literal;
    TValueType type;
    int64_t integer;
    Extended value;
    TFloatKind kind;
  };
  // A decimal point, an exponent or a kind suffix makes a number a float; otherwise it is an
  // integer, and the last two columns are unused. -9223372036854775808 has to work although its
  // magnitude alone doesn't fit in int64_t. Currency rounds ties to even at four decimals:
  // 0.00005c is half a unit and gives 0, 0.00015c is 1.5 units and gives 2.
  const Case cases[] = {
      {"10", TValueType::Integer, 10, 0, {}},
      {"-5", TValueType::Integer, -5, 0, {}},
      {"+7", TValueType::Integer, 7, 0, {}},
      {"$FF", TValueType::Integer, 255, 0, {}},
      {"$7fffffff", TValueType::Integer, 2147483647, 0, {}},
      {"-$10", TValueType::Integer, -16, 0, {}},
      {"$FFFFFFFFFFFFFFFF", TValueType::Integer, -1, 0, {}},  // the 64-bit pattern
      {"9223372036854775807", TValueType::Integer, INT64_MAX, 0, {}},
      {"-9223372036854775808", TValueType::Integer, INT64_MIN, 0, {}},
      {"1.5", TValueType::Float, 0, 1.5L, TFloatKind::Extended},
      {"3.", TValueType::Float, 0, 3.0L, TFloatKind::Extended},
      {"-2.5E-3", TValueType::Float, 0, -2.5E-3L, TFloatKind::Extended},
      {"1.5e3", TValueType::Float, 0, 1500.0L, TFloatKind::Extended},
      {"1E20", TValueType::Float, 0, 1E20L, TFloatKind::Extended},
      {"0.333333333333333333", TValueType::Float, 0, 0.333333333333333333L, TFloatKind::Extended},
      {"108.479166666666700000", TValueType::Float, 0, 108.4791666666667L, TFloatKind::Extended},
      // Suffixed numbers take their kind's precision at once, as a binary file stores them.
      {"1.5s", TValueType::Float, 0, 1.5L, TFloatKind::Single},
      {"0.1s", TValueType::Float, 0, static_cast<Extended>(0.1f), TFloatKind::Single},
      {"12.34c", TValueType::Float, 0, 123400.0L / 10000, TFloatKind::Currency},
      {"0.00005c", TValueType::Float, 0, 0, TFloatKind::Currency},  // half to even
      {"0.00015c", TValueType::Float, 0, 2.0L / 10000, TFloatKind::Currency},
      {"-1.23456c", TValueType::Float, 0, -12346.0L / 10000, TFloatKind::Currency},
      {"45000.5d", TValueType::Float, 0, 45000.5L, TFloatKind::Date},
      {"0.1f", TValueType::Float, 0, static_cast<Extended>(0.1), TFloatKind::Double},
      {"12c", TValueType::Float, 0, 12.0L, TFloatKind::Currency},
      {"1E-4951", TValueType::Float, 0, 0, TFloatKind::Extended},  // below the least denormal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    TFormValue v = ReadValue(c.literal);
    // Fatal, since the type decides which of the fields below mean anything.
    ASSERT_EQ(v.Type, c.type);
    if (c.type == TValueType::Integer) {
      EXPECT_EQ(v.Int, c.integer);
    } else {
      EXPECT_EQ(v.Float, c.value);
      EXPECT_EQ(v.FloatKind, c.kind);
    }
  }
  // Zeros compare equal whatever their sign, so the sign bit is checked directly.
  EXPECT_TRUE(std::signbit(ReadValue("-0.0").Float));
  // The least denormal is about 3.65E-4951: 3.6E-4951 rounds to it, while 1E-4951 in the table is
  // below half of it and becomes zero.
  EXPECT_GT(ReadValue("3.6E-4951").Float, 0);  // a denormal, not an error
}

TEST(TextFormReader, OtherValues) {
  TFormObject o = Read(
      "object F: TF\r\n"
      "  B1 = True\r\n"
      "  B2 = false\r\n"
      "  N = nil\r\n"
      "  I = clRed\r\n"
      "  S = [fsBold, fsItalic]\r\n"
      "  S0 = []\r\n"
      "  SN = [0, 5]\r\n"
      "  L = (\r\n"
      "    1\r\n"
      "    'two'\r\n"
      "    (3 4.5)\r\n"
      "    [a]\r\n"
      "    {0A0B}\r\n"
      "    <>)\r\n"
      "  L0 = ()\r\n"
      "  D = {\r\n"
      "    000102\r\n"
      "    0a 0B}\r\n"
      "  D0 = {}\r\n"
      "  C = <\r\n"
      "    item\r\n"
      "      Caption = 'one'\r\n"
      "      Sub = <\r\n"
      "        item [7]\r\n"
      "        end>\r\n"
      "    end\r\n"
      "    item [1]\r\n"
      "      end = 5\r\n"
      "    end>\r\n"
      "end\r\n");
  const auto& p = o.Properties;
  ASSERT_EQ(p.size(), 12u);
  EXPECT_EQ(p[0].Value.Type, TValueType::Boolean);
  EXPECT_TRUE(p[0].Value.Bool);
  EXPECT_EQ(p[1].Value.Type, TValueType::Boolean);
  EXPECT_FALSE(p[1].Value.Bool);
  EXPECT_EQ(p[2].Value.Type, TValueType::Nil);
  // The helpers leave Line unset; == still holds because it ignores lines.
  EXPECT_EQ(p[3].Value, IdentV("clRed"));
  EXPECT_EQ(p[4].Value, SetV({"fsBold", "fsItalic"}));
  EXPECT_EQ(p[5].Value, SetV({}));
  EXPECT_EQ(p[6].Value, SetV({"0", "5"}));
  EXPECT_EQ(p[7].Value, ListV({IntV(1), StrV(U"two"), ListV({IntV(3), FloatV(4.5L)}), SetV({"a"}),
                               BinV({10, 11}), CollV({})}));
  // The inner list '(3 4.5)' has its own line, not that of the property it belongs to.
  EXPECT_EQ(p[7].Value.Items[2].Line, 12);
  EXPECT_EQ(p[8].Value, ListV({}));
  EXPECT_EQ(p[9].Value, BinV({0, 1, 2, 10, 11}));
  EXPECT_EQ(p[10].Value, BinV({}));
  const TFormValue& c = p[11].Value;
  ASSERT_EQ(c.Type, TValueType::Collection);
  ASSERT_EQ(c.CollectionItems.size(), 2u);
  EXPECT_EQ(c.CollectionItems[0].Line, 22);
  // An item without brackets has no index at all, which is not the same as index 0.
  EXPECT_FALSE(c.CollectionItems[0].Index);
  ASSERT_EQ(c.CollectionItems[0].Properties.size(), 2u);
  EXPECT_EQ(c.CollectionItems[0].Properties[1].Value, CollV({Item({}, 7)}));
  EXPECT_EQ(c.CollectionItems[1].Index, 1);
  // Inside an item, too, 'end' followed by '=' is a property name and doesn't close the item.
  EXPECT_EQ(c.CollectionItems[1].Properties[0].Name, "end");
}

TEST(TextFormReader, ErrorsNameTheFileTheLineAndWhatWasExpected) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"missing '='", "object A: TA\r\n  Caption\r\nend\r\n",
       "t.dfm(3): '=' expected but 'end' found"},
      {"missing end", "object A: TA\r\n  X = 1\r\n",
       "t.dfm(3): 'end' expected but end of file found"},
      {"unterminated string", "object A: TA\r\n  C = 'abc\r\nend\r\n",
       "t.dfm(2): unterminated string"},
      {"empty input", "", "t.dfm(1): 'object' expected but end of file found"},
      {"not an object", "form A: TA\r\nend\r\n", "t.dfm(1): 'object' expected but 'form' found"},
      {"no class", "object A: 5\r\nend\r\n", "t.dfm(1): identifier expected but '5' found"},
      {"dotted class", "object A: B.C\r\nend\r\n", "t.dfm(1): identifier expected but 'B.C' found"},
      {"bad character", "object A: TA\r\n  X = @\r\nend\r\n", "t.dfm(2): invalid character '@'"},
      {"non-ASCII outside quotes", "object A: TA\r\n  X\xC3\xA9 = 1\r\nend\r\n",
       "t.dfm(2): invalid character (byte $C3)"},
      {"no value", "object A: TA\r\n  X = )\r\nend\r\n", "t.dfm(2): value expected but ')' found"},
      {"lone sign", "object A: TA\r\n  X = - 1\r\nend\r\n",
       "t.dfm(2): value expected but '-' found"},
      {"bad number", "object A: TA\r\n  X = 12abc\r\nend\r\n", "t.dfm(2): invalid number '12abc'"},
      {"integer overflow", "object A: TA\r\n  X = 9223372036854775808\r\nend\r\n",
       "t.dfm(2): integer out of range '9223372036854775808'"},
      {"hex overflow", "object A: TA\r\n  X = $10000000000000000\r\nend\r\n",
       "t.dfm(2): integer out of range '$10000000000000000'"},
      {"float overflow", "object A: TA\r\n  X = 1E5000\r\nend\r\n",
       "t.dfm(2): number out of range '1E5000'"},
      {"single overflow", "object A: TA\r\n  X = 1E39s\r\nend\r\n",
       "t.dfm(2): number out of range '1E39s'"},
      {"currency overflow", "object A: TA\r\n  X = 1E15c\r\nend\r\n",
       "t.dfm(2): number out of range '1E15c'"},
      {"code too big", "object A: TA\r\n  X = #1114112\r\nend\r\n",
       "t.dfm(2): character code out of range"},
      {"'#' alone", "object A: TA\r\n  X = 'a'#\r\nend\r\n",
       "t.dfm(2): character code expected after '#'"},
      {"plus without string", "object A: TA\r\n  X = 'a' +\r\n  5\r\nend\r\n",
       "t.dfm(3): string constant expected but '5' found"},
      {"set separator", "object A: TA\r\n  S = [a b]\r\nend\r\n",
       "t.dfm(2): ']' expected but 'b' found"},
      {"set element", "object A: TA\r\n  S = ['a']\r\nend\r\n",
       "t.dfm(2): set element expected but string constant found"},
      {"unclosed list", "object A: TA\r\n  L = (\r\n    1\r\n",
       "t.dfm(4): ')' expected but end of file found"},
      {"unterminated binary", "object A: TA\r\n  D = {00\r\n  11\r\n",
       "t.dfm(2): unterminated binary data"},
      {"odd hex digits", "object A: TA\r\n  D = {\r\n    012}\r\nend\r\n",
       "t.dfm(3): odd number of hex digits in binary data"},
      {"bad hex digit", "object A: TA\r\n  D = {0G}\r\nend\r\n",
       "t.dfm(2): invalid character in binary data"},
      {"collection without item", "object A: TA\r\n  C = <\r\n    thing\r\n",
       "t.dfm(3): 'item' expected but 'thing' found"},
      {"item without end", "object A: TA\r\n  C = <\r\n    item\r\n    >\r\n",
       "t.dfm(4): 'end' expected but '>' found"},
      {"item index not a number", "object A: TA\r\n  C = <\r\n    item [x]\r\n",
       "t.dfm(3): integer expected but 'x' found"},
      {"child position unclosed", "object A: TA [1\r\nend\r\n",
       "t.dfm(2): ']' expected but 'end' found"},
      {"child position range", "object A: TA [2147483648]\r\nend\r\n",
       "t.dfm(1): child position out of range"},
      {"text after the root", "object A: TA\r\nend\r\nend\r\n",
       "t.dfm(3): end of file expected but 'end' found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf(c.text), c.message);
  }
  // A long token is cut in the message.
  EXPECT_EQ(ErrorOf("object A: TA\r\n  X " + std::string(60, 'z') + "\r\n"),
            "t.dfm(2): '=' expected but '" + std::string(40, 'z') + "...' found");
  // A file name is always given; an empty one stands for memory.
  try {
    ReadTextForm("garbage", TFormSource{});
    // Without this, a read that succeeds would skip the handler and the test would pass unnoticed.
    ADD_FAILURE();
  } catch (const EReadError& e) {
    // Compares the characters; EXPECT_EQ on two C strings would compare pointers.
    EXPECT_STREQ(e.what(), "<memory>(1): 'object' expected but 'garbage' found");
  }
}

// Nests each construct exactly to the limit of 256 levels, then one step further, then far beyond
// it. The limit is shared by objects, lists and collections, and it has to stop the reader on the
// way down, before deep input can use up the stack.
TEST(TextFormReader, NestingIsCappedWithoutExhaustingTheStack) {
  struct Case {
    const char* name;
    std::string open;
    std::string close;
    int levels;  // levels opened by one repetition
  };
  // One repetition of the collection case opens two levels, the collection and the item in it.
  const Case cases[] = {
      {"objects", "object A: TA\r\n", "end\r\n", 1},
      {"lists", "(", ")", 1},
      {"collections", "<item P = ", " end>", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto make = [&](int repeat) {
      // Objects can be the root themselves; a list or collection needs an object around it, with a
      // property to hold it and a 1 in the middle as the innermost value.
      const bool objects = c.levels == 1 && c.open[0] == 'o';
      std::string text = objects ? "" : "object R: TR\r\n  P = ";
      for (int i = 0; i < repeat; ++i)
        text += c.open;
      text += objects ? "" : "1";
      for (int i = 0; i < repeat; ++i)
        text += c.close;
      return text + (objects ? "" : "\r\nend\r\n");
    };
    // The root object is level 1.
    const bool objects = c.open[0] == 'o';
    // Objects fit 256 times. Lists fit 255 times, as the root takes one level. Collections fit 255
    // / 2 = 127 times: 1 + 2 * 127 is 255 levels, and one more repetition makes 257.
    const int fits = (256 - (objects ? 0 : 1)) / c.levels;
    EXPECT_NO_THROW(Read(make(fits)));
    const std::string message = ErrorOf(make(fits + 1));
    EXPECT_NE(message.find("nesting deeper than 256 levels"), std::string::npos) << message;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(message.rfind("t.dfm(", 0), 0u) << message;
    // Here a limit checked too late would show as a crash instead of a message.
    EXPECT_NE(ErrorOf(make(100000)).find("nesting deeper"), std::string::npos);
  }
}

TEST(TextFormReader, LargeFormParsesInLinearTime) {
  // About 1 MB: many properties and one string of 20000 pieces joined by '+', the shapes
  // where quadratic copying would show. The bound is loose (sanitizer builds are slow); the
  // point is to catch seconds, not milliseconds.
  std::string text = "object Big: TBig\r\n  Long = \r\n";
  // The string takes up about 920,000 of the million bytes; the properties added after it fill the
  // rest.
  for (int i = 0; i < 20000; ++i)
    text += "    'abcdefghijklmnopqrstuvwxyz0123456789' +\r\n";
  // The last piece above ends in '+', so one more string has to follow.
  text += "    'end'\r\n";
  for (int i = 0; text.size() < 1000000; ++i) {
    text += "  Prop" + std::to_string(i) + " = (\r\n    1.500000000000000000\r\n    'x'#13#10)\r\n";
  }
  text += "end\r\n";
  // The clock starts once the text is built, so only the read is timed. A steady clock can't jump
  // when the system time is set.
  const auto start = std::chrono::steady_clock::now();
  TFormObject o = Read(text);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // 20000 pieces of 36 characters and the three of 'end' make 720003; a reader that was fast
  // because it dropped pieces would fail here.
  EXPECT_EQ(o.Properties[0].Value.Str.size(), 20000u * 36 + 3);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 1000);
}

}  // namespace
}  // namespace kiv::form
