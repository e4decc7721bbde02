#pragma once
// Text conversions of floating-point values the platform's way: FormatFloat (format strings),
// FloatToStr / FloatToStrF, FloatToDecimal, and the StrToFloat family.
//
// Every rounding here starts from the EXACT binary value of the argument and rounds halves away
// from zero, keeping at most 18 significant digits (the platform's Extended). A double widens
// to Extended without change, so FormatFloat(U"0.00", 1.075) is "1.07": the double closest to
// 1.075 is 1.07499999999999995559... (the long double literal 1.075L is a different value,
// slightly above 1.075, and gives "1.08").

#include "engine/base/Rounding.h"  // Extended
#include "engine/base/String.h"
#include "engine/format/FormatSettings.h"

namespace kiv {

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
using enum TFloatFormat;

/// A rounded value as decimal digits: (Negative ? -1 : 1) * 0.Digits * 10^Exponent.
struct TFloatRec {
  int Exponent = 0;       ///< 0 for zero, NaN and infinities
  bool Negative = false;  ///< never set for a zero result, even from -0.0 or -0.001
  bool Infinite = false;  ///< Negative gives the sign; no digits
  bool NaN = false;
  int DigitCount = 0;    ///< strlen(Digits)
  char Digits[21] = {};  ///< '1'..'9' first, no trailing '0', NUL-terminated; empty for zero
};

/// Rounds value, half away from zero, to at most `precision` significant digits (clamped to
/// 1..18) and at most `decimals` digits after the decimal point (a negative count rounds to
/// tens, hundreds...). A value that rounds to nothing gives an empty, non-negative record.
TFloatRec FloatToDecimal(Extended value, int precision, int decimals);

/// Formats value with a format string of up to three sections, "positive;negative;zero"
/// (further sections are ignored). In a section:
///   0        digit placeholder, writes a digit or a leading / trailing zero
///   #        digit placeholder, writes a digit only where the value has one
///   .        the first one marks the decimal separator, written only when a fraction digit
///            follows; later ones are ignored
///   ,        anywhere in the section: group the integer digits by thousands
///   E+ E- e+ e-  followed by one or more 0: scientific notation, the zeros (at most 4 count)
///            giving the minimum exponent width; E+ writes the exponent's sign always, E- only
///            when negative. Without a following 0 the characters are literal.
///   "..." '...'  literal text (an unterminated one runs to the end of the section)
///   other    literal, `%` included (no scaling)
/// The section is picked from the sign of the unrounded value: a negative value takes the
/// second, an exact zero (or -0.0) the third; a missing or empty section falls back on the
/// first. Only the first section writes a minus sign, at the very start of the text, and only
/// when the rounded value is not zero. Integer digits beyond the placeholders are written at the
/// first integer placeholder (or, lacking one, before the decimal separator). Under a
/// scientific section the integer placeholders take that many mantissa digits.
/// The general format (FloatToStr) is used for an empty format, an empty first section when it
/// is the one picked, NaN and infinities, and, outside scientific notation, values that round to
/// 1E18 or more.
String FormatFloat(StringView format, Extended value,
                   const TFormatSettings& settings = DefaultFormatSettings());

/// FloatToStrF(value, ffGeneral, 15, 0): "0.1", "1234.5678", "1E20", "1.5E-7". Non-finite
/// values give "INF", "-INF" and "NAN" (for every function of this header).
String FloatToStr(Extended value, const TFormatSettings& settings = DefaultFormatSettings());

/// Fixed layouts with `precision` significant digits (clamped to 2..18):
///   ffGeneral   fixed notation when the rounded value has at most `precision` integer digits
///               and is 0.00001 or more, otherwise d.dddE-x; trailing zeros dropped; `digits`
///               (0..4) is the minimum exponent width
///   ffExponent  d.ddd...E+x with `precision` digits in all; `digits` (0..4) is the minimum
///               exponent width
///   ffFixed     ddd.dd with `digits` (0..18) decimals
///   ffNumber    d,ddd.dd, as ffFixed with thousands separators
///   ffCurrency  as ffNumber, placed with CurrencyString by CurrencyFormat / NegCurrFormat
/// ffFixed, ffNumber and ffCurrency switch to ffGeneral when the rounded value has more integer
/// digits than `precision`.
String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
                   const TFormatSettings& settings = DefaultFormatSettings());

/// Reads blanks, an optional sign, digits with at most one DecimalSeparator (at least one digit
/// in all), an optional exponent (E or e, optional sign, one or more digits) and blanks; or INF,
/// +INF, -INF, NAN in any letter case. A value too small for Extended reads as zero or the nearest
/// subnormal; one beyond its range and any other text raise EConvertError "'<text>' is not a valid
/// floating point value".
Extended StrToFloat(StringView text, const TFormatSettings& settings = DefaultFormatSettings());
/// As StrToFloat; false (value unchanged) instead of raising.
bool TryStrToFloat(StringView text, Extended& value,
                   const TFormatSettings& settings = DefaultFormatSettings());
/// As StrToFloat; `fallback` instead of raising.
Extended StrToFloatDef(StringView text, Extended fallback,
                       const TFormatSettings& settings = DefaultFormatSettings());

}  // namespace kiv
