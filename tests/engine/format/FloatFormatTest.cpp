/*
 * Checks turning floating-point values into text, by mask with FormatFloat and by named layout
 * with FloatToStrF, and reading text back with StrToFloat. Expected results come partly from
 * oracle tables read at run time, whose unflagged rows must match exactly, and partly from arrays
 * in the code, which settle the rows that the oracle flags. Two tests demand a decision for a
 * flagged row, so a newly flagged one fails until it is added to its array. Without the tables
 * those tests skip, while the arrays and the remaining cases still run.
 */
#include "engine/format/FloatFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Exception.h"
#include "tests/engine/format/OracleTable.h"

namespace kiv {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes Extended so that an L literal keeps its extra bits; a double argument widens without
// change and is still rounded from its own binary value. UTF-8 in and out lets the tables use
// plain string literals.
std::string Fmt(const char* mask, Extended v, const TFormatSettings& s = DefaultFormatSettings()) {
  return ToUtf8(FormatFloat(FromUtf8(mask), v, s));
}

// "FloatToStr" or "FloatToStrF(ffFixed,18,2)" applied to a value, as the oracle writes calls.
String Call(const std::string& call, double v) {
  if (call == "FloatToStr") return FloatToStr(v);
  char name[16] = {};
  int precision = 0;
  int digits = 0;
  // The width 15 leaves one byte of name for the terminator. sscanf returns how many conversions
  // it stored, so anything but 3 means that the text is not a FloatToStrF call of the expected
  // shape.
  if (std::sscanf(call.c_str(), "FloatToStrF(%15[a-zA-Z],%d,%d)", name, &precision, &digits) != 3) {
    ADD_FAILURE() << "unknown call " << call;
    return String();
  }
  const std::string n = name;
  const TFloatFormat f = n == "ffGeneral"    ? ffGeneral
                         : n == "ffExponent" ? ffExponent
                         : n == "ffFixed"    ? ffFixed
                         : n == "ffNumber"   ? ffNumber
                                             : ffCurrency;
  return FloatToStrF(v, f, precision, digits);
}

// --- The oracle tables ----------------------------------------------------------------------

TEST(FormatFloatOracle, EveryUnflaggedRowMatches) {
  std::vector<oracle::Row> rows;
  if (!oracle::Read("formatfloat.tsv", rows)) GTEST_SKIP() << "oracle tables not present";
  const auto flagged = oracle::FlaggedInputs("formatfloat.flags.tsv");
  int checked = 0;
  for (const auto& r : rows) {
    // Stops the test on a malformed row, since the three fields are read by index below.
    ASSERT_EQ(r.fields.size(), 3u) << "line " << r.line;
    // Flagged rows are left to kFlaggedFormatDecisions, whose expected text may differ from the
    // oracle's.
    if (flagged.count(oracle::Key(r)) != 0) continue;
    SCOPED_TRACE("formatfloat.tsv line " + std::to_string(r.line) + ": mask [" + r.fields[0] +
                 "] value " + r.fields[1]);
    const double v = oracle::Value(r.fields[1]);
    EXPECT_EQ(oracle::Outcome([&] { return FormatFloat(FromUtf8(r.fields[0]), v); }), r.fields[2]);
    ++checked;
  }
  RecordProperty("unflagged_rows_checked", checked);
  // Without this, a table that reads as empty or is flagged throughout would pass with nothing
  // compared.
  EXPECT_GT(checked, 0);
}

// The first column holds the call itself as text, for example FloatToStrF(ffFixed,18,2), and Call
// turns it into a real call.
TEST(FloatToStrOracle, EveryUnflaggedRowMatches) {
  std::vector<oracle::Row> rows;
  if (!oracle::Read("floattostr.tsv", rows)) GTEST_SKIP() << "oracle tables not present";
  const auto flagged = oracle::FlaggedInputs("floattostr.flags.tsv");
  int checked = 0;
  for (const auto& r : rows) {
    ASSERT_EQ(r.fields.size(), 3u) << "line " << r.line;
    if (flagged.count(oracle::Key(r)) != 0) continue;
    SCOPED_TRACE("floattostr.tsv line " + std::to_string(r.line) + ": " + r.fields[0] + " " +
                 r.fields[1]);
    const double v = oracle::Value(r.fields[1]);
    EXPECT_EQ(oracle::Outcome([&] { return Call(r.fields[0], v); }), r.fields[2]);
    ++checked;
  }
  RecordProperty("unflagged_rows_checked", checked);
  EXPECT_GT(checked, 0);
}

// --- Decisions on the rows the oracle flags -------------------------------------------------

// One-line reasons, one per flagged category.
constexpr const char* kExactRounding =
    "double-rounding: the exact binary value is rounded, halves away from zero";
// The sign is dropped after rounding: -0.004 with two decimals gives 0.00, while -0.005 rounds to
// -0.01.
constexpr const char* kZeroHasNoSign =
    "negative-rounds-to-zero: a result whose digits all round away is written without a minus";
// 0.004 under #.## rounds to zero, which leaves neither digit nor separator, so the result is the
// empty string.
constexpr const char* kHashAfterRounding =
    "optional-digits-after-rounding: '#' writes nothing where the rounded value has no digit";
// 0.1 is stored slightly high, so 20 decimals print as 0.100000000000000006 followed by two zeros:
// digits past the eighteenth are filled with 0.
constexpr const char* kEighteenDigits =
    "precision: the platform's Extended carries 18 significant digits of the exact value";
// The limit applies to the value as stored. The literal 999999999999999999.0 becomes the double
// 1E18 and so leaves fixed notation, while 9.99e16 still prints in full.
constexpr const char* kLargeValue =
    "large-value: fixed notation up to 18 integer digits, the general format from 1E18 on";
constexpr const char* kNonFinite = "nonfinite: NaN and infinities are written INF, -INF, NAN";
// 12345.678 under 00.00E+000 puts two digits before the point, 12.345678 times ten cubed, which
// rounds to 12.35E+003.
constexpr const char* kExponentLayout =
    "exponent-layout: each integer placeholder takes one mantissa digit, grouping applies";
constexpr const char* kExponentZero =
    "exponent-zero: zero keeps one mantissa digit, as the documented \"#.###E-0\" -> \"0E0\"";
constexpr const char* kGroupedZeros =
    "grouped-leading-zeros: zeros forced by '0' are integer digits and are grouped as such";
constexpr const char* kPointWithoutDecimals =
    "point-without-decimals: the separator is written only before a fraction digit (as #.##)";
constexpr const char* kUnterminatedQuote =
    "unterminated-quote: the literal runs to the end of the section";
constexpr const char* kMinusWithoutDigits =
    "minus-without-digits: the first section puts the minus first, as in -Total: 1.00";
// For "0.00;;zero", -1.5 finds the second section empty, falls back on 0.00 and gets its minus
// there: -1.50.
constexpr const char* kEmptyNegative =
    "empty-negative-section: an empty section falls back on the first, which writes the minus";

// The reason is only printed in the failure trace and takes no part in the comparison.
struct FormatCase {
  const char* mask;
  double value;
  const char* expected;
  const char* reason;
};

// A row answers a flagged oracle row only if the mask is spelled the same and the value is the
// same double. The double nearest to 1.075 lies just below it, hence 1.07 in the first row.
const FormatCase kFlaggedFormatDecisions[] = {
    {"0.00", 1.075, "1.07", kExactRounding},
    {"0.00", 0.105, "0.10", kExactRounding},
    {"0.00", 0.245, "0.24", kExactRounding},
    {"0.00", 0.155, "0.15", kExactRounding},
    {"0.00", 0.995, "0.99", kExactRounding},
    {",0.00", 129809.495, "129,809.49", kExactRounding},
    {"0", -0.004, "0", kZeroHasNoSign},
    {"0", -0.4, "0", kZeroHasNoSign},
    {"0.00", -0.004, "0.00", kZeroHasNoSign},
    {"#", -0.004, "", kZeroHasNoSign},
    {"##", -0.4, "", kZeroHasNoSign},
    {"#,##0.00", -0.004, "0.00", kZeroHasNoSign},
    {"#,##0.00", -0.001, "0.00", kZeroHasNoSign},
    {"#,##0", -0.004, "0", kZeroHasNoSign},
    {"\"Total: \"0.00", -0.004, "Total: 0.00", kZeroHasNoSign},
    {"#.##", -0.004, "", kZeroHasNoSign},
    {"#0.0#", -0.004, "0.0", kZeroHasNoSign},
    {"#.##", 0.001, "", kHashAfterRounding},
    {"#.##", 0.004, "", kHashAfterRounding},
    {"#.##", 1.5e-7, "", kHashAfterRounding},
    {"#0.0#", 0.001, "0.0", kHashAfterRounding},
    {"#0.0#", 1.5e-7, "0.0", kHashAfterRounding},
    {"0.00000000000000000000", 0.1, "0.10000000000000000600", kEighteenDigits},
    {"0.00000000000000000000", 0.33333333333333331, "0.33333333333333331500", kEighteenDigits},
    {"0.000000000", 123456789.123456789, "123456789.123456791", kEighteenDigits},
    {"#.################", 0.66666666666666663, ".6666666666666666", kEighteenDigits},
    {"0.00", 12345678901234.5678, "12345678901234.57", kEighteenDigits},
    {"0", 9007199254740993.0, "9007199254740992", kEighteenDigits},
    {"0", 1e16, "10000000000000000", kLargeValue},
    {"0", 9.99e16, "99900000000000000", kLargeValue},
    {"0", 1e17, "100000000000000000", kLargeValue},
    {"0", 123456789012345678.0, "123456789012345680", kLargeValue},
    {"0", 999999999999999999.0, "1E18", kLargeValue},
    {"0", 1e19, "1E19", kLargeValue},
    {"0", 1e20, "1E20", kLargeValue},
    {"#,##0", 1e15, "1,000,000,000,000,000", kLargeValue},
    {"#,##0", 9.99e16, "99,900,000,000,000,000", kLargeValue},
    {"#,##0", 1e18, "1E18", kLargeValue},
    {"#,##0", 1e19, "1E19", kLargeValue},
    {"#,##0", 12345678901234567890.0, "1.23456789012346E19", kLargeValue},
    {"#,##0", 1e20, "1E20", kLargeValue},
    {"0.00", 1e20, "1E20", kLargeValue},
    {"0.00", 1e21, "1E21", kLargeValue},
    {"0.00", 1e300, "1E300", kLargeValue},
    {"0.00", 1.7976931348623157e308, "1.79769313486232E308", kLargeValue},
    {"#", 1e20, "1E20", kLargeValue},
    {"#.##", 1e20, "1E20", kLargeValue},
    {"#,##0.00", 1e20, "1E20", kLargeValue},
    {"##0.0%;(##0.0%);zero", 1e20, "1E20", kLargeValue},
    {"\"Total: \"0.00", 1e20, "1E20", kLargeValue},
    {"0.00;(0.00)", 1e20, "1E20", kLargeValue},
    {"0;-0;\"zero\"", 1e20, "1E20", kLargeValue},
    {"000.000", 1e20, "1E20", kLargeValue},
    {"#0.0#", 1e20, "1E20", kLargeValue},
    {"0.00", kInf, "INF", kNonFinite},
    {"0.00", -kInf, "-INF", kNonFinite},
    {"0.00", kNaN, "NAN", kNonFinite},
    {"", kInf, "INF", kNonFinite},
    {"", kNaN, "NAN", kNonFinite},
    {"#,##0", -kInf, "-INF", kNonFinite},
    {"0.00E+00", kInf, "INF", kNonFinite},
    {"00.00E+000", 12345.678, "12.35E+003", kExponentLayout},
    {"##0.0E+0", 12345, "123.5E+2", kExponentLayout},
    {"#,##0.00E+00", 1234567, "1,234.57E+03", kExponentLayout},
    {"#.##E+00", 0, "0E+00", kExponentZero},
    {"0,000.00", 12, "0,012.00", kGroupedZeros},
    {"#.", 0.5, "1", kPointWithoutDecimals},
    {"#.", 12, "12", kPointWithoutDecimals},
    {"0.", 12.3, "12", kPointWithoutDecimals},
    {"\"abc", 5, "abc", kUnterminatedQuote},
    {"abc", -5, "-abc", kMinusWithoutDigits},
    {"0.00;;zero", -1.5, "-1.50", kEmptyNegative},
    {"0.00;", -2.5, "-2.50", kEmptyNegative},
};

TEST(FormatFloat, FlaggedOracleRowsFollowTheDecisions) {
  for (const auto& c : kFlaggedFormatDecisions) {
    SCOPED_TRACE(std::string("mask [") + c.mask + "] value " + std::to_string(c.value) + " (" +
                 c.reason + ")");
    EXPECT_EQ(Fmt(c.mask, c.value), c.expected);
  }
}

TEST(FormatFloat, EveryFlaggedOracleRowHasADecision) {
  std::vector<oracle::Row> rows;
  if (!oracle::Read("formatfloat.flags.tsv", rows)) GTEST_SKIP() << "oracle tables not present";
  for (const auto& r : rows) {
    const double v = oracle::Value(r.fields[1]);
    bool found = false;
    for (const auto& c : kFlaggedFormatDecisions) {
      // NaN is unequal to itself, so without the isnan pair a flagged NaN row would look
      // undecided.
      const bool same = v == c.value || (std::isnan(v) && std::isnan(c.value));
      found = found || (r.fields[0] == c.mask && same);
    }
    EXPECT_TRUE(found) << "no decision for flagged row: [" << r.fields[0] << "] " << r.fields[1];
  }
}

// The call is kept in the oracle's spelling, so the same string serves for matching a flagged row
// and for running it through Call.
struct CallCase {
  const char* call;
  double value;
  const char* expected;
  const char* reason;
};

// 1234.5678 with precision 4 and 2 decimals first becomes 1235 and is then padded to 1235.00.
// 99999 has five integer digits, more than 4, so it turns general and rounds to 1E5.
constexpr const char* kFixedPrecision =
    "fixed-precision: ffFixed rounds to Precision digits and turns general past Precision "
    "integer digits";

const CallCase kFlaggedCallDecisions[] = {
    {"FloatToStr", kInf, "INF", kNonFinite},
    {"FloatToStr", -kInf, "-INF", kNonFinite},
    {"FloatToStr", kNaN, "NAN", kNonFinite},
    {"FloatToStrF(ffFixed,18,0)", 1e18, "1E18", kFixedPrecision},
    {"FloatToStrF(ffFixed,18,0)", 1e19, "1E19", kFixedPrecision},
    {"FloatToStrF(ffFixed,15,2)", 1e15, "1E15", kFixedPrecision},
    {"FloatToStrF(ffFixed,15,2)", 1e16, "1E16", kFixedPrecision},
    {"FloatToStrF(ffFixed,16,18)", 0.1, "0.100000000000000000", kFixedPrecision},
    {"FloatToStrF(ffFixed,16,18)", 105.83333333333333, "105.833333333333300000", kFixedPrecision},
    {"FloatToStrF(ffFixed,16,18)", 1899.7083333333333, "1899.708333333333000000", kFixedPrecision},
    {"FloatToStrF(ffFixed,16,18)", 44.979166666666671, "44.979166666666670000", kFixedPrecision},
    {"FloatToStrF(ffFixed,16,18)", 1e20, "1E20", kFixedPrecision},
    {"FloatToStrF(ffFixed,4,2)", 1234.5678, "1235.00", kFixedPrecision},
    {"FloatToStrF(ffFixed,4,2)", 99999, "1E5", kFixedPrecision},
    {"FloatToStrF(ffGeneral,18,0)", 0.1, "0.100000000000000006", kEighteenDigits},
    {"FloatToStrF(ffGeneral,18,0)", 0.33333333333333331, "0.333333333333333315", kEighteenDigits},
};

TEST(FloatToStrF, FlaggedOracleRowsFollowTheDecisions) {
  for (const auto& c : kFlaggedCallDecisions) {
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.value) + " (" + c.reason + ")");
    EXPECT_EQ(ToUtf8(Call(c.call, c.value)), c.expected);
  }
}

