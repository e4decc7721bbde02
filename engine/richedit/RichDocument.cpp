/*
 * Counts and flattens rich text, and builds a document from plain text. Length and PlainText walk
 * the same structure, recursing through row cells, and must stay in step: with eol 2 the counted
 * positions equal the characters produced. A row with one cell "ab" gives "ab", CR LF and a tab, 5
 * characters; TextLength(2) counts 7 - 2 = 5.
 */
#include "engine/richedit/RichDocument.h"

namespace kiv {

int TRichParagraph::TextLength() const {
  int n = 0;
  for (const TRichRun& r : runs)
    n += static_cast<int>(r.text.size());
  return n;
}

int TRichParagraph::Length(int eol) const {
  if (!IsRow()) return TextLength() + eol;
  int n = eol;
  for (const TRichCell& c : cells) {
    for (const TRichParagraph& p : c.paragraphs)
      n += p.Length(eol);
    n += 1;
  }
  return n;
}

String TRichParagraph::PlainText() const {
  String out;
  if (!IsRow()) {
    for (const TRichRun& r : runs)
      out += r.text;
    return out;
  }
  for (const TRichCell& c : cells) {
    for (const TRichParagraph& p : c.paragraphs)
      out += p.PlainText() + U"\r\n";
    out += U'\t';
  }
  return out;
}

int TRichDocument::TextLength(int eol) const {
  int n = 0;
  for (const TRichParagraph& b : blocks)
    n += b.Length(eol);
  return n > 0 ? n - eol : 0;
}

String TRichDocument::PlainText() const {
  String out;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) out += U"\r\n";
    out += blocks[i].PlainText();
  }
  return out;
}

TRichDocument TRichDocument::FromPlainText(StringView text, const TRichCharFormat& format,
                                           const TRichParaFormat& para) {
  TRichDocument doc;
  size_t start = 0;
  auto add = [&](size_t end) {
    TRichParagraph p;
    p.format = para;
    // An empty line becomes a paragraph without runs, so it keeps para but not the character
    // format.
    if (end > start) p.runs.push_back({String(text.substr(start, end - start)), format, nullptr});
    doc.blocks.push_back(std::move(p));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\r' || text[i] == U'\n') {
      add(i);
      // CR LF is one break, while a lone CR or LF also ends a line: "a\n\nb" gives three
      // paragraphs.
      if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      start = i + 1;
    }
  }
  // A last line break ends the last paragraph; it does not open an empty one.
  if (start < text.size() || doc.blocks.empty()) add(text.size());
  return doc;
}

}  // namespace kiv
