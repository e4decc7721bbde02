#pragma once
// Internal: helpers the picture classes share: the size-prefixed blocks of form-file data,
// drawing 32-bit pixels with alpha, and the pixel limit of decoded pictures.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace kiv {
class TCanvas;
}

namespace kiv::detail {

/// The largest picture a reader decodes, in pixels (32 M, 128 MB of 32-bit pixels): a file
/// claiming more is refused as not valid instead of exhausting memory.
constexpr int64_t kMaxPicturePixels = int64_t{1} << 25;

/// The whole rest of a stream.
std::string ReadAll(std::istream& stream);
/// A 4-byte little-endian size and that many bytes; raises EInvalidGraphic(error) when the
/// stream ends early.
std::string ReadSizedBlock(std::istream& stream, const char* error);
void WriteSizedBlock(std::ostream& stream, const std::string& bytes);

/// Draws width x height pixels (B G R A, top-down, premultiplied when alpha) stretched into
/// rect on the canvas, smooth in HALFTONE stretch mode.
void DrawPixels(TCanvas& canvas, const TRect& rect, int width, int height,
                const std::vector<uint8_t>& pixels, bool alpha);

/// Premultiplies B G R A pixels in place (cairo's layout for pixels with alpha).
void Premultiply(std::vector<uint8_t>& pixels);

}  // namespace kiv::detail