TEST(FloatToStrF, EveryFlaggedOracleRowHasADecision) {
  std::vector<oracle::Row> rows;
  if (!oracle::Read("floattostr.flags.tsv", rows)) GTEST_SKIP() << "oracle tables not present";
  for (const auto& r : rows) {
    const double v = oracle::Value(r.fields[1]);
    bool found = false;
    for (const auto& c : kFlaggedCallDecisions) {
      const bool same = v == c.value || (std::isnan(v) && std::isnan(c.value));
      found = found || (r.fields[0] == c.call && same);
    }
    EXPECT_TRUE(found) << "no decision for flagged row: " << r.fields[0] << " " << r.fields[1];
  }
}

// --- FormatFloat beyond the tables ----------------------------------------------------------

TEST(FormatFloat, RoundsTheExactValueNotItsShortDecimal) {
  // In the first and last groups the reason holds the exact decimal expansion of the double, which
  // shows its side of the tie: 0.45 lies just above and gives 0.5, 0.35 just below and gives 0.3.
  const FormatCase cases[] = {
      // Doubles just below a tie round down, just above round up.
      {"0.00", 2.675, "2.67", "2.67499999999999982236431605997495353221893310546875"},
      {"0.00", 1.005, "1.00", "1.00499999999999989341858963598497211933135986328125"},
      {"0.00", 1.015, "1.01", "1.0149999999999999023003738329862244427204132080078125"},
      {"0.00", 1.045, "1.04", "1.0449999999999999289457264239899814128875732421875"},
      {"0.00", 1.055, "1.05", "1.0549999999999999378275106209912337362766265869140625"},
      {"0.0", 0.35, "0.3", "0.34999999999999997779553950749686919152736663818359375"},
      {"0.0", 0.45, "0.5", "0.450000000000000011102230246251565404236316680908203125"},
      // Exact ties go away from zero.
      {"0.00", 0.125, "0.13", "exact tie"},
      {"0.00", -0.125, "-0.13", "exact tie"},
      {"0", 0.5, "1", "exact tie"},
      {"0", -2.5, "-3", "exact tie"},
      {"#,##0", 999.5, "1,000", "a tie carrying into a new group"},
      // Seventeen significant digits are not enough to see which side of the tie a value is.
      {"0.00", 1234567.005, "1234567.00", "1234567.00499999988824129104614257812500"},
      {"0.00", 100000.005, "100000.01", "100000.005000000004656612873077392578125"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.reason);
    EXPECT_EQ(Fmt(c.mask, c.value), c.expected);
  }
  // A long double argument is rounded from its own, nearer value.
  EXPECT_EQ(Fmt("0.00", 1.075L), "1.08");
  EXPECT_EQ(Fmt("0.00", 1.075), "1.07");
}

