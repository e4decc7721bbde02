#pragma once
// Character and name helpers shared by the form-file readers and writers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/String.h"

namespace kiv::form::detail {

/// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
/// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

/// UTF-16LE code units to code points; a surrogate pair becomes one character, a lone
/// surrogate stays as it is.
String DecodeUtf16Le(const uint8_t* units, size_t count);

/// Appends the UTF-16LE form of the text; returns the number of code units. Code points must
/// be at most U+10FFFF.
size_t AppendUtf16Le(std::string& out, StringView text);

/// Combines each high surrogate followed by a low surrogate into one character, in place.
void CombineSurrogatePairs(String& text);

/// A problem that keeps a text from surviving a write and a read, or nullptr: a code point
/// past U+10FFFF, or a high surrogate followed by a low one (read back as one character).
const char* StringWriteProblem(StringView text);

/// An ASCII letter or underscore, then ASCII letters, digits or underscores (whatever the C
/// locale says about other bytes), as the text reader lexes identifiers.
bool IsIdent(std::string_view name);
constexpr bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool IsIdentChar(char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}

/// `Name` or `Name.Sub.Sub`, each part an identifier.
bool IsDottedIdent(std::string_view name);

/// The text of an identifier-like name for a message: quoted, cut after a few dozen characters.
std::string QuoteForMessage(std::string_view text);

}  // namespace kiv::form::detail
