#pragma once
// Internal: the cairo backend, drawing on an image surface (raster: PNG pages and bitmaps) or on
// a vector surface (PDF, SVG). User space is device pixels; vector surfaces are scaled to
// points by the device resolution. Never included by a public header.

#include <cairo.h>

#include <string>
#include <vector>

#include "engine/graphics/detail/Backend.h"
#include "engine/graphics/detail/PageMarks.h"

namespace kiv::detail {

class TCairoBackend : public TBackend {
 public:
  enum class TKind { Raster, Vector };
  explicit TCairoBackend(TKind kind);
  ~TCairoBackend() override;
  TCairoBackend(const TCairoBackend&) = delete;
  TCairoBackend& operator=(const TCairoBackend&) = delete;

  /// Draws on a surface from now on; a device pixel is (sx, sy) surface units. Pixel-exact
  /// shapes (no antialiasing) on raster surfaces; text is antialiased. white_paper: the surface
  /// is a bare white page, where a white fill over what nothing has touched changes nothing
  /// and is left out.
  void Attach(cairo_surface_t* surface, double sx, double sy, bool white_paper = false);
  /// Ends drawing; pops any clip still pushed.
  void Detach();
  cairo_t* Cairo() const { return cr_; }
  /// SVG pages: text goes to layer as <text> elements with a position per character (in the
  /// surface's points, scaled by sx, sy) instead of cairo's glyph outlines, so that a browser
  /// finds and selects it. Null: glyphs are drawn. Set after Attach; Detach clears it.
  void SetTextLayer(std::string* layer, double sx, double sy);
  TKind Kind() const { return kind_; }

  void FillPath(const TPath& path, const TFill& fill) override;
  void StrokePath(const TPath& path, const TStroke& stroke) override;
  void DrawGlyphs(const TGlyphRun& run) override;
  void DrawImage(const TImage& image, const TRect& src, const TRect& dest, bool smooth) override;
  void PushClip(const TRect& rect) override;
  void PopClip() override;

 private:
  struct TScaledFont {
    cairo_font_face_t* face;
    double em_x;
    double em_y;
    cairo_scaled_font_t* font;
  };
  struct TClip {
    TRect rect;
    bool applied = false;
  };
  /// Applies the pushed clips that do not contain bounds (with every clip pushed after them,
  /// in order), so that a drawing wholly inside its clips is not clipped at all.
  void ClipFor(const TRect& bounds);
  /// ClipFor, then remembers that something is drawn inside bounds.
  void Touch(const TRect& bounds);
  /// Draws the solid rectangles gathered so far as one fill.
  void FlushFills();
  void SetColor(TColor rgb);
  void AppendPath(const TPath& path);
  void RasterHairline(const TPath& path, const TStroke& stroke);
  void VectorHairline(const TPath& path, const TStroke& stroke);
  cairo_scaled_font_t* ScaledFont(cairo_font_face_t* face, double em_x, double em_y);
  void ClearFonts();
  cairo_pattern_t* HatchPattern(const TFill& fill);
  void WriteTextElement(const TGlyphRun& run);

  TKind kind_;
  cairo_t* cr_ = nullptr;
  int surface_width_ = 0;
  int surface_height_ = 0;
  // Clips pushed and not popped; the applied ones are a prefix.
  std::vector<TClip> clips_;
  size_t applied_clips_ = 0;
  bool white_paper_ = false;
  // How far vector text may follow the face's spacing away from the layout, device pixels.
  double snap_ = 1;
  // Solid opaque rectangles of one colour not drawn yet (vector surfaces): drawn together they
  // cover exactly what they cover one by one, at a fraction of the output.
  std::vector<TRect> fills_;
  TColor fills_rgb_ = 0;
  TPageMarks marks_;
  cairo_font_options_t* options_ = nullptr;
  std::vector<TScaledFont> fonts_;
  cairo_scaled_font_t* current_font_ = nullptr;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<TRect> runs_on_;
  std::vector<TRect> runs_off_;
  std::string* text_layer_ = nullptr;
  double text_sx_ = 1, text_sy_ = 1;
  int text_clips_ = 0;
};

}  // namespace kiv::detail
