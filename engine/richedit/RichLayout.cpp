/*
 * Turns a rich document into positioned fragments for a rectangle of a device, and draws such a
 * result. LayoutRichText saves the device context and hands it to a layouter, which walks the
 * blocks from the start position, breaks paragraphs into lines, sets table rows cell by cell, and
 * reports in next where a following call can resume. Widths and heights come from a measurer that
 * selects each format's font into that same context. DrawRichLayout shifts the finished fragments
 * but does not scale them, so it needs a context of the resolution that was measured.
 */
#include "engine/richedit/RichLayout.h"

#include <algorithm>
#include <climits>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Picture.h"

namespace kiv {

namespace {

// Twips to device pixels, 1440 to the inch and rounded to nearest: 720 twips at 96 dpi give 48.
int Px(int twips, int dpi) {
  return MulDiv(twips, dpi, 1440);
}

// How far a format raises its baseline, device pixels (negative: lowers).
int BaselineShift(const TRichCharFormat& f, int dpi_y) {
  // Offset and size are in half points, 144 to the inch. Size 24 at 96 dpi is an em of 16 pixels,
  // so script 1 rises by 5 and script 2 drops by 3.
  int shift = MulDiv(f.offset, dpi_y, 144);
  const int em = MulDiv(f.size, dpi_y, 144);
  if (f.script == 1) shift += em / 3;
  if (f.script == 2) shift -= em / 5;
  return shift;
}

// Restores a device context on every path.
struct TSavedDC {
  explicit TSavedDC(HDC d) : dc(d), level(SaveDC(d)) {}
  ~TSavedDC() {
    // SaveDC returns 0 when it fails, and then there is no level to go back to.
    if (level != 0) RestoreDC(dc, level);
  }
  HDC dc;
  int level;
};

struct TFontMetrics {
  TRichCharFormat format;
  int ascent = 0;
  int descent = 0;
};

class TMeasurer {
 public:
  explicit TMeasurer(HDC dc) : canvas_(dc) {
    dpi_x_ = GetDeviceCaps(dc, LOGPIXELSX);
    dpi_y_ = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpi_x_ <= 0) dpi_x_ = 96;
    if (dpi_y_ <= 0) dpi_y_ = 96;
    // Assigning a font scales its height to the canvas font's resolution: make that the
    // device's, so that heights pass unchanged.
    canvas_.Font().SetPixelsPerInch(dpi_y_);
  }
  int DpiX() const { return dpi_x_; }
  int DpiY() const { return dpi_y_; }

  // Results are kept per format, so the device is asked once for each. The reference points into a
  // growing vector and holds only until the next call that adds a format.
  const TFontMetrics& Metrics(const TRichCharFormat& f) {
    for (const TFontMetrics& m : metrics_)
      if (m.format == f) return m;
    Select(f);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas_.Handle(), &tm);
    metrics_.push_back({f, tm.tmAscent, tm.tmDescent});
    return metrics_.back();
  }

  // The advance of every character of text, added to out.
  void Advances(const TRichCharFormat& f, StringView text, std::vector<int>& out) {
    Select(f);
    extents_.resize(std::max<size_t>(text.size(), 1));
    // The extents are running totals, so an advance is the difference to the one before: totals 7,
    // 15, 20 give 7, 8, 5.
    GetTextExtentExPoint(canvas_.Handle(), text.data(), static_cast<int>(text.size()), 0, nullptr,
                         extents_.data(), nullptr);
    for (size_t i = 0; i < text.size(); ++i)
      out.push_back(extents_[i] - (i > 0 ? extents_[i - 1] : 0));
  }

 private:
  // Skips the work while the format stays the same, which relies on nothing else changing the
  // canvas font between calls.
  void Select(const TRichCharFormat& f) {
    if (selected_ && f == current_) return;
    RichFontOf(f, dpi_y_, font_);
    canvas_.Font().Assign(&font_);
    current_ = f;
    selected_ = true;
  }

  TCanvas canvas_;
  TFont font_;
  int dpi_x_ = 96;
  int dpi_y_ = 96;
  TRichCharFormat current_;
  bool selected_ = false;
  std::vector<TFontMetrics> metrics_;
  std::vector<int> extents_;
};

