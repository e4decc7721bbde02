/*
 * Checks how date-time values are turned into text by a mask and how text is read back into
 * values. Formatting is compared with tables of recorded results; rows flagged there are left out
 * and answered by a list of decisions in this code, each with its reason. Further cases cover
 * masks outside the tables, locale settings and values beyond the calendar. The reading half tries
 * dates, times and both together, and requires that refused text leaves the caller's variable
 * untouched. It ends with a round trip from value to text and back.
 */
#include "engine/format/DateTimeFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Exception.h"
#include "tests/engine/format/OracleTable.h"

namespace kiv {
namespace {

// "yyyy-mm-ddThh:nn:ss.zzz" as the oracle writes date-times.
TDateTime At(const std::string& text) {
  int y, mo, d, h, mi, s, ms;
  // All seven fields must be present. Milliseconds are read as a whole number, so ".009" gives 9
  // and three digits have to be written. A bad text records a failure and yields 0, and the test
  // goes on.
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &ms) != 7) {
    ADD_FAILURE() << "bad date-time " << text;
    return 0;
  }
  return ComposeDateTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s, ms));
}

// Takes and returns UTF-8 so that masks and expectations can be ordinary literals; the default
// settings apply unless others are passed.
std::string Fmt(const char* mask, TDateTime v, const TFormatSettings& s = DefaultFormatSettings()) {
  return ToUtf8(FormatDateTime(FromUtf8(mask), v, s));
}

TEST(FormatDateTimeOracle, EveryUnflaggedRowMatches) {
  std::vector<oracle::Row> rows;
  // Missing tables skip the test instead of failing it.
  if (!oracle::Read("formatdatetime.tsv", rows)) GTEST_SKIP() << "oracle tables not present";
  const auto flagged = oracle::FlaggedInputs("formatdatetime.flags.tsv");
  int checked = 0;
  for (const auto& r : rows) {
    // The columns are mask, date-time and expected outcome. The assertion stops the test before a
    // short row is indexed.
    ASSERT_EQ(r.fields.size(), 3u) << "line " << r.line;
    // A flagged row has an expectation that is deliberately not followed; the decisions further
    // down say what is expected instead.
    if (flagged.count(oracle::Key(r)) != 0) continue;
    SCOPED_TRACE("formatdatetime.tsv line " + std::to_string(r.line) + ": mask [" + r.fields[0] +
                 "] at " + r.fields[1]);
    const TDateTime v = At(r.fields[1]);
    EXPECT_EQ(oracle::Outcome([&] { return FormatDateTime(FromUtf8(r.fields[0]), v); }),
              r.fields[2]);
    ++checked;
  }
  RecordProperty("unflagged_rows_checked", checked);
  // Without this, an empty table or one with every row flagged would pass with nothing checked.
  EXPECT_GT(checked, 0);
}

// One-line reasons, one per flagged category.
constexpr const char* kMarkerBeforeHour =
    "ampm-before-h: a marker before the hour selects the 12-hour clock (locales write it first)";
constexpr const char* kCIgnoresMilliseconds =
    "c-milliseconds: c leaves the time out when hour, minute and second are zero";
constexpr const char* kLettersAsWritten =
    "unknown-letter: a letter that is no token is copied as written";
constexpr const char* kLoneA =
    "lone-a (the rows where the table raised): an 'a' starting no marker is text, and aaa / aaaa "
    "are day names";
constexpr const char* kMinutesAfterBlank =
    "m-after-h: only letters separate an h from its minutes, a blank does not";
constexpr const char* kLetterResets =
    "m-after-letter: any letter between h and m makes the m a month";

// The reason takes no part in the comparison; it is printed with the mask and time when a case
// fails.
struct FormatCase {
  const char* mask;
  const char* at;
  const char* expected;
  const char* reason;
};

