/*
 * Converts between day-count values and calendar or clock fields, and reads and writes the ISO
 * text forms. Decoding goes through SplitDateTime, which rounds once to a day number and a
 * millisecond count, so date, time and weekday agree when rounding carries past midnight;
 * DayNumberToDate then breaks the day number into year, month and day. Encoding runs the other
 * way: the Try functions check ranges and store a result only on success, and the Encode functions
 * turn their false into an exception.
 */
#include "engine/format/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/base/Exception.h"
#include "engine/format/DateTimeInternal.h"

namespace kiv {

namespace {

// The 13th entry, the length of the year, lets DaysInMonth subtract neighbours for December too
// and stops the month search in DayNumberToDate.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// Days from 0001-01-01 to January 1st of `year` (year >= 1).
int64_t DaysBeforeYear(int64_t year) {
  const int64_t y = year - 1;
  // Counts leap days among the completed years only: for year 5, y is 4, giving 1460 + 1 = 1461.
  return y * 365 + y / 4 - y / 100 + y / 400;
}

// Past 65535-12-31 the year no longer fits a Word.
const int64_t kLastDayNumber = DaysBeforeYear(65536);

// Beyond this many days the millisecond count of a value would leave the int64 range long
// before; far past any calendar date anyway.
constexpr double kMaxDays = 1e11;

// Clears ok on a bad or missing digit but never sets it, so a caller can chain several reads and
// test ok once at the end.
int ParseDigits(std::string_view s, size_t pos, size_t count, bool& ok) {
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') {
      ok = false;
      return 0;
    }
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// Reads "hh:nn[:ss[.f]][Z]" from `pos` to the end of `s`.
bool ParseIsoTime(std::string_view s, size_t pos, TDateTime& time) {
  bool ok = true;
  const int hour = ParseDigits(s, pos, 2, ok);
  if (!ok || pos + 2 >= s.size() || s[pos + 2] != ':') return false;
  const int minute = ParseDigits(s, pos + 3, 2, ok);
  if (!ok) return false;
  pos += 5;
  int second = 0;
  int msec = 0;
  if (pos < s.size() && s[pos] == ':') {
    second = ParseDigits(s, pos + 1, 2, ok);
    if (!ok) return false;
    pos += 3;
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      size_t digits = 0;
      // The weight runs 100, 10, 1, 0: ".5" gives 500 and ".1239" gives 123.
      int scale = 100;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        if (++digits > 9) return false;
        msec += (s[pos] - '0') * scale;  // truncates past the third digit
        scale /= 10;
        ++pos;
      }
      if (digits == 0) return false;
    }
  }
  // The 'Z' is consumed without any shift, since the value carries no time zone.
  if (pos < s.size() && s[pos] == 'Z') ++pos;
  if (pos != s.size()) return false;
  return TryEncodeTime(hour, minute, second, msec, time);
}

}  // namespace

namespace format_detail {

void SplitDateTime(TDateTime value, int64_t& day_number, int& msec) {
  // NaN needs the isfinite test because it compares false with any limit; both tests must precede
  // the casts to integer below.
  if (!std::isfinite(value) || std::fabs(value) >= kMaxDays) {
    throw EInvalidOp("Invalid floating point operation: date-time value out of range");
  }
  // Truncates toward zero rather than flooring, as the sign rule needs: -1.25 gives day -1 and
  // fraction 0.25, which is 06:00.
  const double whole = std::trunc(value);
  // Exact: subtracting the integer part of a double loses no bits.
  const double fraction = std::fabs(value - whole);
  int64_t ms = std::llround(fraction * kMSecsPerDay);
  int64_t day = static_cast<int64_t>(whole) + kDateDelta;
  if (ms >= kMSecsPerDay) {  // 23:59:59.9995 and later round into the next day
    ms -= kMSecsPerDay;
    ++day;
  }
  day_number = day;
  msec = static_cast<int>(ms);
}

bool DayNumberToDate(int64_t day_number, int& year, int& month, int& day) {
  if (day_number < 1 || day_number > kLastDayNumber) return false;
  // Zero-based from here on, so that plain division counts completed cycles of 400, 100, 4 and 1
  // years. Day number 146097 gives n = 146096; both clamps apply, leaving 3 centuries, 24
  // four-year cycles, 3 years and n = 365, which is 0400-12-31.
  int64_t n = day_number - 1;
  const int64_t cycles400 = n / 146097;
  n %= 146097;
  int64_t cycles100 = n / 36524;
  if (cycles100 == 4) cycles100 = 3;  // the 400th year's last day
  n -= cycles100 * 36524;
  const int64_t cycles4 = n / 1461;
  n %= 1461;
  int64_t years = n / 365;
  if (years == 4) years = 3;  // the leap year's last day
  n -= years * 365;
  year = static_cast<int>(cycles400 * 400 + cycles100 * 100 + cycles4 * 4 + years + 1);
  const int* before = kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
  month = 1;
  while (n >= before[month])
    ++month;
  day = static_cast<int>(n - before[month - 1]) + 1;
  return true;
}

// Adding 7 before the second modulo keeps day numbers below 1 in range: 0 gives 1 (Sunday) and -1
// gives 7 (Saturday).
int DayNumberToDayOfWeek(int64_t day_number) {
  // Day 1, 0001-01-01, was a Monday (2).
  return static_cast<int>(((day_number % 7) + 7) % 7) + 1;
}

}  // namespace format_detail

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  const int* before = kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
  return before[month] - before[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  // Must come before the table lookup and DaysBeforeYear, which rely on a valid month and year.
  // Encoding stops at year 9999, although decoding reaches 65535.
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInMonth(year, month)) return false;
  // For 1899-12-30 this is 693230 + 334 + 30 = 693594, equal to kDateDelta, so the value is 0.
  const int64_t number =
      DaysBeforeYear(year) + kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0][month - 1] + day;
  value = static_cast<double>(number - kDateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime v = 0;
  if (!TryEncodeDate(year, month, day, v)) throw EConvertError("Invalid argument to date encode");
  return v;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999) {
    return false;
  }
  // At most 86399999, which fits an int and keeps the quotient below 1.
  const int ms = ((hour * 60 + minute) * 60 + second) * 1000 + msec;
  value = static_cast<double>(ms) / kMSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime v = 0;
  if (!TryEncodeTime(hour, minute, second, msec, v)) {
    throw EConvertError("Invalid argument to time encode");
  }
  return v;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  const double day = std::trunc(date);
  const double t = std::fabs(time - std::trunc(time));
  // The time must move away from zero: adding 0.25 to -1 would give -0.75, which means 18:00 on
  // 1899-12-30.
  return day < 0 ? day - t : day + t;
}

