/*
 * Checks the conversions between a TDateTime, a double that counts days from 1899-12-30, and
 * calendar fields, clock fields, weekdays and ISO 8601 text. Two helpers unpack a value into forms
 * that compare easily, and tables of cases run the encoders, decoders and text functions against
 * them. Many expected values are built with EncodeDate and EncodeTime, so a fault in those also
 * shows up in the weekday and ISO tests.
 */
#include "engine/format/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include "engine/base/Exception.h"

namespace kiv {
namespace {

struct Ymd {
  int year, month, day;
};

Ymd Date(TDateTime v) {
  Word y, m, d;
  DecodeDate(v, y, m, d);
  return {y, m, d};
}

std::string Time(TDateTime v) {
  Word h, n, s, z;
  DecodeTime(v, h, n, s, z);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", h, n, s, z);
  return buf;
}

TEST(Calendar, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(4));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_FALSE(IsLeapYear(2023));
  const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(DaysInMonth(2023, m), lengths[m - 1]);
    EXPECT_EQ(DaysInMonth(2024, m), lengths[m - 1] + (m == 2 ? 1 : 0));
  }
  // A month outside 1 to 12 has length 0, so a loop over its days runs zero times.
  EXPECT_EQ(DaysInMonth(2024, 0), 0);
  EXPECT_EQ(DaysInMonth(2024, 13), 0);
}

TEST(EncodeDate, KnownDayNumbers) {
  const struct {
    Ymd date;
    double value;
  } cases[] = {
      {{1899, 12, 30}, 0},  {{1899, 12, 31}, 1},       {{1900, 1, 1}, 2},
      {{1899, 12, 29}, -1}, {{2024, 2, 29}, 45351},    {{2000, 1, 1}, 36526},
      {{1, 1, 1}, -693593}, {{9999, 12, 31}, 2958465}, {{1970, 1, 1}, 25569},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                 std::to_string(c.date.day));
    EXPECT_EQ(EncodeDate(c.date.year, c.date.month, c.date.day), c.value);
    const Ymd back = Date(c.value);
    EXPECT_EQ(back.year, c.date.year);
    EXPECT_EQ(back.month, c.date.month);
    EXPECT_EQ(back.day, c.date.day);
  }
}

