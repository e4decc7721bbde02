#pragma once
// FormatDateTime and the text conversions of dates and times that follow the format settings.

#include "engine/base/String.h"
#include "engine/format/DateTime.h"
#include "engine/format/FormatSettings.h"

namespace kiv {

/// Writes a date-time value with a format string. Tokens, in any letter case:
///   c          ShortDateFormat, then a space and LongTimeFormat unless the hour, minute and
///              second are all zero (the milliseconds are not looked at)
///   d dd       day of the month, 1..31 / 01..31
///   ddd dddd   short / long day name; aaa aaaa are the same
///   ddddd      ShortDateFormat; dddddd (and longer runs) LongDateFormat
///   m mm       month 1..12 / 01..12, or minutes when the last letter token before it was h or
///              hh (only non-letters and quoted text in between, as in "hh:mm" or "h mm")
///   mmm mmmm   short / long month name (longer runs as mmmm)
///   yy yyyy    year in two / four digits (y as yy, yyy and longer as yyyy)
///   h hh       hour; n nn minute; s ss second (longer runs as two digits)
///   z zzz      millisecond, 0..999 / 000..999 (zz and longer as zzz)
///   t tt       ShortTimeFormat / LongTimeFormat (longer runs as tt)
///   am/pm a/p  the half of the token matching the time, in the token's own letter case
///   ampm       TimeAMString or TimePMString
///   /  :       DateSeparator, TimeSeparator
///   "..." '...'  literal text (an unterminated one runs to the end)
/// Every other character is copied as written, other letters included (they separate an h from
/// a following m, so "hhxmm" writes the month). An hour is written on the 12-hour clock (12, 1,
/// ..., 11) when an am/pm, a/p or ampm token comes anywhere before it, or after it before the
/// next h. An empty format means "c". Settings formats nest at most a few levels deep (a
/// ShortDateFormat of "c" writes nothing further rather than recursing). Values that DecodeDate
/// rejects raise EInvalidOp.
String FormatDateTime(StringView format, TDateTime value,
                      const TFormatSettings& settings = DefaultFormatSettings());

/// FormatDateTime with ShortDateFormat, with LongTimeFormat, and with "c".
String DateToStr(TDateTime value, const TFormatSettings& settings = DefaultFormatSettings());
String TimeToStr(TDateTime value, const TFormatSettings& settings = DefaultFormatSettings());
String DateTimeToStr(TDateTime value, const TFormatSettings& settings = DefaultFormatSettings());

/// Reading. Blanks (spaces, tabs, control characters) around and between the parts are
/// skipped.
/// A date is two or three numbers separated by DateSeparator, in the day / month / year order
/// of ShortDateFormat; with two numbers the year is the current one. A year written with one or
/// two digits is placed by TwoDigitYearCenturyWindow (see FormatSettings.h).
/// A time is hour[:minute[:second[<DecimalSeparator>millisecond]]] with TimeSeparator between
/// the fields, the millisecond being up to three digits read as a count (".5" is 5 ms); it may
/// carry an AM or PM marker (TimeAMString / TimePMString, or "AM" / "PM", any case) before or
/// after it, which then allows hours 0..12 (12 AM is midnight, 12 PM noon). A date-time is a date
/// optionally followed by a time, or a time alone (on day 0). The Try forms return false and leave
/// value unchanged; the others raise EConvertError
/// "'<text>' is not a valid date", "... valid time" and "... valid date and time".
bool TryStrToDate(StringView text, TDateTime& value,
                  const TFormatSettings& settings = DefaultFormatSettings());
bool TryStrToTime(StringView text, TDateTime& value,
                  const TFormatSettings& settings = DefaultFormatSettings());
bool TryStrToDateTime(StringView text, TDateTime& value,
                      const TFormatSettings& settings = DefaultFormatSettings());
TDateTime StrToDate(StringView text, const TFormatSettings& settings = DefaultFormatSettings());
TDateTime StrToTime(StringView text, const TFormatSettings& settings = DefaultFormatSettings());
TDateTime StrToDateTime(StringView text, const TFormatSettings& settings = DefaultFormatSettings());

}  // namespace kiv
