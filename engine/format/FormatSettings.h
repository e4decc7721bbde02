#pragma once
// Locale data for the number and date-time routines of this module. Nothing here is global and
// mutable: each routine receives the settings it reads as a const reference (by default the
// fixed English settings below), so callers on different threads can format concurrently with
// settings of their own.

#include <array>
#include <cstdint>

#include "engine/base/String.h"

namespace kiv {

struct TFormatSettings {
  /// Currency symbol written by ffCurrency.
  String CurrencyString;
  /// Where the symbol goes for an amount that is not negative: 0 "$1", 1 "1$", 2 "$ 1",
  /// 3 "1 $". Out-of-range values behave as 0.
  uint8_t CurrencyFormat = 0;
  /// Layout of a negative amount, 0..15: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)",
  /// 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $",
  /// 14 "($ 1)", 15 "(1 $)". Out-of-range values behave as 0.
  uint8_t NegCurrFormat = 0;
  /// Written between groups of three integer digits; U'\0' writes nothing.
  Char ThousandSeparator = U',';
  /// Written before the fraction and read by StrToFloat; U'\0' writes nothing.
  Char DecimalSeparator = U'.';
  /// Number of decimals that callers typically pass to ffCurrency.
  uint8_t CurrencyDecimals = 2;
  /// What `/` and `:` in a date-time format write, and what the date and time readers expect
  /// between numbers.
  Char DateSeparator = U'/';
  Char TimeSeparator = U':';
  /// Separator of list items in text (not used by this module's routines).
  Char ListSeparator = U',';
  /// Date-time formats used by the `ddddd`, `dddddd`, `t`, `tt` and `c` tokens and by the
  /// DateToStr / TimeToStr family; ShortDateFormat also gives the field order for reading dates.
  String ShortDateFormat;
  String LongDateFormat;
  /// Written by the `ampm` token; also accepted by the time reader.
  String TimeAMString;
  String TimePMString;
  String ShortTimeFormat;
  String LongTimeFormat;
  /// Index 0 is January.
  std::array<String, 12> ShortMonthNames;
  std::array<String, 12> LongMonthNames;
  /// Index 0 is Sunday.
  std::array<String, 7> ShortDayNames;
  std::array<String, 7> LongDayNames;
  /// A year read with one or two digits is placed in the 100 years that start this many years
  /// before the current year; 0 places it in the current century.
  uint16_t TwoDigitYearCenturyWindow = 50;
};

/// English settings that never change: "." and "," for decimals and thousands, "/" and ":" as
/// date and time separators, dates "dd/mm/yyyy" and "dddd, d mmmm yyyy", times "hh:nn" and
/// "hh:nn:ss", "AM" and "PM", English month and day names, a two-digit-year window of 50, and
/// "$" with two decimals written as "$1" and, negative, "($1)". The reference stays valid for
/// the life of the program; copy the object to derive other settings.
const TFormatSettings& DefaultFormatSettings();

}  // namespace kiv