TEST(FormatFloat, ThePlatformsDocumentedExamples) {
  const struct {
    const char* mask;
    const char* results[4];  // for 1234, -1234, 0.5, 0
  } cases[] = {
      {"0", {"1234", "-1234", "1", "0"}},
      {"0.00", {"1234.00", "-1234.00", "0.50", "0.00"}},
      {"#.##", {"1234", "-1234", ".5", ""}},
      {"#,##0.00", {"1,234.00", "-1,234.00", "0.50", "0.00"}},
      {"#,##0.00;(#,##0.00)", {"1,234.00", "(1,234.00)", "0.50", "0.00"}},
      {"#,##0.00;;Zero", {"1,234.00", "-1,234.00", "0.50", "Zero"}},
      {"0.000E+00", {"1.234E+03", "-1.234E+03", "5.000E-01", "0.000E+00"}},
      {"#.###E-0", {"1.234E3", "-1.234E3", "5E-1", "0E0"}},
  };
  // The order must match the four result columns, as index i pairs a value with its text. 0.5
  // under mask 0 is an exact tie and becomes 1.
  const double values[4] = {1234, -1234, 0.5, 0};
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << c.mask << " with " << values[i]);
      EXPECT_EQ(Fmt(c.mask, values[i]), c.results[i]);
    }
  }
}

