/*
 * Holds the values of a logical font and tells the owner when one of them changes. The height in
 * pixels is what is stored; the size in points is worked out from it through MulDiv and the
 * resolution. Each setter returns early on an equal value, so Changed runs for real changes.
 */
#include "engine/graphics/Font.h"

#include <cstdlib>

namespace kiv {

KIV_IMPLEMENT_CLASS(TFont, TGraphicsObject)

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // MulDiv(8, 96, 72) is 768 / 72 = 10 with remainder 48; twice 48 reaches 72, so the result is
  // 11. The 64-bit product cannot overflow.
  long long num = static_cast<long long>(a) * b;
  long long q = num / c;
  long long r = num % c;
  if (2 * std::llabs(r) >= std::llabs(static_cast<long long>(c)))
    q += ((num < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int>(q);
}

TFont::TFont() : name_(U"Tahoma"), height_(-11) {}

void TFont::Assign(const TPersistent* Source) {
  if (auto* f = dynamic_cast<const TFont*>(Source)) {
    if (SameAs(*f)) return;
    name_ = f->name_;
    // Rescaled to this font's own resolution, which is kept: -11 at 96 dpi becomes -69 at 600.
    height_ = MulDiv(f->height_, pixels_per_inch_, f->pixels_per_inch_);
    style_ = f->style_;
    color_ = f->color_;
    charset_ = f->charset_;
    pitch_ = f->pitch_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

bool TFont::SameAs(const TFont& o) const {
  return name_ == o.name_ && height_ == MulDiv(o.height_, pixels_per_inch_, o.pixels_per_inch_) &&
         style_ == o.style_ && color_ == o.color_ && charset_ == o.charset_ && pitch_ == o.pitch_;
}

void TFont::SetName(const String& name) {
  if (name.empty() || name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

int TFont::GetSize() const {
  return -MulDiv(height_, 72, pixels_per_inch_);
}

void TFont::SetSize(int points) {
  SetHeight(-MulDiv(points, pixels_per_inch_, 72));
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

}  // namespace kiv
