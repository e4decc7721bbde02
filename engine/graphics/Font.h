#pragma once
// The logical font of a control or a canvas: what is asked for, not a loaded face.

#include <cstdint>

#include "engine/base/String.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/GraphicsObject.h"

namespace kiv {

enum TFontStyle : uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };
/// A set of TFontStyle, bit n for ordinal n.
using TFontStyles = uint8_t;
constexpr TFontStyles FontStyleBit(TFontStyle s) {
  return static_cast<TFontStyles>(1u << s);
}

enum TFontPitch : uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

using TFontCharset = uint8_t;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset ANSI_CHARSET = 0;

/// Windows MulDiv: a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

class TFont : public TGraphicsObject {
  KIV_CLASS(TFont, TGraphicsObject)
 public:
  TFont();
  void Assign(const TPersistent* Source) override;

  const String& GetName() const { return name_; }
  void SetName(const String& name);
  /// Height in pixels at PixelsPerInch; negative is the character height (em size), positive
  /// the cell height.
  int GetHeight() const { return height_; }
  void SetHeight(int height);
  /// Size in points, derived from Height: -MulDiv(Height, 72, PixelsPerInch).
  int GetSize() const;
  void SetSize(int points);
  TFontStyles GetStyle() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor GetColor() const { return color_; }
  void SetColor(TColor color);
  TFontCharset GetCharset() const { return charset_; }
  void SetCharset(TFontCharset charset);
  TFontPitch GetPitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);
  /// The resolution Height is measured in; setting it keeps Height and changes Size.
  int GetPixelsPerInch() const { return pixels_per_inch_; }
  void SetPixelsPerInch(int ppi) { pixels_per_inch_ = ppi > 0 ? ppi : 96; }

  /// True when every value equals the other font's.
  bool SameAs(const TFont& other) const;

 private:
  String name_;
  int height_;
  TFontStyles style_ = 0;
  TColor color_ = clWindowText;
  TFontCharset charset_ = DEFAULT_CHARSET;
  TFontPitch pitch_ = fpDefault;
  int pixels_per_inch_ = 96;
};

}  // namespace kiv