void DecodeDate(TDateTime value, Word& year, Word& month, Word& day) {
  int64_t number = 0;
  int ms = 0;
  format_detail::SplitDateTime(value, number, ms);
  int y = 0, m = 0, d = 0;
  if (!format_detail::DayNumberToDate(number, y, m, d)) y = m = d = 0;
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  day = static_cast<Word>(d);
}

void DecodeTime(TDateTime value, Word& hour, Word& minute, Word& second, Word& msec) {
  int64_t number = 0;
  int ms = 0;
  format_detail::SplitDateTime(value, number, ms);
  // For example, 45296789 ms splits into 12, 34, 56 and 789.
  hour = static_cast<Word>(ms / 3600000);
  minute = static_cast<Word>(ms / 60000 % 60);
  second = static_cast<Word>(ms / 1000 % 60);
  msec = static_cast<Word>(ms % 1000);
}

int DayOfWeek(TDateTime value) {
  int64_t number = 0;
  int ms = 0;
  format_detail::SplitDateTime(value, number, ms);
  return format_detail::DayNumberToDayOfWeek(number);
}

TDateTime Now() {
  // One clock reading supplies both date and time, so they cannot straddle midnight.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  TDateTime date = 0;
  TDateTime time = 0;
  if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date)) return 0;
  // A leap second (tm_sec 60) is shown as the last millisecond-precise second of the minute.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  TryEncodeTime(local.tm_hour, local.tm_min, second, static_cast<int>(ts.tv_nsec / 1000000), time);
  return ComposeDateTime(date, time);
}

int CurrentYear() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

bool TryIsoToDateTime(std::string_view text, TDateTime& value) {
  // A colon in third place marks a time alone, because a date has a year digit there.
  if (text.size() >= 3 && text[2] == ':') {
    TDateTime t = 0;
    if (!ParseIsoTime(text, 0, t)) return false;
    value = t;
    return true;
  }
  // The length test comes first so that the fixed positions can be indexed.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  bool ok = true;
  const int year = ParseDigits(text, 0, 4, ok);
  const int month = ParseDigits(text, 5, 2, ok);
  const int day = ParseDigits(text, 8, 2, ok);
  TDateTime date = 0;
  if (!ok || !TryEncodeDate(year, month, day, date)) return false;
  if (text.size() == 10) {
    value = date;
    return true;
  }
  if (text[10] != 'T' && text[10] != ' ') return false;
  TDateTime time = 0;
  if (!ParseIsoTime(text, 11, time)) return false;
  value = ComposeDateTime(date, time);
  return true;
}

std::string DateToIso(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", unsigned{y}, unsigned{m}, unsigned{d});
  return buf;
}

std::string DateTimeToIso(TDateTime value) {
  Word y, mo, d, h, mi, s, ms;
  DecodeDate(value, y, mo, d);
  DecodeTime(value, h, mi, s, ms);
  char buf[48];
  // The widths are minimums: a year above 9999 prints five digits, which TryIsoToDateTime does not
  // read back.
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", unsigned{y}, unsigned{mo},
                unsigned{d}, unsigned{h}, unsigned{mi}, unsigned{s}, unsigned{ms});
  return buf;
}

}  // namespace kiv
