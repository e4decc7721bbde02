/*
 * Turns the output of a printed report into plain text, CSV rows or HTML. Finished bytes pass
 * through Emit, which either hands them on at once or keeps them for Finish to return. The text
 * and HTML filters buffer a page from NewPage to EndPage, so Start must come first and text must
 * arrive between those two calls. The CSV filter works by bands instead: it gathers the text of
 * controls while a band is open and writes a row when the band that owns the cells ends.
 */
#include "engine/report/QRExportFilter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/graphics/Font.h"
#include "engine/graphics/FontEngine.h"
#include "engine/graphics/PageRecording.h"
#include "engine/report/QRBand.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRExportFilter, TComponent)
KIV_IMPLEMENT_CLASS(TQRTextExportFilter, TQRExportFilter)
KIV_IMPLEMENT_CLASS(TQRCSVExportFilter, TQRExportFilter)
KIV_IMPLEMENT_CLASS(TQRHTMLExportFilter, TQRExportFilter)

namespace {

// The left edge of a text whose anchor is X under the alignment, for a given text width.
Extended LeftOf(Extended x, TAlignment a, Extended width) {
  // With x = 50 and width = 20 the left edge is 30 for right-justified text, 40 for centred text
  // and 50 otherwise.
  switch (a) {
    case taRightJustify:
      return x - width;
    case taCenter:
      return x - width / 2;
    default:
      return x;
  }
}

// Double quotes are escaped as well, so the result also fits an attribute value in double quotes.
// Apostrophes pass unchanged, which the quoted font names inside a style attribute rely on.
void AppendXmlEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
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
      default:
        out += c;
    }
  }
}

// Text as HTML: escaped, its line breaks as <br>.
void AppendHtmlEscaped(std::string& out, const String& text) {
  // Text is gathered as UTF-8 and escaped a line at a time, because the break tag itself must not
  // be escaped. CR LF gives a single break, and a CR on its own disappears.
  std::string line;
  for (Char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      AppendXmlEscaped(out, line);
      out += "<br>";
      line.clear();
    } else {
      AppendUtf8(line, c);
    }
  }
  AppendXmlEscaped(out, line);
}

}  // namespace

// With output_ set nothing accumulates in kept_, so a long report need not be held in memory here.
void TQRExportFilter::Emit(std::string_view bytes) {
  if (output_)
    output_(bytes);
  else
    kept_.append(bytes);
}

// The tail goes through Emit first, so it follows the earlier bytes whichever way they went. The
// exchange leaves kept_ empty for the next run; the Start methods call this only for that effect
// and ignore the result.
std::string TQRExportFilter::TakeKept(std::string_view tail) {
  Emit(tail);
  return std::exchange(kept_, std::string());
}

// Text on a character grid.

namespace {

// The grid covers the page; without a page size, a bound that no real page reaches.
size_t GridCells(Extended length, Extended cell) {
  constexpr Extended kMaxCells = 100000;
  // Written as negated comparisons so that a NaN size also takes the fallback.
  if (!(length > 0) || !(cell > 0)) return static_cast<size_t>(kMaxCells);
  // The small deduction keeps rounding noise from adding a cell: a quotient of 80.0000000001 gives
  // 80, not 81, while 80.5 still gives 81. Taking the minimum first keeps the cast in range.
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

// Puts the text on the page's character grid, one row for each of its lines. The alignment is
// applied to each line with its own length, so the lines of a centred text are centred one by one.
void TQRTextExportFilter::TextOut(Extended X, Extended Y, const TFont&, TColor,
                                  TAlignment alignment, const String& text) {
  // Several lines in one piece go one below the other.
  String piece;
  // "a\r\nb" becomes the two parts "a" and "b". The last part is pushed after the loop, since no
  // line break ends it.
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
  // A row limit of zero would clip everything, so both limits fall back to the large bound.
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
      // A part clipped at the right still uses up its row, so the parts below it keep their
      // places.
      ++row;
      continue;
    }
    const size_t r = static_cast<size_t>(row);
    size_t c = static_cast<size_t>(col);
    if (r >= lines_.size()) lines_.resize(r + 1);
    String& line = lines_[r];
    // Proportional text does not keep to a character grid: a piece that would land on text
    // already on the line starts one blank after it, so that neither loses characters.
    const size_t end = std::min(line.size(), c + p.size());
    // Looks backwards for the last non-blank inside the span the piece would cover. On the line
    // "Total: 12", a piece "34" meant for column 7 meets the 2 in column 8 and moves to column 10,
    // leaving column 9 blank. A piece starting right at the end of the line, column 9, is not
    // moved.
    for (size_t i = end; i > c; --i) {
      if (line[i - 1] != U' ') {
        c = i + 1;
        break;
      }
    }
    // The shift may have passed the right edge; the unsigned subtraction below would then wrap
    // around to a huge count.
    if (c >= max_columns_) {
      ++row;
      continue;
    }
    const size_t n = std::min(p.size(), max_columns_ - c);
    // Pads with blanks up to the end of the piece, because the copy overwrites existing characters
    // and cannot lengthen the line.
    if (line.size() < c + n) line.resize(c + n, U' ');
    std::copy(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(n), line.begin() + c);
    ++row;
  }
}

