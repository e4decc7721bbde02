/*
 * Gives the shape tests a throwaway folder, a reader for the JSON page dump and a PNG decoder.
 * DumpOps does not parse general JSON: it goes through the dump line by line, keeps lines that
 * begin with an op key, and has Ints and Text search each one for literal key strings. The tests
 * therefore depend on one op per line and on the exact spacing after each key. OpsOf then narrows
 * the list by op name and colour.
 */
#include "ShapeTestSupport.h"

#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kiv::test {

TShapeScratch::TShapeScratch() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kivshape-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so tmpl holds the real folder name only after this
  // call.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

TShapeScratch::~TShapeScratch() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::string TShapeScratch::Write(const std::string& name, const std::string& text) const {
  const std::string file = path + "/" + name;
  std::ofstream f(file, std::ios::binary);
  f << text;
  return file;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

namespace {

// The integers after key ("rect": [) in line, or false when the key is absent.
bool Ints(const std::string& line, const char* key, int* out, int n) {
  size_t at = line.find(key);
  if (at == std::string::npos) return false;
  const char* p = line.c_str() + at + std::strlen(key);
  for (int i = 0; i < n; ++i) {
    char* end = nullptr;
    out[i] = static_cast<int>(std::strtol(p, &end, 10));
    if (end == p) return false;
    p = end;
    while (*p == ',' || *p == ' ')
      ++p;
  }
  return true;
}

// The value runs to the next quote, with no unescaping; a missing key or closing quote gives an
// empty string.
std::string Text(const std::string& line, const char* key) {
  size_t at = line.find(key);
  if (at == std::string::npos) return "";
  at += std::strlen(key);
  const size_t end = line.find('"', at);
  return end == std::string::npos ? "" : line.substr(at, end - at);
}

}  // namespace

std::vector<TDumpOp> DumpOps(const std::string& json) {
  std::vector<TDumpOp> ops;
  std::istringstream in(json);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("{\"op\": \"", 0) != 0) continue;
    TDumpOp op;
    op.op = Text(line, "{\"op\": \"");
    // Shared by the reads below; v is used only after Ints returns true, so values left by an
    // earlier key never leak into a field.
    int v[4];
    if (Ints(line, "\"rect\": [", v, 4)) op.rect = Rect(v[0], v[1], v[2], v[3]);
    if (Ints(line, "\"corner\": [", v, 2)) op.corner = TSize{v[0], v[1]};
    if (Ints(line, "\"from\": [", v, 2)) op.from = TPoint{v[0], v[1]};
    if (Ints(line, "\"to\": [", v, 2)) op.to = TPoint{v[0], v[1]};
    if (Ints(line, "\"width\": ", v, 1)) op.width = v[0];
    op.pen_color = Text(line, "\"pen\": {\"color\": \"");
    // The plain "color" search would also match the pen's colour, so an op with a brush key but no
    // brush object gets an empty colour instead.
    op.color = line.find("\"brush\": ") != std::string::npos
                   ? Text(line, "\"brush\": {\"color\": \"")
                   : Text(line, "\"color\": \"");
    ops.push_back(op);
  }
  return ops;
}

std::vector<TDumpOp> OpsOf(const std::vector<TDumpOp>& ops, const std::string& op,
                           const std::string& color) {
  std::vector<TDumpOp> out;
  for (const TDumpOp& o : ops)
    if (o.op == op && o.color == color) out.push_back(o);
  return out;
}

TPngPixels ReadPngPixels(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
    throw std::runtime_error("cannot read " + path + ": " + image.message);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, so pixel i starts at byte 3 * i in the loop
  // below.
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    throw std::runtime_error("cannot decode " + path + ": " + image.message);
  }
  TPngPixels out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] =
        (uint32_t{bytes[3 * i]} << 16) | (uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  return out;
}

}  // namespace kiv::test