TEST(FormatFloat, SectionsAreChosenByTheUnroundedSign) {
  // The section is picked before rounding: -0.04 takes (0.0) and keeps the parentheses though its
  // digits are zero, while 0.04 stays out of the zero section although it prints 0.0. A negative
  // section that is written out brings no minus by itself, so -2 gives n2.
  const FormatCase cases[] = {
      {"0.0;(0.0)", -0.04, "(0.0)", "negative section even though it rounds to zero"},
      {"0.0;(0.0);z", 0.04, "0.0", "zero section only for an exact zero"},
      {"0.0;(0.0);z", -0.0, "z", "negative zero is zero"},
      {"0;;z", -7, "-7", "empty negative section"},
      {";neg", -7, "neg", "empty first section, negative value"},
      {";neg", 7, "7", "empty first section picked: general format"},
      {"a;b;c;d", -1, "b", "sections past the third are ignored"},
      {"\"x;y\"0;\"n\"0", -2, "n2", "a quoted ';' does not split"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + ": " + c.reason);
    EXPECT_EQ(Fmt(c.mask, c.value), c.expected);
  }
}

TEST(FormatFloat, LayoutOfDigitsAndLiterals) {
  // Digits fill the integer placeholders from the right, and the leftmost takes what remains: for
  // 0-0-0, 12345 gives 5, then 4, then 123. In 0.0#0# the last 0 is the third decimal, so 1.5 is
  // padded to 1.500.
  const FormatCase cases[] = {
      {"#,##0.00", 1234567.891, "1,234,567.89", "grouping"},
      {"#,##0.00", 123.4, "123.40", "no separator before three digits"},
      {"0000", 12345, "12345", "extra digits go to the first placeholder"},
      {"0-0-0", 12345, "123-4-5", "literals between integer placeholders"},
      {"(000) 000-0000", 15551234567, "(1555) 123-4567", "extra leading digits"},
      {"0.0#0#", 1.5, "1.500", "the last '0' sets the minimum decimals"},
      {"0.###", 2, "2", "no fraction digit: no separator"},
      {".0", 12.34, "12.3", "no integer placeholder: integer digits before the point"},
      {"0.00 'm'", 3, "3.00 m", "quoted literal after"},
      {"E+", 5, "E+", "E+ without a 0 is literal text"},
      {"0e-0", 0.025, "3e-2", "lower-case marker kept, sign only when negative"},
      {"0.00E+0000", 1.5e-100, "1.50E-0100", "four exponent digits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + ": " + c.reason);
    EXPECT_EQ(Fmt(c.mask, c.value), c.expected);
  }
  // Far below the range of double, so the L suffix is needed; a plain literal would become 0.
  EXPECT_EQ(Fmt("0.0E+0", 1.23e-4930L), "1.2E-4930");
}

TEST(FormatFloat, UsesTheSeparatorsOfTheSettings) {
  TFormatSettings german = DefaultFormatSettings();
  german.DecimalSeparator = U',';
  german.ThousandSeparator = U'.';
  EXPECT_EQ(Fmt("#,##0.00", 1234567.891, german), "1.234.567,89");
  EXPECT_EQ(Fmt("", 0.5, german), "0,5");
  EXPECT_EQ(Fmt("0.00E+00", 1234.5, german), "1,23E+03");

  TFormatSettings bare = DefaultFormatSettings();
  bare.ThousandSeparator = 0;
  // A separator of 0 writes no character: 1234.50 comes out as 123450.
  bare.DecimalSeparator = 0;
  EXPECT_EQ(Fmt("#,##0.00", 1234.5, bare), "123450");

  TFormatSettings unicode = DefaultFormatSettings();
  unicode.ThousandSeparator = U'\u202F';  // narrow no-break space
  EXPECT_EQ(FormatFloat(U"#,##0", 1234567, unicode), U"1\u202F234\u202F567");
}

TEST(FormatFloat, HostileMasksStayBounded) {
  // Very many placeholders, decimals and quotes: output proportional to the mask.
  const std::string many_decimals = "0." + std::string(5000, '0');
  const std::string out = Fmt(many_decimals.c_str(), 1.0 / 3.0);
  // The 5,002 characters are the leading 0, the point and 5,000 decimals. This is an ASSERT
  // because the substr after it relies on the text being long enough; its 20 characters are "0."
  // and 18 digits.
  ASSERT_EQ(out.size(), 5002u);
  EXPECT_EQ(out.substr(0, 20), "0.333333333333333315");  // 18 digits, then zeros
  EXPECT_EQ(out.find_first_not_of('0', 20), std::string::npos);

  const std::string many_hashes(20000, '#');
  EXPECT_EQ(Fmt(many_hashes.c_str(), 42), "42");
  const std::string quotes(10001, '"');
  EXPECT_EQ(Fmt(quotes.c_str(), 1), "");  // an unterminated last quote swallows nothing
  // With no integer placeholder the mantissa lies below 1, so 5 is 0.5 times ten to the first and
  // the exponent is 1; the 20 zeros are cut to four digits.
  EXPECT_EQ(Fmt("E+00000000000000000000", 5), "E+0001");  // at most four exponent digits
  // Both expected texts belong to the 80-bit long double of x86; a platform where long double has
  // another format gives other limits.
  EXPECT_EQ(Fmt("0.0E+0", std::numeric_limits<long double>::denorm_min()), "3.6E-4951");
  EXPECT_EQ(Fmt("0", std::numeric_limits<long double>::max()), "1.18973149535723E4932");
}

TEST(FormatFloat, TwoThreadsWithTheirOwnSettings) {
  TFormatSettings comma = DefaultFormatSettings();
  comma.DecimalSeparator = U',';
  comma.ThousandSeparator = U' ';
  auto work = [](const TFormatSettings* s, const char* expected, bool* ok) {
    for (int i = 0; i < 2000; ++i) {
      if (ToUtf8(FormatFloat(U"#,##0.00", 1234567.891, *s)) != expected) *ok = false;
    }
  };
  // The threads share no flag: each writes its own bool, which is read after join, so the test
  // itself has no data race. A separator kept in shared state would let one thread's settings leak
  // into the other's output.
  bool ok1 = true, ok2 = true;
  std::thread a(work, &DefaultFormatSettings(), "1,234,567.89", &ok1);
  std::thread b(work, &comma, "1 234 567,89", &ok2);
  a.join();
  b.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
}

// --- FloatToStr and FloatToStrF ---------------------------------------------------------------

struct StrFCase {
  // Extended, so that the L literals reach FloatToStrF without first being rounded to double.
  Extended value;
  TFloatFormat format;
  int precision;
  int digits;
  const char* expected;
};

TEST(FloatToStrF, Layouts) {
  // The choice between plain and exponent layout looks at the rounded value: 0.0000099999 stays
  // 9.9999E-6 with five digits, but with four it rounds up to 0.00001 and is written plainly. For
  // ffGeneral and ffExponent the digits argument is the minimum length of the exponent, so 3 gives
  // E-007. For ffFixed and ffNumber it is the number of decimals.
  const StrFCase cases[] = {
      {0.000099999999999999999L, ffGeneral, 15, 0, "0.0001"},  // rounds up into fixed range
      {0.0000099999L, ffGeneral, 5, 0, "9.9999E-6"},
      {0.0000099999L, ffGeneral, 4, 0, "0.00001"},
      {123456, ffGeneral, 6, 0, "123456"},
      {1234567, ffGeneral, 6, 0, "1.23457E6"},
      {1.5e-7, ffGeneral, 15, 3, "1.5E-007"},
      {-0.0, ffGeneral, 15, 0, "0"},
      {1e300, ffExponent, 3, 0, "1.00E+300"},
      {-1.5, ffExponent, 2, 4, "-1.5E+0000"},
      {9.99, ffExponent, 2, 0, "1.0E+1"},
      {-0.004, ffFixed, 15, 2, "0.00"},
      {-0.005, ffFixed, 15, 2, "-0.01"},
      {1234567.891, ffNumber, 15, 0, "1,234,568"},
      {-999.999, ffNumber, 15, 2, "-1,000.00"},
      {1e16, ffNumber, 15, 2, "1E16"},
      {2.5, ffFixed, 0, 0, "3"},                       // precision below 2 acts as 2
      {0.1, ffFixed, 40, 20, "0.100000000000000006"},  // precision 18, decimals 18
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<double>(c.value)) + " " + c.expected);
    EXPECT_EQ(ToUtf8(FloatToStrF(c.value, c.format, c.precision, c.digits)), c.expected);
  }
}

