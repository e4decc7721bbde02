#include "engine/base/Rounding.h"

#include <cmath>
#include <limits>

namespace kiv {

namespace {
int64_t Saturate(Extended v) {
  constexpr Extended kMax = static_cast<Extended>(std::numeric_limits<int64_t>::max());
  constexpr Extended kMin = static_cast<Extended>(std::numeric_limits<int64_t>::min());
  if (std::isnan(v)) return 0;
  if (v >= kMax) return std::numeric_limits<int64_t>::max();
  if (v <= kMin) return std::numeric_limits<int64_t>::min();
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
  return Saturate(result);
}

int64_t Trunc(Extended value) { return Saturate(std::trunc(value)); }

}  // namespace kiv
