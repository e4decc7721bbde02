/*
 * Checks and converts the characters and names of form files: bytes are tested as UTF-8, strings
 * move between code points and UTF-16LE, and names are tested or quoted for messages. The
 * functions share no state. StringWriteProblem refuses the texts that the pairing done by
 * DecodeUtf16Le and CombineSurrogatePairs would change on the way back.
 */
#include "engine/streaming/detail/FormText.h"

#include "engine/streaming/detail/FormLimits.h"

namespace kiv::form::detail {

namespace {

constexpr bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    size_t len;
    // The smallest code point that needs this many bytes; a smaller result is an overlong form. C0
    // 80 decodes to 0, below 0x80, and is refused.
    char32_t min;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, min = 0x10000, cp = c & 0x07;
    } else {
      return false;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end never reads
    // past it.
    if (static_cast<size_t>(end - p) < len) return false;
    for (size_t i = 1; i < len; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    p += len;
  }
  return true;
}

String DecodeUtf16Le(const uint8_t* units, size_t count) {
  String text;
  text.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const char32_t u = units[2 * i] | (char32_t{units[2 * i + 1]} << 8);
    if (IsHighSurrogate(u) && i + 1 < count) {
      const char32_t next = units[2 * i + 2] | (char32_t{units[2 * i + 3]} << 8);
      if (IsLowSurrogate(next)) {
        // Each half carries ten bits of the offset from 0x10000: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = U+1F600.
        text.push_back(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    text.push_back(u);
  }
  return text;
}

size_t AppendUtf16Le(std::string& out, StringView text) {
  size_t units = 0;
  auto unit = [&](char32_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>((u >> 8) & 0xFF));
    ++units;
  };
  for (char32_t c : text) {
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return units;
}

void CombineSurrogatePairs(String& text) {
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // out never passes i, so this write can't overwrite a character still to be read.
      text[out++] = 0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else {
      text[out++] = text[i];
    }
  }
  text.resize(out);
}

const char* StringWriteProblem(StringView text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] > 0x10FFFF) return "a character code past U+10FFFF";
    // Lone surrogates pass, since decoding keeps them as they are.
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      return "a surrogate pair held as two characters";
    }
  }
  return nullptr;
}

bool IsIdent(std::string_view name) {
  if (name.empty() || !IsIdentStart(name[0])) return false;
  for (char c : name) {
    if (!IsIdentChar(c)) return false;
  }
  return true;
}

bool IsDottedIdent(std::string_view name) {
  size_t start = 0;
  while (true) {
    const size_t dot = name.find('.', start);
    const std::string_view part =
        name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An empty part fails here, which refuses an empty name, A..B and a trailing dot.
    if (!IsIdent(part)) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

std::string QuoteForMessage(std::string_view text) {
  std::string quoted = "'";
  for (size_t i = 0; i < text.size(); ++i) {
    // The limit counts input bytes, so an escape of four characters uses up only one of them.
    if (i == static_cast<size_t>(kMaxQuotedToken)) {
      quoted += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      quoted.push_back(static_cast<char>(c));
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      quoted += "\\x";
      quoted.push_back(kHex[c >> 4]);
      quoted.push_back(kHex[c & 15]);
    }
  }
  return quoted + "'";
}

}  // namespace kiv::form::detail
