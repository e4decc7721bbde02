/*
 * Checks that FloatToDecimal turns a floating value into the right decimal digits, exponent and
 * sign. A hand-written table pins ties, digit limits and the ends of the long double range, and a
 * second test covers NaN and infinity. The random tests go through ExpectSameAsReference, which
 * has Reference round a long printf expansion and compares that with FloatToDecimal's result. The
 * expected numbers presume an 80-bit long double and a C library that prints exact expansions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/format/FloatFormat.h"

namespace kiv {
namespace {

// The decimal point stands before the first digit and the exponent moves it: "107" with exponent 1
// is 0.107 * 10^1 = 1.07. A value that rounds to nothing has empty digits, exponent 0 and no sign.
struct DecimalCase {
  Extended value;
  int precision;
  int decimals;
  const char* digits;
  int exponent;
  bool negative;
};

// Rounding stops at whichever limit comes first: precision counts significant digits, decimals
// counts places after the point, and negative decimals round to the left of it. So 50 at -2
// becomes 100 ("1", exponent 3) while 45 vanishes. 9999 decimals leave precision alone in charge.
TEST(FloatToDecimal, RoundsToDigitsAndDecimals) {
  const DecimalCase cases[] = {
      {1.075, 18, 2, "107", 1, false},  // the double lies below 1.075
      {1.075L, 18, 2, "108", 1, false},
      {-0.004, 18, 2, "", 0, false},  // rounds away completely: no sign
      {-0.005, 18, 2, "1", -1, true},
      {0.5, 18, 0, "1", 1, false},
      {999.5, 18, 0, "1", 4, false},
      {123456, 18, -2, "1235", 6, false},
      {45, 18, -2, "", 0, false},
      {50, 18, -2, "1", 3, false},
      {0.7, 18, -1, "", 0, false},
      {1.0 / 3, 30, 9999, "333333333333333315", 0, false},  // precision at most 18
      {2.0 / 3, 0, 9999, "7", 0, false},                    // and at least 1
      {9.995, 3, 9999, "999", 1, false},
      {-0.0, 18, 9999, "", 0, false},
      {5e-324, 18, 9999, "494065645841246544", -323, false},
      {std::numeric_limits<long double>::max(), 18, 0, "118973149535723177", 4933, false},
      {std::numeric_limits<long double>::denorm_min(), 3, 9999, "365", -4950, false},
      {std::numeric_limits<long double>::denorm_min(), 18, 4950, "", 0, false},
      {std::numeric_limits<long double>::denorm_min(), 18, 4951, "4", -4950, false},
      {1e-19, 18, 19, "1", -18, false},  // 9.99..E-20: the 20th decimal rounds up
      {5.1e-20, 18, 19, "1", -18, false},
      {4.9e-20, 18, 19, "", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<double>(c.value)) + " p" + std::to_string(c.precision) +
                 " d" + std::to_string(c.decimals));
    const TFloatRec r = FloatToDecimal(c.value, c.precision, c.decimals);
    EXPECT_STREQ(r.Digits, c.digits);
    EXPECT_EQ(r.DigitCount, static_cast<int>(std::strlen(c.digits)));
    EXPECT_EQ(r.Exponent, c.exponent);
    EXPECT_EQ(r.Negative, c.negative);
    EXPECT_FALSE(r.NaN);
    EXPECT_FALSE(r.Infinite);
  }
}

// An infinity keeps its sign, unlike a finite value that rounds to zero, and NaN and Infinite are
// not set together.
TEST(FloatToDecimal, FlagsNonFiniteValues) {
  const TFloatRec nan = FloatToDecimal(std::numeric_limits<Extended>::quiet_NaN(), 15, 2);
  EXPECT_TRUE(nan.NaN);
  EXPECT_EQ(nan.DigitCount, 0);
  const TFloatRec inf = FloatToDecimal(-std::numeric_limits<Extended>::infinity(), 15, 2);
  EXPECT_TRUE(inf.Infinite);
  EXPECT_TRUE(inf.Negative);
  EXPECT_FALSE(inf.NaN);
  EXPECT_FALSE(FloatToDecimal(std::numeric_limits<Extended>::infinity(), 15, 2).Negative);
}

// Rounds the exact expansion that glibc's printf writes (exact at any precision), half away from
// zero, as an independent reference: digits without trailing zeros and the exponent.
std::string Reference(long double a, int precision, int decimals, int& exponent, int digits) {
  // The 64 spare bytes take the leading digit, point, exponent and terminator, so the text is not
  // cut.
  std::vector<char> buf(static_cast<size_t>(digits) + 64);
  std::snprintf(buf.data(), buf.size(), "%.*Le", digits, a);
  const std::string text(buf.data());
  const size_t e = text.find('e');
  // Dropping the point at index 1 leaves digits + 1 plain digits. This needs a non-negative
  // argument, since a minus sign would shift every index by one.
  std::string d = text.substr(0, 1) + text.substr(2, e - 2);
  // The expansion must have ended well before the last printed digit.
  EXPECT_EQ(d.find_first_not_of('0', d.size() - 8), std::string::npos) << "reference too short";
  // printf puts the point after the first digit and the result wants it before, hence the extra 1:
  // 999.5 prints as 9.995e+02 and gives x = 3.
  int x = std::atoi(text.c_str() + e + 1) + 1;
  // The number of leading digits to keep. Below 0 the value is under a tenth of the last place and
  // cannot round up. At 0 the first digit may still round up to a 1: 0.005 at 2 decimals has x =
  // -2 and cut = 0, and ends as "1" with exponent -1.
  const int cut = std::min(precision, x + decimals);
  if (cut < 0) {
    exponent = 0;
    return "";
  }
  const bool up = d[static_cast<size_t>(cut)] >= '5';
  std::string kept = d.substr(0, static_cast<size_t>(cut));
  if (up) {
    // The carry turns trailing nines into zeros. When no digit is left to raise, a new leading 1
    // moves the point: 999.5 at 0 decimals goes from 999 to 1000 with x = 4, and is then trimmed
    // to "1".
    int i = cut - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9')
      kept[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++kept[static_cast<size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
      ++x;
    }
  }
  while (!kept.empty() && kept.back() == '0')
    kept.pop_back();
  exponent = kept.empty() ? 0 : x;
  return kept;
}

// The digits argument must cover the whole expansion of v, or Reference reports it as too short.
// The sign is checked here because Reference works on the absolute value.
void ExpectSameAsReference(long double v, int precision, int decimals, int digits) {
  int exponent = 0;
  const std::string expected = Reference(std::fabs(v), precision, decimals, exponent, digits);
  const TFloatRec r = FloatToDecimal(v, precision, decimals);
  char shown[64];
  // 21 significant digits identify an 80-bit long double uniquely, so a failing value can be typed
  // back in.
  std::snprintf(shown, sizeof shown, "%.21Lg p%d d%d", v, precision, decimals);
  SCOPED_TRACE(shown);
  ASSERT_EQ(r.Digits, expected);
  ASSERT_EQ(r.Exponent, exponent);
  ASSERT_EQ(r.Negative, v < 0 && !expected.empty());
}

TEST(FloatToDecimal, AgreesWithTheCLibraryOnRandomDoubles) {
  std::mt19937_64 rng(20240229);
  std::uniform_int_distribution<int> precision(1, 18);
  std::uniform_int_distribution<int> decimals(-6, 40);
  for (int i = 0; i < 3000; ++i) {
    // Random bits taken as a double spread the exponent evenly over the whole range, subnormals
    // included. The fixed seed repeats the same values in every run.
    const uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v) || v == 0) continue;
    // Without a decimals limit the tiny values keep their digits; at 40 decimals or fewer, nearly
    // half of the random doubles would round to nothing.
    const int d = i % 4 == 0 ? 9999 : decimals(rng);
    ExpectSameAsReference(v, precision(rng), d, 800);  // a double expands to < 770 digits
  }
}

TEST(FloatToDecimal, AgreesWithTheCLibraryOnLongDoubles) {
  std::mt19937_64 rng(4932);
  std::uniform_int_distribution<int> precision(1, 18);
  std::uniform_int_distribution<int> exponent(-1300, 1300);
  for (int i = 0; i < 600; ++i) {
    // The forced top bit makes a full 64-bit mantissa, so the value lies between 2^(exponent - 1)
    // and 2^exponent. Exponents up to 1300 either way go beyond what a double can hold.
    const uint64_t mant = rng() | (uint64_t{1} << 63);
    const long double v = std::ldexp(static_cast<long double>(mant), exponent(rng) - 64);
    ExpectSameAsReference(i % 2 ? v : -v, precision(rng), i % 3 == 0 ? 9999 : 20, 2000);
  }
  // Ties and near-ties in the 128-bit range.
  for (long double v : {0.5L, 2.5L, 0.125L, 1.0L / 1024, 12345.5L, 0.3L, 1e-18L, 9.5e-19L}) {
    // Stepping through the decimals puts the cut before, on and after the tie: 0.125 is a tie at 2
    // decimals and exact from 3 on.
    for (int d = 0; d < 22; ++d)
      ExpectSameAsReference(v, 18, d, 200);
  }
  // The extremes, whose expansions run to thousands of digits.
  const long double extremes[] = {
      std::numeric_limits<long double>::max(), std::numeric_limits<long double>::min(),
      std::numeric_limits<long double>::denorm_min(), std::ldexp(0.7L, -16000)};
  for (long double v : extremes)
    ExpectSameAsReference(v, 18, 9999, 17000);
}

}  // namespace
}  // namespace kiv
