/*
 * Checks three number conversions: long double to and from the 10-byte x87 layout, decimal digits
 * to a float of a given kind, and Currency to and from a 64-bit count of ten-thousandths. The
 * tests mostly walk tables, so a new case is usually one more row. Results are compared exactly,
 * with no tolerance, and the expected values assume a long double with a 64-bit significand.
 */
#include "engine/streaming/detail/FormNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kiv::form::detail {
namespace {

// Writes the high nibble first and keeps memory order, so byte 0xC8 gives "c8" and the text lines
// up with the table's strings.
std::string Hex(const uint8_t* bytes, size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kHex[bytes[i] >> 4];
    s += kHex[bytes[i] & 15];
  }
  return s;
}

// Bytes 0 to 7 hold the significand with its explicit integer bit, bytes 8 and 9 the sign and the
// exponent biased by 16383. For 50 the exponent is 0x4004, so 2^5, and the leading 0xC8 stands for
// 1.5625: 1.5625 * 32 = 50.
TEST(FormNumbers, Extended80Layout) {
  using L = std::numeric_limits<long double>;
  struct Case {
    Extended value;
    const char* bytes;  // little-endian, as in the oracle dumps
  };
  const Case cases[] = {
      {50.0L, "00000000000000c80440"},
      {3.0L, "00000000000000c00040"},
      {-0.25L, "0000000000000080fdbf"},
      {1E20L, "000062acc5eb78ad4140"},
      {0.1L, "cdccccccccccccccfb3f"},
      {12.34L, "a4703d0ad7a370c50240"},
      {-0.0025L, "0ad7a3703d0ad7a3f6bf"},
      {0.0L, "00000000000000000000"},
      {-0.0L, "00000000000000000080"},
      {L::infinity(), "0000000000000080ff7f"},
      {-L::infinity(), "0000000000000080ffff"},
      {L::quiet_NaN(), "00000000000000c0ff7f"},
      {L::max(), "fffffffffffffffffe7f"},
      {L::min(), "00000000000000800100"},
      {L::denorm_min(), "01000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    uint8_t bytes[10];
    EncodeExtended80(c.value, bytes);
    EXPECT_EQ(Hex(bytes, 10), c.bytes);
    const Extended back = DecodeExtended80(bytes);
    // NaN compares unequal even to itself, so it can't go through the equality check.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(back));
    } else {
      EXPECT_EQ(back, c.value);
      // 0.0 == -0.0 holds, so only the sign bit shows that a negative zero survived.
      EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
  }
  // Denormals, and an unnormal (integer bit clear) read as its plain value.
  const uint8_t denormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0};
  EXPECT_EQ(DecodeExtended80(denormal), std::ldexp(Extended{1}, -16383));
  const uint8_t unnormal[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};
  EXPECT_EQ(DecodeExtended80(unnormal), 0.5L);
  const uint8_t pseudo_nan[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F};
  EXPECT_TRUE(std::isnan(DecodeExtended80(pseudo_nan)));
}

TEST(FormNumbers, DecimalConversionRoundsOnceAtTheKindsPrecision) {
  struct Case {
    const char* name;
    TDecimal number;
    TFloatKind kind;
    std::optional<Extended> value;
  };
  // A number is its digits times ten to the exponent; nullopt means out of range. Currency rounds
  // at four decimals: 25E-5 is 2.5 units and goes to the even 2, while 250001E-9 is 2.50001 units
  // and goes to 3.
  const Case cases[] = {
      {"zero", {false, "000", 5}, TFloatKind::Extended, 0.0L},
      {"extended", {false, "15", -1}, TFloatKind::Extended, 1.5L},
      {"leading and trailing zeros", {true, "0025000", -6}, TFloatKind::Extended, -0.025L},
      {"huge exponent overflows", {false, "1", 99999999}, TFloatKind::Extended, std::nullopt},
      {"huge negative exponent is zero", {false, "1", -99999999}, TFloatKind::Extended, 0.0L},
      {"single", {false, "1", -1}, TFloatKind::Single, static_cast<Extended>(0.1f)},
      {"single overflow", {false, "4", 38}, TFloatKind::Single, std::nullopt},
      {"double", {false, "1", -1}, TFloatKind::Double, static_cast<Extended>(0.1)},
      {"date", {false, "450005", -1}, TFloatKind::Date, 45000.5L},
      {"currency", {false, "1234", -2}, TFloatKind::Currency, 123400.0L / 10000},
      {"currency tie to even", {false, "25", -5}, TFloatKind::Currency, 2.0L / 10000},
      {"currency above the tie", {false, "250001", -9}, TFloatKind::Currency, 3.0L / 10000},
      {"currency tiny", {false, "9", -9}, TFloatKind::Currency, 0.0L},
      {"currency limit",
       {true, "9223372036854775808", -4},
       TFloatKind::Currency,
       static_cast<Extended>(INT64_MIN) / 10000},
      {"currency past the limit",
       {false, "9223372036854775808", -4},
       TFloatKind::Currency,
       std::nullopt},
      {"currency rounding past the limit",
       {false, "92233720368547758075", -5},
       TFloatKind::Currency,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecimalToFloat(c.number, c.kind), c.value);
  }
  // A mantissa longer than the conversion looks at still rounds on the right side: just
  // above the midpoint between 1 and the next long double.
  const Extended next = std::nextafter(Extended{1}, Extended{2});
  TDecimal above_mid{false, "10000000000000000000542101086242752217003726400434970855712890625",
                     -64};
  // The digits so far are exactly 1 + 2^-64, a tie that would go to the even 1. The 2001 extra
  // digits, balanced by the lower exponent, add 10^-2065, so the result must round up.
  above_mid.Digits += std::string(2000, '0') + "1";
  above_mid.Exponent -= 2001;
  EXPECT_EQ(DecimalToFloat(above_mid, TFloatKind::Extended), next);
}

TEST(FormNumbers, CurrencyScaledValuesComeBackExactly) {
  // The last value is 2^62 + 1, which needs 63 significant bits and would not survive a trip
  // through a double.
  const int64_t cases[] = {
      0, 1, -1, 123400, INT64_MAX, INT64_MIN, INT64_MAX - 1, 4611686018427387905};
  for (int64_t scaled : cases) {
    SCOPED_TRACE(scaled);
    EXPECT_EQ(CurrencyToScaled(ScaledToCurrency(scaled)), scaled);
  }
  // 1E15 is 1E19 ten-thousandths, past INT64_MAX at about 9.22E18.
  EXPECT_EQ(CurrencyToScaled(1E15L), std::nullopt);
  EXPECT_EQ(CurrencyToScaled(std::numeric_limits<Extended>::quiet_NaN()), std::nullopt);
}

}  // namespace
}  // namespace kiv::form::detail
