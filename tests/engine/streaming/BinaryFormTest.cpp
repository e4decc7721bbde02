/*
 * Checks the binary form format from both sides, with expected bytes and offsets worked out by
 * hand so that a mistake shared by writer and reader still shows. Small helpers build a
 * one-property stream around a value's bytes, or cut those bytes out of a written form. Writer
 * tests compare bytes and then read them back; reader tests feed in streams, including some the
 * writer would not produce, and check the tree, the recorded offsets or the error text. Both sides
 * are also held to the same limit of 256 nested levels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/base/Exception.h"
#include "engine/streaming/BinaryFormReader.h"
#include "engine/streaming/BinaryFormWriter.h"
#include "engine/streaming/FormErrors.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/FormTreeCompare.h"
#include "tests/engine/streaming/FormTestSupport.h"

namespace kiv::form {
namespace {

using namespace test;

// Takes ints so that values above 127, such as 0x80, can be listed without a narrowing error. Zero
// bytes are kept, where a string made from a plain literal would stop at the first one.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s.push_back(static_cast<char>(b));
  return s;
}

// The length goes into a single byte, so the argument must be at most 255 bytes long; 256 would
// give a length of 0.
std::string ShortStr(const std::string& s) {
  return static_cast<char>(s.size()) + s;
}

// TPF0, an object F: TF with one property P holding the given value bytes.
std::string OnePropStream(const std::string& value) {
  // The first closing zero is an empty property name, which ends the property list; the second
  // ends the child list. The value always starts at offset 4 + 3 + 2 + 2 = 11, on which the error
  // offsets further down rely.
  return "TPF0" + ShortStr("TF") + ShortStr("F") + ShortStr("P") + value + Bytes({0, 0});
}

// The bytes of P's value in the binary file of a one-property form.
std::string ValueBytes(const TFormValue& v) {
  // Works by cutting off the fixed head and the two end markers, so it holds only for the form
  // that OneProp builds. The checks are EXPECT because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  const std::string all = WriteBinaryForm(OneProp(v));
  const std::string head = "TPF0" + ShortStr("TF") + ShortStr("F") + ShortStr("P");
  EXPECT_EQ(all.rfind(head, 0), 0u);
  EXPECT_EQ(all.substr(all.size() - 2), Bytes({0, 0}));
  return all.substr(head.size(), all.size() - head.size() - 2);
}

// Gives the low n bytes of v, lowest first; n must not exceed 8. Negative numbers are cast to
// uint64_t by the caller, which keeps their two's complement bits.
std::string Le(uint64_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}

// Integers take the smallest tag that holds them: -128 fits one byte, 128 needs two, 32768 four
// and 5000000000 eight. Strings without a recorded kind take the one-byte length up to 255
// characters, a four-byte length from 256, and the wide form once a character is not ASCII.
TEST(BinaryFormWriter, ValueTags) {
  struct Case {
    const char* name;
    TFormValue value;
    std::string bytes;
  };
  // Literals are split after some escapes because \x takes in every hex digit that follows, so
  // "\x03abc" would be one escape. Currency is stored times 10000: 12.34 becomes 123400. Wide
  // lengths count UTF-16 units, so U+1F600 has length 2 (D83D, DE00). A collection item is an
  // optional index, the list marker 1, its properties and a zero; index 300 is the two-byte
  // integer 3, 0x2C, 0x01.
  const Case cases[] = {
      {"int8", IntV(-128), Bytes({2, 0x80})},
      {"int16", IntV(128), Bytes({3, 0x80, 0})},
      {"int16 low", IntV(-129), Bytes({3, 0x7F, 0xFF})},
      {"int32", IntV(32768), Bytes({4, 0, 0x80, 0, 0})},
      {"int32 low", IntV(INT32_MIN), Bytes({4, 0, 0, 0, 0x80})},
      {"int64", IntV(5000000000), "\x13" + Le(5000000000, 8)},
      {"extended", FloatV(1.5L), Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F})},
      {"single", FloatV(1.5L, TFloatKind::Single), Bytes({15, 0, 0, 0xC0, 0x3F})},
      {"currency", FloatV(12.34L, TFloatKind::Currency), "\x10" + Le(123400, 8)},
      {"date", FloatV(45000.5L, TFloatKind::Date), "\x11" + Le(0x40E5F91000000000, 8)},
      {"double", FloatV(1.5L, TFloatKind::Double), "\x15" + Le(0x3FF8000000000000, 8)},
      {"ASCII string", StrV(U"abc"),
       "\x06\x03"
       "abc"},
      {"255 characters", StrV(String(255, U'x')), "\x06\xFF" + std::string(255, 'x')},
      {"256 characters", StrV(String(256, U'x')), "\x0C" + Le(256, 4) + std::string(256, 'x')},
      {"Latin-1 goes wide", StrV(U"\u00E9"), "\x12" + Le(1, 4) + Bytes({0xE9, 0})},
      {"astral character", StrV(U"\U0001F600"),
       "\x12" + Le(2, 4) + Bytes({0x3D, 0xD8, 0x00, 0xDE})},
      {"lone surrogate", StrV(String{0xDC00}), "\x12" + Le(1, 4) + Bytes({0x00, 0xDC})},
      // A kind recorded from a binary file is kept where it can hold the text.
      {"kept UTF-8", StrV(U"\u00E9", TStringKind::Utf8), "\x14" + Le(2, 4) + "\xC3\xA9"},
      {"UTF-8 cannot hold a lone surrogate", StrV(String{0xD800}, TStringKind::Utf8),
       "\x12" + Le(1, 4) + Bytes({0x00, 0xD8})},
      {"kept wide", StrV(U"a", TStringKind::Wide), "\x12" + Le(1, 4) + Bytes({'a', 0})},
      {"kept long", StrV(U"a", TStringKind::Long), "\x0C" + Le(1, 4) + "a"},
      {"long with non-ASCII goes wide", StrV(U"\u20AC", TStringKind::Long),
       "\x12" + Le(1, 4) + Bytes({0xAC, 0x20})},
      {"identifier", IdentV("clRed"),
       "\x07\x05"
       "clRed"},
      {"false", BoolV(false), Bytes({8})},
      {"true", BoolV(true), Bytes({9})},
      {"nil", NilV(), Bytes({13})},
      {"null", NullV(), Bytes({0})},
      {"set", SetV({"a", "bc"}),
       "\x0B\x01"
       "a\x02"
       "bc" +
           Bytes({0})},
      {"empty set", SetV({}), Bytes({11, 0})},
      {"list", ListV({IntV(1), ListV({})}), Bytes({1, 2, 1, 1, 0, 0})},
      {"binary", BinV({0xAA, 0xBB}), "\x0A" + Le(2, 4) + Bytes({0xAA, 0xBB})},
      {"collection", CollV({Item({Prop("W", IntV(1))}), Item({}, 300)}),
       "\x0E\x01" + ShortStr("W") + Bytes({2, 1, 0, 3, 0x2C, 0x01, 1, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValueBytes(c.value), c.bytes);
    // The reader takes the bytes back to the value, with a kind that writes the same bytes.
    const TFormObject back = ReadBinaryForm(OnePropStream(c.bytes), {"v.dfm"});
    // Must stop the test on failure, since Properties[0] is used below.
    ASSERT_EQ(back.Properties.size(), 1u);
    EXPECT_EQ(FirstDifference(back, OneProp(c.value), {true, false}), "");
    // The kind read back can differ from the one in the case: the euro sign asked for as Long is
    // written wide and so comes back as Wide. Writing the result again shows that the new kind
    // still gives the same bytes.
    EXPECT_EQ(ValueBytes(back.Properties[0].Value), c.bytes);
  }
}

// A component with something to flag starts with a byte 0xF0 plus bits: 1 for inherited, 4 for
// inline, 2 when a child position follows. The third child is inherited and has a position, hence
// 0xF3. The position is an ordinary integer value, so 2 is written as 2, 2 and 1000 as 3, 0xE8,
// 0x03, ahead of the class name.
TEST(BinaryFormWriter, ComponentFlagsAndChildPositions) {
  TFormObject root = Obj("Form2", "TForm2");
  root.Kind = TObjectKind::Inherited;
  TFormObject a = Obj("A", "TA");
  a.Kind = TObjectKind::Inline;
  TFormObject b = Obj("B", "TB");
  b.ChildPos = 2;
  TFormObject c = Obj("", "TC");
  c.Kind = TObjectKind::Inherited;
  c.ChildPos = 1000;
  root.Children = {a, b, c};
  // Each child closes its own property and child lists. The last child also has an empty name,
  // which accounts for its three zeros; the final zero ends the root's child list.
  const std::string expected = "TPF0" + Bytes({0xF1}) + ShortStr("TForm2") + ShortStr("Form2") +
                               Bytes({0}) + Bytes({0xF4}) + ShortStr("TA") + ShortStr("A") +
                               Bytes({0, 0}) + Bytes({0xF2, 2, 2}) + ShortStr("TB") +
                               ShortStr("B") + Bytes({0, 0}) + Bytes({0xF3, 3, 0xE8, 0x03}) +
                               ShortStr("TC") + Bytes({0, 0, 0}) + Bytes({0});
  EXPECT_EQ(WriteBinaryForm(root), expected);
  EXPECT_EQ(FirstDifference(ReadBinaryForm(expected, {"flags.dfm"}), root), "");
}

TEST(BinaryFormWriter, TreesTheFormatCannotHoldAreWriteErrors) {
  // The root counts as level 1, so 256 lists around the integer reach level 257, one too many.
  TFormValue deep = IntV(1);
  for (int i = 0; i < 256; ++i)
    deep = ListV({deep});
  struct Case {
    const char* name;
    TFormObject tree;
    const char* message;
  };
  // Several limits follow from the layout. A class name stops at 239 bytes because a first byte of
  // 0xF0 or more would read as flags. An empty property name or set element, or a null in a list,
  // would be a zero byte and read as the end marker. Currency 1E15 times 10000 is 1E19, beyond a
  // signed 64-bit integer.
  const Case cases[] = {
      {"empty class name", Obj("A", ""), "A: class name is empty"},
      {"class name of 240 bytes", Obj("A", std::string(240, 'T')),
       "A: class name longer than 239 bytes"},
      {"name of 256 bytes", Obj(std::string(256, 'N'), "TA"),
       "component name longer than 255 bytes"},
      {"empty property name", OneProp(IntV(1), ""), "F: property name is empty"},
      {"empty set element", OneProp(SetV({""})), "F: set element is empty"},
      {"null list item", OneProp(ListV({NullV()})), "F: a null value cannot be a list item"},
      {"long identifier", OneProp(IdentV(std::string(256, 'i'))),
       "F: identifier longer than 255 bytes"},
      {"currency out of range", OneProp(FloatV(1E15L, TFloatKind::Currency)),
       "F: currency value out of range"},
      {"single out of range", OneProp(FloatV(1E39L, TFloatKind::Single)),
       "F: single value out of range"},
      {"code point too large", OneProp(StrV(String{0x110000})),
       "F: a string with a character code past U+10FFFF cannot be written"},
      {"nesting", OneProp(deep), "F: nesting deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      WriteBinaryForm(c.tree);
      ADD_FAILURE() << "no error";
    } catch (const EWriteError& e) {
      // Only part of the text is compared, so the message may carry more around it.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Goes one way only, from bytes to value, because some of these encodings are not what the writer
// would choose, such as the number 1 in four bytes or non-ASCII text under the 8-bit tag.
TEST(BinaryFormReader, StringsAndFloatsOfEveryTag) {
  struct Case {
    const char* name;
    std::string bytes;
    TFormValue value;
  };
  // 8-bit text is read as Windows-1252: 0x80 is the euro sign and 0x9F is U+0178. A bad UTF-8 byte
  // becomes U+FFFD, while lone surrogates in wide text are kept as they are. The single is
  // compared with 0.1f widened, since 0.1L is a different number.
  const Case cases[] = {
      {"8-bit string in the code page", "\x06\x02\x80\xE9", StrV(U"\u20AC\u00E9")},
      {"long string",
       "\x0C" + Le(3, 4) +
           "a\x9F"
           "b",
       StrV(U"a\u0178b", TStringKind::Long)},
      {"UTF-8 string", "\x14" + Le(3, 4) + "\xE2\x82\xAC", StrV(U"\u20AC", TStringKind::Utf8)},
      {"malformed UTF-8", "\x14" + Le(1, 4) + "\xFF", StrV(U"\uFFFD", TStringKind::Utf8)},
      {"wide string with a pair", "\x12" + Le(3, 4) + Bytes({'a', 0, 0x3D, 0xD8, 0x00, 0xDE}),
       StrV(U"a\U0001F600", TStringKind::Wide)},
      {"wide string with lone surrogates", "\x12" + Le(2, 4) + Bytes({0x00, 0xDC, 0x3D, 0xD8}),
       StrV(String{0xDC00, 0xD83D}, TStringKind::Wide)},
      {"single", Bytes({15, 0xCD, 0xCC, 0xCC, 0x3D}),
       FloatV(static_cast<Extended>(0.1f), TFloatKind::Single)},
      {"negative currency", "\x10" + Le(static_cast<uint64_t>(-5000), 8),
       FloatV(-0.5L, TFloatKind::Currency)},
      {"int64", "\x13" + Le(static_cast<uint64_t>(-2), 8), IntV(-2)},
      {"int8 kept although small", Bytes({4, 1, 0, 0, 0}), IntV(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFormObject o = ReadBinaryForm(OnePropStream(c.bytes), {"s.dfm"});
    EXPECT_EQ(FirstDifference(o, OneProp(c.value)), "");
  }
}

TEST(BinaryFormReader, ResourceHeaderVariantsAndOffsets) {
  const std::string stream = OnePropStream(Bytes({2, 7}));
  struct Case {
    const char* name;
    std::string header;
  };
  // The resource name is either text ended by a zero or 0xFF followed by a two-byte number. The
  // headers are 0, 15 and 12 bytes long, so the offsets below differ from case to case. The size
  // has to match the stream, as a size larger than the bytes left is an error.
  const Case cases[] = {
      {"none", ""},
      {"named",
       Bytes({0xFF, 0x0A, 0x00}) + "FORM1" + Bytes({0, 0x30, 0x10}) + Le(stream.size(), 4)},
      {"ordinal name",
       Bytes({0xFF, 0x0A, 0x00, 0xFF, 0x01, 0x00, 0x30, 0x10}) + Le(stream.size(), 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bytes past the root component are not part of it.
    const std::string file = c.header + stream + "trailing";
    EXPECT_TRUE(IsBinaryForm(file));
    const TFormObject o = ReadForm(file, {"r.dfm"});
    EXPECT_EQ(FirstDifference(o, OneProp(IntV(7))), "");
    // Offsets count from the start of the file.
    const int base = static_cast<int>(c.header.size());
    // For binary input Line holds a byte offset. With the 15-byte header the component is at 19,
    // just past the signature, its property name at 24 and the value's tag at 26.
    EXPECT_EQ(o.Line, base + 4);
    EXPECT_EQ(o.Properties[0].Line, base + 4 + 3 + 2);
    EXPECT_EQ(o.Properties[0].Value.Line, base + 4 + 3 + 2 + 2);
  }
}

TEST(BinaryFormReader, ErrorsNameTheFileAndTheOffset) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // For a length that is too large, the offset is that of the data, not the tag: 11 + 1 + 4 = 16.
  // The bytes left include the two end markers, so "abc" leaves 5. The wide string claims
  // 0x80000000 units, which is 4294967296 bytes, so the byte count must not be worked out in 32
  // bits.
  const Case cases[] = {
      {"no signature", "TPF1", "b.dfm(offset 0): signature TPF0 expected"},
      {"header without signature",
       Bytes({0xFF, 0x0A, 0x00, 'A', 0, 0x30, 0x10}) + Le(4, 4) + "TPFX",
       "b.dfm(offset 11): signature TPF0 expected"},
      {"lying resource size", Bytes({0xFF, 0x0A, 0x00, 'A', 0, 0x30, 0x10}) + Le(1000, 4) + "TPF0",
       "b.dfm(offset 7): resource size 1000 exceeds the 4 bytes left"},
      {"unterminated resource name", Bytes({0xFF, 0x0A, 0x00, 'A', 'B'}),
       "b.dfm(offset 3): unterminated resource name"},
      {"empty after signature", "TPF0", "b.dfm(offset 4): component: 1 bytes needed but 0 left"},
      {"empty class name", "TPF0" + Bytes({0, 0}), "b.dfm(offset 4): class name expected"},
      {"truncated class name", "TPF0" + Bytes({5}) + "TA",
       "b.dfm(offset 5): class name: 5 bytes needed but 2 left"},
      {"missing value", "TPF0" + ShortStr("TF") + ShortStr("F") + ShortStr("P"),
       "b.dfm(offset 11): value: 1 bytes needed but 0 left"},
      {"unknown tag", OnePropStream(Bytes({22})), "b.dfm(offset 11): unknown value type 22"},
      {"lying long string", OnePropStream("\x0C" + Le(0x7FFFFFFF, 4) + "abc"),
       "b.dfm(offset 16): string: 2147483647 bytes needed but 5 left"},
      {"lying binary length", OnePropStream("\x0A" + Le(0xFFFFFFFF, 4)),
       "b.dfm(offset 16): binary data: 4294967295 bytes needed but 2 left"},
      {"lying wide string", OnePropStream("\x12" + Le(0x80000000, 4)),
       "b.dfm(offset 16): wide string: 4294967296 bytes needed but 2 left"},
      {"truncated extended",
       "TPF0" + ShortStr("TF") + ShortStr("F") + ShortStr("P") + Bytes({5, 1, 2}),
       "b.dfm(offset 12): extended: 10 bytes needed but 2 left"},
      {"unterminated list",
       "TPF0" + ShortStr("TF") + ShortStr("F") + ShortStr("P") + Bytes({1, 2, 1}),
       "b.dfm(offset 14): list: 1 bytes needed but 0 left"},
      {"collection item without list marker", OnePropStream(Bytes({14, 2, 1, 9})),
       "b.dfm(offset 14): collection item: list marker (value type 1) expected"},
      {"collection index not an integer", OnePropStream(Bytes({14, 6, 1, 'x'})),
       "b.dfm(offset 12): collection item: integer value expected but value type 6 found"},
      {"child position not an integer", "TPF0" + Bytes({0xF2, 6, 1, 'x'}),
       "b.dfm(offset 5): child position: integer value expected but value type 6 found"},
      {"child position out of range", "TPF0" + Bytes({0xF2, 0x13}) + Le(1ull << 40, 8),
       "b.dfm(offset 5): child position out of range"},
      {"missing end of children", "TPF0" + ShortStr("TF") + ShortStr("F") + Bytes({0}),
       "b.dfm(offset 10): child component: 1 bytes needed but 0 left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadBinaryForm(c.bytes, {"b.dfm"});
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      // Compares the whole message, so a change to its wording, file name or offset format breaks
      // these cases.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(BinaryFormReader, NestingIsCapped) {
  // Opens n lists, puts the integer 1 in the innermost and closes them with n zeros.
  auto lists = [](int n) {
    return OnePropStream(std::string(static_cast<size_t>(n), '\x01') + Bytes({2, 1}) +
                         std::string(static_cast<size_t>(n), '\0'));
  };
  // Each component is the first child of the one before it: its single zero ends the properties,
  // and the n zeros at the end close the child lists from the inside out.
  auto components = [](int n) {
    std::string s = "TPF0";
    for (int i = 0; i < n; ++i)
      s += ShortStr("TA") + ShortStr("") + Bytes({0});
    return s + std::string(static_cast<size_t>(n), '\0');
  };
  EXPECT_NO_THROW(ReadBinaryForm(lists(255), {"n.dfm"}));  // the root is level 1
  EXPECT_NO_THROW(ReadBinaryForm(components(256), {"n.dfm"}));
  // The first two inputs are one level past the accepted ones above. The list a million deep has
  // to fail with the same error, which means the reader stops at the cap and does not recurse
  // through the whole input.
  for (const std::string& bytes : {lists(256), components(257), lists(1000000)}) {
    try {
      ReadBinaryForm(bytes, {"n.dfm"});
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_NE(std::string(e.what()).find("nesting deeper than 256 levels"), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace kiv::form