TEST(FloatToStrF, CurrencyLayoutsFollowTheSettings) {
  // The position in the array is the NegCurrFormat number, so the order of the entries must not
  // change; the same holds for positive and CurrencyFormat.
  const char* negative[16] = {"(€1.234,50)", "-€1.234,50",  "€-1.234,50",   "€1.234,50-",
                              "(1.234,50€)", "-1.234,50€",  "1.234,50-€",   "1.234,50€-",
                              "-1.234,50 €", "-€ 1.234,50", "1.234,50 €-",  "€ 1.234,50-",
                              "€ -1.234,50", "1.234,50- €", "(€ 1.234,50)", "(1.234,50 €)"};
  const char* positive[4] = {"€1.234,50", "1.234,50€", "€ 1.234,50", "1.234,50 €"};
  TFormatSettings s = DefaultFormatSettings();
  s.CurrencyString = String(1, U'€');  // not = U"€": GCC 12 false -Wrestrict
  s.DecimalSeparator = U',';
  s.ThousandSeparator = U'.';
  for (int f = 0; f < 16; ++f) {
    SCOPED_TRACE(testing::Message() << "NegCurrFormat " << f);
    s.NegCurrFormat = static_cast<uint8_t>(f);
    EXPECT_EQ(ToUtf8(FloatToStrF(-1234.5, ffCurrency, 18, 2, s)), negative[f]);
  }
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(testing::Message() << "CurrencyFormat " << f);
    s.CurrencyFormat = static_cast<uint8_t>(f);
    EXPECT_EQ(ToUtf8(FloatToStrF(1234.5, ffCurrency, 18, 2, s)), positive[f]);
  }
  // The sign is judged after rounding: -0.001 becomes zero and uses CurrencyFormat 0, not
  // NegCurrFormat 1, which would print -€0,00.
  s.CurrencyFormat = 0;
  s.NegCurrFormat = 1;
  EXPECT_EQ(ToUtf8(FloatToStrF(-0.001, ffCurrency, 18, 2, s)), "€0,00");  // rounds to zero
  // 200 acts like 0, with parentheses. It is not reduced modulo 16, which would give 8 and the
  // text -2 €.
  s.NegCurrFormat = 200;                                                  // out of range
  EXPECT_EQ(ToUtf8(FloatToStrF(-2, ffCurrency, 18, 0, s)), "(€2)");
}

