#pragma once
// The platform's date-time value, calendar arithmetic on it, and the ISO 8601 forms that the
// data layer stores (SQLite and CSV values).
//
// A TDateTime is a number of days since 1899-12-30 00:00 (proleptic Gregorian calendar, no time
// zone); the fraction is the time of day. For days before 1899-12-30 the integer part counts
// backwards while the time of day is still the magnitude of the fraction, so -1.25 means
// 1899-12-29 06:00 and -0.5 means 1899-12-30 12:00. Decoding first rounds the time of day to
// the nearest millisecond; 23:59:59.9996 therefore decodes as 00:00:00.000 of the next day.

#include <cstdint>
#include <string>
#include <string_view>

namespace kiv {

using TDateTime = double;
using Word = uint16_t;

/// The day number (0001-01-01 = 1) of 1899-12-30, the zero of TDateTime.
inline constexpr int kDateDelta = 693594;
inline constexpr int kMSecsPerDay = 86400000;

/// Gregorian rule: every fourth year, except centuries not divisible by 400.
bool IsLeapYear(int year);
/// 28..31 days; 0 when month is not 1..12.
int DaysInMonth(int year, int month);

/// Accepts year 1..9999, month 1..12 and day 1..DaysInMonth(year, month); returns false and
/// leaves value as it was for anything else.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
/// As TryEncodeDate; invalid fields raise EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(int year, int month, int day);
/// Accepts hour 0..23, minute 0..59, second 0..59 and msec 0..999 and gives a fraction of a
/// day in [0, 1); false with value unchanged otherwise.
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value);
/// As TryEncodeTime; invalid fields raise EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int minute, int second, int msec);
/// The day of `date` (its integer part) at the time of day of `time` (the magnitude of its
/// fraction), following the sign rule above: ComposeDateTime(-1, 0.25) is -1.25.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

/// Calendar fields of a value. A day before 0001-01-01 or after 65535-12-31 decodes as 0, 0, 0.
/// NaN, infinities and magnitudes of 1E11 days or more raise EInvalidOp.
void DecodeDate(TDateTime value, Word& year, Word& month, Word& day);
/// Time-of-day fields, from the fraction rounded to whole milliseconds; raises like DecodeDate.
void DecodeTime(TDateTime value, Word& hour, Word& minute, Word& second, Word& msec);
/// 1 = Sunday ... 7 = Saturday; raises like DecodeDate.
int DayOfWeek(TDateTime value);

/// The local date and time now (millisecond resolution), and the local year.
TDateTime Now();
int CurrentYear();

/// Reads the strict ISO 8601 forms the data layer meets: "yyyy-mm-dd"; the date followed by
/// 'T' or one space and "hh:nn", "hh:nn:ss" or "hh:nn:ss.f" (1 to 9 fraction digits, truncated
/// to milliseconds), optionally ending in 'Z'; or a time of day alone, "hh:nn[:ss[.f]]", which
/// gives a value in [0, 1). Every field has exactly the width shown. False (value unchanged)
/// for any other text or an out-of-range field.
bool TryIsoToDateTime(std::string_view text, TDateTime& value);
/// "yyyy-mm-dd" ("0000-00-00" for a day outside the decodable range); raises like DecodeDate.
std::string DateToIso(TDateTime value);
/// "yyyy-mm-ddThh:nn:ss.zzz"; raises like DecodeDate.
std::string DateTimeToIso(TDateTime value);

}  // namespace kiv
