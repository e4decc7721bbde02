#pragma once
// Text of the platform: one Unicode code point per element, so an index never splits a
// character. Indices into a String are 0-based everywhere in this library.
// Identifiers (class, property and component names) are plain ASCII std::string.

#include <cstdint>
#include <string>
#include <string_view>

namespace kiv {

using Char = char32_t;
using String = std::u32string;
using StringView = std::u32string_view;

/// Decodes UTF-8; malformed bytes become U+FFFD, never an exception.
String FromUtf8(std::string_view utf8);
/// Encodes as UTF-8; lone surrogates and values past U+10FFFF become U+FFFD.
std::string ToUtf8(StringView text);
/// Appends one code point to a UTF-8 string.
void AppendUtf8(std::string& out, Char c);
/// Decodes the platform's 8-bit code page (Windows-1252) byte by byte.
String FromCp1252(std::string_view bytes);
/// The Unicode code point of one Windows-1252 byte.
Char Cp1252ToUnicode(unsigned char byte);

/// ASCII shorthands for literals and identifiers.
inline String S(std::string_view ascii_or_utf8) {
  return FromUtf8(ascii_or_utf8);
}

/// Case-insensitive comparison of ASCII identifiers, as the platform compares names.
bool SameText(std::string_view a, std::string_view b);
/// Case-insensitive comparison of texts (simple case folding of Latin, Greek and Cyrillic).
bool SameText(StringView a, StringView b);
String UpperCase(StringView s);
String LowerCase(StringView s);
Char UpCase(Char c);
Char LoCase(Char c);
std::string UpperAscii(std::string_view s);

/// Decimal text of an integer.
String IntToStr(int64_t value);
/// Parses a decimal integer (optional sign, optional leading $ for hex); raises EConvertError
/// with "'<text>' is not a valid integer value".
int64_t StrToInt(StringView text);
/// True when the text is a valid identifier: a letter or underscore, then letters, digits or
/// underscores (ASCII).
bool IsValidIdent(std::string_view ident);

}  // namespace kiv
