#pragma once
// Horizontal alignment of text, shared by fields, controls and export filters.

#include <cstdint>

namespace kiv {

enum TAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

}  // namespace kiv
