/*
 * Converts floating-point values to and from the decimal text of a form and the 10-byte extended
 * format. Output goes through FloatText, which picks a style by kind: 16 rounded digits for
 * Extended, the shortest digits that read back equal for Single, Double and Date, and integer
 * arithmetic for Currency. Input goes through DecimalToFloat, which strips zeros and rounds once,
 * straight to the requested kind. Currency values travel as an int64 count of ten-thousandths, and
 * both directions rely on ScaledToCurrency giving the same quotient. An empty optional means that
 * the value cannot be represented.
 */
#include "engine/streaming/detail/FormNumbers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace kiv::form::detail {

namespace {

constexpr int kExtendedSignificant = 16;
constexpr int kExtendedDecimals = 18;
// Enough significant digits that the printed expansion of any long double tells an exact tie
// at the 16th digit from a value next to it: two different values differ by at least
// 2^-digits relative, which shows within digits*log10(2) + a few decimal places.
constexpr int kTieDigits = std::numeric_limits<long double>::digits * 30103 / 100000 + 8;
// Longer mantissas are cut (with a sticky digit) before conversion; this only matters for a
// value within 10^-780 of a rounding boundary.
constexpr size_t kMaxParsedDigits = 780;
// Far beyond the range of the float kinds, yet small enough that the later int64 additions to the
// exponent cannot overflow.
constexpr int64_t kMaxParsedExponent = 200000;

// Divides by 2^shift and rounds halves to even: 6 shifted by 2 is 1.5 and gives 2, 10 shifted by 2
// is 2.5 and also gives 2. Above 64 the result is below one half, hence 0. A shift of 64 is
// handled apart because C++ leaves shifting a 64-bit value that far undefined.
uint64_t RoundShiftRight(uint64_t m, int shift) {
  if (shift <= 0) return m;
  if (shift > 64) return 0;
  const uint64_t kept = shift == 64 ? 0 : m >> shift;
  const uint64_t rest = shift == 64 ? m : m & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) return kept + 1;
  return kept;
}

// Digits and decimal exponent of a finite, positive value: value = d.ddd x 10^Exponent.
struct TScientific {
  std::string Digits;
  int Exponent = 0;
};

// Splits the output of to_chars: 1250 prints as 1.25e+03 and becomes Digits "125" with Exponent 3.
// A precision counts the digits after the point, so callers pass one less than the digits they
// want.
template <class T>
TScientific Scientific(T value, int precision /* < 0: shortest */) {
  char buf[160];
  std::to_chars_result r =
      precision < 0
          ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific)
          : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision);
  TScientific s;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') s.Digits.push_back(*p);
  }
  if (p < r.ptr) {
    ++p;
    int exponent = 0;
    // from_chars takes a minus sign but not a plus, so the plus is skipped.
    std::from_chars(*p == '+' ? p + 1 : p, r.ptr, exponent);
    s.Exponent = exponent;
  }
  return s;
}

// At least one digit stays, so "0000" becomes "0". The exponent needs no change, as it belongs to
// the first digit.
std::string DropTrailingZeros(std::string digits) {
  const size_t last = digits.find_last_not_of('0');
  digits.resize(last == std::string::npos ? 1 : last + 1);
  return digits;
}

// d.ddd x 10^exponent in plain notation; the fraction padded with zeros to min_decimals.
std::string PlainNotation(const std::string& digits, int exponent, size_t min_decimals) {
  std::string text;
  std::string fraction;
  // Digits "125" give 12.5 for exponent 1, 12500 for exponent 4 and 0.00125 for exponent -3.
  // Callers ask for at least one decimal, so 12500 ends in ".0" and not in a bare point.
  if (exponent >= 0) {
    const size_t int_len = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
      text = digits;
      text.append(int_len - digits.size(), '0');
    } else {
      text = digits.substr(0, int_len);
      fraction = digits.substr(int_len);
    }
  } else {
    text = "0";
    fraction.assign(static_cast<size_t>(-exponent - 1), '0');
    fraction += digits;
  }
  if (fraction.size() < min_decimals) fraction.append(min_decimals - fraction.size(), '0');
  return text + "." + fraction;
}

std::string ExponentNotation(const std::string& digits, int exponent) {
  std::string text(1, digits[0]);
  if (digits.size() > 1) text += "." + digits.substr(1);
  return text + "E" + std::to_string(exponent);
}

// The first 16 significant digits of the largest Extended, rounded down.
const TScientific& LargestExtendedDigits() {
  // Rounded down because the next 16-digit number up would lie beyond the type's range and could
  // not be read back as a finite value.
  static const TScientific kLargest = [] {
    TScientific s = Scientific(std::numeric_limits<long double>::max(), kTieDigits - 1);
    s.Digits.resize(kExtendedSignificant);
    return s;
  }();
  return kLargest;
}

