#pragma once
// The palette bitmaps the design-time library carries: one per control, named after the class
// in upper case, each a Windows BMP file of 24 x 24 pixels in 16 colours (4 bits per pixel,
// uncompressed).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

inline constexpr int kPaletteBitmapSize = 24;

/// The names of the palette bitmaps, in palette order.
const std::vector<std::string>& PaletteBitmapNames();

/// A bitmap resource of the library by name (any letter case): the bytes of a BMP file, owned
/// by the library and never changed; nullptr when there is none.
const std::vector<uint8_t>* FindDesignResource(std::string_view Name);

}  // namespace kiv
