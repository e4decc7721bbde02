#pragma once
// Format settings filled from the system's locale data (the C library's, as `locale -a` lists
// it): separators, date and time formats, month and day names, the currency. Reading them
// changes no process or thread locale.

#include <string>

#include "engine/format/FormatSettings.h"

namespace kiv {

/// The settings of a system locale ("de_DE.UTF-8", "de_DE", "fr_CH.utf8"); a name without a
/// codeset is looked up as UTF-8. Fields the locale data do not give keep the English value
/// (the list separator, the two-digit-year window). The long date is built from the short
/// date's order ("dddd, d. mmmm yyyy" for day-month-year with dots). Raises EConvertError
/// naming the locale when it is not installed or not UTF-8.
TFormatSettings FormatSettingsOfLocale(const std::string& name);

/// A strftime format ("%d.%m.%Y", "%H:%M:%S") as a FormatDateTime one ("dd/mm/yyyy" with
/// DateSeparator '.', "hh:nn:ss"): the first character between date fields and between
/// time fields becomes DateSeparator and TimeSeparator, other literal letters are quoted.
/// Conversions with no counterpart are dropped.
String DateTimeFormatOfStrftime(std::string_view format, Char* date_separator,
                                Char* time_separator);

}  // namespace kiv
