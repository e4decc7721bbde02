/*
 * Draws the palette pictures in code and serves them as complete BMP files held in memory. Each
 * kArt row pairs a resource name with a function that paints colour indexes on a TPixels grid. On
 * first use, Resources runs every row, adds the data mark where asked, encodes the grid and stores
 * the bytes by name. FindDesignResource looks names up in upper case, so the names in kArt must be
 * upper case too. Results refer to function-local statics, which callers must not free.
 */
#include "design/PaletteBitmaps.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <utility>

#include "engine/base/String.h"

namespace kiv {

namespace {

// The drawing functions use literal coordinates for a 24-pixel grid, so another size would crop
// the art or leave a margin, not scale it.
constexpr int N = kPaletteBitmapSize;

// The 16 colours of the table, as the platform numbers them (index: 0xRRGGBB).
constexpr std::array<uint32_t, 16> kColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// Each value is an index into kColours and is written to the file as such, so both orders must
// agree. Sixteen values just fit the four bits of a pixel.
enum : uint8_t {
  Black,
  Maroon,
  Green,
  Olive,
  Navy,
  Purple,
  Teal,
  Silver,
  Gray,
  Red,
  Lime,
  Yellow,
  Blue,
  Fuchsia,
  Aqua,
  White
};

// A 24 x 24 picture of colour indexes; the background is the palette's silver, which the
// designer shows as transparent (the bottom-left pixel).
class TPixels {
 public:
  // Without this the zeroed array would start out Black instead of the background colour.
  TPixels() { px_.fill(Silver); }
  void Set(int x, int y, uint8_t c) {
    // Points off the grid are dropped, so shapes may overlap its edge.
    if (x >= 0 && x < N && y >= 0 && y < N) px_[static_cast<size_t>(y * N + x)] = c;
  }
  // Unlike Set, this does no range check; the caller must stay inside the grid.
  uint8_t Get(int x, int y) const { return px_[static_cast<size_t>(y * N + x)]; }
  // Both corners are included: (15, 15) to (23, 23) covers 9 x 9 pixels. Reversed corners draw
  // nothing.
  void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        Set(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int x = x0; x <= x1; ++x) {
      Set(x, y0, c);
      Set(x, y1, c);
    }
    for (int y = y0; y <= y1; ++y) {
      Set(x0, y, c);
      Set(x1, y, c);
    }
  }
  void Line(int x0, int y0, int x1, int y1, uint8_t c) {
    // Bresenham's algorithm with dy kept negative, so one error term serves every direction. From
    // (2, 19) to (11, 10), dx is 9, dy is -9 and err starts at 0; both tests pass on each step,
    // giving a pure diagonal.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
      Set(x0, y0, c);
      // Tested after Set, so the end point is painted and a line of one point still shows.
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  // The ellipse inside the box, outlined (fill false) or filled.
  void Ellipse(int x0, int y0, int x1, int y1, uint8_t c, bool fill) {
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    // The extra half pixel keeps the box's outermost pixels inside: for x from 1 to 22 the centre
    // is 11.5 and rx is 11, so pixel 1 lies at -10.5 / 11.
    const double rx = (x1 - x0) / 2.0 + 0.5, ry = (y1 - y0) / 2.0 + 0.5;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        const double d = u * u + v * v;
        // The outline is what lies inside the outer ellipse but outside one 1.2 pixels smaller.
        // With rx 11, near the middle row, x = 1 is drawn and x = 2 is not.
        const double ui = (x - cx) / (rx - 1.2), vi = (y - cy) / (ry - 1.2);
        if (d <= 1.0 && (fill || ui * ui + vi * vi > 1.0)) Set(x, y, c);
      }
    }
  }
  // A glyph drawn from rows of '#' at (x, y), scaled.
  void Glyph(int x, int y, std::initializer_list<const char*> rows, uint8_t c, int scale = 1) {
    int r = 0;
    for (const char* row : rows) {
      // Any character other than '#' leaves the pixel below unchanged, and rows may differ in
      // length.
      for (int i = 0; row[i] != '\0'; ++i) {
        if (row[i] == '#')
          Fill(x + i * scale, y + r * scale, x + i * scale + scale - 1, y + r * scale + scale - 1,
               c);
      }
      ++r;
    }
  }

 private:
  std::array<uint8_t, N * N> px_{};
};

// The data-aware mark: a small database cylinder in the bottom-right corner.
void DataMark(TPixels& p) {
  // Clears the corner first, so this must run after the main picture.
  p.Fill(15, 15, 23, 23, Silver);
  p.Fill(16, 17, 22, 22, Yellow);
  p.Ellipse(16, 15, 22, 18, Olive, true);
  // The shorter yellow ellipse leaves an olive arc on row 18 as the lid's lower rim.
  p.Ellipse(16, 15, 22, 17, Yellow, true);
  for (int x = 16; x <= 22; ++x)
    p.Set(x, 22, Olive);
  for (int y = 17; y <= 22; ++y) {
    p.Set(16, y, Olive);
    p.Set(22, y, Olive);
  }
}

