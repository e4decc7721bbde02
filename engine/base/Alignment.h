#pragma once
// Alignment of text, shared by fields, controls and export filters.

#include <cstdint>

namespace kiv {

enum TAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
/// Vertical placement of text in its box.
enum TTextLayout : uint8_t { tlTop = 0, tlCenter = 1, tlBottom = 2 };

}  // namespace kiv