// The form feed goes before each page except the first, so none trails the last page. Rows below
// the lowest text are not written, as lines_ grows only as far as a row is used.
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

void TQRCSVExportFilter::Start(Extended, Extended, const TFont&) {
  TakeKept();
  // Bands left open by an interrupted run would otherwise swallow text that belongs to no band in
  // the new one.
  bands_.clear();
  header_done_ = false;
}

// Quotes the field only if it holds the separator, a quote or a line break, and doubles the quotes
// inside: 5" pipe becomes "5"" pipe".
void TQRCSVExportFilter::AppendField(std::string& row, const String& text) const {
  bool quote = false;
  for (Char c : text) {
    if (c == Separator || c == '"' || c == '\r' || c == '\n') quote = true;
  }
  if (quote) row += '"';
  for (Char c : text) {
    if (c == '"') row += '"';
    AppendUtf8(row, c);
  }
  if (quote) row += '"';
}

// Open bands form a stack, and owner is the index of the band whose cells take the text. A detail
// at index 0 owns itself; its child at index 1 has owner 0, and a child nested in that one has
// owner 0 too, with an order one higher. This needs a child to begin before its parent ends.
void TQRCSVExportFilter::BeginBand(const TQRCustomBand& band) {
  const TQRBandType type = band.GetBandType();
  BandPrint print;
  print.owner = bands_.size();
  if (type == rbChild && !bands_.empty() && bands_.back().rows) {
    // A record's child band carries more of its fields: they join its row, after its own.
    print.rows = true;
    print.owner = bands_.back().owner;
    print.order = bands_.back().order + 1;
  } else {
    print.rows =
        type == rbDetail || type == rbSubDetail || (type == rbColumnHeader && !header_done_);
    // Only the first column header becomes a row; its repeats on later pages are left out of the
    // data.
    if (type == rbColumnHeader) header_done_ = true;
  }
  bands_.push_back(std::move(print));
}

// Chooses the cell that TextOut will fill until EndControl. The cell is remembered by index, since
// adding cells may move the vector's storage.
void TQRCSVExportFilter::BeginControl(const TQRPrintable& control) {
  if (bands_.empty() || !bands_.back().rows) return;
  BandPrint& band = bands_.back();
  std::vector<Cell>& cells = bands_[band.owner].cells;
  // A band continued on the next page prints its controls again: their text joins their cells.
  // One that had finished prints its text again there, which is no new data.
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].control == &control) {
      band.current = control.PrintFinished() ? kNoCell : i;
      return;
    }
  }
  TQRPrintableSize* size = control.GetSize();
  cells.push_back(
      {&control, band.order, size->GetNative(1), size->GetNative(2), String(), 0, false});
  // A control that exports text keeps its column even when its text is empty, so the fields of
  // different rows stay aligned. Another control gets a column only once some text arrives for it.
  cells.back().has_text = control.ExportsText();
  band.current = cells.size() - 1;
}

void TQRCSVExportFilter::EndControl() {
  if (!bands_.empty()) bands_.back().current = kNoCell;
}

void TQRCSVExportFilter::TextOut(Extended, Extended, const TFont&, TColor, TAlignment,
                                 const String& text) {
  // Text outside a band has no row to join, so it goes out at once as a row with one field.
  if (bands_.empty()) {
    std::string row;
    AppendField(row, text);
    row += "\r\n";
    Emit(row);
    return;
  }
  const BandPrint& band = bands_.back();
  if (!band.rows || band.current == kNoCell) return;
  // The index comes from the innermost band, but the cell lies in its owner's list, which differs
  // from its own for a child band.
  Cell& cell = bands_[band.owner].cells[band.current];
  // Each line of a memo comes on its own.
  if (cell.lines++ > 0) cell.text += U'\n';
  cell.text += text;
  cell.has_text = true;
}