// Run builds one layout at a time. The character arrays describe only the paragraph at hand, so
// TabAdvance and EmitLine depend on Paragraph having filled them first.
class TLayouter {
 public:
  TLayouter(const TRichDocument& doc, HDC dc, int eol) : doc_(doc), m_(dc), eol_(eol) {}

  TRichLayout Run(const TRect& rect, int start, int end) {
    out_ = TRichLayout();
    const int total = doc_.TextLength(eol_);
    if (end < 0 || end > total) end = total;
    start = std::max(start, 0);
    out_.next = start;
    int y = rect.Top;
    int bpos = 0;
    for (const TRichParagraph& b : doc_.blocks) {
      const int len = b.Length(eol_);
      // Blocks wholly before start only advance the position. With lengths 6 and 10 and start 8,
      // the first is skipped and the second is entered at offset 2.
      if (bpos + len <= start) {
        bpos += len;
        continue;
      }
      if (bpos >= end || (bpos + std::max(0, start - bpos)) >= end) break;
      bool page_break = false;
      const bool done = b.IsRow() ? Row(b, rect, y, bpos)
                                  : Paragraph(b, std::max(0, start - bpos), rect.Left, rect.Right,
                                              y, rect.Bottom, bpos, page_break);
      if (!done) break;
      bpos += len;
      out_.next = bpos;
      if (page_break) break;
    }
    // A paragraph is laid out to its own end even when end lies inside it, so next is held to end
    // here, but never below start.
    out_.next = std::min(out_.next, std::max(end, start));
    out_.height = std::max(0, y - rect.Top);
    return std::move(out_);
  }

