/*
 * Pins the exact text that the form writer produces for floats, strings, nested layouts and null
 * values, and the errors it raises for trees it cannot write. Most cases wrap one value in a
 * single-property form, write it and compare the result with literal text. The accepted trees are
 * also read back, so the writer and the reader are held to the same notation. Expected text
 * includes the CRLF line ends and the indentation, so a change to either shows up here.
 */
#include "engine/streaming/TextFormWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "engine/streaming/BinaryFormReader.h"
#include "engine/streaming/BinaryFormWriter.h"
#include "engine/streaming/FormErrors.h"
#include "engine/streaming/FormTreeCompare.h"
#include "engine/streaming/TextFormReader.h"
#include "tests/engine/streaming/FormTestSupport.h"

namespace kiv::form {
namespace {

using namespace test;

// The line `P = ...` (and its continuation lines) of a one-property form at level 1.
std::string PropertyText(const TFormValue& v) {
  const std::string text = WriteTextForm(OneProp(v));
  // The two spaces are the indent of a property at level 1. OneProp has to name its object F, its
  // class TF and, by default, its property P for this to match.
  const std::string head = "object F: TF\r\n  P = ";
  const std::string tail = "\r\nend\r\n";
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(text.rfind(head, 0), 0u) << text;
  EXPECT_GE(text.size(), head.size() + tail.size());
  // Cuts out what lies between head and tail. A value that starts on a line of its own therefore
  // comes back with its leading CRLF and indent.
  return text.substr(head.size(), text.size() - head.size() - tail.size());
}

TEST(TextFormWriter, FloatLayout) {
  // The value is held as Extended for every kind, so the formatter does the narrowing. The text
  // serves as both the expected result and the trace label.
  struct Case {
    Extended value;
    TFloatKind kind;
    const char* text;
  };
  // The neighbouring rows mark where the notation switches. 1.234567890123456E-3 needs exactly 18
  // decimals and stays fixed, while the same digits at E-4 would need 19 and take an exponent.
  // 9999999999999999.5 rounds to 1E16 at 16 digits, so the upper limit applies after rounding. For
  // Single the switch lies between 1E-5 and 1E-6, and for Double between 15 and 16 integer digits.
  // The Currency limits are the 64-bit integer limits divided by 10000.
  const Case cases[] = {
      // Extended: 16 significant digits, then exactly 18 decimals.
      {50, TFloatKind::Extended, "50.000000000000000000"},
      {0, TFloatKind::Extended, "0.000000000000000000"},
      {-0.0L, TFloatKind::Extended, "-0.000000000000000000"},
      {108.47916666666666667L, TFloatKind::Extended, "108.479166666666700000"},
      {1899.7083333333333333L, TFloatKind::Extended, "1899.708333333333000000"},
      {2.64583333333333L, TFloatKind::Extended, "2.645833333333330000"},
      {-2.5E-3L, TFloatKind::Extended, "-0.002500000000000000"},
      {0.1L, TFloatKind::Extended, "0.100000000000000000"},
      {1.5E-5L, TFloatKind::Extended, "0.000015000000000000"},  // fits in 18 decimals
      {1.234567890123456E-3L, TFloatKind::Extended, "0.001234567890123456"},
      {9999999999999999.0L, TFloatKind::Extended, "9999999999999999.000000000000000000"},
      // Halves away from zero on the exact binary value (13109 / 2^17 has 17 digits).
      {13109.0L / 131072, TFloatKind::Extended, "0.100013732910156300"},
      {-13109.0L / 131072, TFloatKind::Extended, "-0.100013732910156300"},
      {13107.0L / 131072, TFloatKind::Extended, "0.099998474121093750"},  // 16 digits exactly
      // Where 18 decimals would lose digits, or the value is 1e16 or more: exponent form.
      {1.234567890123456E-4L, TFloatKind::Extended, "1.234567890123456E-4"},
      {1.5E-20L, TFloatKind::Extended, "1.5E-20"},
      {1E16L, TFloatKind::Extended, "1E16"},
      {9999999999999999.5L, TFloatKind::Extended, "1E16"},
      {-1E20L, TFloatKind::Extended, "-1E20"},
      {std::numeric_limits<long double>::max(), TFloatKind::Extended, "1.189731495357231E4932"},
      {std::numeric_limits<long double>::denorm_min(), TFloatKind::Extended,
       "3.645199531882475E-4951"},
      // The other kinds: shortest digits at the kind's precision and the suffix.
      {1.5L, TFloatKind::Single, "1.5s"},
      {static_cast<Extended>(0.1f), TFloatKind::Single, "0.1s"},
      {12, TFloatKind::Single, "12.0s"},
      {1E-5L, TFloatKind::Single, "0.00001s"},
      {1E-6L, TFloatKind::Single, "1E-6s"},
      {1E20L, TFloatKind::Single, "1E20s"},
      {-0.0L, TFloatKind::Single, "-0.0s"},
      {FLT_MAX, TFloatKind::Single, "3.4028235E38s"},
      {0.1L, TFloatKind::Double, "0.1f"},
      {123456789012345.0L, TFloatKind::Double, "123456789012345.0f"},
      {1234567890123456.0L, TFloatKind::Double, "1.234567890123456E15f"},
      {45000.5L, TFloatKind::Date, "45000.5d"},
      {12.34L, TFloatKind::Currency, "12.34c"},
      {100, TFloatKind::Currency, "100.0c"},
      {-0.5L, TFloatKind::Currency, "-0.5c"},
      {0.00005L, TFloatKind::Currency, "0.0c"},  // halves to even
      {0.00015L, TFloatKind::Currency, "0.0002c"},
      {static_cast<Extended>(INT64_MIN) / 10000, TFloatKind::Currency, "-922337203685477.5808c"},
      {static_cast<Extended>(INT64_MAX) / 10000, TFloatKind::Currency, "922337203685477.5807c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFormFloat(c.value, c.kind), c.text);
    // What is written reads back as the same text.
    const TFormValue back = ReadTextForm(WriteTextForm(OneProp(FloatV(c.value, c.kind))), {"f.dfm"})
                                .Properties[0]
                                .Value;
    // The kind survives only through the suffix: s, f, d or c, and no suffix for Extended.
    EXPECT_EQ(back.FloatKind, c.kind);
    // Texts are compared instead of values because writing rounds: 108.47916666666666667 comes
    // back as 108.4791666666667, a different number with the same text.
    EXPECT_EQ(FormatFormFloat(back.Float, back.FloatKind), c.text);
  }
}

TEST(TextFormWriter, FloatsWithoutNotationAreWriteErrors) {
  // Besides NaN and the infinities, each finite value is past the range of its kind. 1E39 exceeds
  // the largest float, 1E309 shows that Date is bound by the range of a double, and 1E15 scaled by
  // 10000 is 1E19, above the 64-bit maximum of about 9.22E18.
  const struct {
    Extended value;
    TFloatKind kind;
  } cases[] = {
      {std::numeric_limits<Extended>::quiet_NaN(), TFloatKind::Extended},
      {std::numeric_limits<Extended>::infinity(), TFloatKind::Extended},
      {-std::numeric_limits<Extended>::infinity(), TFloatKind::Double},
      {1E39L, TFloatKind::Single},
      {1E309L, TFloatKind::Date},
      {1E15L, TFloatKind::Currency},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_THROW(FormatFormFloat(c.value, c.kind), EWriteError);
    // The same error has to come out of the tree writer too, not just the formatter.
    EXPECT_THROW(WriteTextForm(OneProp(FloatV(c.value, c.kind))), EWriteError);
  }
}

TEST(TextFormWriter, StringEscapesAndLongStringSplitting) {
  // Exactly the longest string that is still written on the property's own line.
  const String k64(64, U'a');
  struct Case {
    const char* name;
    String value;
    std::string text;
  };
  // Quoted runs and # codes follow each other without a separator, and + appears only between
  // pieces. In the last row 63 x and an apostrophe fill the first piece, 64 y the second, and the
  // remaining character stands alone. The apostrophe counts as one character although #39 takes
  // three columns.
  const Case cases[] = {
      {"plain", U"Hello", "'Hello'"},
      {"empty", U"", "''"},
      {"apostrophe as a code", U"It's", "'It'#39's'"},
      {"only apostrophes", U"''", "#39#39"},
      {"control characters", U"Line1\r\nLine2", "'Line1'#13#10'Line2'"},
      {"leading and trailing codes", U"\tx\t", "#9'x'#9"},
      {"non-ASCII", U"Gr\u00F6\u00DFe \u20AC", "'Gr'#246#223'e '#8364"},
      {"DEL and NUL", String{0x7F, 0}, "#127#0"},
      {"astral", U"\U0001F600", "#128512"},
      {"lone surrogate", String{0xDC00}, "#56320"},
      {"64 characters stay on the line", k64, "'" + std::string(64, 'a') + "'"},
      {"65 characters", k64 + U"b", "\r\n    '" + std::string(64, 'a') + "' +\r\n    'b'"},
      {"pieces of 64 characters, codes counted as one",
       String(63, U'x') + U"'" + String(64, U'y') + U"\u00E9",
       "\r\n    '" + std::string(63, 'x') + "'#39 +\r\n    '" + std::string(64, 'y') +
           "' +\r\n    #233"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PropertyText(StrV(c.value)), c.text);
    const TFormObject back = ReadTextForm(WriteTextForm(OneProp(StrV(c.value))), {"s.dfm"});
    // Strings are compared by value, since unlike floats they lose nothing in writing.
    EXPECT_EQ(back.Properties[0].Value.Str, c.value);
  }
}

TEST(TextFormWriter, PlatformLayout) {
  // The sizes are picked to cross the line limits: 70 characters split into 64 and 6, and 33 bytes
  // into 32 and 1.
  TFormObject root =
      Obj("Form1", "TForm1",
          {
              Prop("Left", IntV(-8)),
              Prop("Font.Style", SetV({"fsBold", "fsItalic"})),
              Prop("NoStyle", SetV({})),
              Prop("Flag", BoolV(true)),
              Prop("Off", BoolV(false)),
              Prop("Link", NilV()),
              Prop("Master", IdentV("Form1.Query1")),
              Prop("Lines.Strings",
                   ListV({StrV(U"first"), StrV(String(70, U'z')), ListV({IntV(1)}), ListV({})})),
              Prop("Empty", ListV({})),
              Prop("Data", BinV(std::vector<uint8_t>(33, 0xAB))),
              Prop("Small", BinV({1, 2})),
              Prop("NoData", BinV({})),
              Prop("Items", CollV({Item({Prop("Caption", StrV(U"one"))}),
                                   Item({Prop("Sub", CollV({Item({}, 3)}))}, 1)})),
              Prop("NoItems", CollV({})),
          });
  TFormObject child = Obj("Button1", "TButton", {Prop("Caption", StrV(U"OK"))});
  // A position that is set is written in brackets after the class name, here as [2].
  child.ChildPos = 2;
  TFormObject inherited = Obj("Panel1", "TPanel");
  inherited.Kind = TObjectKind::Inherited;
  // With an empty name the writer drops the colon as well, giving "inline TFrame1".
  TFormObject inl = Obj("", "TFrame1");
  inl.Kind = TObjectKind::Inline;
  // Children are held by value, so the frame has to be added before the panel is copied into the
  // root below.
  inherited.Children.push_back(inl);
  root.Children = {child, inherited};
  std::string ab32;
  for (int i = 0; i < 32; ++i)
    ab32 += "AB";
  // The long string in the list leaves a line with nothing but its indent: the item's indent is
  // already out when the string moves to a new line, one level deeper. Closing brackets stay on
  // the line of the last element, as in "1)", "AB}" and "end>".
  const std::string expected =
      "object Form1: TForm1\r\n"
      "  Left = -8\r\n"
      "  Font.Style = [fsBold, fsItalic]\r\n"
      "  NoStyle = []\r\n"
      "  Flag = True\r\n"
      "  Off = False\r\n"
      "  Link = nil\r\n"
      "  Master = Form1.Query1\r\n"
      "  Lines.Strings = (\r\n"
      "    'first'\r\n"
      "    \r\n"
      "      '" +
      std::string(64, 'z') +
      "' +\r\n"
      "      'zzzzzz'\r\n"
      "    (\r\n"
      "      1)\r\n"
      "    ())\r\n"
      "  Empty = ()\r\n"
      "  Data = {\r\n"
      "    " +
      ab32 +
      "\r\n"
      "    AB}\r\n"
      "  Small = {\r\n"
      "    0102}\r\n"
      "  NoData = {}\r\n"
      "  Items = <\r\n"
      "    item\r\n"
      "      Caption = 'one'\r\n"
      "    end\r\n"
      "    item [1]\r\n"
      "      Sub = <\r\n"
      "        item [3]\r\n"
      "        end>\r\n"
      "    end>\r\n"
      "  NoItems = <>\r\n"
      "  object Button1: TButton [2]\r\n"
      "    Caption = 'OK'\r\n"
      "  end\r\n"
      "  inherited Panel1: TPanel\r\n"
      "    inline TFrame1\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  EXPECT_EQ(WriteTextForm(root), expected);
  // Reads the literal text, not the writer's output, so the reader is checked even when the
  // comparison above fails. An empty result means no difference.
  EXPECT_EQ(FirstDifference(ReadTextForm(expected, {"layout.dfm"}), root, kTextRoundTrip), "");
}

// A null variant (a field's value never set) has the notation Null in text; both syntaxes
// carry it unchanged.
TEST(TextFormWriter, NullValuesRoundTripThroughBothSyntaxes) {
  const TFormObject tree = OneProp(NullV(), "Value");
  const std::string text = WriteTextForm(tree);
  EXPECT_NE(text.find("  Value = Null\r\n"), std::string::npos) << text;
  const TFormObject from_text = ReadTextForm(text, {"n.dfm"});
  EXPECT_EQ(FirstDifference(from_text, tree), "");
  // The binary form is made from the tree that was read from text, so the last comparison covers
  // the full path from text to binary and back.
  const std::string binary = WriteBinaryForm(from_text);
  EXPECT_EQ(FirstDifference(ReadBinaryForm(binary, {"n.dfm"}), tree), "");
  EXPECT_EQ(WriteTextForm(ReadBinaryForm(binary, {"n.dfm"})), text);
  // The word is case-insensitive like True and nil.
  EXPECT_EQ(ReadTextForm("object A: TA\r\n  Value = NULL\r\nend\r\n", {"n.dfm"})
                .Properties.at(0)
                .Value.Type,
            TValueType::Null);
}

TEST(TextFormWriter, TreesTheTextCannotHoldAreWriteErrors) {
  // Builds 256 lists inside each other. With the root as level 1 the innermost list is at level
  // 257, one past the limit; the integer inside adds no level.
  auto deep_list = [] {
    TFormValue v = IntV(1);
    for (int i = 0; i < 256; ++i)
      v = ListV({v});  // the root is level 1
    return OneProp(v);
  };
  // Reaches the same depth with objects: the first one plus 256 wrappers makes 257.
  auto deep_objects = [] {
    TFormObject o = Obj("A", "TA");
    for (int i = 0; i < 256; ++i)
      o = Obj("A", "TA", {}, {o});
    return o;
  };
  struct Case {
    const char* name;
    TFormObject tree;
    const char* message;
  };
  // Messages begin with the name of the object, not of the property. Identifiers spelled like
  // Null, True or nil in any letter case are refused because they would read back as another type
  // of value.
  const Case cases[] = {
      {"class name", Obj("A", "T A"), "A: class name 'T A' is not an identifier"},
      {"empty class name", Obj("A", ""), "A: class name '' is not an identifier"},
      {"object name", Obj("1A", "TA"), "1A: object name '1A' is not an identifier"},
      {"property name", OneProp(IntV(1), "Font..Name"),
       "F: property name 'Font..Name' is not an identifier"},
      {"identifier reading as Null", OneProp(IdentV("NULL")),
       "F: identifier value 'NULL' cannot be written"},
      {"identifier reading as a Boolean", OneProp(IdentV("TRUE")),
       "F: identifier value 'TRUE' cannot be written"},
      {"identifier reading as nil", OneProp(IdentV("Nil")),
       "F: identifier value 'Nil' cannot be written"},
      {"empty identifier", OneProp(IdentV("")), "F: identifier value '' cannot be written"},
      {"set element", OneProp(SetV({"a b"})), "F: set element 'a b' is not an identifier"},
      {"set number with a leading zero", OneProp(SetV({"01"})),
       "F: set element '01' is not an identifier"},
      {"code point too large", OneProp(StrV(String{0x110000})),
       "F: a string with a character code past U+10FFFF cannot be written"},
      {"surrogate pair as two characters", OneProp(StrV(String{0xD83D, 0xDE00})),
       "F: a string with a surrogate pair held as two characters cannot be written"},
      {"NaN", OneProp(FloatV(std::numeric_limits<Extended>::quiet_NaN())),
       "F: the float NaN has no text notation"},
      {"deep list", deep_list(), "F: nesting deeper than 256 levels"},
      {"deep objects", deep_objects(), "A: nesting deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The message is compared as well as the type, so the exception is caught by hand, and a write
    // that succeeds has to be reported explicitly.
    try {
      WriteTextForm(c.tree);
      ADD_FAILURE() << "no error";
    } catch (const EWriteError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // One level less is fine.
  TFormValue v = IntV(1);
  // The root and 255 lists make exactly 256 levels.
  for (int i = 0; i < 255; ++i)
    v = ListV({v});
  // Reading the text back shows that the reader accepts the deepest tree the writer allows.
  EXPECT_NO_THROW(ReadTextForm(WriteTextForm(OneProp(v)), {"deep.dfm"}));
}

}  // namespace
}  // namespace kiv::form
