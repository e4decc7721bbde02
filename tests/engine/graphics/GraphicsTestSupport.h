#pragma once
// Helpers of the graphics tests: bitmaps to draw on, pixels as text, the test font model,
// scratch folders and external tools.

#include <memory>
#include <string>

#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/TestFontModel.h"

namespace kiv::test {

/// Every character 10 pixels wide except i (4), W (14) and space (5); ascent 8, descent 2.
std::shared_ptr<TTestFontModel> TestFonts();

/// A white 32-bit bitmap whose canvas measures with `fonts` (TestFonts() when null).
std::unique_ptr<TBitmap> WhiteBitmap(int width, int height,
                                     std::shared_ptr<TFontModel> fonts = nullptr);

/// The pixels of a region as rows of characters joined by '\n': '.' white, '#' black, 'r' red,
/// 'g' lime, 'b' blue, 'y' yellow, '?' anything else.
std::string Ascii(const TBitmap& bitmap, const TRect& region);

/// A fresh empty folder under the system's temporary folder, removed at exit.
std::string ScratchDir();
/// The names of the files in a folder, sorted.
std::vector<std::string> ListDir(const std::string& dir);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);

/// True when a program is on the PATH.
bool HaveTool(const char* name);
/// Runs a shell command and returns its standard output.
std::string Capture(const std::string& command);

}  // namespace kiv::test