void Container(TPixels& p) {
  // Fill covers the border pixels too, so a Frame has to follow the Fill of its own rectangle.
  p.Fill(2, 3, 21, 20, White);
  p.Frame(2, 3, 21, 20, Navy);
  p.Fill(3, 4, 20, 6, Blue);
  p.Fill(5, 9, 11, 17, Aqua);
  p.Frame(5, 9, 11, 17, Teal);
  p.Fill(13, 9, 18, 13, Yellow);
  p.Frame(13, 9, 18, 13, Olive);
}

void MicroBand(TPixels& p) {
  p.Frame(1, 1, 22, 22, Navy);
  for (int row = 0; row < 3; ++row) {
    // Bands start at rows 3, 9 and 15 and are five pixels high, leaving one row between them.
    const int y = 3 + row * 6;
    p.Fill(3, y, 20, y + 4, row == 0 ? Aqua : White);
    p.Frame(3, y, 20, y + 4, Teal);
    p.Fill(5, y + 2, 9, y + 2, Navy);
    p.Fill(12, y + 2, 18, y + 2, Gray);
  }
}

void Text(TPixels& p) {
  p.Fill(1, 20, 22, 21, Gray);
  // At scale 3 the 6 x 7 letter spans (4, 2) to (21, 22), so its feet cover parts of the bar drawn
  // before it.
  p.Glyph(4, 2, {"..##..", ".#..#.", "#....#", "#....#", "######", "#....#", "#....#"}, Navy, 3);
}

void Expr(TPixels& p) {
  p.Fill(1, 4, 22, 19, White);
  p.Frame(1, 4, 22, 19, Gray);
  // The three glyphs form "f", "x" and an equals sign, starting six columns apart with one free
  // column between.
  p.Glyph(3, 7, {"..##.", ".#...", "####.", ".#...", ".#...", ".#...", "##..."}, Purple, 1);
  p.Glyph(9, 8, {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}, Red, 1);
  p.Glyph(15, 9, {"#####", ".....", "#####"}, Navy, 1);
  p.Fill(3, 16, 20, 16, Gray);
}

void ExprMemo(TPixels& p) {
  p.Fill(3, 1, 20, 22, White);
  p.Frame(3, 1, 20, 22, Gray);
  const int widths[] = {14, 10, 13, 8};
  // A bar starts at column 5 and ends at 4 + width, so width 14 covers columns 5 to 18.
  for (int i = 0; i < 4; ++i)
    p.Fill(5, 4 + i * 3, 4 + widths[i], 4 + i * 3, Navy);
  p.Glyph(6, 16, {"#..#", ".##.", "#..#"}, Red, 1);
  p.Glyph(12, 16, {"####", "....", "####"}, Purple, 1);
}

void RichText(TPixels& p) {
  p.Fill(2, 1, 21, 22, White);
  p.Frame(2, 1, 21, 22, Gray);
  p.Glyph(4, 3, {"###.", "#..#", "###.", "#.#.", "#..#"}, Maroon, 2);
  p.Fill(14, 4, 19, 5, Red);
  p.Fill(14, 8, 18, 9, Blue);
  p.Fill(4, 15, 19, 15, Green);
  p.Fill(4, 18, 16, 18, Blue);
  // Thickens the start of the green line on row 15 to three pixels.
  p.Fill(4, 14, 10, 16, Green);
}

void Image(TPixels& p) {
  p.Fill(1, 3, 22, 20, Aqua);
  p.Frame(1, 3, 22, 20, Black);
  p.Ellipse(15, 5, 19, 9, Yellow, true);
  for (int x = 2; x <= 21; ++x) {
    // Height rises from 0 at x = 2 to 9 at x = 11 and falls from 9 at x = 12 to 0 at x = 21, so
    // the peak reaches row 10, where the two olive lines meet.
    const int h = x < 12 ? (x - 2) : (21 - x);
    const int top = 19 - std::min(h, 9);
    p.Fill(x, top, x, 19, Green);
  }
  p.Line(2, 19, 11, 10, Olive);
  p.Line(11, 10, 20, 19, Olive);
}

void LineArt(TPixels& p) {
  // Three neighbouring lines make one thick stroke; the red squares come last to cover its ends.
  p.Line(2, 20, 21, 3, Navy);
  p.Line(3, 20, 21, 4, Navy);
  p.Line(2, 19, 20, 3, Navy);
  p.Fill(1, 19, 3, 21, Red);
  p.Fill(20, 2, 22, 4, Red);
}

void EllipseArt(TPixels& p) {
  p.Ellipse(1, 4, 22, 19, Yellow, true);
  // Uses the same box as the fill, so the outline replaces its outer pixels.
  p.Ellipse(1, 4, 22, 19, Navy, false);
}