// Two results worth tracing: "am/p" is no complete marker, so the a is text, the m is the month,
// the slash is the date separator and the p is text, giving "a2/p" in February. In "hhxmm" the x
// cuts the m off from the hour, so 13:05 on 29 February gives "13x02", while the blank in "hh mm"
// does not and gives "13 05".
const FormatCase kFlaggedDecisions[] = {
    {"am/pm hh", "2022-06-01T00:07:00.000", "am 12", kMarkerBeforeHour},
    {"am/pm hh", "2022-06-01T01:07:00.000", "am 01", kMarkerBeforeHour},
    {"am/pm hh", "2022-06-01T11:07:00.000", "am 11", kMarkerBeforeHour},
    {"am/pm hh", "2022-06-01T12:07:00.000", "pm 12", kMarkerBeforeHour},
    {"am/pm hh", "2022-06-01T13:07:00.000", "pm 01", kMarkerBeforeHour},
    {"am/pm hh", "2022-06-01T23:07:00.000", "pm 11", kMarkerBeforeHour},
    {"am/pm h", "2024-02-29T13:05:07.009", "pm 1", kMarkerBeforeHour},
    {"am/pm h", "2000-07-04T09:08:07.006", "am 9", kMarkerBeforeHour},
    {"c", "1900-01-01T00:00:00.001", "01/01/1900", kCIgnoresMilliseconds},
    {"e", "2024-02-29T13:05:07.009", "e", kLettersAsWritten},
    {"g", "2024-02-29T13:05:07.009", "g", kLettersAsWritten},
    {"x", "2024-02-29T13:05:07.009", "x", kLettersAsWritten},
    {"e", "2000-07-04T09:08:07.006", "e", kLettersAsWritten},
    {"g", "2000-07-04T09:08:07.006", "g", kLettersAsWritten},
    {"x", "2000-07-04T09:08:07.006", "x", kLettersAsWritten},
    {"hhxmm", "2024-02-29T13:05:07.009", "13x02", kLetterResets},
    {"hhxmm", "2000-07-04T09:08:07.006", "09x07", kLetterResets},
    {"am/p", "2024-02-29T13:05:07.009", "a2/p", kLoneA},
    {"am/p", "2000-07-04T09:08:07.006", "a7/p", kLoneA},
    {"aaa", "2024-02-29T13:05:07.009", "Thu", kLoneA},
    {"aaaa", "2024-02-29T13:05:07.009", "Thursday", kLoneA},
    {"aaa", "2000-07-04T09:08:07.006", "Tue", kLoneA},
    {"aaaa", "2000-07-04T09:08:07.006", "Tuesday", kLoneA},
    {"hh mm", "2024-02-29T13:05:07.009", "13 05", kMinutesAfterBlank},
    {"h mm", "2024-02-29T13:05:07.009", "13 05", kMinutesAfterBlank},
    {"hh mm", "2000-07-04T09:08:07.006", "09 08", kMinutesAfterBlank},
    {"h mm", "2000-07-04T09:08:07.006", "9 08", kMinutesAfterBlank},
};

TEST(FormatDateTime, FlaggedOracleRowsFollowTheDecisions) {
  for (const auto& c : kFlaggedDecisions) {
    SCOPED_TRACE(std::string("mask [") + c.mask + "] at " + c.at + " (" + c.reason + ")");
    EXPECT_EQ(Fmt(c.mask, At(c.at)), c.expected);
  }
}

// Keeps the decisions complete: a row newly flagged in the table fails here until an entry is
// added above.
TEST(FormatDateTime, EveryFlaggedOracleRowHasADecision) {
  std::vector<oracle::Row> rows;
  if (!oracle::Read("formatdatetime.flags.tsv", rows)) GTEST_SKIP() << "oracle tables not present";
  for (const auto& r : rows) {
    bool found = false;
    // Mask and time must both match, because the same mask is listed at several times.
    for (const auto& c : kFlaggedDecisions)
      found = found || (r.fields[0] == c.mask && r.fields[1] == c.at);
    EXPECT_TRUE(found) << "no decision for flagged row: [" << r.fields[0] << "] " << r.fields[1];
  }
}

