/*
 * Decides where a line of text ends and shares spare or missing pixels among its characters.
 * SplitLine cuts by a character count measured beforehand and counts the inner spaces;
 * WidenableSpaces drops a leading one, and JustifyAdvances divides the spare width by that number.
 * CompressAdvances handles the opposite case, a line that is too wide. Both change the advances in
 * place, take their shares from MakeSpread and keep nothing between calls.
 */
#include "controls/TextLayout.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace kiv {

namespace {

constexpr char32_t kCR = U'\r';
constexpr char32_t kLF = U'\n';

bool IsLineBreak(char32_t c) {
  return c == kCR || c == kLF;
}

// The spreading of Total over N places: Base for most places, Odd for every Period-th one
// (Period 0: never).
struct TSpread {
  int Base = 0;
  int Odd = 0;
  int Period = 0;
};

// The rarer share becomes Odd, so that it can be placed at regular intervals. A Total of 7 over 3
// gives Base 2, Odd 3, Period 3, hence 2, 2, 3; a Total of 8 gives Base 3, Odd 2, Period 3, hence
// 3, 3, 2. N must be above 0.
TSpread MakeSpread(int Total, int N) {
  TSpread s;
  const int q = Total / N;
  const int r = Total % N;
  if (N - r < r) {
    s.Base = q + 1;
    s.Odd = q;
    s.Period = N / (N - r);
  } else {
    s.Base = q;
    s.Odd = q + 1;
    s.Period = r == 0 ? 0 : N / r;
  }
  return s;
}

}  // namespace

int LineBreakLength(StringView Text) {
  const size_t n = Text.size();
  if (n == 0 || !IsLineBreak(Text[0])) return 0;
  if (n >= 2 && IsLineBreak(Text[1]) && Text[1] != Text[0]) return 2;
  return 1;
}

TkzLineSplit SplitLine(StringView Text, int Fit, char32_t BreakChar) {
  TkzLineSplit out;
  const int rest = static_cast<int>(std::min<size_t>(Text.size(), 0x7fffffff));
  Fit = std::clamp(Fit, 0, rest);
  auto is_delim = [&](char32_t c) { return IsLineBreak(c) || c == BreakChar; };

  // kept counts the characters up to the end of the last word known to be whole, run the spaces
  // after it, and word the word being read. For "ab cd ef" and a fit of 6, the second space raises
  // kept from 2 to 5 and Spaces to 1; the result is Draw 5, Consume 6.
  int pos = 0, kept = 0, run = 0, word = 0;
  bool stopped_at_break = false;
  while (pos < Fit) {
    const char32_t c = Text[pos];
    if (IsLineBreak(c)) {
      out.EndOfParagraph = true;
      stopped_at_break = true;
      break;
    }
    if (c == BreakChar) {
      // Reaching a space proves the word before it complete, so that word and the spaces in front
      // of it join the drawn part. The new run waits: it counts only if another whole word
      // follows.
      kept += run + word;
      out.Spaces += run;
      run = 0;
      while (pos < Fit && Text[pos] == BreakChar) {
        ++run;
        ++pos;
      }
    } else {
      word = 0;
      while (pos < Fit && !is_delim(Text[pos])) {
        ++word;
        ++pos;
      }
    }
  }
  // Running out of text ends the paragraph too, so an empty text gives Draw 0, Consume 0 and
  // EndOfParagraph true.
  if (pos == rest) out.EndOfParagraph = true;

  if (stopped_at_break) {
    // Spaces right before the break are used up but not drawn: "ab", two spaces and LF give Draw 2
    // and Consume 5.
    if (pos > 0 && Text[pos - 1] != BreakChar) {
      kept += run + word;
      out.Spaces += run;
    }
    out.Consume = pos + LineBreakLength(Text.substr(pos));
  } else {
    bool skip_to_c = pos > 0 && Text[pos - 1] == BreakChar;
    bool done = false;
    if (!skip_to_c) {
      // The test for the end comes first because Text[pos] does not exist there.
      const bool complete = pos == rest || is_delim(Text[pos]);
      // No earlier word ended inside the fit, so the line is filled to the fit: "abcdef" with a
      // fit of 4 draws "abcd" and leaves "ef".
      if (kept == 0) {
        kept = pos;
      } else if (complete) {
        kept += run + word;
        out.Spaces += run;
      }
      out.Consume = kept;
      done = !complete;
    }
    if (!done) {
      // This search goes past the fit on purpose. Spaces and one line break that follow the last
      // word belong to this line; a break left behind would come out as an empty line of its own.
      while (pos < rest && Text[pos] == BreakChar)
        ++pos;
      if (pos < rest) {
        const int lb = LineBreakLength(Text.substr(pos));
        if (lb > 0) {
          pos += lb;
          out.EndOfParagraph = true;
        }
      }
      out.Consume = pos;
    }
  }
  out.Draw = kept;
  if (rest > 0 && out.Consume == 0) {
    // Nothing fits: draw and consume one character rather than repeat the line for ever.
    out.Draw = 1;
    out.Consume = 1;
  }
  return out;
}