std::string ExtendedText(Extended value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + PlainNotation("0", 0, kExtendedDecimals);
  TScientific s = Scientific(std::fabs(value), kTieDigits - 1);
  // Halves away from zero: the expansion is long enough that a 5 followed by zeros is an
  // exact tie, and anything else already shows which side it is on.
  const bool round_up = s.Digits[kExtendedSignificant] >= '5';
  s.Digits.resize(kExtendedSignificant);
  if (round_up) {
    int i = kExtendedSignificant - 1;
    // Carries through trailing nines. If all 16 digits are nines, the number becomes 1 followed by
    // zeros with the exponent one higher.
    while (i >= 0 && s.Digits[i] == '9')
      s.Digits[i--] = '0';
    if (i >= 0) {
      ++s.Digits[i];
    } else {
      s.Digits = "1" + std::string(kExtendedSignificant - 1, '0');
      ++s.Exponent;
    }
  }
  const TScientific& largest = LargestExtendedDigits();
  // Rounding up can pass the largest value, so the result is capped. Comparing the digits as
  // strings works because both have exactly 16.
  if (s.Exponent > largest.Exponent ||
      (s.Exponent == largest.Exponent && s.Digits > largest.Digits)) {
    s = largest;
  }
  const std::string digits = DropTrailingZeros(s.Digits);
  const int decimals_needed = static_cast<int>(digits.size()) - 1 - s.Exponent;
  // Plain notation is kept while it loses no digits: 1E15 and 1E-18 are written out, 1E16 and
  // 1E-19 take the exponent form.
  if (s.Exponent >= kExtendedSignificant || decimals_needed > kExtendedDecimals) {
    return sign + ExponentNotation(digits, s.Exponent);
  }
  return sign + PlainNotation(digits, s.Exponent, kExtendedDecimals);
}

// T decides the digits: 0.1 as a float needs only "0.1", while its exact value widened to Extended
// would show many more. Callers therefore narrow the value first.
template <class T>
std::optional<std::string> ShortestText(T value, char suffix) {
  if (!std::isfinite(value)) return std::nullopt;
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + "0.0" + suffix;
  const TScientific s = Scientific(std::fabs(value), -1);
  const std::string digits = DropTrailingZeros(s.Digits);
  // 0.00001 and 1E14 are still written in plain notation; 0.000001 and 1E15 are not.
  if (s.Exponent < -5 || s.Exponent >= 15) {
    return sign + ExponentNotation(digits, s.Exponent) + suffix;
  }
  return sign + PlainNotation(digits, s.Exponent, 1) + suffix;
}

std::optional<std::string> CurrencyText(Extended value) {
  const std::optional<int64_t> scaled = CurrencyToScaled(value);
  if (!scaled) return std::nullopt;
  const bool negative = *scaled < 0;
  // Negated as unsigned, since the smallest int64 has no positive counterpart.
  const uint64_t magnitude =
      negative ? uint64_t{0} - static_cast<uint64_t>(*scaled) : static_cast<uint64_t>(*scaled);
  std::string fraction = std::to_string(magnitude % 10000);
  // Restores the leading zeros that to_string drops: 0.05 is 500 ten-thousandths, so "500" becomes
  // "0500" and then "05".
  fraction.insert(0, 4 - fraction.size(), '0');
  fraction = DropTrailingZeros(fraction);
  return (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction + "c";
}

std::optional<Extended> CurrencyFromDigits(bool negative, std::string_view digits,
                                           int64_t exponent) {
  // value x 10^4 = digits x 10^shift, rounded to an integer, halves to even.
  const int64_t shift = exponent + 4;
  // The negative side reaches one further, to 2^63.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t acc = 0;
  auto push = [&](unsigned digit) {
    if (acc > (limit - digit) / 10) return false;
    acc = acc * 10 + digit;
    return true;
  };
  if (shift >= 0) {
    // The digits have no leading zero, so more than 19 places cannot fit int64. The test also
    // keeps the zero loop below short when the exponent is huge.
    if (static_cast<int64_t>(digits.size()) + shift > 19) return std::nullopt;
    for (char c : digits) {
      if (!push(static_cast<unsigned>(c - '0'))) return std::nullopt;
    }
    for (int64_t i = 0; i < shift; ++i) {
      if (!push(0)) return std::nullopt;
    }
  } else {
    const int64_t int_len = static_cast<int64_t>(digits.size()) + shift;
    if (int_len > 19) return std::nullopt;
    // 1.23455 leaves 12345 and drops "5", an exact half, so the odd 12345 goes up to 12346;
    // 1.23445 stays at 12344. A negative int_len means less than a tenth of a unit, which rounds
    // to zero.
    if (int_len >= 0) {
      for (int64_t i = 0; i < int_len; ++i) {
        if (!push(static_cast<unsigned>(digits[i] - '0'))) return std::nullopt;
      }
      // digits has no trailing zeros, so anything after the first dropped digit is nonzero.
      const std::string_view dropped = digits.substr(static_cast<size_t>(int_len));
      const bool up =
          dropped[0] > '5' || (dropped[0] == '5' && (dropped.size() > 1 || (acc & 1) != 0));
      if (up) {
        if (acc == limit) return std::nullopt;
        ++acc;
      }
    }
  }
  const int64_t scaled =
      negative ? static_cast<int64_t>(uint64_t{0} - acc) : static_cast<int64_t>(acc);
  return ScaledToCurrency(scaled);
}

}  // namespace

