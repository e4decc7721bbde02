#pragma once
// Numbers of the form files: the 10-byte extended layout of the binary file, the float text of
// the text file, and exact decimal conversion for both readers.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Rounding.h"
#include "engine/streaming/FormTree.h"

namespace kiv::form::detail {

/// The 80-bit x87 extended layout, little-endian: 64-bit mantissa with explicit integer bit,
/// then sign and 15-bit exponent. Works whatever the width of long double on this machine
/// (values are rounded to nearest when long double is wider).
void EncodeExtended80(Extended value, uint8_t out[10]);
Extended DecodeExtended80(const uint8_t in[10]);

/// A decimal number as written: Negative, Digits (ASCII '0'-'9', possibly with leading zeros,
/// possibly empty for zero) times ten to the power Exponent.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  int64_t Exponent = 0;
};

/// The value of a decimal rounded to nearest at the precision of its kind (Extended: long
/// double; Single: float; Double and Date: double; Currency: whole ten-thousandths, halves to
/// even). nullopt when the value overflows the kind.
std::optional<Extended> DecimalToFloat(const TDecimal& number, TFloatKind kind);

/// A currency value in ten-thousandths. The neighbour whose quotient gives back the value
/// exactly is preferred, so a value made by ScaledToCurrency returns its own integer. nullopt
/// for NaN, infinities and values outside the int64 range.
std::optional<int64_t> CurrencyToScaled(Extended value);
Extended ScaledToCurrency(int64_t scaled);

/// The text of a float as the text form file writes it, with the kind's suffix; nullopt when
/// the text syntax has no notation for it (NaN, infinities, a currency out of range).
///
/// Extended: rounded to 16 significant digits (halves away from zero), then written with
/// exactly 18 decimals (`50.000000000000000000`). When that would drop a nonzero digit (a
/// magnitude below 1e-3 with digits past the 18th decimal) or the value is 1e16 or more, the
/// 16 digits are written in exponent form instead (`1.5E-20`, `1E20`). A value whose rounding
/// would pass the largest Extended is rounded down instead, so that it reads back.
/// Single, Double, Date: the shortest digits that give back the value at the kind's precision,
/// in plain notation with at least one decimal (`1.5s`, `12.0d`) when the decimal exponent is
/// between -5 and 14, otherwise in exponent form (`1E20f`).
/// Currency: the exact ten-thousandths with trailing zeros dropped (`12.34c`, `100.0c`).
std::optional<std::string> FloatText(Extended value, TFloatKind kind);

/// FloatText, or a stand-in ("NaN", "Inf", "-Inf" with the suffix) for comparisons and
/// messages.
std::string FloatTextForCompare(Extended value, TFloatKind kind);

}  // namespace kiv::form::detail
