// DrawTextEx: cuts text into paragraphs at line breaks and paragraphs into lines at spaces,
// then measures each line with TextExtent and draws it with one ExtTextOut.
//
// Choices where the platform leaves room:
// - A line break that ends the text starts no further (empty) line; empty text has no line,
//   except under DT_SINGLELINE, which always has exactly one.
// - LF CR is two breaks (only CR LF is one).
// - Word breaking drops the whole run of spaces where it breaks: trailing spaces do not move a
//   centred or right-aligned line, and the next line starts at its first non-space character
//   (as the platform documents for edit controls). Leading spaces of a paragraph are kept.
// - Without DT_NOCLIP, drawing stops at the first line that starts at or below the bottom of
//   the rectangle (nothing of it could show); DT_NOCLIP draws every line.
// - Drawing forces TA_LEFT | TA_TOP | TA_NOUPDATECP for its outputs (the text alignment the
//   platform requires of DrawText callers) and restores the caller's alignment after.

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "engine/graphics/detail/DeviceContext.h"

namespace kiv {

namespace {

constexpr Char kSpace = U' ';
constexpr Char kTab = U'\t';
constexpr Char kCr = U'\r';
constexpr Char kLf = U'\n';
constexpr Char kPrefix = U'&';
// Characters measured from a line's start before looking for the first one that overflows;
// the window doubles until one does, so a long paragraph is not measured once per line.
constexpr int kFirstWindow = 128;

int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return q;
}

struct TLayoutOptions {
  bool single_line = false;
  bool word_break = false;
  bool edit_control = false;
  bool prefix = false;
  /// Width available to a line (rectangle minus margins); may be negative.
  int64_t width = 0;
  /// Distance between tab stops; 0: tabs are ordinary characters.
  int64_t tab = 0;
};

/// One line of the current paragraph: shown characters [begin, end) and its width.
struct TLine {
  int begin = 0;
  int end = 0;
  int64_t width = 0;
};

/// Hands out the lines of a text one at a time, so that drawing can stop early without laying
/// out the rest. After Next, Edges()[i] is the right edge of the line's character i relative to
/// the line's start (tabs expanded), and Extents()[i] TextExtent's cumulative extent of it.
class TLayout {
 public:
  struct TBuffers {
    String& shown;
    std::vector<uint8_t>& marks;
    std::vector<int>& sources;
    std::vector<int>& extents;
    std::vector<int64_t>& edges;
  };

  TLayout(TDeviceContext& dc, const Char* text, int count, const TLayoutOptions& options,
          const TBuffers& buffers)
      : dc_(dc), text_(text), count_(count), o_(options), b_(buffers) {}

  bool Next(TLine& line);
  /// Source characters used up by the lines handed out so far, including their line breaks,
  /// their prefix marks and the spaces dropped at their word breaks.
  int Consumed() const { return consumed_; }
  const String& Shown() const { return b_.shown; }
  const std::vector<uint8_t>& Marks() const { return b_.marks; }
  const int64_t* Edges() const { return b_.edges.data(); }
  const int* Extents() const { return b_.extents.data(); }

 private:
  void LoadParagraph();
  void Measure(int begin, int end);
  void Break(int begin, int& end, int& next);