void TQRCSVExportFilter::EndBand() {
  if (bands_.empty()) return;
  BandPrint band = std::move(bands_.back());
  bands_.pop_back();
  // After the pop, bands_.size() is the index this band had, so the comparison asks whether it
  // owned its cells. A child at index 1 with owner 0 returns here, and its cells go out when the
  // band at index 0 ends.
  if (!band.rows || band.owner != bands_.size()) return;  // a child's cells are its owner's
  std::vector<const Cell*> cells;
  for (const Cell& c : band.cells) {
    if (c.has_text) cells.push_back(&c);
  }
  if (cells.empty()) return;
  // Order comes first, so a child's fields follow its owner's even if they stand further left:
  // owner cells at 10 and 50 and a child cell at 0 give 10, 50, 0. Ties on all three keys keep the
  // order in which the controls first printed.
  std::stable_sort(cells.begin(), cells.end(), [](const Cell* a, const Cell* b) {
    if (a->order != b->order) return a->order < b->order;
    if (a->left != b->left) return a->left < b->left;
    return a->top < b->top;
  });
  std::string row;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) AppendUtf8(row, Separator);
    AppendField(row, cells[i]->text);
  }
  row += "\r\n";
  Emit(row);
}

std::string TQRCSVExportFilter::Finish() {
  bands_.clear();
  return TakeKept();
}

// HTML pages.

namespace {

// Native units are tenths of a millimetre: 2100 becomes "210.00mm".
std::string Mm(Extended native) {
  // Not through the C locale, which may have a decimal comma.
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(native / 10),
                                 std::chars_format::fixed, 2)
                       .ptr;
  return std::string(buf, end) + "mm";
}

std::string Num(double v) {
  char buf[64];
  return std::string(buf,
                     std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6).ptr);
}

// The recorder's colours are "#rrggbb"; anything else would not be a colour here.
std::string SafeColor(const std::string& c) {
  // Colours go into attributes without escaping, so exactly a # and six hexadecimal digits are let
  // through and anything else turns black.
  if (c.size() != 7 || c[0] != '#') return "#000000";
  for (size_t i = 1; i < 7; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(c[i]))) return "#000000";
  }
  return c;
}

// A solid or unknown style adds no attribute and so draws an unbroken line.
std::string DashArray(const std::string& style) {
  if (style == "dash") return " stroke-dasharray=\"6 2\"";
  if (style == "dot") return " stroke-dasharray=\"1 1\"";
  if (style == "dashdot") return " stroke-dasharray=\"3 2 1 2\"";
  if (style == "dashdotdot") return " stroke-dasharray=\"3 1 1 1 1 1\"";
  return "";
}

// Pens keep their width on paper, and a hairline stays one screen pixel wide at any zoom.
std::string StrokeAttrs(const std::string& color, int width, const std::string& style, int dpi) {
  if (style == "clear") return " stroke=\"none\"";
  // A non-scaling stroke ignores the viewBox scale, so the width must be given in screen pixels,
  // 96 to the inch: a pen of 25 at 600 dpi becomes 4, and one of 1 is raised to 1.
  const double css = std::max(1.0, width * 96.0 / std::max(1, dpi));
  return " stroke=\"" + SafeColor(color) + "\" stroke-width=\"" + Num(css) +
         "\" vector-effect=\"non-scaling-stroke\"" + DashArray(style);
}

