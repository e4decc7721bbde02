/*
 * Converts the document tree to RTF in memory. A first walk over the blocks registers fonts and
 * colours, and a second builds the body text, which refers to them by table position. Only then is
 * the output assembled, with the header and its tables in front of the finished body, because RTF
 * wants the tables before their first use. Both walks go through the same find-or-add lookups, so
 * an index used in the body always has a table entry.
 */
#include "engine/richedit/RtfWriter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kiv {

namespace {

// Keeps a reference to the document, which must outlive the writer. fonts_ and charsets_ run in
// parallel: entry i of both describes \fi, so they must grow together.
class TRtfWriter {
 public:
  explicit TRtfWriter(const TRichDocument& doc) : doc_(doc) {}

  std::string Run() {
    for (const TRichParagraph& b : doc_.blocks)
      Collect(b);
    // A document without runs registers no font; this entry gives \deff0 something to refer to.
    if (fonts_.empty()) {
      fonts_.push_back(U"Arial");
      charsets_.push_back(1);
    }
    body_.clear();
    for (const TRichParagraph& b : doc_.blocks)
      Block(b);
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0";
    if (doc_.default_tab != 720) out += "\\deftab" + std::to_string(doc_.default_tab);
    out += "{\\fonttbl";
    for (size_t i = 0; i < fonts_.size(); ++i) {
      out += "{\\f" + std::to_string(i) + "\\fnil";
      if (charsets_[i] != 1) out += "\\fcharset" + std::to_string(charsets_[i]);
      out += ' ';
      out += Escape(fonts_[i]);
      out += ";}";
    }
    out += "}";
    if (!colors_.empty()) {
      // The lone semicolon makes entry 0 the automatic colour, so real colours count from 1.
      out += "{\\colortbl ;";
      for (TColor c : colors_) {
        char buf[64];
        // The low byte is red: 0x0000FF gives \red255\green0\blue0.
        std::snprintf(buf, sizeof buf, "\\red%d\\green%d\\blue%d;", c & 0xFF, (c >> 8) & 0xFF,
                      (c >> 16) & 0xFF);
        out += buf;
      }
      out += "}";
    }
    out += "\r\n\\uc1";
    out += body_;
    out += "}\r\n";
    return out;
  }

 private:
  void Collect(const TRichParagraph& p) {
    for (const TRichRun& r : p.runs) {
      FontIndex(r.format);
      if (r.format.color != clDefault) ColorIndex(r.format.color);
      if (r.format.highlight != clNone) ColorIndex(r.format.highlight);
    }
    for (const TRichCell& c : p.cells)
      for (const TRichParagraph& q : c.paragraphs)
        Collect(q);
  }

  // Matches face and character set together, so one face used with two character sets gets two
  // entries.
  int FontIndex(const TRichCharFormat& f) {
    for (size_t i = 0; i < fonts_.size(); ++i)
      if (fonts_[i] == f.face && charsets_[i] == f.charset) return static_cast<int>(i);
    fonts_.push_back(f.face);
    charsets_.push_back(f.charset);
    return static_cast<int>(fonts_.size()) - 1;
  }

  int ColorIndex(TColor c) {
    // Only the low 24 bits are stored. clDefault and clNone must be filtered out by the caller
    // beforehand, since after masking they would look like ordinary colours.
    c &= 0xFFFFFF;
    auto it = std::find(colors_.begin(), colors_.end(), c);
    if (it != colors_.end()) return static_cast<int>(it - colors_.begin()) + 1;
    colors_.push_back(c);
    return static_cast<int>(colors_.size());
  }