  TDeviceContext& dc_;
  const Char* text_;
  int count_;
  TLayoutOptions o_;
  TBuffers b_;
  int source_ = 0;         // first source character not yet loaded
  int paragraph_end_ = 0;  // source offset after the loaded paragraph and its break
  int cursor_ = 0;         // first shown character of the next line
  bool in_paragraph_ = false;
  bool started_ = false;
  int consumed_ = 0;
};

void TLayout::LoadParagraph() {
  int end = count_;
  int terminator = 0;
  if (!o_.single_line) {
    end = source_;
    while (end < count_ && text_[end] != kCr && text_[end] != kLf)
      ++end;
    if (end < count_)
      terminator = text_[end] == kCr && end + 1 < count_ && text_[end + 1] == kLf ? 2 : 1;
  }
  b_.shown.clear();
  b_.marks.clear();
  b_.sources.clear();
  for (int i = source_; i < end; ++i) {
    const int from = i;
    Char c = text_[i];
    bool mark = false;
    if (o_.prefix && c == kPrefix) {
      if (i + 1 >= end) break;  // a mark with nothing after it is dropped
      c = text_[++i];
      mark = c != kPrefix;  // "&&" shows one '&'
    }
    b_.shown.push_back(c);
    b_.marks.push_back(mark ? 1 : 0);
    b_.sources.push_back(from);
  }
  source_ = end + terminator;
  paragraph_end_ = source_;
  cursor_ = 0;
  in_paragraph_ = true;
}

void TLayout::Measure(int begin, int end) {
  const int n = end - begin;
  if (n <= 0) return;
  if (static_cast<int>(b_.extents.size()) < n) b_.extents.resize(n);
  if (static_cast<int>(b_.edges.size()) < n) b_.edges.resize(n);
  const Char* s = b_.shown.data() + begin;
  dc_.TextExtent(s, n, b_.extents.data());
  int64_t x = 0;
  int64_t previous = 0;
  for (int i = 0; i < n; ++i) {
    int64_t advance = b_.extents[i] - previous;
    previous = b_.extents[i];
    if (o_.tab > 0 && s[i] == kTab) advance = (FloorDiv(x, o_.tab) + 1) * o_.tab - x;
    x += advance;
    b_.edges[i] = x;
  }
}

void TLayout::Break(int begin, int& end, int& next) {
  const int n = static_cast<int>(b_.shown.size());
  const String& s = b_.shown;
  int limit = begin + std::min(n - begin, kFirstWindow);
  int scanned = begin;
  int over = -1;  // the first character whose right edge passes the width
  for (;;) {
    Measure(begin, limit);
    for (int i = scanned; i < limit && over < 0; ++i)
      if (b_.edges[i - begin] > o_.width) over = i;
    if (over >= 0 || limit == n) break;
    scanned = limit;
    limit = begin + std::min(n - begin, 2 * (limit - begin));
  }
  if (over < 0) {
    end = next = n;
    return;
  }
  // The last space at or before the overflowing character, if a word precedes it.
  for (int k = over; k > begin; --k) {
    if (s[k] != kSpace) continue;
    int e = k;
    while (e > begin && s[e - 1] == kSpace)
      --e;
    if (e > begin) {
      end = e;
      next = k + 1;
      return;
    }
    break;
  }
  if (o_.edit_control) {
    // Cut the word after the last character that fits, keeping at least one per line.
    end = next = std::max(over, begin + 1);
    return;
  }
  // The word stays whole (with the paragraph's leading spaces, if that is where it starts).
  int w = over;
  while (w < n && s[w] == kSpace)
    ++w;
  while (w < n && s[w] != kSpace)
    ++w;
  if (w > limit) Measure(begin, w);
  end = next = w;
}

bool TLayout::Next(TLine& line) {
  if (!in_paragraph_) {
    const bool first_single_line = o_.single_line && !started_;
    if (source_ >= count_ && !first_single_line) return false;
    LoadParagraph();
  }
  started_ = true;
  const int n = static_cast<int>(b_.shown.size());
  const int begin = cursor_;
  int end = n;
  int next = n;
  if (o_.word_break && n > 0) {
    Break(begin, end, next);
    while (next < n && b_.shown[next] == kSpace)
      ++next;
  } else {
    Measure(begin, n);
  }
  line.begin = begin;
  line.end = end;
  line.width = end > begin ? b_.edges[end - begin - 1] : 0;
  cursor_ = next;
  if (next >= n) {
    in_paragraph_ = false;
    consumed_ = paragraph_end_;
  } else {
    consumed_ = b_.sources[next];
  }
  return true;
}

}  // namespace