 private:
  // Lays out a paragraph from offset; false when a line did not fit (out_.next is then the
  // first character of that line).
  bool Paragraph(const TRichParagraph& p, int offset, int left, int right, int& y, int bottom,
                 int bpos, bool& page_break, std::vector<TRichFragment>* into = nullptr) {
    std::vector<TRichFragment>& frags = into != nullptr ? *into : out_.fragments;
    const TRichParaFormat& pf = p.format;
    const int dx = m_.DpiX();
    const int dy = m_.DpiY();
    // The three arrays run in parallel: one index gives a character, the run it came from and its
    // advance in pixels.
    chars_.clear();
    run_of_.clear();
    adv_.clear();
    for (size_t r = 0; r < p.runs.size(); ++r) {
      const TRichRun& run = p.runs[r];
      chars_.insert(chars_.end(), run.text.begin(), run.text.end());
      run_of_.insert(run_of_.end(), run.text.size(), static_cast<int>(r));
      // A picture run adds a single advance, so its text has to be exactly one character or the
      // arrays fall out of step.
      if (run.picture) {
        adv_.push_back(Px(run.picture->width, dx));
        continue;
      }
      m_.Advances(run.format, run.text, adv_);
      last_format_ = run.format;
    }
    const int n = static_cast<int>(chars_.size());
    area_left_ = left;
    int i = std::min(offset, n);
    // Only a paragraph entered at its beginning gets the space before it and the first line
    // indent; one resumed after a page does not.
    bool first = i == 0;
    if (first) y += Px(pf.space_before, dy);
    // The body runs at least once, so an empty paragraph still takes up a line.
    do {
      const int line_left = left + Px(pf.left_indent + (first ? pf.first_indent : 0), dx);
      const int line_right = right - Px(pf.right_indent, dx);
      const int width = std::max(1, line_right - line_left);
      int x = 0;
      int j = i;
      int last_space_end = -1;
      bool forced = false;
      while (j < n) {
        const Char c = chars_[j];
        if (c == kRichLineBreak || c == kRichPageBreak) {
          if (c == kRichPageBreak) page_break = true;
          ++j;
          forced = true;
          break;
        }
        const int a = c == kRichTab ? TabAdvance(pf, x, line_left - left, j) : adv_[j];
        // The test j > i puts at least one character on a line, however narrow, so the loop always
        // moves on. Overflowing spaces stay on this line; otherwise the break goes back behind the
        // last space, or splits the word if there is none. At 10 pixels a character and width 50,
        // "abc defg" overflows at "e" and breaks before "d".
        if (x + a > width && j > i) {
          if (c == U' ') {
            while (j < n && chars_[j] == U' ')
              ++j;
          } else if (last_space_end > i) {
            j = last_space_end;
          }
          break;
        }
        x += a;
        ++j;
        if (c == U' ') last_space_end = j;
      }
      const bool last_line = j >= n;
      // The line's height from the fonts on it.
      int ascent = 0;
      int descent = 0;
      // Only the first character of each run on the line is looked at, since the rest share its
      // format. A picture stands on the baseline and adds to the ascent alone.
      for (int k = i; k < j; ++k) {
        if (k > i && run_of_[k] == run_of_[k - 1]) continue;
        const TRichRun& run = p.runs[run_of_[k]];
        if (run.picture) {
          ascent = std::max(ascent, Px(run.picture->height, dy));
          continue;
        }
        const TRichCharFormat& rf = run.format;
        const TFontMetrics& fm = m_.Metrics(rf);
        const int shift = BaselineShift(rf, dy);
        ascent = std::max(ascent, fm.ascent + shift);
        descent = std::max(descent, fm.descent - shift);
      }
      // An empty paragraph has no run to measure, so it takes its height from the last text format
      // seen.
      if (ascent + descent == 0) {
        const TFontMetrics& fm = m_.Metrics(
            i < n && !p.runs[run_of_[i]].picture ? p.runs[run_of_[i]].format : last_format_);
        ascent = fm.ascent;
        descent = fm.descent;
      }
      int line_h = ascent + descent;
      if (pf.line_spacing > 0 && pf.line_multiple) {
        line_h = MulDiv(line_h, pf.line_spacing, 240);
      } else if (pf.line_spacing > 0) {
        line_h = std::max(line_h, Px(pf.line_spacing, dy));
      } else if (pf.line_spacing < 0) {
        line_h = Px(-pf.line_spacing, dy);
      }
      line_h = std::max(line_h, 1);
      // The first line of a layout may lose the room its spacing adds, so that a line as
      // tall as the rectangle (a picture filling a page) still fits.
      if (y + line_h > bottom && out_.lines == 0 && y + ascent + descent <= bottom)
        line_h = bottom - y;
      // The line moves to the next layout whole. A page break found on it is forgotten here,
      // because it will be met again when that line is laid out.
      if (y + line_h > bottom) {
        out_.next = bpos + i;
        page_break = false;
        return false;
      }
      // The last line and lines ended by a break are not stretched when the paragraph is
      // justified.
      EmitLine(p, i, j, line_left, width, y, ascent, line_h,
               pf.align == raJustify && !last_line && !forced, frags);
      y += line_h;
      ++out_.lines;
      i = j;
      first = false;
    } while (i < n);
    y += Px(pf.space_after, dy);
    return true;
  }

  // The advance of the tab at chars_[k], x pixels into a line that starts indent pixels right
  // of the paragraph's left margin. Right, centred and decimal stops place the text up to the
  // next tab (or its decimal point) at the stop.
  int TabAdvance(const TRichParaFormat& pf, int x, int indent, int k) {
    const int dx = m_.DpiX();
    const int at = x + indent;
    for (const TRichTab& t : pf.tabs) {
      const int tp = Px(t.pos, dx);
      // A stop at or left of the current position is already used up.
      if (tp <= at) continue;
      if (t.kind == rtLeft) return tp - at;
      int w = 0;
      for (size_t i = static_cast<size_t>(k) + 1; i < chars_.size(); ++i) {
        const Char c = chars_[i];
        if (c == kRichTab || c == kRichLineBreak || c == kRichPageBreak) break;
        if (t.kind == rtDecimal && (c == U'.' || c == U',')) break;
        w += adv_[i];
      }
      const int before = t.kind == rtCenter ? w / 2 : w;
      // With the position at 50, a right stop at 200 and 60 pixels of text, the tab is 90 wide.
      // Text too wide for the room gives 0, never a step back.
      return std::max(0, tp - at - before);
    }
    // Past the last stop, tabs fall on an even grid. With a step of 48, position 50 advances 46 to
    // reach 96, and position 48 advances a full step.
    const int step = std::max(1, Px(doc_.default_tab > 0 ? doc_.default_tab : 720, dx));
    return (at / step + 1) * step - at;
  }

