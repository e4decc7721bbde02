#include "engine/report/QRExportFilter.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

void TQRExportFilter::Emit(std::string_view bytes) {
  if (output_)
    output_(bytes);
  else
    kept_.append(bytes);
}

std::string TQRExportFilter::TakeKept(std::string_view tail) {
  Emit(tail);
  return std::exchange(kept_, std::string());
}

// Text on a character grid.

namespace {

// The grid covers the page; without a page size, a bound that no real page reaches.
size_t GridCells(Extended length, Extended cell) {
  constexpr Extended kMaxCells = 100000;
  if (!(length > 0) || !(cell > 0)) return static_cast<size_t>(kMaxCells);
  return static_cast<size_t>(std::min(kMaxCells, std::ceil(length / cell - 1e-9L)));
}

}  // namespace

void TQRTextExportFilter::Start(Extended page_width, Extended page_height, const TFont&) {
  TakeKept();
  pages_ = 0;
  max_columns_ = GridCells(page_width, ColumnWidth);
  max_rows_ = GridCells(page_height, LineHeight);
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
  if (max_rows_ == 0) max_rows_ = max_columns_ = GridCells(0, 0);
  // What lies off the grid is clipped, as paper clips what lies off the page; a text that
  // begins just left of the page still starts at its edge.
  const Extended first = std::floor(Y / LineHeight + 0.5L);
  if (!(first < static_cast<Extended>(max_rows_))) return;
  Extended row = std::max<Extended>(0, first);
  for (const String& p : parts) {
    if (row >= static_cast<Extended>(max_rows_)) break;
    const Extended left = LeftOf(X, alignment, p.size() * ColumnWidth);
    const Extended col = std::max<Extended>(0, std::floor(left / ColumnWidth + 0.5L));
    if (!(col < static_cast<Extended>(max_columns_))) {
      ++row;
      continue;
    }
    const size_t r = static_cast<size_t>(row), c = static_cast<size_t>(col);
    const size_t n = std::min(p.size(), max_columns_ - c);
    if (r >= lines_.size()) lines_.resize(r + 1);
    String& line = lines_[r];
    if (line.size() < c + n) line.resize(c + n, U' ');
    std::copy(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(n), line.begin() + c);
    ++row;
  }
}

void TQRTextExportFilter::EndPage() {
  std::string page;
  if (pages_++ > 0) page += '\f';
  for (String& line : lines_) {
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    page += ToUtf8(line);
    page += "\r\n";
  }
  lines_.clear();
  Emit(page);
}

std::string TQRTextExportFilter::Finish() {
  return TakeKept();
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
  std::string out;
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
    out += row;
    out += "\r\n";
    i = j;
  }
  pieces_.clear();
  Emit(out);
}

std::string TQRCSVExportFilter::Finish() {
  return TakeKept();
}

// HTML pages.

void TQRHTMLExportFilter::Start(Extended page_width, Extended page_height, const TFont&) {
  width_ = page_width;
  height_ = page_height;
  pages_ = 0;
  TakeKept();
  Emit(
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Report</title>\n"
      "<style>\n.page{position:relative;border:1px solid #888;margin:8px auto;"
      "background:#fff}\n.page span{position:absolute;white-space:pre}\n</style>\n</head>\n"
      "<body>\n");
}

void TQRHTMLExportFilter::NewPage() {
  ++pages_;
  page_ = "<div class=\"page\" id=\"page" + std::to_string(pages_) +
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
  page_ += "<span style=\"" + style + "\">";
  AppendHtmlEscaped(page_, text);
  page_ += "</span>\n";
}

void TQRHTMLExportFilter::EndPage() {
  if (!page_open_) return;
  page_ += "</div>\n";
  page_open_ = false;
  Emit(page_);
  page_.clear();
}

std::string TQRHTMLExportFilter::Finish() {
  return TakeKept("</body>\n</html>\n");
}

}  // namespace kiv
