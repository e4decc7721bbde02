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
  // The default rounding mode (nothing here changes it) rounds halves to even; rint and llrint
  // do it without the floor, fmod and control-word changes that were a tenth of a report's time.
  const Extended r = std::rint(value);
  constexpr Extended kLimit = 9223372036854775808.0L;
  if (std::isnan(r) || r >= kLimit || r < -kLimit)
    throw EInvalidOp("Invalid floating point operation");
  return std::llrint(r);
}

int64_t Trunc(Extended value) {
  return ToInt64(std::trunc(value));
}

}  // namespace kiv
