#pragma once
// The one rounding rule of the platform: to the nearest integer, halves to even.

#include <cstdint>
#include <limits>

namespace kiv {

using Extended = long double;

/// Rounds to the nearest integer with halves to even (banker's rounding), like the platform's
/// Round. NaN, infinities and values outside the int64 range raise EInvalidOp.
int64_t Round(Extended value);

/// Truncates towards zero; raises EInvalidOp like Round.
int64_t Trunc(Extended value);

/// v limited to the range of int: device coordinates summed wide and stored narrow.
constexpr int SaturateToInt(int64_t v) {
  return v > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
         : v < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                               : static_cast<int>(v);
}

}  // namespace kiv