TEST(FormatDateTime, TokensBeyondTheTables) {
  // Day, month, hour, minute and second all differ here (29, 2, 13, 5, 7), so a token that picks
  // the wrong field shows up in the text.
  const TDateTime v = At("2024-02-29T13:05:07.009");
  const TDateTime midnight = At("2024-02-29T00:00:00.000");
  // The value 0.999999999 lies about 0.09 ms before the end of day 0. The time rounds up to
  // 00:00:00.000, and the date must move along with it from 30 to 31 December 1899, or the two
  // parts would disagree.
  const struct {
    const char* mask;
    TDateTime value;
    const char* expected;
  } cases[] = {
      {"", v, "29/02/2024 13:05:07"},  // empty means c
      {"", midnight, "29/02/2024"},
      {"cc", midnight, "29/02/202429/02/2024"},
      {"hh:nn:mm", v, "13:05:02"},           // n separates h from m
      {"hh:mmm", v, "13:Feb"},               // a month name is never minutes
      {"h\"h\"m", v, "13h5"},                // quoted text does not separate
      {"hh:nn am/pm hh", v, "01:05 pm 01"},  // both hours on the 12-hour clock
      {"hh 'am/pm'", v, "13 am/pm"},         // a quoted marker is text
      {"hh ampm", At("2024-02-29T00:30:00.000"), "12 AM"},
      {"tt z", v, "13:05:07 9"},
      {"ddddd", At("0001-01-01T00:00:00.000"), "01/01/0001"},
      {"yyyy", At("9999-12-31T23:59:59.999"), "9999"},
      {"hh:nn:ss.zzz", 0.999999999, "00:00:00.000"},  // rounds into the next day
      {"dd/mm/yyyy", 0.999999999, "31/12/1899"},
      {"ÿ dd é", v, "ÿ 29 é"},  // non-ASCII text is copied
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(Fmt(c.mask, c.value), c.expected);
  }
}

TEST(FormatDateTime, FollowsTheSettings) {
  TFormatSettings s = DefaultFormatSettings();
  // A slash and a colon in a mask stand for these separators, which is why "hh:nn:ss" comes out as
  // 13h05h07 below.
  s.DateSeparator = U'.';
  s.TimeSeparator = U'h';
  s.ShortDateFormat = U"d/m/yy";
  s.LongDateFormat = U"dddd d. mmmm yyyy";
  s.LongTimeFormat = U"hh:nn:ss";
  s.ShortTimeFormat = U"h:nn ampm";
  s.TimeAMString = U"vorm.";
  s.TimePMString = U"nachm.";
  // Name arrays start at zero: index 1 is February, and day index 4 is Thursday because Sunday is
  // 0.
  s.LongMonthNames[1] = U"Februar";
  s.ShortMonthNames[1] = U"Feb.";
  s.LongDayNames[4] = U"Donnerstag";
  s.ShortDayNames[4] = U"Do";
  const TDateTime v = At("2024-02-29T13:05:07.009");
  // The c token joins the short date format and the long time format with a blank. The t token
  // below uses the short time format, whose ampm marker turns 13 into 1 and writes the configured
  // PM text.
  EXPECT_EQ(Fmt("c", v, s), "29.2.24 13h05h07");
  EXPECT_EQ(Fmt("dddddd", v, s), "Donnerstag 29. Februar 2024");
  EXPECT_EQ(Fmt("t", v, s), "1h05 nachm.");
  EXPECT_EQ(Fmt("ddd mmm", v, s), "Do Feb.");
  EXPECT_EQ(ToUtf8(DateToStr(v, s)), "29.2.24");
  EXPECT_EQ(ToUtf8(TimeToStr(v, s)), "13h05h07");
  EXPECT_EQ(ToUtf8(DateTimeToStr(v, s)), "29.2.24 13h05h07");
  s.DateSeparator = 0;  // writes nothing
  EXPECT_EQ(Fmt("dd/mm", v, s), "2902");
}

TEST(FormatDateTime, SelfReferringSettingsStayBounded) {
  TFormatSettings s = DefaultFormatSettings();
  // These formats form a loop: c uses the short date format, which is c again, and the long time
  // format, which names itself through tt and leads back to the short date through dddddd and
  // ddddd. Expansion has to be cut off or it would never end. Only the length of the result is
  // checked, not its text.
  s.ShortDateFormat = U"c";
  s.LongTimeFormat = U"tt dddddd";
  s.LongDateFormat = U"ddddd";
  const String out = FormatDateTime(U"c c c", At("2024-02-29T13:05:07.009"), s);
  EXPECT_LT(out.size(), 200u);
}