  void EmitLine(const TRichParagraph& p, int i, int j, int line_left, int width, int y, int ascent,
                int line_h, bool justify, std::vector<TRichFragment>& frags) {
    // Trailing spaces and breaks take no room.
    int end = j;
    while (end > i && (chars_[end - 1] == U' ' || chars_[end - 1] == kRichLineBreak ||
                       chars_[end - 1] == kRichPageBreak))
      --end;
    int used = 0;
    int spaces = 0;
    for (int k = i; k < end; ++k) {
      // Tabs are measured from the same position and indent as during line breaking, so both
      // passes agree on the width.
      used +=
          chars_[k] == kRichTab ? TabAdvance(p.format, used, line_left - area_left_, k) : adv_[k];
      if (chars_[k] == U' ') ++spaces;
    }
    const int slack = width - used;
    int shift = 0;
    if (p.format.align == raRight && slack > 0) shift = slack;
    if (p.format.align == raCenter && slack > 0) shift = slack / 2;
    const bool spread = justify && spaces > 0 && slack > 0;
    int space_index = 0;
    int x = 0;
    const int baseline = y + ascent;
    TRichFragment* frag = nullptr;
    for (int k = i; k < end; ++k) {
      const Char c = chars_[k];
      if (c == kRichTab) {
        x += TabAdvance(p.format, x, line_left - area_left_, k);
        frag = nullptr;
        continue;
      }
      int a = adv_[k];
      if (spread && c == U' ') {
        // The pixels left over by the division go to the first spaces: a slack of 10 over 3 spaces
        // adds 4, 3 and 3.
        a += slack / spaces + (space_index < slack % spaces ? 1 : 0);
        ++space_index;
      }
      // A fragment ends at a change of run or at a tab. The null test comes first because the
      // first character has no predecessor to compare.
      if (frag == nullptr || run_of_[k] != run_of_[k - 1]) {
        frags.push_back(TRichFragment());
        frag = &frags.back();
        frag->x = line_left + shift + x;
        frag->format = p.runs[run_of_[k]].format;
        frag->baseline = baseline - BaselineShift(frag->format, m_.DpiY());
        frag->top = y;
        frag->bottom = y + line_h;
        // A picture sits on the line's own baseline, and its box is its own height instead of the
        // line's.
        if (const auto& pic = p.runs[run_of_[k]].picture) {
          frag->picture = pic;
          frag->top = baseline - Px(pic->height, m_.DpiY());
          frag->bottom = baseline;
        }
      }
      frag->text += c;
      if (spread) frag->advances.push_back(a);
      frag->width += a;
      x += a;
    }
  }

  // Lays a table row out whole or not at all: cells are collected in local lists and joined to the
  // layout only once the row is known to fit.
  bool Row(const TRichParagraph& row, const TRect& rect, int& y, int bpos) {
    const int dx = m_.DpiX();
    const int pad = std::max(Px(row.gap, dx), 2);
    const int row_left = rect.Left + Px(row.row_left, dx);
    std::vector<TRichFragment> frags;
    std::vector<TRect> frames;
    int height = 0;
    int cell_left = row_left;
    for (const TRichCell& cell : row.cells) {
      const int cell_right = std::max(cell_left + 1, row_left + Px(cell.right, dx));
      int cy = y + pad / 2;
      for (const TRichParagraph& p : cell.paragraphs) {
        bool ignored = false;
        // With no lower limit every cell paragraph is completed, and page breaks inside cells are
        // ignored.
        Paragraph(p, 0, cell_left + pad, std::max(cell_left + pad + 1, cell_right - pad), cy,
                  INT_MAX, bpos, ignored, &frags);
      }
      height = std::max(height, cy + pad / 2 - y);
      if (cell.bordered) frames.push_back(Rect(cell_left, y, cell_right, y));
      cell_left = cell_right;
    }
    if (y + height > rect.Bottom) {
      out_.next = bpos;
      return false;
    }
    // The tallest cell sets the row height, so the frames get their bottom edge only after all
    // cells are done.
    for (TRect& f : frames)
      f.Bottom = y + height;
    out_.fragments.insert(out_.fragments.end(), frags.begin(), frags.end());
    out_.frames.insert(out_.frames.end(), frames.begin(), frames.end());
    y += height;
    ++out_.lines;
    return true;
  }

