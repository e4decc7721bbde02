#include "engine/base/Rounding.h"

#include <cmath>
#include <limits>

#include "engine/base/Exception.h"

namespace kiv {

namespace {
int64_t ToInt64(Extended v) {
  // 2^63 is exact in extended precision; -2^63 itself is representable.
  constexpr Extended kLimit = 9223372036854775808.0L;
  if (std::isnan(v) || v >= kLimit || v < -kLimit)
    throw EInvalidOp("Invalid floating point operation");
  return static_cast<int64_t>(v);
}
}  // namespace

int64_t Round(Extended value) {
  Extended floor = std::floor(value);
  Extended diff = value - floor;
  Extended result;
  if (diff > 0.5L) {
    result = floor + 1;
  } else if (diff < 0.5L) {
    result = floor;
  } else {
    result = std::fmod(floor, 2.0L) == 0 ? floor : floor + 1;
  }
  return ToInt64(result);
}

int64_t Trunc(Extended value) {
  return ToInt64(std::trunc(value));
}

}  // namespace kiv