TEST(EncodeDate, EveryDayOfTheRangeRoundTrips) {
  // The expected number grows by one per calendar day, so a gap or overlap at a month or year end
  // shows from that day on. The run covers 3,652,059 days, from -693593 to 2958465.
  double expected = -693593;  // 0001-01-01
  int mismatches = 0;
  for (int y = 1; y <= 9999; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= DaysInMonth(y, m); ++d) {
        TDateTime v = 0;
        const bool ok = TryEncodeDate(y, m, d, v);
        const Ymd back = Date(v);
        if (!ok || v != expected || back.year != y || back.month != m || back.day != d) {
          if (++mismatches < 5) ADD_FAILURE() << y << "-" << m << "-" << d << " -> " << v;
        }
        expected += 1;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(EncodeDate, RejectsInvalidFields) {
  const Ymd bad[] = {{2023, 2, 29}, {0, 1, 1},    {10000, 1, 1}, {2024, 13, 1},
                     {2024, 0, 1},  {2024, 1, 0}, {2024, 4, 31}, {-5, 1, 1}};
  for (const auto& b : bad) {
    SCOPED_TRACE(std::to_string(b.year) + "-" + std::to_string(b.month) + "-" +
                 std::to_string(b.day));
    // No date encodes to 123.5, so a write to the output on failure cannot go unnoticed.
    TDateTime v = 123.5;
    EXPECT_FALSE(TryEncodeDate(b.year, b.month, b.day, v));
    EXPECT_EQ(v, 123.5);
    try {
      EncodeDate(b.year, b.month, b.day);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
  }
}

TEST(EncodeTime, FractionsOfADay) {
  EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0.0);
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  // 0.25 and 0.5 are exact binary fractions and compare directly, while 23:59:59.999 is not, so it
  // is checked through its decoded text.
  EXPECT_EQ(Time(EncodeTime(23, 59, 59, 999)), "23:59:59.999");
  EXPECT_EQ(Time(EncodeTime(13, 5, 7, 9)), "13:05:07.009");
  const int bad[][4] = {
      {24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
  for (const auto& b : bad) {
    TDateTime v = 7;
    EXPECT_FALSE(TryEncodeTime(b[0], b[1], b[2], b[3], v));
    EXPECT_EQ(v, 7);
    EXPECT_THROW(EncodeTime(b[0], b[1], b[2], b[3]), EConvertError);
  }
}

// The whole part, truncated toward zero, gives the date, and the fraction without its sign gives
// the time. So -1.25 is day -1 at 06:00, not day -2 at 18:00, and both -0.5 and 0.5 fall at noon
// on day 0.
TEST(DecodeDateTime, TimeOfDayIsTheMagnitudeOfTheFraction) {
  const struct {
    double value;
    Ymd date;
    const char* time;
  } cases[] = {
      {-1.25, {1899, 12, 29}, "06:00:00.000"},
      {-0.5, {1899, 12, 30}, "12:00:00.000"},
      {-0.0, {1899, 12, 30}, "00:00:00.000"},
      {1.75, {1899, 12, 31}, "18:00:00.000"},
      {-36357.75, {1800, 6, 15}, "18:00:00.000"},
      // The time is rounded to the millisecond; a carry moves to the next day, either sign.
      {0.99999999, {1899, 12, 30}, "23:59:59.999"},
      {0.999999999, {1899, 12, 31}, "00:00:00.000"},
      {-1.999999999, {1899, 12, 30}, "00:00:00.000"},
  };
  // In the carry cases 0.99999999 of a day is 86399999.136 ms and rounds to 23:59:59.999, while
  // 0.999999999 is 86399999.9136 ms and rounds to a full day. Date and Time must agree on that
  // carry, or midnight would be paired with the wrong date.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const Ymd d = Date(c.value);
    EXPECT_EQ(d.year, c.date.year);
    EXPECT_EQ(d.month, c.date.month);
    EXPECT_EQ(d.day, c.date.day);
    EXPECT_EQ(Time(c.value), c.time);
  }
  // The date is truncated and the time loses its whole days and sign, then the time is applied
  // away from zero: -1.9 becomes -1, and 0.25 is subtracted to give -1.25.
  EXPECT_EQ(ComposeDateTime(-1, 0.25), -1.25);
  EXPECT_EQ(ComposeDateTime(-1.9, 0.25), -1.25);
  EXPECT_EQ(ComposeDateTime(5.5, -0.25), 5.25);
  EXPECT_EQ(ComposeDateTime(0, 3.5), 0.5);
}

TEST(DecodeDateTime, OutOfRangeValues) {
  // Dates that the fields cannot express decode to zeros without an exception. The Words are
  // unsigned, so a sum of 0 means that all three are 0.
  const Ymd before = Date(-693594);  // 0000-12-31
  EXPECT_EQ(before.year + before.month + before.day, 0);
  const Ymd far = Date(30000000);  // beyond year 65535
  EXPECT_EQ(far.year + far.month + far.day, 0);
  const Ymd late = Date(2958466);  // 10000-01-01 still decodes
  EXPECT_EQ(late.year, 10000);
  for (double v : {std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity(), 1e11, -1e15}) {
    SCOPED_TRACE(v);
    Word a, b, c, d;
    EXPECT_THROW(DecodeDate(v, a, b, c), EInvalidOp);
    EXPECT_THROW(DecodeTime(v, a, b, c, d), EInvalidOp);
    EXPECT_THROW(DayOfWeek(v), EInvalidOp);
  }
}

TEST(DayOfWeek, SundayIsOne) {
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 2, 29)), 5);  // Thursday
  EXPECT_EQ(DayOfWeek(EncodeDate(2023, 1, 1)), 1);   // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);
  EXPECT_EQ(DayOfWeek(EncodeDate(9999, 12, 31)), 6);
  EXPECT_EQ(DayOfWeek(-1.75), 6);  // 1899-12-29, a Friday
  // 45351 is a Thursday, number 5: i = 0 gives 4 % 7 + 1 = 5, and i = 3 wraps to 1, Sunday.
  for (int i = 0; i < 14; ++i)
    EXPECT_EQ(DayOfWeek(45351 + i), (4 + i) % 7 + 1);
}