// The platform's hatches as SVG patterns, one per style, colour and background on a page; the
// pitch is 8 screen pixels as the brushes' own.
class THatches {
 public:
  // Eight screen pixels are a twelfth of an inch, hence dpi / 12: 50 units at 600 dpi.
  THatches(std::string& out, int page, int dpi)
      : out_(out), page_(page), pitch_(std::max(1, dpi / 12)) {}
  // The fill attribute of a hatch; background empty: transparent between the lines.
  std::string Fill(const std::string& style, const std::string& color,
                   const std::string& background) {
    const std::string key = style + color + background;
    auto it = ids_.find(key);
    if (it == ids_.end()) {
      // The page number is part of the id because the pages share one HTML document, where ids
      // must be unique.
      const std::string id = "p" + std::to_string(page_) + "h" + std::to_string(ids_.size() + 1);
      it = ids_.emplace(key, id).first;
      const std::string p = std::to_string(pitch_), h = std::to_string(pitch_ / 2.0);
      std::string path;
      if (style == "horizontal" || style == "cross") path += "M0 " + h + "H" + p;
      if (style == "vertical" || style == "cross") path += "M" + h + " 0V" + p;
      if (style == "fdiagonal" || style == "diagcross") path += "M0 0L" + p + " " + p;
      if (style == "bdiagonal" || style == "diagcross") path += "M0 " + p + "L" + p + " 0";
      // The definition is written to the drawing right here, so Fill must run before any part of
      // the element using it has been appended. Callers meet this by building the whole element
      // first and appending it in one step.
      out_ += "<pattern id=\"" + id + "\" patternUnits=\"userSpaceOnUse\" width=\"" + p +
              "\" height=\"" + p + "\">";
      if (!background.empty())
        out_ += "<rect width=\"" + p + "\" height=\"" + p + "\" fill=\"" + SafeColor(background) +
                "\"/>";
      out_ += "<path d=\"" + path + "\" stroke=\"" + SafeColor(color) +
              "\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"/></pattern>\n";
    }
    return " fill=\"url(#" + it->second + ")\"";
  }
  std::string Fill(const TRecordedBrush& brush) {
    if (brush.style == "clear") return " fill=\"none\"";
    if (brush.style == "solid") return " fill=\"" + SafeColor(brush.color) + "\"";
    return Fill(brush.style, brush.color, "");
  }

 private:
  std::string& out_;
  int page_;
  int pitch_;
  std::map<std::string, std::string> ids_;
};

std::string Points(const std::vector<TPoint>& points) {
  std::string s;
  for (const TPoint& p : points) {
    if (!s.empty()) s += ' ';
    s += std::to_string(p.X) + "," + std::to_string(p.Y);
  }
  return s;
}

// Right and Bottom are exclusive, so 10 to 30 is 20 wide. Inverted rectangles get size 0, as SVG
// does not allow negative sizes.
std::string RectAttrs(const TRect& r) {
  return " x=\"" + std::to_string(r.Left) + "\" y=\"" + std::to_string(r.Top) + "\" width=\"" +
         std::to_string(std::max(0, r.Right - r.Left)) + "\" height=\"" +
         std::to_string(std::max(0, r.Bottom - r.Top)) + "\"";
}

}  // namespace