  // ansi: the text's font reads \'hh in Windows-1252 (other character sets have code pages
  // of their own, so their text is written as \u).
  static std::string Escape(const String& text, bool ansi = true) {
    std::string out;
    for (Char c : text) {
      if (c == U'\\' || c == U'{' || c == U'}') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c == kRichTab) {
        // The space ends the control word and is swallowed by a reader; without it, letters that
        // follow would join the word.
        out += "\\tab ";
      } else if (c == kRichLineBreak) {
        out += "\\line ";
      } else if (c == kRichPageBreak) {
        out += "\\page ";
      } else if (c < 0x20) {
        // Other control characters are no text.
      } else if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        int byte = -1;
        // Searches for the byte whose Windows-1252 meaning is this character: U+00E9 is found at
        // 0xE9 and written as \'e9. With ansi false the loop does not run and byte stays -1.
        for (int b = 0x80; b < 0x100 && ansi; ++b)
          if (Cp1252ToUnicode(static_cast<unsigned char>(b)) == c) byte = b;
        char buf[32];
        if (byte >= 0) {
          std::snprintf(buf, sizeof buf, "\\'%02x", byte);
          out += buf;
        } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
          // Values that are no valid character become U+FFFD, which is -3 as a signed 16-bit
          // number.
          out += "\\u-3?";
        } else if (c > 0xFFFF) {
          const Char v = c - 0x10000;
          std::snprintf(buf, sizeof buf, "\\u%d?\\u%d?", static_cast<int16_t>(0xD800 + (v >> 10)),
                        static_cast<int16_t>(0xDC00 + (v & 0x3FF)));
          out += buf;
        } else {
          std::snprintf(buf, sizeof buf, "\\u%d?", static_cast<int16_t>(c));
          out += buf;
        }
      }
    }
    return out;
  }

  void Para(const TRichParaFormat& f, bool in_table) {
    // \pard resets the paragraph format, which is why zero values can be left out below.
    body_ += "\\pard";
    if (in_table) body_ += "\\intbl";
    static const char* kAlign[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
    // The align value indexes this table directly and must be 0 to 3.
    body_ += kAlign[f.align];
    auto num = [&](const char* w, int v) {
      if (v != 0) body_ += std::string("\\") + w + std::to_string(v);
    };
    num("li", f.left_indent);
    num("ri", f.right_indent);
    num("fi", f.first_indent);
    num("sb", f.space_before);
    num("sa", f.space_after);
    num("sl", f.line_spacing);
    if (f.line_spacing != 0) body_ += f.line_multiple ? "\\slmult1" : "\\slmult0";
    static const char* kKinds[] = {"", "\\tqc", "\\tqr", "\\tqdec"};
    // The kind word has to precede the \tx it applies to; a kind of 0 needs none.
    for (const TRichTab& t : f.tabs)
      body_ += std::string(kKinds[t.kind]) + "\\tx" + std::to_string(t.pos);
    body_ += ' ';
  }

  void Runs(const TRichParagraph& p) {
    for (const TRichRun& r : p.runs) {
      const TRichCharFormat& f = r.format;
      // Each run is a group of its own, so its formatting ends at the closing brace and nothing
      // has to be switched off.
      body_ += "{\\f" + std::to_string(FontIndex(f)) + "\\fs" + std::to_string(f.size);
      if (f.bold) body_ += "\\b";
      if (f.italic) body_ += "\\i";
      if (f.underline) body_ += "\\ul";
      if (f.strike) body_ += "\\strike";
      if (f.script == 1) body_ += "\\super";
      if (f.script == 2) body_ += "\\sub";
      if (f.offset > 0) body_ += "\\up" + std::to_string(f.offset);
      if (f.offset < 0) body_ += "\\dn" + std::to_string(-f.offset);
      if (f.color != clDefault) body_ += "\\cf" + std::to_string(ColorIndex(f.color));
      if (f.highlight != clNone) body_ += "\\highlight" + std::to_string(ColorIndex(f.highlight));
      body_ += ' ';
      if (r.picture) {
        Picture(*r.picture);
      } else {
        body_ += Escape(r.text, f.charset <= 1);
      }
      body_ += '}';
    }
  }

  void Picture(const TRichPicture& p) {
    // The line break after the header also ends the number of \pichgoal; hex digits directly
    // behind it would be read as part of the height.
    body_ += "{\\pict\\" + (p.blip == "wmetafile" ? std::string("wmetafile8") : p.blip) +
             "\\picwgoal" + std::to_string(p.width) + "\\pichgoal" + std::to_string(p.height) +
             "\r\n";
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < p.bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(p.bytes[i]);
      body_ += kHex[b >> 4];
      body_ += kHex[b & 15];
      // Breaks the line after every 64 bytes, that is 128 digits.
      if (i % 64 == 63) body_ += "\r\n";
    }
    body_ += '}';
  }

  void Block(const TRichParagraph& b) {
    if (!b.IsRow()) {
      Para(b.format, false);
      Runs(b);
      // A page break ends its paragraph when read.
      const bool page = !b.runs.empty() && !b.runs.back().text.empty() &&
                        b.runs.back().text.back() == kRichPageBreak;
      body_ += page ? "\r\n" : "\\par\r\n";
      return;
    }
    body_ += "\\trowd";
    if (b.gap != 0) body_ += "\\trgaph" + std::to_string(b.gap);
    if (b.row_left != 0) body_ += "\\trleft" + std::to_string(b.row_left);
    for (const TRichCell& c : b.cells) {
      if (c.bordered) body_ += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
      // Cell edges are held relative to the row's left edge, while \cellx includes it: right 2000
      // with row_left 100 gives \cellx2100. It closes the cell's definition, so the border words
      // come first.
      body_ += "\\cellx" + std::to_string(c.right + b.row_left);
    }
    body_ += "\r\n";
    for (const TRichCell& c : b.cells) {
      for (size_t i = 0; i < c.paragraphs.size(); ++i) {
        Para(c.paragraphs[i].format, true);
        Runs(c.paragraphs[i]);
        // The last paragraph of a cell ends with \cell in place of \par; writing both would add an
        // empty paragraph.
        body_ += i + 1 < c.paragraphs.size() ? "\\par\r\n" : "\\cell\r\n";
      }
      // An empty cell still needs its \cell, or later contents would shift one column to the left.
      if (c.paragraphs.empty()) body_ += "\\pard\\intbl\\cell\r\n";
    }
    body_ += "\\row\r\n";
  }

  const TRichDocument& doc_;
  std::vector<String> fonts_;
  std::vector<int> charsets_;
  std::vector<TColor> colors_;
  std::string body_;
};

}  // namespace

std::string WriteRtf(const TRichDocument& doc) {
  return TRtfWriter(doc).Run();
}

}  // namespace kiv
