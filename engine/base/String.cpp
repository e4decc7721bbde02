/*
 * Converts text between UTF-8, Windows-1252 and strings of whole code points, and supplies case,
 * integer and identifier helpers. The UTF-8 converters do not fail on malformed input but put
 * U+FFFD in its place, whereas StrToInt raises EConvertError. Case mapping of code points uses
 * fixed ranges and one code point for one, so lengths stay the same; the byte versions rely on the
 * C library.
 */
#include "engine/base/String.h"

#include <cctype>

#include "engine/base/Exception.h"

namespace kiv {

namespace {
constexpr Char kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

String FromUtf8(std::string_view s) {
  String out;
  // Each byte yields at most one code point, so this is enough room.
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int len;
    Char cp;
    // The high bits of the lead byte give the length of the sequence, its low bits the top of the
    // code point.
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // A sequence cut off by the end costs one replacement for its lead byte, and the bytes after
    // it are examined anew: a final E2 82 gives two replacements.
    if (i + len > n) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point that needs each length, which rejects overlong forms: C0 80 decodes
    // to 0, below 0x80. Surrogates and values past 0x10FFFF are rejected too.
    static constexpr Char kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

void AppendUtf8(std::string& out, Char c) {
  // Surrogates and values past the Unicode range have no valid UTF-8 form.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // For example, 0x20AC becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string ToUtf8(StringView text) {
  std::string out;
  out.reserve(text.size());
  for (Char c : text)
    AppendUtf8(out, c);
  return out;
}

Char Cp1252ToUnicode(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80];
  return b;
}

String FromCp1252(std::string_view bytes) {
  String out;
  out.reserve(bytes.size());
  for (char b : bytes)
    out.push_back(Cp1252ToUnicode(static_cast<unsigned char>(b)));
  return out;
}

Char UpCase(Char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  // 0xF7 is the division sign, which has no case though it lies among the small letters.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  // The capital of this letter lies outside Latin-1, so the offset of 32 does not apply.
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs alternate upper/lower, with a shift around U+0138.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    // In the rest of the block the capital has the even code: 0x101 gives 0x100. The codes left
    // out here stay as they are.
    if (c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) return (c % 2 == 1) ? c - 1 : c;
    return c;
  }
  // 0x3C2 is the final sigma; 32 below it there is no letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  // These Cyrillic letters lie 80 above their capitals: 0x451 gives 0x401.
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

Char LoCase(Char c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  // Must come before the block below, whose even-code rule would turn 0x178 into 0x179.
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    if (c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) return (c % 2 == 0) ? c + 1 : c;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

String UpperCase(StringView s) {
  String out(s);
  for (Char& c : out)
    c = UpCase(c);
  return out;
}

String LowerCase(StringView s) {
  String out(s);
  for (Char& c : out)
    c = LoCase(c);
  return out;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values, hence the cast to unsigned char.
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool SameText(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpCase(a[i]) != UpCase(b[i])) return false;
  }
  return true;
}

String IntToStr(int64_t value) {
  return FromUtf8(std::to_string(value));
}

// Accepts leading spaces, a sign, then "$" or "0x" for hexadecimal, and digits up to the very end;
// a trailing space or a missing digit fails.
int64_t StrToInt(StringView text) {
  auto fail = [&]() -> int64_t {
    throw EConvertError("'" + ToUtf8(text) + "' is not a valid integer value");
  };
  size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    neg = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return fail();
  uint64_t acc = 0;
  // Hexadecimal may fill all 64 bits, so "$FFFFFFFFFFFFFFFF" gives -1. A negative decimal may go
  // one further than a positive one, to reach INT64_MIN.
  const uint64_t limit =
      base == 16 ? UINT64_MAX : (neg ? static_cast<uint64_t>(INT64_MAX) + 1 : INT64_MAX);
  for (; i < text.size(); ++i) {
    Char c = text[i];
    uint64_t d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return fail();
    }
    // Tested before multiplying so that acc cannot wrap: at 922337203685477580 a positive decimal
    // still takes a 7, but an 8 fails.
    if (acc > (limit - d) / base) return fail();
    acc = acc * base + d;
  }
  // The magnitude of INT64_MIN does not fit in int64_t, so it cannot be made by negation.
  if (neg)
    return acc == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(acc);
  return static_cast<int64_t>(acc);
}

// A digit may follow but not lead: "a1" passes, while "1a", "a.b" and an empty name do not.
bool IsValidIdent(std::string_view ident) {
  if (ident.empty()) return false;
  auto first = static_cast<unsigned char>(ident[0]);
  if (!(std::isalpha(first) || first == '_')) return false;
  for (char ch : ident) {
    auto c = static_cast<unsigned char>(ch);
    if (!(std::isalnum(c) || c == '_')) return false;
  }
  return true;
}

}  // namespace kiv
