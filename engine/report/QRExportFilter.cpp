#include "engine/report/QRExportFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Font.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRExportFilter, TComponent)
KIV_IMPLEMENT_CLASS(TQRTextExportFilter, TQRExportFilter)
KIV_IMPLEMENT_CLASS(TQRCSVExportFilter, TQRExportFilter)
KIV_IMPLEMENT_CLASS(TQRHTMLExportFilter, TQRExportFilter)

namespace {

// The left edge of a text whose anchor is X under the alignment, for a given text width.
Extended LeftOf(Extended x, TAlignment a, Extended width) {
  switch (a) {
    case taRightJustify:
      return x - width;
    case taCenter:
      return x - width / 2;
    default:
      return x;
  }
}

void AppendHtmlEscaped(std::string& out, const String& text) {
  for (Char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\r':
        break;
      case '\n':
        out += "<br>";
        break;
      default:
        AppendUtf8(out, c);
    }
  }
}

}  // namespace

// Text on a character grid.

void TQRTextExportFilter::Start(Extended, Extended, const TFont&) {
  out_.clear();
  pages_ = 0;
}

void TQRTextExportFilter::NewPage() {
  lines_.clear();
}

void TQRTextExportFilter::TextOut(Extended X, Extended Y, const TFont&, TColor,
                                  TAlignment alignment, const String& text) {
  // Several lines in one piece go one below the other.
  String piece;
  std::vector<String> parts;
  for (Char c : text) {
    if (c == '\n') {
      parts.push_back(piece);
      piece.clear();
    } else if (c != '\r') {
      piece += c;
    }
  }
  parts.push_back(piece);
  int row = std::max(0, static_cast<int>(std::floor(Y / LineHeight + 0.5L)));
  for (const String& p : parts) {
    const Extended left = LeftOf(X, alignment, p.size() * ColumnWidth);
    const int col = std::max(0, static_cast<int>(std::floor(left / ColumnWidth + 0.5L)));
    if (row >= static_cast<int>(lines_.size())) lines_.resize(row + 1);
    String& line = lines_[row];
    if (line.size() < col + p.size()) line.resize(col + p.size(), U' ');
    std::copy(p.begin(), p.end(), line.begin() + col);
    ++row;
  }
}

void TQRTextExportFilter::EndPage() {
  if (pages_++ > 0) out_ += '\f';
  for (String& line : lines_) {
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    out_ += ToUtf8(line);
    out_ += "\r\n";
  }
  lines_.clear();
}

std::string TQRTextExportFilter::Finish() {
  return out_;
}

// CSV rows.

void TQRCSVExportFilter::TextOut(Extended X, Extended Y, const TFont&, TColor, TAlignment alignment,
                                 const String& text) {
  pieces_.push_back({LeftOf(X, alignment, 0), Y, text});
}

void TQRCSVExportFilter::EndPage() {
  std::stable_sort(pieces_.begin(), pieces_.end(), [](const Piece& a, const Piece& b) {
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
  });
  size_t i = 0;
  while (i < pieces_.size()) {
    size_t j = i;
    std::string row;
    // One row: every piece whose top is within half a millimetre of the first.
    while (j < pieces_.size() && pieces_[j].y - pieces_[i].y < 5) {
      if (j > i) AppendUtf8(row, Separator);
      const String& t = pieces_[j].text;
      bool quote = false;
      for (Char c : t) {
        if (c == Separator || c == '"' || c == '\r' || c == '\n') quote = true;
      }
      if (quote) row += '"';
      for (Char c : t) {
        if (c == '"') row += '"';
        AppendUtf8(row, c);
      }
      if (quote) row += '"';
      ++j;
    }
    out_ += row;
    out_ += "\r\n";
    i = j;
  }
  pieces_.clear();
}

std::string TQRCSVExportFilter::Finish() {
  return out_;
}

// HTML pages.

void TQRHTMLExportFilter::Start(Extended page_width, Extended page_height, const TFont&) {
  width_ = page_width;
  height_ = page_height;
  pages_ = 0;
  out_ =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Report</title>\n"
      "<style>\n.page{position:relative;border:1px solid #888;margin:8px auto;"
      "background:#fff}\n.page span{position:absolute;white-space:pre}\n</style>\n</head>\n"
      "<body>\n";
}

void TQRHTMLExportFilter::NewPage() {
  ++pages_;
  out_ += "<div class=\"page\" id=\"page" + std::to_string(pages_) +
          "\" style=\"width:" + std::to_string(width_ / 10) +
          "mm;height:" + std::to_string(height_ / 10) + "mm\">\n";
  page_open_ = true;
}

void TQRHTMLExportFilter::TextOut(Extended X, Extended Y, const TFont& font, TColor,
                                  TAlignment alignment, const String& text) {
  std::string style = "top:" + std::to_string(Y / 10) + "mm;";
  switch (alignment) {
    case taRightJustify:
      style += "right:" + std::to_string((width_ - X) / 10) + "mm;";
      break;
    case taCenter:
      style += "left:" + std::to_string(X / 10) + "mm;transform:translateX(-50%);";
      break;
    default:
      style += "left:" + std::to_string(X / 10) + "mm;";
  }
  style += "font-family:'" + ToUtf8(font.GetName()) +
           "';font-size:" + std::to_string(std::abs(font.GetSize())) +
           "pt;color:" + ColorToHex(font.GetColor()) + ";";
  if (font.GetStyle() & FontStyleBit(fsBold)) style += "font-weight:bold;";
  if (font.GetStyle() & FontStyleBit(fsItalic)) style += "font-style:italic;";
  out_ += "<span style=\"" + style + "\">";
  AppendHtmlEscaped(out_, text);
  out_ += "</span>\n";
}

void TQRHTMLExportFilter::EndPage() {
  if (!page_open_) return;
  out_ += "</div>\n";
  page_open_ = false;
}

std::string TQRHTMLExportFilter::Finish() {
  return out_ + "</body>\n</html>\n";
}

}  // namespace kiv
