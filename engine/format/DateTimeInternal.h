#pragma once
// Helpers shared by the date-time sources of this module; not part of the public API.

#include <cstdint>

#include "engine/format/DateTime.h"

namespace kiv::format_detail {

/// Day number (0001-01-01 = 1) and millisecond of the day of a value, after rounding the time
/// to whole milliseconds (a carry moves to the next day). Raises EInvalidOp for NaN, infinities
/// and magnitudes of 1E11 days or more.
void SplitDateTime(TDateTime value, int64_t& day_number, int& msec);
/// Calendar date of a day number; false for a day before 0001-01-01 or after 65535-12-31.
bool DayNumberToDate(int64_t day_number, int& year, int& month, int& day);
/// 1 = Sunday ... 7 = Saturday, for any day number.
int DayNumberToDayOfWeek(int64_t day_number);

}  // namespace kiv::format_detail