TEST(FloatToStrF, AgreesWithTheEquivalentMasks) {
  // Two layouts of the same rounding: "0.00" is ffFixed and "#,##0.00" ffNumber with 18 digits.
  uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 5000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const int digits = static_cast<int>(state >> 60) % 7;
    // The upper 53 bits fit a double's significand exactly, so the scaling loses nothing and the
    // result stays below 1.
    const double magnitude = std::ldexp(static_cast<double>(state >> 11), -53);  // [0, 1)
    // The powers run from -12 to 17, so magnitudes stay under 1E17, where neither layout turns
    // general. 12.0 has to be a double: with an integer 12 the unsigned subtraction would wrap for
    // remainders below 12.
    const double v = (i % 2 ? -1 : 1) * magnitude * std::pow(10.0, (state >> 33) % 30 - 12.0);
    SCOPED_TRACE(testing::Message() << v << " with " << digits << " decimals");
    const std::string decimals =
        digits > 0 ? "." + std::string(static_cast<size_t>(digits), '0') : std::string();
    EXPECT_EQ(Fmt(("0" + decimals).c_str(), v), ToUtf8(FloatToStrF(v, ffFixed, 18, digits)));
    EXPECT_EQ(Fmt(("#,##0" + decimals).c_str(), v), ToUtf8(FloatToStrF(v, ffNumber, 18, digits)));
  }
}