int WidenableSpaces(StringView Line, int Spaces, char32_t BreakChar) {
  if (Spaces > 0 && !Line.empty() && Line[0] == BreakChar) return Spaces - 1;
  return Spaces;
}

void JustifyAdvances(std::span<int> Advances, StringView Line, int Spaces, int Slack,
                     char32_t BreakChar) {
  // Also keeps a count of 0 away from the division in MakeSpread.
  if (Spaces <= 0 || Slack < 0) return;
  const TSpread s = MakeSpread(Slack, Spaces);
  const size_t n = std::min(Advances.size(), Line.size());
  int k = 0;
  for (size_t i = 1; i < n; ++i) {
    if (Slack > 0 && Line[i] == BreakChar) {
      ++k;
      const int extra = (s.Period != 0 && k % s.Period == 0) ? s.Odd : s.Base;
      Advances[i] += extra;
      Slack -= extra;
    }
  }
}

// A first round takes even shares, and later rounds collect from the remaining wide characters
// what narrow ones could not give. Advances 10, 1, 10, 10 with Slack -9 ask 3 of each but the
// first, giving 10, 0, 7, 7 with 2 still missing; the next round takes 1 from each of the last
// two, ending at 10, 0, 6, 6.
int CompressAdvances(std::span<int> Advances, int Slack) {
  if (Slack >= 0) return 0;
  if (Advances.size() < 2) return Slack;
  Slack = std::max(Slack, -std::numeric_limits<int>::max());  // -Slack must not overflow
  const int n = static_cast<int>(std::min<size_t>(Advances.size(), 0x7fffffff)) - 1;
  const TSpread s = MakeSpread(-Slack, n);
  bool clamped = false;
  for (int i = 1; i <= n && Slack < 0; ++i) {
    int& a = Advances[static_cast<size_t>(i)];
    int less = (s.Period != 0 && i % s.Period == 0) ? s.Odd : s.Base;
    if (less > a) {
      // Glyphs must not run backwards: what this one cannot give, the wider ones give.
      less = std::max(a, 0);
      clamped = true;
    }
    a -= less;
    Slack += less;
  }
  // Each further round either gives the rest or empties at least one more advance.
  while (clamped && Slack < 0) {
    // Counts the advances that can still shrink, so the new shares are not wasted on empty ones.
    int wide = 0;
    for (int i = 1; i <= n; ++i)
      wide += Advances[static_cast<size_t>(i)] > 0 ? 1 : 0;
    // Every advance after the first is used up; the remaining negative Slack goes back to the
    // caller.
    if (wide == 0) break;
    const TSpread r = MakeSpread(-Slack, wide);
    clamped = false;
    int k = 0;
    for (int i = 1; i <= n && Slack < 0; ++i) {
      int& a = Advances[static_cast<size_t>(i)];
      if (a <= 0) continue;
      ++k;
      int less = (r.Period != 0 && k % r.Period == 0) ? r.Odd : r.Base;
      if (less > a) {
        less = a;
        clamped = true;
      }
      a -= less;
      Slack += less;
    }
  }
  return Slack;
}

}  // namespace kiv