void RectangleArt(TPixels& p) {
  p.Fill(2, 5, 21, 18, Lime);
  p.Frame(2, 5, 21, 18, Green);
  // Restoring the corners to the background rounds the rectangle; the green pixels set diagonally
  // inside them keep the outline closed.
  for (int x : {2, 21})
    for (int y : {5, 18})
      p.Set(x, y, Silver);
  p.Set(3, 6, Green);
  p.Set(20, 6, Green);
  p.Set(3, 17, Green);
  p.Set(20, 17, Green);
}

struct TArt {
  const char* Name;
  void (*Draw)(TPixels&);
  // Lets one drawing serve both a plain control and its data-aware twin.
  bool DataAware;
};

// The names are the class names from kPalette in design/KivQRDsg.cpp in upper case; a control
// added there needs a row here to be found by its class name.
constexpr TArt kArt[] = {
    {"TKIVQRCONTAINER", Container, false},  {"TKIVQRMICROBAND", MicroBand, false},
    {"TKIVQRDBMICROBAND", MicroBand, true}, {"TKIVQRTEXT", Text, false},
    {"TKIVQRDBTEXT", Text, true},           {"TKIVQREXPR", Expr, false},
    {"TKIVQREXPRMEMO", ExprMemo, false},    {"TKIVQRRICHTEXT", RichText, false},
    {"TKIVQRDBRICHTEXT", RichText, true},   {"TKIVQRIMAGE", Image, false},
    {"TKIVQRDBIMAGE", Image, true},         {"TKIVQRLINE", LineArt, false},
    {"TKIVQRELLIPSE", EllipseArt, false},   {"TKIVQRRECTANGLE", RectangleArt, false},
};

// Writes the low byte first, as BMP requires, whatever the host's byte order: 0x1234 becomes 34
// 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A BMP file: file header, BITMAPINFOHEADER (4 bits, BI_RGB), 16 table entries, rows bottom-up
// padded to 4 bytes.
std::vector<uint8_t> EncodeBmp(const TPixels& p) {
  // Rounds a row up to whole 32-bit units: 24 pixels are 96 bits, giving 12 bytes. With kOffset at
  // 118 the file is 118 + 12 * 24 = 406 bytes.
  constexpr uint32_t kStride = ((N * 4 + 31) / 32) * 4;
  constexpr uint32_t kOffset = 14 + 40 + 16 * 4;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, kOffset + kStride * N);
  Put32(out, 0);
  Put32(out, kOffset);
  Put32(out, 40);
  Put32(out, N);
  // A positive height declares rows stored bottom-up, which the pixel loop must follow.
  Put32(out, N);
  Put16(out, 1);
  Put16(out, 4);
  Put32(out, 0);  // BI_RGB
  Put32(out, kStride * N);
  // Horizontal and vertical resolution in pixels per metre, about 72 per inch.
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 16);
  Put32(out, 16);
  for (uint32_t c : kColours) {
    // Table entries are stored blue, green, red, zero, so 0x800000 is written as 00 00 80 00.
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(0);
  }
  for (int y = N - 1; y >= 0; --y) {
    for (uint32_t i = 0; i < kStride; ++i) {
      const int x = static_cast<int>(i) * 2;
      uint8_t b = 0;
      // The left pixel takes the high four bits: Silver (7) beside Navy (4) gives 0x74. The range
      // tests leave row padding at zero when a size needs any.
      if (x < N) b = static_cast<uint8_t>(p.Get(x, y) << 4);
      if (x + 1 < N) b |= p.Get(x + 1, y);
      out.push_back(b);
    }
  }
  return out;
}

using TResources = std::map<std::string, std::vector<uint8_t>, std::less<>>;

// Drawn once, on first use, and read-only afterwards.
const TResources& Resources() {
  static const TResources resources = [] {
    TResources r;
    for (const TArt& a : kArt) {
      TPixels p;
      a.Draw(p);
      if (a.DataAware) DataMark(p);
      // emplace keeps the first entry for a repeated name, so names in kArt must be unique.
      r.emplace(a.Name, EncodeBmp(p));
    }
    return r;
  }();
  return resources;
}

}  // namespace

const std::vector<std::string>& PaletteBitmapNames() {
  // Built straight from kArt, in table order, so listing the names does not draw the pictures.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const TArt& a : kArt)
      n.emplace_back(a.Name);
    return n;
  }();
  return names;
}

const std::vector<uint8_t>* FindDesignResource(std::string_view Name) {
  const TResources& r = Resources();
  // Uppercasing makes the lookup ignore ASCII case: "TKivQRText" finds TKIVQRTEXT. An unknown name
  // gives nullptr.
  auto it = r.find(UpperAscii(Name));
  return it == r.end() ? nullptr : &it->second;
}

}  // namespace kiv