// Stores the 64-bit mantissa with its explicit top bit in bytes 0 to 7, low byte first, then 15
// exponent bits and the sign. For 1.0 the mantissa is 2^63 and the exponent 16383, so the last
// three bytes are 80 FF 3F.
void EncodeExtended80(Extended value, uint8_t out[10]) {
  uint64_t mantissa = 0;
  unsigned exponent = 0;
  const bool negative = std::signbit(value);
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000u;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000u;
  } else if (value != 0) {
    int e = 0;
    const Extended fraction = std::frexp(std::fabs(value), &e);  // [0.5, 1)
    Extended scaled = std::nearbyint(std::ldexp(fraction, 64));  // [2^63, 2^64]
    // Rounding may reach 2^64, which does not fit uint64_t; halving it and raising the exponent
    // keeps the value.
    if (scaled >= std::ldexp(Extended{1}, 64)) {
      scaled = std::ldexp(Extended{1}, 63);
      ++e;
    }
    mantissa = static_cast<uint64_t>(scaled);
    // frexp yields a fraction in [0.5, 1), while the format counts from [1, 2), hence the minus
    // one.
    const int biased = e - 1 + 16383;
    if (biased >= 0x7FFF) {
      exponent = 0x7FFF;
      mantissa = 0x8000000000000000u;
    } else if (biased <= 0) {
      mantissa = RoundShiftRight(mantissa, 1 - biased);
      // Rounding up into the integer bit makes the smallest normal number.
      exponent = (mantissa >> 63) != 0 ? 1 : 0;
    } else {
      exponent = static_cast<unsigned>(biased);
    }
  }
  for (int i = 0; i < 8; ++i)
    out[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  const unsigned sign_exponent = exponent | (negative ? 0x8000u : 0u);
  out[8] = static_cast<uint8_t>(sign_exponent);
  out[9] = static_cast<uint8_t>(sign_exponent >> 8);
}

Extended DecodeExtended80(const uint8_t in[10]) {
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i)
    mantissa |= uint64_t{in[i]} << (8 * i);
  const unsigned sign_exponent = in[8] | (unsigned{in[9]} << 8);
  const bool negative = (sign_exponent & 0x8000u) != 0;
  const int exponent = static_cast<int>(sign_exponent & 0x7FFFu);
  Extended value;
  if (exponent == 0x7FFF) {
    // The shift drops the explicit top bit, so infinity is recognised with or without it; a
    // remaining fraction bit means NaN.
    value = (mantissa << 1) == 0 ? std::numeric_limits<Extended>::infinity()
                                 : std::numeric_limits<Extended>::quiet_NaN();
  } else {
    // Denormals (exponent 0) share the scale of the smallest normal exponent.
    const int scale = (exponent == 0 ? 1 : exponent) - 16383 - 63;
    value = std::ldexp(static_cast<Extended>(mantissa), scale);
  }
  return negative ? -value : value;
}

