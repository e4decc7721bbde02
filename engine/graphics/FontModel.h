#pragma once
// Fonts as a device measures and draws them: a font model resolves a logical font (name,
// height in device pixels, style) at a device resolution into a font instance with GDI metrics
// and integer per-character advances in device pixels.
//
// Two models exist: TFontEngine (real faces through fontconfig and FreeType, FontEngine.h) and
// TTestFontModel (fixed numbers for tests, TestFontModel.h). Instances are immutable after
// creation and may be shared between threads; a model's Resolve is thread-safe.
// Public header: includes no cairo, FreeType or fontconfig header.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/String.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Gdi.h"

namespace kiv {

namespace detail {
class TNativeFace;
}

/// A logical font as a device context asks for it.
struct TFontRequest {
  String name;
  /// Device pixels: negative is the em height (character height), positive the cell height
  /// (ascent + descent), 0 the default of 12 points.
  int height = 0;
  TFontStyles style = 0;
  TFontPitch pitch = fpDefault;
  TFontCharset charset = DEFAULT_CHARSET;
  /// The device resolution; a different horizontal resolution widens the font's x scale by
  /// dpi_x / dpi_y so that it keeps its shape on paper.
  int dpi_x = 96;
  int dpi_y = 96;
  friend bool operator==(const TFontRequest&, const TFontRequest&) = default;
};

/// One face at one pixel size on one device.
class TFontInstance {
 public:
  virtual ~TFontInstance() = default;
  TFontInstance(const TFontInstance&) = delete;
  TFontInstance& operator=(const TFontInstance&) = delete;

  /// Metrics as GetTextMetrics reports them (tmItalic etc. from the request's style).
  const TEXTMETRIC& Metrics() const { return metrics_; }
  /// The advance of a character in whole device pixels.
  int Advance(Char c) const { return c < kFastChars ? fast_advance_[c] : SlowAdvance(c); }
  /// The advance of a character before rounding to device pixels; vector outputs use it to
  /// write runs with the face's own spacing wherever that stays within a pixel of the layout.
  virtual double ExactAdvance(Char c) const { return Advance(c); }
  /// The face's glyph index of a character (0 when the face lacks it).
  uint32_t GlyphIndex(Char c) const { return c < kFastChars ? fast_glyph_[c] : SlowGlyph(c); }
  /// The instance that draws a character: this one, or, when this face lacks it, an instance
  /// of a face that has it, at the same em and resolution (per-character fallback). Advance
  /// and ExactAdvance measure such a character in the face that draws it. Valid while this
  /// instance lives; thread-safe.
  virtual const TFontInstance& FaceFor(Char c) const { return *this; }
  /// The family actually used, e.g. "Liberation Sans" for a request of "Arial".
  const std::string& FamilyName() const { return family_; }
  /// The em size in device pixels, vertically and horizontally (they differ when dpi_x and
  /// dpi_y differ).
  double EmY() const { return em_y_; }
  double EmX() const { return em_x_; }
  /// Underline and strike-out strokes: rows [baseline + UnderlineOffset, + UnderlineThickness)
  /// and [baseline - StrikeOutOffset, + StrikeOutThickness), baseline = top + tmAscent.
  int UnderlineOffset() const { return underline_offset_; }
  int UnderlineThickness() const { return underline_thickness_; }
  int StrikeOutOffset() const { return strikeout_offset_; }
  int StrikeOutThickness() const { return strikeout_thickness_; }
  /// The face the cairo backends draw with; null for faces that have no outlines (the test
  /// model), which the backends draw as boxes.
  virtual const detail::TNativeFace* NativeFace() const { return nullptr; }

  static constexpr Char kFastChars = 256;

 protected:
  TFontInstance() = default;
  /// Called for characters from kFastChars on.
  virtual int SlowAdvance(Char c) const = 0;
  virtual uint32_t SlowGlyph(Char c) const = 0;
  /// Fills the tables of the first kFastChars characters through SlowAdvance / SlowGlyph
  /// (they must work for every character at that point).
  void FillFastTables();

  TEXTMETRIC metrics_;
  std::string family_;
  double em_x_ = 0;
  double em_y_ = 0;
  int underline_offset_ = 1;
  int underline_thickness_ = 1;
  int strikeout_offset_ = 1;
  int strikeout_thickness_ = 1;

 private:
  std::array<int32_t, kFastChars> fast_advance_{};
  std::array<uint32_t, kFastChars> fast_glyph_{};
};

/// Resolves logical fonts. Thread-safe.
class TFontModel {
 public:
  virtual ~TFontModel() = default;
  /// Never null: an unknown family falls back to the model's last-resort face.
  virtual std::shared_ptr<const TFontInstance> Resolve(const TFontRequest& request) = 0;
};

/// The process's default font model: one TFontEngine made on first use (thread-safe).
std::shared_ptr<TFontModel> DefaultFontModel();

/// "bold italic underline strikeout" order; "" for none.
std::string FontStyleText(TFontStyles style);

}  // namespace kiv
