/*
 * Checks that settings built from a system locale name drive number, currency, date and time
 * formatting, and that strftime patterns translate into the engine's own date formats. The German
 * test formats and parses with one settings object, the next covers the C locale and names that
 * must be refused, and the last calls the strftime translation directly.
 */
#include "engine/format/SystemLocale.h"

#include <gtest/gtest.h>

#include "engine/base/Exception.h"
#include "engine/format/DateTime.h"
#include "engine/format/DateTimeFormat.h"
#include "engine/format/FloatFormat.h"

namespace kiv {
namespace {

// scripts/install-deps.sh generates the locale (deps/locales.txt).
TEST(SystemLocale, GermanNumbersDatesAndNames) {
  const TFormatSettings de = FormatSettingsOfLocale("de_DE.UTF-8");
  EXPECT_EQ(de.DecimalSeparator, U',');
  EXPECT_EQ(de.ThousandSeparator, U'.');
  EXPECT_EQ(FormatFloat(U"#,##0.00", 1234.5, de), U"1.234,50");
  // The symbol's place, the space before it and the position of the minus come from the locale as
  // well as the separators.
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, de.CurrencyDecimals, de), U"-1.234,50 €");
  const TDateTime day = EncodeDate(2026, 12, 18) + EncodeTime(9, 5, 7, 0);
  EXPECT_EQ(FormatDateTime(U"d. mmmm yyyy", day, de), U"18. Dezember 2026");
  EXPECT_EQ(FormatDateTime(U"ddd, d. mmm", day, de), U"Fr, 18. Dez");
  EXPECT_EQ(DateToStr(day, de), U"18.12.2026");
  EXPECT_EQ(TimeToStr(day, de), U"09:05:07");
  EXPECT_EQ(FormatDateTime(U"dddddd", day, de), U"Freitag, 18. Dezember 2026");
  EXPECT_EQ(FormatDateTime(U"t", day, de), U"09:05");
  // Day names start at Sunday with index 0, and month names at January, so index 2 below is March.
  EXPECT_EQ(de.LongDayNames[0], U"Sonntag");
  // What reads user text follows the settings too.
  TDateTime read = 0;
  ASSERT_TRUE(TryStrToDate(U"18.12.2026", read, de));
  EXPECT_EQ(read, EncodeDate(2026, 12, 18));
  // A name without a codeset is the UTF-8 one.
  EXPECT_EQ(FormatSettingsOfLocale("de_DE").LongMonthNames[2], U"März");
}

TEST(SystemLocale, TheCLocaleAndUnknownNames) {
  const TFormatSettings c = FormatSettingsOfLocale("C.UTF-8");
  EXPECT_EQ(FormatFloat(U"#,##0.00", 1234.5, c), U"1234.50");  // C has no thousands separator
  EXPECT_EQ(c.LongMonthNames[11], U"December");
  for (const char* name : {"xx_YY.UTF-8", "", "de_DE.ISO-8859-1"}) {
    try {
      FormatSettingsOfLocale(name);
      // ADD_FAILURE records the failure without leaving the test, so the remaining names are still
      // tried.
      ADD_FAILURE() << name << " accepted";
    } catch (const EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find("locale " + std::string(name)), std::string::npos)
          << e.what();
    }
  }
}

TEST(SystemLocale, StrftimeFormats) {
  struct Case {
    const char* strftime;
    const char32_t* format;
    Char date_sep, time_sep;
  };
  // The separator is reported apart from the format, which holds the placeholder / or : in its
  // place; 0 means that none was reported. Literal letters that could be read as format codes come
  // back quoted, as in hh'h'nn, and the time zone of %Z is dropped together with the space before
  // it.
  const Case cases[] = {
      {"%d.%m.%Y", U"dd/mm/yyyy", U'.', 0},
      {"%m/%d/%y", U"mm/dd/yy", U'/', 0},
      {"%Y-%m-%d", U"yyyy/mm/dd", U'-', 0},
      {"%F", U"yyyy/mm/dd", U'-', 0},
      {"%H:%M:%S", U"hh:nn:ss", 0, U':'},
      {"%I:%M:%S %p", U"hh:nn:ss ampm", 0, U':'},
      {"%T %Z", U"hh:nn:ss", 0, U':'},
      {"%-d. %B %Y", U"d. mmmm yyyy", 0, 0},
      {"%Hh%M", U"hh'h'nn", 0, 0},
      {"%e de %B", U"d 'de' mmmm", 0, 0},
      {"100%%", U"100%", 0, 0},
  };
  for (const Case& c : cases) {
    Char date_sep = 0, time_sep = 0;
    EXPECT_EQ(DateTimeFormatOfStrftime(c.strftime, &date_sep, &time_sep), c.format) << c.strftime;
    EXPECT_EQ(date_sep, c.date_sep) << c.strftime;
    EXPECT_EQ(time_sep, c.time_sep) << c.strftime;
  }
}

}  // namespace
}  // namespace kiv