int TDeviceContext::DrawTextEx(const Char* text, int count, TRect* rect, uint32_t format,
                               DRAWTEXTPARAMS* params) {
  if (rect == nullptr || count < -1 || (count != 0 && text == nullptr)) return 0;
  if (count == -1) {
    const size_t length = std::char_traits<Char>::length(text);
    if (length > static_cast<size_t>(INT_MAX)) return 0;
    count = static_cast<int>(length);
  }
  const TEXTMETRIC& tm = Metrics();
  const bool calc = (format & DT_CALCRECT) != 0;
  const bool single_line = (format & DT_SINGLELINE) != 0;
  const int64_t left_margin = params != nullptr ? params->iLeftMargin : 0;
  const int64_t right_margin = params != nullptr ? params->iRightMargin : 0;
  const int64_t left = int64_t{rect->Left} + left_margin;
  const int64_t right = int64_t{rect->Right} - right_margin;

  TLayoutOptions options;
  options.single_line = single_line;
  options.word_break = (format & DT_WORDBREAK) != 0 && !single_line;
  options.edit_control = (format & DT_EDITCONTROL) != 0;
  options.prefix = (format & DT_NOPREFIX) == 0;
  options.width = right - left;
  if (format & DT_EXPANDTABS) {
    const int64_t stops = params != nullptr && params->iTabLength > 0 ? params->iTabLength : 8;
    options.tab = std::max<int64_t>(0, stops * tm.tmAveCharWidth);
  }
  TLayout layout(*this, text, count, options,
                 TLayout::TBuffers{layout_shown_, layout_marks_, layout_sources_, layout_extents_,
                                   layout_edges_});
  const int64_t line_height =
      int64_t{tm.tmHeight} + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  TLine line;

  if (calc) {
    int64_t lines = 0;
    int64_t widest = 0;
    while (layout.Next(line)) {
      ++lines;
      widest = std::max(widest, line.width);
    }
    int64_t width = left_margin + widest + right_margin;
    // Wrapped text keeps the given width unless a word that cannot be broken is wider.
    if (options.word_break) width = std::max(width, int64_t{rect->Right} - rect->Left);
    const int64_t height = lines * line_height;
    rect->Right = ClampToInt(rect->Left + width);
    rect->Bottom = ClampToInt(rect->Top + height);
    if (params != nullptr) params->uiLengthDrawn = static_cast<uint32_t>(count);
    return ClampToInt(height);
  }

  const bool clip = (format & DT_NOCLIP) == 0;
  const bool draw_text = (format & DT_PREFIXONLY) == 0;
  const bool underline = options.prefix && (format & DT_HIDEPREFIX) == 0;
  const uint32_t text_options = (format & DT_RTLREADING) ? ETO_RTLREADING : 0;
  const TFontInstance& font = Font();
  const TDcBrush underline_brush{bsSolid, state_.text_color};
  const uint32_t saved_align = std::exchange(state_.text_align, TA_LEFT | TA_TOP);
  bool clip_pushed = false;
  auto before_output = [&] {
    if (clip && !clip_pushed) {
      backend_->PushClip(*rect);
      clip_pushed = true;
    }
  };

  int64_t y = rect->Top;
  if (single_line && (format & DT_BOTTOM)) {
    y = int64_t{rect->Bottom} - line_height;
  } else if (single_line && (format & DT_VCENTER)) {
    y = (int64_t{rect->Top} + rect->Bottom - line_height) / 2;
  }
  int64_t text_bottom = rect->Top;
  bool drawn = false;
  int consumed = 0;
  while (layout.Next(line)) {
    if (options.edit_control && y + tm.tmHeight > rect->Bottom) break;
    if (clip && y >= rect->Bottom) break;
    const int n = line.end - line.begin;
    const Char* s = layout.Shown().data() + line.begin;
    const int64_t* edges = layout.Edges();
    int64_t x = left;
    if (format & DT_CENTER) {
      x = (left + right - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = right - line.width;
    }
    if (draw_text && n > 0) {
      const int* advances = nullptr;
      if (options.tab > 0 && std::find(s, s + n, kTab) != s + n) {
        // ExtTextOut adds the character extra and justification to given advances, so only
        // a tab's own advance changes: by what its expansion added to its measured extent.
        const int* extents = layout.Extents();
        if (static_cast<int>(layout_advances_.size()) < n) layout_advances_.resize(n);
        for (int i = 0; i < n; ++i) {
          const int64_t expanded = edges[i] - (i > 0 ? edges[i - 1] : 0);
          const int64_t measured = int64_t{extents[i]} - (i > 0 ? extents[i - 1] : 0);
          layout_advances_[i] = ClampToInt(font.Advance(s[i]) + expanded - measured);
        }
        advances = layout_advances_.data();
      }
      before_output();
      ExtTextOut(ClampToInt(x), ClampToInt(y), text_options, nullptr, s, n, advances);
    }
    if (underline) {
      const int64_t row = y + tm.tmAscent + 1;
      for (int i = 0; i < n; ++i) {
        if (!layout.Marks()[line.begin + i]) continue;
        int64_t x0 = x + (i > 0 ? edges[i - 1] : 0);
        int64_t x1 = x + edges[i];
        if (x1 < x0) std::swap(x0, x1);
        if (x1 == x0) continue;
        before_output();
        FillRect(TRect{ClampToInt(x0), ClampToInt(row), ClampToInt(x1), ClampToInt(row + 1)},
                 underline_brush);
      }
    }
    drawn = true;
    consumed = layout.Consumed();
    text_bottom = y + line_height;
    y += line_height;
  }
  if (clip_pushed) backend_->PopClip();
  state_.text_align = saved_align;
  if (params != nullptr) params->uiLengthDrawn = static_cast<uint32_t>(consumed);
  return drawn ? ClampToInt(text_bottom - rect->Top) : 0;
}

}  // namespace kiv