  const TRichDocument& doc_;
  TMeasurer m_;
  int eol_ = 1;
  // The left margin of the paragraph being laid out, device pixels.
  int area_left_ = 0;
  TRichLayout out_;
  TRichCharFormat last_format_;
  std::vector<Char> chars_;
  std::vector<int> run_of_;
  std::vector<int> adv_;
};

}  // namespace

void RichFontOf(const TRichCharFormat& f, int dpi_y, TFont& font) {
  font.SetName(f.face);
  font.SetPixelsPerInch(dpi_y);
  // Raised and lowered script is set at two thirds of the size, but at least one half point.
  const int size = f.script != 0 ? std::max(1, f.size * 2 / 3) : f.size;
  // A negative height asks for the character height without internal leading: size 24 at 96 dpi
  // gives -16.
  font.SetHeight(-MulDiv(size, dpi_y, 144));
  TFontStyles style = 0;
  if (f.bold) style |= FontStyleBit(fsBold);
  if (f.italic) style |= FontStyleBit(fsItalic);
  if (f.underline) style |= FontStyleBit(fsUnderline);
  if (f.strike) style |= FontStyleBit(fsStrikeOut);
  font.SetStyle(style);
  font.SetCharset(f.charset);
}

TRichLayout LayoutRichText(const TRichDocument& doc, HDC dc, const TRect& rect, int start, int end,
                           int eol) {
  if (dc == nullptr) {
    TRichLayout none;
    none.next = start;
    return none;
  }
  // Declared before the layouter, so it is destroyed after it and restores the context once the
  // layouter's canvas is gone.
  TSavedDC saved(dc);
  TLayouter layouter(doc, dc, eol == 2 ? 2 : 1);
  return layouter.Run(rect, start, end);
}

// Draws in passes, pictures first, then highlights, text and cell frames, so that no highlight
// covers the text of a neighbouring fragment.
void DrawRichLayout(HDC dc, const TRichLayout& layout, int dx, int dy, TColor default_color) {
  if (dc == nullptr) return;
  TSavedDC saved(dc);
  TCanvas canvas(dc);
  const int dpi_y = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  TFont font;
  canvas.Font().SetPixelsPerInch(dpi_y);
  canvas.Brush().SetStyle(bsSolid);
  for (const TRichFragment& f : layout.fragments) {
    if (!f.picture) continue;
    try {
      const std::unique_ptr<TGraphic> graphic = GraphicFromBytes(f.picture->bytes);
      canvas.StretchDraw(Rect(f.x + dx, f.top + dy, f.x + f.width + dx, f.bottom + dy), *graphic);
    } catch (const std::exception&) {
      // A picture that does not read keeps its place and shows nothing.
    }
  }
  for (const TRichFragment& f : layout.fragments) {
    if (f.format.highlight == clNone || f.picture) continue;
    canvas.Brush().SetColor(f.format.highlight);
    canvas.FillRect(Rect(f.x + dx, f.top + dy, f.x + f.width + dx, f.bottom + dy));
  }
  canvas.SetBkMode(TRANSPARENT);
  canvas.SetTextAlign(TA_BASELINE);
  for (const TRichFragment& f : layout.fragments) {
    if (f.picture) continue;
    RichFontOf(f.format, dpi_y, font);
    font.SetColor(f.format.color == clDefault ? default_color : f.format.color);
    canvas.Font().Assign(&font);
    // Justified lines carry their own advances; other text uses the font's natural ones.
    canvas.ExtTextOut(f.x + dx, f.baseline + dy, 0, nullptr, f.text,
                      f.advances.empty() ? nullptr : f.advances.data());
  }
  canvas.Brush().SetColor(clBlack);
  // FrameRect leaves out the right and bottom edges, so one is added to each and adjoining cells
  // share a single line.
  for (const TRect& r : layout.frames)
    canvas.FrameRect(Rect(r.Left + dx, r.Top + dy, r.Right + dx + 1, r.Bottom + dy + 1));
}

}  // namespace kiv
