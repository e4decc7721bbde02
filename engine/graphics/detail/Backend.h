#pragma once
// Internal: the small interface every output backend implements. The device context turns
// the GDI calls into these few operations, in device pixels; backends differ only here.
// Never included by a public header.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/graphics/Brush.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/FontModel.h"
#include "engine/graphics/PageRecording.h"

namespace kiv::detail {

struct TPageSetup {
  int number = 0;
  int width = 0;
  int height = 0;
  int dpi_x = 96;
  int dpi_y = 96;
};

enum class TPathVerb : uint8_t { Move, Line, Curve, Close };

/// A path in continuous device coordinates (pixel (x, y) covers [x, x+1) x [y, y+1)), except
/// for strokes with TStroke::pixel_line, whose points are pixel indices.
struct TPath {
  struct TElem {
    TPathVerb verb;
    double x;
    double y;
  };
  /// A curve is three consecutive Curve elements: two control points and the end point.
  std::vector<TElem> elems;
  bool even_odd = false;

  void Clear() {
    elems.clear();
    even_odd = false;
  }
  void MoveTo(double x, double y) { elems.push_back({TPathVerb::Move, x, y}); }
  void LineTo(double x, double y) { elems.push_back({TPathVerb::Line, x, y}); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    elems.push_back({TPathVerb::Curve, x1, y1});
    elems.push_back({TPathVerb::Curve, x2, y2});
    elems.push_back({TPathVerb::Curve, x3, y3});
  }
  void Close() { elems.push_back({TPathVerb::Close, 0, 0}); }
  void AddRect(double l, double t, double r, double b);
  /// An ellipse inscribed in [l, r] x [t, b], clockwise from the right.
  void AddEllipse(double l, double t, double r, double b);
  /// A rectangle whose corners are quarter ellipses of radii rx, ry.
  void AddRoundRect(double l, double t, double r, double b, double rx, double ry);
};

/// How a path is filled: a solid colour or a hatch of the platform's brush styles.
struct TFill {
  TColor rgb = 0;  // resolved 0x00BBGGRR
  TBrushStyle style = bsSolid;
  /// Hatches: paint the background colour between the hatch lines (opaque background mode).
  bool hatch_opaque = false;
  TColor hatch_background = 0;
  /// Pixels between hatch lines (8 on the screen; scaled with the resolution).
  int hatch_pitch = 8;
  /// Draw by the difference with what is there (the inverting pen modes).
  bool difference = false;
};

/// The lines a hatch style draws in its tile; each backend draws them its own way.
template <class H, class V, class D>
void DrawHatchLines(TBrushStyle style, H horizontal, V vertical, D diagonal) {
  switch (style) {
    case bsHorizontal:
      horizontal();
      break;
    case bsVertical:
      vertical();
      break;
    case bsFDiagonal:
      diagonal(true);
      break;
    case bsBDiagonal:
      diagonal(false);
      break;
    case bsCross:
      horizontal();
      vertical();
      break;
    case bsDiagCross:
      diagonal(true);
      diagonal(false);
      break;
    default:
      break;
  }
}

struct TStroke {
  TColor rgb = 0;
  /// Device pixels.
  double width = 1;
  /// A cosmetic polyline of the platform: points are pixel indices, each segment covers the
  /// pixels of its Bresenham line without its end point; a closed path covers every vertex.
  bool pixel_line = false;
  /// Dash pattern in device pixels (on, off, on, ...); dash_count 0: solid.
  std::array<double, 6> dash{};
  int dash_count = 0;
  /// Paint the dash gaps with gap_rgb (styled cosmetic pens in opaque background mode).
  bool fill_gaps = false;
  TColor gap_rgb = 0;
  /// Round caps and joins (the platform's geometric pens); else butt caps and miter joins.
  bool round = true;
  bool difference = false;
};

struct TGlyphPos {
  uint32_t index;
  int x;
  Char ch;
};

struct TGlyphRun {
  const TFontInstance* font = nullptr;
  /// Top of the character cells and the baseline, device pixels.
  int top = 0;
  int baseline = 0;
  const TGlyphPos* glyphs = nullptr;
  size_t count = 0;
  TColor rgb = 0;
};

/// 32-bit pixels, top-down, byte order B G R X (A when alpha), as cairo and the platform's
/// 32-bit bitmaps store them.
struct TImage {
  int width = 0;
  int height = 0;
  int stride = 0;
  const uint8_t* data = nullptr;
  bool alpha = false;
  /// The original JPEG file of these pixels, which vector backends embed instead of them.
  std::shared_ptr<const std::vector<uint8_t>> jpeg;
  /// Where these pixels lie in the bitmap they were cut from (for the recorder): its size
  /// (0: this image's) and the position of this image's top-left pixel in it.
  int full_width = 0;
  int full_height = 0;
  int origin_x = 0;
  int origin_y = 0;
};

class TBackend {
 public:
  virtual ~TBackend() = default;
  virtual void BeginPage(const TPageSetup& page) {}
  virtual void EndPage() {}
  virtual void FillPath(const TPath& path, const TFill& fill) = 0;
  virtual void StrokePath(const TPath& path, const TStroke& stroke) = 0;
  virtual void DrawGlyphs(const TGlyphRun& run) = 0;
  /// Draws the src rectangle of the image (image pixels) into dest (device pixels; a
  /// destination with left > right or top > bottom mirrors).
  virtual void DrawImage(const TImage& image, const TRect& src, const TRect& dest, bool smooth) = 0;
  /// Intersects the clip with a rectangle until the matching PopClip.
  virtual void PushClip(const TRect& rect) = 0;
  virtual void PopClip() = 0;
  /// True when the backend wants the canvas-level description of each call (the recorder).
  virtual bool Records() const { return false; }
  virtual void Record(TRecordedOp&& op) {}
  /// False when the geometry calls do nothing, so that the device context can skip them.
  virtual bool Draws() const { return true; }
};

/// Draws nothing: screen and information contexts.
class TNullBackend final : public TBackend {
 public:
  void FillPath(const TPath&, const TFill&) override {}
  void StrokePath(const TPath&, const TStroke&) override {}
  void DrawGlyphs(const TGlyphRun&) override {}
  void DrawImage(const TImage&, const TRect&, const TRect&, bool) override {}
  void PushClip(const TRect&) override {}
  void PopClip() override {}
  bool Draws() const override { return false; }
  static TNullBackend& Instance();
};

}  // namespace kiv::detail