TEST(FormatDateTime, RejectsValuesOutsideTheCalendar) {
  // NaN and a number far beyond the last date raise an exception instead of producing text.
  EXPECT_THROW(FormatDateTime(U"c", std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
  EXPECT_THROW(FormatDateTime(U"yyyy", 1e300), EInvalidOp);
  // Before 0001-01-01 the date fields are zero and the names empty.
  EXPECT_EQ(Fmt("yyyy-mm-dd [ddd] [mmm]", -700000), "0000-00-00 [] []");
}

// --- Reading --------------------------------------------------------------------------------

TDateTime D(int y, int m, int d) {
  return EncodeDate(y, m, d);
}
TDateTime T(int h, int m, int s = 0, int ms = 0) {
  return EncodeTime(h, m, s, ms);
}

struct ReadCase {
  const char* text;
  TDateTime value;
};

TEST(StrToDate, ReadsInTheOrderOfShortDateFormat) {
  // A date without a year takes the current one, so "3/4" means 3 April of this year.
  const int year = CurrentYear();
  const ReadCase dmy[] = {{"29/02/2024", D(2024, 2, 29)},
                          {" 1 / 2 / 2024 ", D(2024, 2, 1)},
                          {"01/12/0001", D(1, 12, 1)},
                          {"3/4", D(year, 4, 3)}};
  for (const auto& c : dmy) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToDate(FromUtf8(c.text)), c.value);
  }
  TFormatSettings iso = DefaultFormatSettings();
  iso.ShortDateFormat = U"yyyy-mm-dd";
  iso.DateSeparator = U'-';
  EXPECT_EQ(StrToDate(U"2024-02-29", iso), D(2024, 2, 29));
  EXPECT_EQ(StrToDate(U"12-3", iso), D(year, 12, 3));  // month first, as in the format
  TFormatSettings us = DefaultFormatSettings();
  us.ShortDateFormat = U"m/d/yyyy";
  EXPECT_EQ(StrToDate(U"2/29/2024", us), D(2024, 2, 29));
  // In month-first order 29 would be the month, so a text that is valid under the default settings
  // is refused.
  TDateTime v = 0;
  EXPECT_FALSE(TryStrToDate(U"29/02/2024", v, us));
}

TEST(StrToDate, TwoDigitYearsFollowTheWindow) {
  const int year = CurrentYear();
  for (int window : {0, 20, 50, 99}) {
    TFormatSettings s = DefaultFormatSettings();
    s.TwoDigitYearCenturyWindow = static_cast<uint16_t>(window);
    // The first year of the hundred that two digits can mean. If the current year were 2030,
    // window 50 would start at 1980, so 79 reads as 2079 and 80 as 1980. Window 0 starts at the
    // current century instead, which would be 2000.
    const int first = window == 0 ? year / 100 * 100 : year - window;
    for (int yy = 0; yy < 100; ++yy) {
      SCOPED_TRACE("window " + std::to_string(window) + " year " + std::to_string(yy));
      Word y, m, d;
      DecodeDate(StrToDate(FromUtf8("1/1/" + std::to_string(yy)), s), y, m, d);
      // Matching the last two digits inside a span of exactly 100 years leaves one possible year,
      // so these three checks together fix the result.
      EXPECT_EQ(y % 100, yy);
      EXPECT_GE(y, first);
      EXPECT_LT(y, first + 100);
    }
  }
  // Three digits or more are taken as written.
  EXPECT_EQ(StrToDate(U"1/1/024"), D(24, 1, 1));
}

TEST(StrToDate, RejectsOtherText) {
  // Besides impossible days, this covers a separator other than the configured one, a time after
  // the date, empty fields, a year above 9999 and a number too large for a 32-bit integer.
  const char* bad[] = {
      "",         "29",     "29/02/2023", "31/04/2024", "29-02-2024",     "29/02/2024 10:00",
      "29//2024", "29/02/", "a/b/c",      "1/1/10000",  "99999999999/1/1"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // The value 42 is a marker: a failed read must return false without touching the variable.
    TDateTime v = 42;
    EXPECT_FALSE(TryStrToDate(FromUtf8(text), v));
    EXPECT_EQ(v, 42);
  }
  try {
    StrToDate(U"30/02/2024");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'30/02/2024' is not a valid date");
  }
}

