/*
 * Escapes text for the terminal and writes warnings with it. Printable scans bytes from left to
 * right, copying printable ASCII and valid UTF-8 and escaping the rest.
 */
#include "app/Messages.h"

#include <cstdio>

namespace kivqr {

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Writes the highest digit first and pads with zeros, so 0x0A with two digits gives "0a".
  auto hex = [&out](unsigned v, int digits) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i)
      out += kDigits[(v >> (4 * i)) & 0xF];
  };
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      hex(c, 2);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A well-formed UTF-8 sequence passes unless it is a C1 control.
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // The length test comes first, so the loop below never reads past the end.
    bool ok = len > 0 && c <= 0xF4 && i + len <= n;
    unsigned cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Refuses overlong forms and surrogates: E0 80 80 decodes to 0, below the 0x800 a three-byte
    // form must reach.
    if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out += "\\x";
      hex(c, 2);
      // Skips one byte, so C3 followed by A gives "\xc3A" and the A survives.
      ++i;
    } else if (cp >= 0x80 && cp <= 0x9F) {
      out += "\\u";
      hex(cp, 4);
      i += len;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

void Warn(std::string_view message) {
  const std::string line = "kivqr: " + Printable(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace kivqr