// Builds the font list in order of preference: the font's own name, the candidates that differ
// from it by more than case, then a generic family. Names stand in apostrophes because the style
// attribute is delimited by double quotes.
std::string TQRHTMLExportFilter::CssFamilies(const String& name) {
  std::string out;
  auto add = [&out](const std::string& family) {
    std::string quoted;
    for (char c : family) {
      // Quotes and markup would end the list or the attribute early.
      if (c != '\'' && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&' && c != ';')
        quoted += c;
    }
    if (quoted.empty()) return;
    if (!out.empty()) out += ", ";
    out += "'" + quoted + "'";
  };
  add(ToUtf8(name));
  for (const std::string& f : TFontEngine::CandidateFamilies(name)) {
    if (!SameText(f, ToUtf8(name))) add(f);
  }
  TFontRequest request;
  request.name = name;
  const TFontEngine::TFaceKind kind = TFontEngine::KindOf(request);
  if (!out.empty()) out += ", ";
  out += kind.fixed_pitch ? "monospace" : kind.serif ? "serif" : "sans-serif";
  return out;
}

void TQRHTMLExportFilter::Start(Extended page_width, Extended page_height, const TFont&) {
  width_ = page_width;
  height_ = page_height;
  pages_ = 0;
  // Must come before the head is emitted, or the head would be discarded with the old content.
  TakeKept();
  std::string head = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
  std::string title;
  AppendHtmlEscaped(title, Title().empty() ? String(U"Report") : Title());
  head += title;
  // The relative position makes each page the origin for its absolutely placed drawing and spans,
  // and white-space:pre keeps runs of blanks as printed.
  head +=
      "</title>\n<style>\n.page{position:relative;border:1px solid #888;margin:8px auto;"
      "background:#fff;overflow:hidden}\n.page svg{position:absolute;left:0;top:0;width:100%;"
      "height:100%}\n.page span{position:absolute;white-space:pre;line-height:1}\n</style>\n"
      "</head>\n<body>\n";
  Emit(head);
}

void TQRHTMLExportFilter::NewPage() {
  // Counted before the drawing arrives, since PageDrawing and EndPage build their ids from it.
  ++pages_;
  drawing_.clear();
  text_.clear();
  page_open_ = true;
}

void TQRHTMLExportFilter::PageDrawing(const TRecordedPage& page) {
  if (!page_open_) return;
  const int dpi_x = page.dpi_x;
  std::string& out = drawing_;
  // The viewBox is in the recording's device units and is stretched to the page's size in
  // millimetres, so differing horizontal and vertical resolutions still fit. Assigning rather than
  // appending means a second recording for the same page replaces the first.
  out = "<svg viewBox=\"0 0 " + std::to_string(page.width) + " " + std::to_string(page.height) +
        "\" preserveAspectRatio=\"none\" xmlns=\"http://www.w3.org/2000/svg\">\n";
  int clips = 0, open_clips = 0;
  THatches hatches(out, pages_, dpi_x);
  auto FillAttrs = [&hatches](const TRecordedBrush& brush) { return hatches.Fill(brush); };
  // White backgrounds on white paper change nothing: only those over earlier drawing are kept.
  std::vector<TRect> painted;
  auto over_painted = [&painted](const TRect& r) {
    for (const TRect& p : painted) {
      if (p.Left < r.Right && r.Left < p.Right && p.Top < r.Bottom && r.Top < p.Bottom) return true;
    }
    return false;
  };
  for (const TRecordedOp& op : page.ops) {
    // Clips paint nothing, and text and pictures are not drawn into the SVG, so these do not count
    // as painted.
    if (op.op != "clip" && op.op != "text" && op.op != "image") {
      TRect bounds = op.rect;
      if (op.op == "line") {
        bounds = Rect(std::min(op.from.X, op.to.X), std::min(op.from.Y, op.to.Y),
                      std::max(op.from.X, op.to.X) + 1, std::max(op.from.Y, op.to.Y) + 1);
      } else if (op.op == "polyline" || op.op == "polygon") {
        // Starts inverted so that the first point sets all four sides. Without points the bounds
        // stay inverted and overlap nothing.
        bounds = Rect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
        for (const TPoint& p : op.points)
          bounds = Rect(std::min(bounds.Left, p.X), std::min(bounds.Top, p.Y),
                        std::max(bounds.Right, p.X + 1), std::max(bounds.Bottom, p.Y + 1));
      }
      // Strokes reach beyond the geometry, so the bounds grow by the pen width. Too large an area
      // only keeps a white fill that could have gone; too small a one would lose a fill that hides
      // something.
      const int pen = std::max({op.width, op.pen.width, 1});
      bounds = Rect(bounds.Left - pen, bounds.Top - pen, bounds.Right + pen, bounds.Bottom + pen);
      if (op.op == "fill_rect" && SafeColor(op.color) == "#ffffff" && !over_painted(op.rect))
        continue;
      painted.push_back(bounds);
    }
    if (op.op == "clip") {
      if (op.action == "push") {
        const std::string id = "p" + std::to_string(pages_) + "c" + std::to_string(++clips);
        out += "<clipPath id=\"" + id + "\"><rect" + RectAttrs(op.rect) +
               "/></clipPath><g clip-path=\"url(#" + id + ")\">\n";
        ++open_clips;
      } else if (open_clips > 0) {
        // Closes the group of the latest push. A pop without a push is ignored, since its closing
        // tag would have no group to match.
        out += "</g>\n";
        --open_clips;
      }
    } else if (op.op == "fill_rect") {
      out += "<rect" + RectAttrs(op.rect) + " fill=\"" + SafeColor(op.color) + "\"/>\n";
    } else if (op.op == "hatch_rect") {
      // Evaluated first, as it may append a pattern definition that has to precede the rectangle.
      const std::string fill = hatches.Fill(op.style, op.color, op.background);
      out += "<rect" + RectAttrs(op.rect) + fill + "/>\n";
    } else if (op.op == "frame_rect") {
      out += "<rect" + RectAttrs(op.rect) + " fill=\"none\"" +
             StrokeAttrs(op.color, 1, "solid", dpi_x) + "/>\n";
    } else if (op.op == "line") {
      out += "<line x1=\"" + std::to_string(op.from.X) + "\" y1=\"" + std::to_string(op.from.Y) +
             "\" x2=\"" + std::to_string(op.to.X) + "\" y2=\"" + std::to_string(op.to.Y) + "\"" +
             StrokeAttrs(op.color, op.width, op.style, dpi_x) + "/>\n";
    } else if (op.op == "rectangle" || op.op == "round_rect") {
      std::string corner;
      // The recorded corner is the full width and height of the ellipse, while SVG takes radii: a
      // corner of 20 gives 10.
      if (op.op == "round_rect")
        corner = " rx=\"" + std::to_string(op.corner.cx / 2) + "\" ry=\"" +
                 std::to_string(op.corner.cy / 2) + "\"";
      out += "<rect" + RectAttrs(op.rect) + corner + FillAttrs(op.brush) +
             StrokeAttrs(op.pen.color, op.pen.width, op.pen.style, dpi_x) + "/>\n";
    } else if (op.op == "ellipse") {
      // Halves are computed in floating point to keep odd sizes exact: from 10 to 25 gives centre
      // 17.5 and radius 7.5.
      const TRect& r = op.rect;
      out += "<ellipse cx=\"" + Num((r.Left + r.Right) / 2.0) + "\" cy=\"" +
             Num((r.Top + r.Bottom) / 2.0) + "\" rx=\"" + Num((r.Right - r.Left) / 2.0) +
             "\" ry=\"" + Num((r.Bottom - r.Top) / 2.0) + "\"" + FillAttrs(op.brush) +
             StrokeAttrs(op.pen.color, op.pen.width, op.pen.style, dpi_x) + "/>\n";
    } else if (op.op == "polyline") {
      out += "<polyline points=\"" + Points(op.points) + "\" fill=\"none\"" +
             StrokeAttrs(op.pen.color, op.pen.width, op.pen.style, dpi_x) + "/>\n";
    } else if (op.op == "polygon") {
      out += "<polygon points=\"" + Points(op.points) + "\"" + FillAttrs(op.brush) +
             StrokeAttrs(op.pen.color, op.pen.width, op.pen.style, dpi_x) + "/>\n";
    }
    // Text comes as spans above; pictures are not part of this export.
  }
  // Clips still open at the end of the page would leave unclosed groups and malformed markup.
  for (; open_clips > 0; --open_clips)
    out += "</g>\n";
  out += "</svg>\n";
}

void TQRHTMLExportFilter::TextOut(Extended X, Extended Y, const TFont& font, TColor,
                                  TAlignment alignment, const String& text) {
  std::string style = "top:" + Mm(Y) + ";";
  switch (alignment) {
    case taRightJustify:
      // CSS measures right from the page's right edge: on a page 2100 wide an anchor at 2000
      // becomes 10.00mm.
      style += "right:" + Mm(width_ - X) + ";";
      break;
    case taCenter:
      // The browser shifts the span back by half its rendered width, so no text measuring is
      // needed here.
      style += "left:" + Mm(X) + ";transform:translateX(-50%);";
      break;
    default:
      style += "left:" + Mm(X) + ";";
  }
  std::string families;
  AppendXmlEscaped(families, CssFamilies(font.GetName()));
  style += "font-family:" + families + ";font-size:" + std::to_string(std::abs(font.GetSize())) +
           "pt;color:" + ColorToHex(font.GetColor()) + ";";
  if (font.GetStyle() & FontStyleBit(fsBold)) style += "font-weight:bold;";
  if (font.GetStyle() & FontStyleBit(fsItalic)) style += "font-style:italic;";
  if (font.GetStyle() & FontStyleBit(fsUnderline)) style += "text-decoration:underline;";
  text_ += "<span style=\"" + style + "\">";
  AppendHtmlEscaped(text_, text);
  text_ += "</span>\n";
}

void TQRHTMLExportFilter::EndPage() {
  // An end without an open page writes nothing, so a repeated call does not produce a second copy.
  if (!page_open_) return;
  page_open_ = false;
  std::string page = "<div class=\"page\" id=\"page" + std::to_string(pages_) +
                     "\" style=\"width:" + Mm(width_) + ";height:" + Mm(height_) + "\">\n";
  // The drawing precedes the spans so that text lies on top of fills, whatever order they were
  // printed in.
  page += drawing_;
  page += text_;
  page += "</div>\n";
  drawing_.clear();
  text_.clear();
  Emit(page);
}

std::string TQRHTMLExportFilter::Finish() {
  return TakeKept("</body>\n</html>\n");
}

}  // namespace kiv