TEST(Now, IsTheLocalClock) {
  const time_t before = time(nullptr);
  const TDateTime now = Now();
  tm local{};
  localtime_r(&before, &local);
  // The time may simply be added because today's day number is positive. Seconds are capped at 59
  // since tm_sec can be 60 in a leap second.
  const TDateTime expected =
      EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
      (local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59)) / 86400.0;
  EXPECT_NEAR(now, expected, 5.0 / 86400);
  EXPECT_EQ(CurrentYear(), Date(now).year);
}

TEST(Iso8601, ReadsTheStrictForms) {
  const double d = EncodeDate(2024, 2, 29);
  // A day before 1899-12-30, hence negative: its time of 18:00 is subtracted, giving old - 0.75
  // below.
  const double old = EncodeDate(1800, 6, 15);
  const struct {
    const char* text;
    double value;
  } good[] = {
      {"2024-02-29", d},
      {"2024-02-29T13:05", d + EncodeTime(13, 5, 0, 0)},
      {"2024-02-29 13:05:07", d + EncodeTime(13, 5, 7, 0)},
      {"2024-02-29T13:05:07.009", d + EncodeTime(13, 5, 7, 9)},
      {"2024-02-29T13:05:07.1", d + EncodeTime(13, 5, 7, 100)},
      {"2024-02-29T13:05:07.999999999Z", d + EncodeTime(13, 5, 7, 999)},  // truncated
      {"2024-02-29T00:00:00Z", d},
      {"1800-06-15T18:00:00", old - 0.75},
      {"0001-01-01", -693593},
      {"13:05", EncodeTime(13, 5, 0, 0)},
      {"23:59:59.5", EncodeTime(23, 59, 59, 500)},
  };
  for (const auto& g : good) {
    SCOPED_TRACE(g.text);
    TDateTime v = -1;
    ASSERT_TRUE(TryIsoToDateTime(g.text, v));
    EXPECT_EQ(v, g.value);
  }
}

TEST(Iso8601, RejectsEverythingElse) {
  // Near misses of the accepted forms: nine fraction digits pass above but ten fail here, and hour
  // 24, second 60, numeric offsets and surrounding blanks are refused as well.
  const char* bad[] = {"",
                       "2024-2-29",
                       "2024-02-30",
                       "0000-01-01",
                       "2024-02-29T24:00",
                       "2024-02-29T12:60",
                       "2024-02-29T12:00:60",
                       "2024-02-29X12:00",
                       "2024-02-29T12",
                       "2024-02-29T12:00:00.",
                       "2024-02-29T12:00:00.1234567890",
                       "2024-02-29T12:00:00+01:00",
                       "2024-02-29 ",
                       " 2024-02-29",
                       "2024/02/29",
                       "12:5",
                       "1:05",
                       "12:05Z ",
                       "+024-02-29"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    TDateTime v = 42;
    EXPECT_FALSE(TryIsoToDateTime(text, v));
    EXPECT_EQ(v, 42);
  }
}

TEST(Iso8601, Writes) {
  const TDateTime v = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 7, 9);
  EXPECT_EQ(DateToIso(v), "2024-02-29");
  EXPECT_EQ(DateTimeToIso(v), "2024-02-29T13:05:07.009");
  EXPECT_EQ(DateTimeToIso(-1.25), "1899-12-29T06:00:00.000");
  EXPECT_EQ(DateToIso(EncodeDate(1, 1, 1)), "0001-01-01");
  EXPECT_EQ(DateToIso(-700000), "0000-00-00");
  // The text holds whole milliseconds, so x itself need not come back: 0.545219 of a day is
  // 47106921.6 ms and is written as 13:05:06.922. The texts must match exactly, and the value to
  // within half a millisecond plus a little slack for double arithmetic.
  for (double x : {0.0, -1.25, 45351.545219, -36357.75, 2958465.999988426}) {
    SCOPED_TRACE(x);
    TDateTime back = 0;
    ASSERT_TRUE(TryIsoToDateTime(DateTimeToIso(x), back));
    EXPECT_EQ(DateTimeToIso(back), DateTimeToIso(x));
    EXPECT_NEAR(back, x, 0.0005 / 86400 + 1e-9);
  }
}

}  // namespace
}  // namespace kiv