std::optional<Extended> DecimalToFloat(const TDecimal& number, TFloatKind kind) {
  std::string_view digits = number.Digits;
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) {
    // A negative zero keeps its sign except for Currency, whose integer form has none.
    return number.Negative && kind != TFloatKind::Currency ? -Extended{0} : Extended{0};
  }
  digits.remove_prefix(first);
  const size_t last = digits.find_last_not_of('0');
  int64_t exponent = std::clamp<int64_t>(number.Exponent, -kMaxParsedExponent, kMaxParsedExponent);
  // Each trailing zero removed raises the exponent by one: "12500" with exponent -2 becomes "125"
  // with exponent 0.
  exponent += static_cast<int64_t>(digits.size() - 1 - last);
  digits = digits.substr(0, last + 1);
  if (kind == TFloatKind::Currency) return CurrencyFromDigits(number.Negative, digits, exponent);

  std::string text;
  text.reserve(std::min(digits.size(), kMaxParsedDigits) + 16);
  if (number.Negative) text += '-';
  // For 800 digits, 780 are kept and the added 1 fills one more place, so the exponent grows by
  // 19.
  if (digits.size() > kMaxParsedDigits) {
    // The cut part is nonzero (no trailing zeros remain): a final 1 keeps the rounding side.
    exponent += static_cast<int64_t>(digits.size() - kMaxParsedDigits) - 1;
    text.append(digits.substr(0, kMaxParsedDigits));
    text += '1';
  } else {
    text.append(digits);
  }
  // No decimal point, so the conversion does not depend on the locale.
  text += 'e';
  text += std::to_string(exponent);
  errno = 0;
  Extended value;
  // Each kind has its own conversion because going through Extended and then narrowing would round
  // twice and could miss the nearest value.
  switch (kind) {
    case TFloatKind::Single:
      value = std::strtof(text.c_str(), nullptr);
      break;
    case TFloatKind::Double:
    case TFloatKind::Date:
      value = std::strtod(text.c_str(), nullptr);
      break;
    default:
      value = std::strtold(text.c_str(), nullptr);
      break;
  }
  if (std::isinf(value)) return std::nullopt;
  return value;  // an underflow rounds to zero or a denormal, as the nearest value does
}

std::optional<int64_t> CurrencyToScaled(Extended value) {
  if (!std::isfinite(value)) return std::nullopt;
  const Extended scaled = value * 10000;
  const Extended two63 = std::ldexp(Extended{1}, 63);
  // The product of a quotient of an int64 can round just past the int64 range.
  if (!(scaled > -two63 - 4 && scaled < two63 + 4)) return std::nullopt;
  // Round is called only for a product that fits int64; one just outside starts from the nearest
  // end of the range.
  const bool inside = scaled >= -two63 && scaled < two63;
  const int64_t nearest = inside       ? Round(scaled)
                          : scaled < 0 ? std::numeric_limits<int64_t>::min()
                                       : std::numeric_limits<int64_t>::max();
  // The multiplication may have rounded, so the neighbours are tried as well: the count whose
  // quotient equals the value exactly wins. Without an exact match, a value inside the range takes
  // the nearest count.
  if (ScaledToCurrency(nearest) == value) return nearest;
  if (nearest > std::numeric_limits<int64_t>::min() && ScaledToCurrency(nearest - 1) == value) {
    return nearest - 1;
  }
  if (nearest < std::numeric_limits<int64_t>::max() && ScaledToCurrency(nearest + 1) == value) {
    return nearest + 1;
  }
  if (!inside) return std::nullopt;
  return nearest;
}

// CurrencyToScaled tests for equality with this exact quotient, so a change to the formula here
// affects which counts it finds.
Extended ScaledToCurrency(int64_t scaled) {
  return static_cast<Extended>(scaled) / 10000;
}

std::optional<std::string> FloatText(Extended value, TFloatKind kind) {
  switch (kind) {
    case TFloatKind::Extended:
      if (!std::isfinite(value)) return std::nullopt;
      return ExtendedText(value);
    case TFloatKind::Single:
      // Checked before the cast, as narrowing a finite value out of range is undefined. Infinity
      // and NaN pass on to ShortestText, which rejects them.
      if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
      }
      return ShortestText(static_cast<float>(value), 's');
    case TFloatKind::Double:
    case TFloatKind::Date:
      if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<double>::max()) {
        return std::nullopt;
      }
      return ShortestText(static_cast<double>(value), kind == TFloatKind::Date ? 'd' : 'f');
    case TFloatKind::Currency:
      return CurrencyText(value);
  }
  return std::nullopt;
}

// Gives a text even where FloatText has none, such as "NaN", "-Inf" or a number too large for its
// kind, so error messages can show the value.
std::string FloatTextForCompare(Extended value, TFloatKind kind) {
  if (std::optional<std::string> text = FloatText(value, kind)) return *text;
  // Indexed by the numeric value of TFloatKind, so the entries must follow the order of its
  // enumerators.
  static constexpr const char* kSuffix[] = {"", "s", "c", "d", "f"};
  std::string text = std::isnan(value)   ? "NaN"
                     : std::isinf(value) ? (value < 0 ? "-Inf" : "Inf")
                                         : "";
  if (text.empty()) {
    char buf[64];
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    text.assign(buf, r.ptr);
  }
  return text + kSuffix[static_cast<int>(kind)];
}

}  // namespace kiv::form::detail
