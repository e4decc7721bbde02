#pragma once
// The value-type tags of the binary form file.

#include <cstdint>

namespace kiv::form::detail {

enum TValueTag : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

/// Component flags, in the low nibble of a byte whose high nibble is 0xF.
inline constexpr uint8_t kFlagInherited = 1;
inline constexpr uint8_t kFlagChildPos = 2;
inline constexpr uint8_t kFlagInline = 4;

}  // namespace kiv::form::detail
