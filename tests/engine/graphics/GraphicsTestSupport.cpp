/*
 * Gives the graphics tests repeatable fonts, bitmaps that can be compared as text, and small file
 * and shell helpers. Bitmaps get the shared fixed-advance font model unless a test brings its own,
 * so text positions do not depend on installed fonts. Scratch directories are remembered in one
 * list and removed when the process exits.
 */
#include "GraphicsTestSupport.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/graphics/Gdi.h"

namespace kiv::test {

// Built once and shared by all callers. For example "Wi" measures 14 + 4 = 18.
std::shared_ptr<TTestFontModel> TestFonts() {
  static const auto model = [] {
    TTestFontSpec spec;
    spec.advance = 10;
    spec.advances = {{U'i', 4}, {U'W', 14}, {U' ', 5}};
    spec.ascent = 8;
    spec.descent = 2;
    spec.internal_leading = 1;
    spec.external_leading = 3;
    return std::make_shared<TTestFontModel>(spec);
  }();
  return model;
}

std::unique_ptr<TBitmap> WhiteBitmap(int width, int height, std::shared_ptr<TFontModel> fonts) {
  auto b = std::make_unique<TBitmap>(width, height, pf32bit);
  SelectFontModel(b->Canvas().Handle(), fonts ? fonts : TestFonts());
  return b;
}

// Right and Bottom are exclusive and the last row has no newline: a 3 x 2 region gives 7
// characters.
std::string Ascii(const TBitmap& bitmap, const TRect& region) {
  std::string out;
  for (int y = region.Top; y < region.Bottom; ++y) {
    if (y > region.Top) out += '\n';
    for (int x = region.Left; x < region.Right; ++x) {
      switch (bitmap.GetPixel(x, y)) {
        case clWhite:
          out += '.';
          break;
        case clBlack:
          out += '#';
          break;
        case clRed:
          out += 'r';
          break;
        case clLime:
          out += 'g';
          break;
        case clBlue:
          out += 'b';
          break;
        case clYellow:
          out += 'y';
          break;
        default:
          out += '?';
          break;
      }
    }
  }
  return out;
}

namespace {
std::vector<std::string>& Dirs() {
  static std::vector<std::string> dirs;
  return dirs;
}
void RemoveDirs() {
  for (const auto& d : Dirs())
    std::system(("rm -rf '" + d + "'").c_str());
}
}  // namespace

std::string ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/kiv-graphics-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  // mkdtemp overwrites the X's in place, so it needs a writable, terminated buffer.
  buf.push_back('\0');
  // The fallback is not put on the list, so the exit handler never deletes /tmp itself.
  if (mkdtemp(buf.data()) == nullptr) return "/tmp";
  // Registered once, after the list is constructed, so it runs before the list is destroyed.
  if (Dirs().empty()) std::atexit(RemoveDirs);
  Dirs().push_back(buf.data());
  return buf.data();
}

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  // readdir promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Collects standard output only; the exit status is dropped.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
      out.append(buf, n);
    pclose(p);
  }
  return out;
}

}  // namespace kiv::test
