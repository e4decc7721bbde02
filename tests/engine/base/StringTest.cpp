/*
 * Tests the string helpers: conversion between byte strings and String, integer parsing, caseless
 * comparison and identifier checks. String holds one element per code point, so sizes and indexes
 * count characters, not bytes.
 */
#include "engine/base/String.h"

#include <gtest/gtest.h>

#include "engine/base/Exception.h"

namespace kiv {

TEST(String, Utf8RoundTripKeepsEveryCodePoint) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  String s = FromUtf8(text);
  // 1 + 2 + 3 + 4 + 1 = 11 bytes become five elements, which puts the four-byte character at index
  // 3.
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[3], U'\U0001F600');
  EXPECT_EQ(ToUtf8(s), text);
}

TEST(String, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    String expected;
  };
  // Each bad byte gets its own U+FFFD: the two bytes of the cut-off sequence give two, the encoded
  // surrogate three.
  const Case cases[] = {
      {"lone continuation", "\x80", U"\uFFFD"},
      {"truncated sequence", "a\xE2\x82", U"a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromUtf8(c.bytes), c.expected);
  }
}

TEST(String, Cp1252MapsTheHighControlRange) {
  EXPECT_EQ(FromCp1252("\x80\xE9\x9F"), U"\u20AC\u00E9\u0178");
}

TEST(String, StrToIntAcceptsSignsAndHexAndRejectsGarbage) {
  EXPECT_EQ(StrToInt(U"-42"), -42);
  EXPECT_EQ(StrToInt(U"$FF"), 255);
  // The magnitude 2^63 is valid only with the minus sign, so parsing a positive int64 and negating
  // it afterwards would not do.
  EXPECT_EQ(StrToInt(U"-9223372036854775808"), INT64_MIN);
  EXPECT_THROW(StrToInt(U"9223372036854775808"), EConvertError);
  try {
    StrToInt(U"12a");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
  }
}

TEST(String, CaseFoldingAndIdentifiers) {
  EXPECT_TRUE(SameText(std::string_view("Font"), std::string_view("FONT")));
  EXPECT_TRUE(SameText(StringView(U"\u00E9t\u00E9"), StringView(U"\u00C9T\u00C9")));
  EXPECT_EQ(UpperCase(U"\u0434a"), U"\u0414A");
  EXPECT_TRUE(IsValidIdent("_Band1"));
  EXPECT_FALSE(IsValidIdent("1Band"));
  EXPECT_FALSE(IsValidIdent("Band 1"));
  EXPECT_FALSE(IsValidIdent(""));
}

}  // namespace kiv
