/*
 * Turns a rich document into a string, so that tests compare two documents with one equality check
 * and a mismatch can be read in the output. Describe walks the blocks and hands each paragraph,
 * including those inside table cells, to Para, which puts the prefix built by Flags before the
 * text of a run. DescribeFormats is a separate walk over paragraph formats, which Describe leaves
 * out: equal Describe strings say nothing about alignment, indents or tabs.
 */
#include "RichTextDescribe.h"

#include <cstdio>

namespace kiv::test {

namespace {

// Only what departs from the default shows, so unformatted text has no brackets. Each part brings
// its own comma and the last one is cut: "b,u," becomes "[b,u]".
std::string Flags(const TRichCharFormat& f, const TRichCharFormat& plain) {
  std::string s;
  if (f.bold) s += "b,";
  if (f.italic) s += "i,";
  if (f.underline) s += "u,";
  if (f.strike) s += "s,";
  if (f.size != plain.size) s += "fs" + std::to_string(f.size) + ",";
  if (f.script == 1) s += "super,";
  if (f.script == 2) s += "sub,";
  if (f.offset != 0) s += "up" + std::to_string(f.offset) + ",";
  if (f.face != plain.face) s += "f=" + ToUtf8(f.face) + ",";
  char buf[32];
  if (f.color != clDefault) {
    // Red sits in the low byte, so pure red prints as c0000FF and pure blue as cFF0000.
    std::snprintf(buf, sizeof buf, "c%06X,", static_cast<unsigned>(f.color));
    s += buf;
  }
  if (f.highlight != clNone) {
    std::snprintf(buf, sizeof buf, "h%06X,", static_cast<unsigned>(f.highlight));
    s += buf;
  }
  if (!s.empty()) s = "[" + s.substr(0, s.size() - 1) + "]";
  return s;
}

std::string Para(const TRichParagraph& p) {
  std::string out;
  const TRichCharFormat plain;
  for (const TRichRun& r : p.runs) {
    if (!out.empty()) out += ' ';
    if (r.picture) {
      out += "<pict " + r.picture->blip + " " + std::to_string(r.picture->width) + "x" +
             std::to_string(r.picture->height) + " " + std::to_string(r.picture->bytes.size()) +
             " bytes>";
      continue;
    }
    std::string text;
    for (Char c : r.text) {
      if (c == kRichTab)
        text += "<tab>";
      else if (c == kRichLineBreak)
        text += "<line>";
      else if (c == kRichPageBreak)
        text += "<page>";
      else
        AppendUtf8(text, c);
    }
    out += Flags(r.format, plain) + text;
  }
  return out;
}

}  // namespace

std::string Describe(const TRichDocument& doc) {
  std::string out;
  for (const TRichParagraph& b : doc.blocks) {
    if (!out.empty()) out += " / ";
    if (!b.IsRow()) {
      out += Para(b);
      continue;
    }
    out += "R(";
    for (size_t i = 0; i < b.cells.size(); ++i) {
      if (i > 0) out += ';';
      out += std::to_string(b.cells[i].right) + ":";
      for (size_t j = 0; j < b.cells[i].paragraphs.size(); ++j) {
        if (j > 0) out += " / ";
        out += Para(b.cells[i].paragraphs[j]);
      }
    }
    out += ")";
  }
  return out;
}

std::string DescribeFormats(const TRichDocument& doc) {
  std::string out;
  for (const TRichParagraph& b : doc.blocks) {
    if (!out.empty()) out += " / ";
    const TRichParaFormat& f = b.format;
    // Indexed by the alignment's enum value, so the letters must stay in the enum's order.
    static const char* kAlign[] = {"l", "r", "c", "j"};
    out += kAlign[f.align];
    auto num = [&](const char* n, int v) {
      // Zero values are dropped: a default paragraph is just "l".
      if (v != 0) out += std::string(" ") + n + std::to_string(v);
    };
    num("li", f.left_indent);
    num("ri", f.right_indent);
    num("fi", f.first_indent);
    num("sb", f.space_before);
    num("sa", f.space_after);
    num("sl", f.line_spacing);
    if (f.line_multiple) out += " mult";
    static const char* kKinds[] = {"", "c", "r", "d"};
    for (const TRichTab& t : f.tabs)
      out += std::string(" tx") + kKinds[t.kind] + std::to_string(t.pos);
  }
  return out;
}

}  // namespace kiv::test
