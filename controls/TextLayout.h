#pragma once
// Line breaking and the integer spreading of justification and compression used by the text
// controls. Pure functions on code points; widths are printer pixels.

#include <span>

#include "engine/base/String.h"

namespace kiv {

/// The length of the line break starting at Text[0]: 0 when Text is empty or does not start
/// with CR or LF; 2 for CR LF or LF CR; otherwise 1 (a lone CR or LF; CR CR and LF LF are two
/// breaks).
int LineBreakLength(StringView Text);

/// How one line of a paragraph is cut.
struct TkzLineSplit {
  int Draw = 0;     // characters to draw from the start
  int Consume = 0;  // characters used up by this line, >= Draw
  int Spaces = 0;   // BreakChar characters inside the drawn part that may take extra width
  bool EndOfParagraph = false;
};

/// Cuts the line that starts at Text[0] (Text holds every character not yet printed) where at
/// most Fit characters fit (clamped to 0 .. Text.size()). Words are delimited by CR, LF and
/// BreakChar; trailing BreakChar characters are consumed but not drawn; a word longer than the
/// line is cut at the fit. When characters remain but none fits, one character is drawn and
/// consumed so that printing always advances.
TkzLineSplit SplitLine(StringView Text, int Fit, char32_t BreakChar);

/// How many of the Spaces break characters that SplitLine counted in the drawn Line can take
/// extra width: all but a leading one, which has no advance before it to widen.
int WidenableSpaces(StringView Line, int Spaces, char32_t BreakChar);

/// Widens the BreakChar characters of a line by Slack (>= 0) pixels in all, spread over Spaces
/// of them as evenly as integers allow. Advances[i] is the advance of Line[i]; both have the
/// same length; the character at index 0 never gets extra width.
void JustifyAdvances(std::span<int> Advances, StringView Line, int Spaces, int Slack,
                     char32_t BreakChar);

/// Narrows every character but the first by -Slack (Slack < 0) pixels in all, spread as evenly
/// as integers allow. No advance goes below zero: what a narrow character cannot give, the
/// wider ones give. Returns what still does not fit (<= 0; 0 when everything fits); does nothing
/// for fewer than two characters or Slack >= 0.
int CompressAdvances(std::span<int> Advances, int Slack);

}  // namespace kiv