TEST(StrToTime, ReadsHoursMinutesSecondsAndMarkers) {
  // Digits after the decimal point count milliseconds and are not a fraction, so "15.5" means 15
  // seconds and 5 ms, not 500. A number alone is the hour. With a marker 12 is special: 12:00 AM
  // is 0:00 and 12:30 pm stays 12:30.
  const ReadCase good[] = {
      {"13:05:07", T(13, 5, 7)},
      {"13:05", T(13, 5)},
      {"7", T(7, 0)},
      {"1:05 PM", T(13, 5)},
      {"1:05pm", T(13, 5)},
      {"12:00 AM", T(0, 0)},
      {"12:30 pm", T(12, 30)},
      {"PM 1:05", T(13, 5)},
      {" 10 : 30 ", T(10, 30)},
      {"10:30:15.250", T(10, 30, 15, 250)},
      {"10:30:15.5", T(10, 30, 15, 5)},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToTime(FromUtf8(c.text)), c.value);
  }
  TFormatSettings s = DefaultFormatSettings();
  s.TimeSeparator = U'.';
  s.TimeAMString = U"vorm.";
  s.TimePMString = U"nachm.";
  s.DecimalSeparator = U',';
  EXPECT_EQ(StrToTime(U"1.05 nachm.", s), T(13, 5));
  // PM is still understood although the settings name other markers, and the milliseconds follow
  // the configured decimal separator.
  EXPECT_EQ(StrToTime(U"1.05.09,7 PM", s), T(13, 5, 9, 7));

  // "13:05 PM" is refused because a marker requires a 12-hour value, and "15.1000" because
  // milliseconds end at 999. A marker alone and a trailing separator are not enough either.
  const char* bad[] = {"",        "25:00",         "10:60", "10:00:60", "10:",  "13:05 PM",
                       "1:05 XM", "10:30:15.1000", "AM",    "1:2:3:4",  "-1:00"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    TDateTime v = 42;
    EXPECT_FALSE(TryStrToTime(FromUtf8(text), v));
    EXPECT_EQ(v, 42);
  }
  try {
    StrToTime(U"25:00");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'25:00' is not a valid time");
  }
}

TEST(StrToDateTime, DateWithOptionalTimeOrTimeAlone) {
  // A time alone is a fraction on day 0. For 1 January 1800 the 06:00 is a quarter of a day, taken
  // away from the negative day number rather than added.
  const ReadCase good[] = {
      {"29/02/2024 13:05:07", D(2024, 2, 29) + T(13, 5, 7)},
      {"29/02/2024", D(2024, 2, 29)},
      {"13:05", T(13, 5)},
      {"01/01/1800 06:00", D(1800, 1, 1) - 0.25},  // before 1899-12-30 the time is subtracted
      {"29/02/2024 1:05 am", D(2024, 2, 29) + T(1, 5)},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToDateTime(FromUtf8(c.text)), c.value);
  }
  // A valid date does not rescue a bad rest: the whole text is refused, and the message below
  // quotes all of it.
  const char* bad[] = {"29/02/2024 25:00", "29/02/2024 x", "yesterday", ""};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    TDateTime v = 42;
    EXPECT_FALSE(TryStrToDateTime(FromUtf8(text), v));
    EXPECT_EQ(v, 42);
  }
  try {
    StrToDateTime(U"29/02/2024 25:00");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'29/02/2024 25:00' is not a valid date and time");
  }
}

TEST(StrToDateTime, ReadsBackWhatDateTimeToStrWrites) {
  // These values have whole seconds because the default text carries no milliseconds, which could
  // not be read back. The two dates before 1899-12-30 have their time subtracted, so D(1, 1, 1) -
  // T(23, 59, 59) is the last second of 0001-01-01. Equality is exact, with no tolerance.
  for (TDateTime v : {D(2024, 2, 29) + T(13, 5, 7), D(1800, 6, 15) - T(18, 0), D(9999, 12, 31),
                      D(1, 1, 1) - T(23, 59, 59)}) {
    SCOPED_TRACE(ToUtf8(DateTimeToStr(v)));
    EXPECT_EQ(StrToDateTime(DateTimeToStr(v)), v);
  }
}

}  // namespace
}  // namespace kiv
