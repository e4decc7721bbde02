/*
 * Builds one fixed set of English format settings in a private helper and hands out a shared const
 * reference to it. The object is made on the first call, and later calls return the same one.
 */
#include "engine/format/FormatSettings.h"

namespace kiv {

namespace {

TFormatSettings MakeEnglishSettings() {
  TFormatSettings s;
  s.CurrencyString = U"$";
  s.CurrencyFormat = 0;
  s.NegCurrFormat = 0;
  s.ThousandSeparator = U',';
  s.DecimalSeparator = U'.';
  s.CurrencyDecimals = 2;
  s.DateSeparator = U'/';
  s.TimeSeparator = U':';
  s.ListSeparator = U',';
  s.ShortDateFormat = U"dd/mm/yyyy";
  s.LongDateFormat = U"dddd, d mmmm yyyy";
  s.TimeAMString = U"AM";
  s.TimePMString = U"PM";
  s.ShortTimeFormat = U"hh:nn";
  s.LongTimeFormat = U"hh:nn:ss";
  s.ShortMonthNames = {U"Jan", U"Feb", U"Mar", U"Apr", U"May", U"Jun",
                       U"Jul", U"Aug", U"Sep", U"Oct", U"Nov", U"Dec"};
  s.LongMonthNames = {U"January", U"February", U"March",     U"April",   U"May",      U"June",
                      U"July",    U"August",   U"September", U"October", U"November", U"December"};
  // The lists start with Sunday because index 0 is Sunday throughout; FormatSettingsOfLocale
  // overwrites the same slots starting from DAY_1, so the order must stay in step.
  s.ShortDayNames = {U"Sun", U"Mon", U"Tue", U"Wed", U"Thu", U"Fri", U"Sat"};
  s.LongDayNames = {U"Sunday",   U"Monday", U"Tuesday", U"Wednesday",
                    U"Thursday", U"Friday", U"Saturday"};
  s.TwoDigitYearCenturyWindow = 50;
  return s;
}

}  // namespace

const TFormatSettings& DefaultFormatSettings() {
  // Built once (thread-safe static initialisation) and const afterwards.
  static const TFormatSettings settings = MakeEnglishSettings();
  // Callers that want other values copy the object first, as FormatSettingsOfLocale does.
  return settings;
}

}  // namespace kiv