// The layout arguments have no effect here: ffCurrency adds no currency symbol and ffExponent no
// exponent.
TEST(FloatToStr, NonFiniteValuesInEveryFormat) {
  for (TFloatFormat f : {ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency}) {
    EXPECT_EQ(FloatToStrF(kInf, f, 15, 2), U"INF");
    EXPECT_EQ(FloatToStrF(-kInf, f, 15, 2), U"-INF");
    EXPECT_EQ(FloatToStrF(kNaN, f, 15, 2), U"NAN");
  }
}

// --- StrToFloat -----------------------------------------------------------------------------

TEST(StrToFloat, ReadsTheDocumentedSyntax) {
  // Expected values carry the L suffix where the decimal is not exact in binary: 0.1 and 0.1L
  // differ, and the reader rounds to long double. Underflow is accepted, with 1e-5000 read as 0,
  // whereas overflow, as in 1e5000, is refused in the next test.
  const std::pair<const char*, Extended> good[] = {
      {"0", 0},         {"1.5", 1.5},   {"  -2.25e3  ", -2250}, {"+.5", 0.5},
      {"5.", 5},        {"1E+05", 1e5}, {"1e-3", 0.001L},       {"007", 7},
      {"\t12\r\n", 12}, {"1e-5000", 0}, {"0.1", 0.1L},
  };
  for (const auto& [text, expected] : good) {
    SCOPED_TRACE(text);
    Extended v = -99;
    ASSERT_TRUE(TryStrToFloat(FromUtf8(text), v));
    EXPECT_EQ(v, expected);  // the long double nearest the text, as strtold reads it
  }
  // The largest long double written in decimal must not be mistaken for an overflow.
  EXPECT_EQ(StrToFloat(U"1.18973149535723176502e+4932"), std::numeric_limits<long double>::max());
  EXPECT_TRUE(std::isinf(StrToFloat(U"inf")));
  EXPECT_EQ(StrToFloat(U" -INF "), -std::numeric_limits<long double>::infinity());
  EXPECT_TRUE(std::isnan(StrToFloat(U"NaN")));
}

