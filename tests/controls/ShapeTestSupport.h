#pragma once
// Helpers of the shape tests: report files written to a scratch folder, the ops of a JSON page
// dump read back, and PNG pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace kiv::test {

/// A fresh empty folder under the system's temporary folder, removed with the object.
struct TShapeScratch {
  TShapeScratch();
  ~TShapeScratch();
  TShapeScratch(const TShapeScratch&) = delete;
  TShapeScratch& operator=(const TShapeScratch&) = delete;
  /// Writes text to name in the folder; returns the file's path.
  std::string Write(const std::string& name, const std::string& text) const;
  std::string path;
};

std::string ReadWhole(const std::string& path);

/// One drawing op of a JSON page dump, with the keys the shape tests look at.
struct TDumpOp {
  std::string op;
  TRect rect;
  TSize corner;
  TPoint from, to;
  /// A line's colour; for shapes the brush's colour.
  std::string color;
  std::string pen_color;
  int width = 0;  // a line's pen width
};

/// The ops of every page of a dump, in order.
std::vector<TDumpOp> DumpOps(const std::string& json);
/// The ops named op whose colour is color.
std::vector<TDumpOp> OpsOf(const std::vector<TDumpOp>& ops, const std::string& op,
                           const std::string& color);

/// The pixels of a PNG file, 0x00RRGGBB, row by row.
struct TPngPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
TPngPixels ReadPngPixels(const std::string& path);

}  // namespace kiv::test
