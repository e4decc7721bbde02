#pragma once
// The one rounding rule of the platform: to the nearest integer, halves to even.

#include <cstdint>

namespace kiv {

using Extended = long double;

/// Rounds to the nearest integer with halves to even (banker's rounding), like the platform's
/// Round. NaN, infinities and values outside the int64 range raise EInvalidOp.
int64_t Round(Extended value);

/// Truncates towards zero; raises EInvalidOp like Round.
int64_t Trunc(Extended value);

}  // namespace kiv