TEST(StrToFloat, RejectsEverythingElse) {
  // Several of these would pass strtold, such as 0x10 and +nan, so the reader has to be stricter
  // than that. A grouped 1,000 is refused even though the comma is the default thousand separator,
  // and the last entry is a digit outside ASCII.
  const char* bad[] = {"",     " ",     "abc",  "1.2.3", "1e", "1e+",    "--1",  "1 2",
                       "0x10", "1,000", "+nan", ".",     "e5", "1e5000", "1.5x", "١"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    Extended v = 42;
    EXPECT_FALSE(TryStrToFloat(FromUtf8(text), v));
    EXPECT_EQ(v, 42);
    EXPECT_EQ(StrToFloatDef(FromUtf8(text), -1), -1);
  }
  try {
    StrToFloat(U"12abc");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12abc' is not a valid floating point value");
  }
}

TEST(StrToFloat, FollowsTheDecimalSeparator) {
  TFormatSettings s = DefaultFormatSettings();
  s.DecimalSeparator = U',';
  EXPECT_EQ(StrToFloat(U"1,5", s), 1.5);
  Extended v = 0;
  // With a comma set, the point is no longer accepted as an alternative.
  EXPECT_FALSE(TryStrToFloat(U"1.5", v, s));
}

TEST(StrToFloat, ReadsBackWhatFloatToStrWrites) {
  const double values[] = {
      0.1, -1234.5678, 1e-10, 6.02214076e23, 5e-324, 1.7976931348623157e308, 123456789012345.0};
  for (double v : values) {
    SCOPED_TRACE(v);
    const Extended back = StrToFloat(FloatToStr(v));
    // The ratio puts 5e-324 and 1.8e308 under the same relative tolerance. It is formed in
    // Extended because a text rounded up to 1.79769313486232E308 lies above the largest double and
    // would turn infinite if narrowed first.
    EXPECT_NEAR(static_cast<double>(back / v), 1.0, 1e-14);
  }
}

}  // namespace
}  // namespace kiv
