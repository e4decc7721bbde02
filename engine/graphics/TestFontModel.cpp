/*
 * Builds font instances from configured numbers instead of a real font, so text measures are
 * predictable. Each request gets a new instance with its own copy of the spec, which computes its
 * metrics once and answers advances from the same scale.
 */
#include "engine/graphics/TestFontModel.h"

#include <algorithm>
#include <cmath>

namespace kiv {

namespace {

class TTestInstance : public TFontInstance {
 public:
  TTestInstance(const TTestFontSpec& spec, const TFontRequest& req) : spec_(spec) {
    // Only a negative height states an em; zero or a positive one leaves the scale at 1.
    int em = req.height < 0 ? -req.height : 0;
    if (spec.reference_em > 0 && em > 0) scale_ = static_cast<double>(em) / spec.reference_em;
    TEXTMETRIC& tm = metrics_;
    tm.tmAscent = S(spec.ascent);
    tm.tmDescent = S(spec.descent);
    // Adds the rounded parts: with reference_em 10 and em 15, ascent 8 and descent 2 become 12 and
    // 3, giving 15.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = S(spec.internal_leading);
    tm.tmExternalLeading = S(spec.external_leading);
    tm.tmAveCharWidth = S(spec.advance);
    int max_adv = spec.advance;
    for (const auto& [c, a] : spec.advances)
      max_adv = std::max(max_adv, a);
    tm.tmMaxCharWidth = S(max_adv);
    tm.tmWeight = (req.style & FontStyleBit(fsBold)) ? FW_BOLD : FW_NORMAL;
    tm.tmDigitizedAspectX = req.dpi_x;
    tm.tmDigitizedAspectY = req.dpi_y;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFD;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = spec.break_char;
    tm.tmItalic = (req.style & FontStyleBit(fsItalic)) ? 255 : 0;
    tm.tmUnderlined = (req.style & FontStyleBit(fsUnderline)) ? 255 : 0;
    tm.tmStruckOut = (req.style & FontStyleBit(fsStrikeOut)) ? 255 : 0;
    // In Windows metrics a set TMPF_FIXED_PITCH bit means variable pitch, despite its name.
    tm.tmPitchAndFamily = TMPF_FIXED_PITCH | FF_SWISS;
    tm.tmCharSet = req.charset == DEFAULT_CHARSET ? ANSI_CHARSET : req.charset;
    family_ = spec.family.empty() ? ToUtf8(req.name) : spec.family;
    em_y_ = std::max(1, tm.tmHeight - tm.tmInternalLeading);
    // Follows the resolution ratio: an em of 10 at 192 by 96 dpi is 20 wide.
    em_x_ = em_y_ * req.dpi_x / std::max(1, req.dpi_y);
    underline_offset_ = 1;
    underline_thickness_ = 1;
    strikeout_offset_ = std::max(1, tm.tmAscent / 3);
    strikeout_thickness_ = 1;
    // Comes after spec_ and scale_ are set, since SlowAdvance depends on both.
    FillFastTables();
  }

 protected:
  int SlowAdvance(Char c) const override {
    auto it = spec_.advances.find(c);
    return S(it != spec_.advances.end() ? it->second : spec_.advance);
  }
  uint32_t SlowGlyph(Char c) const override { return c; }

 private:
  int S(int v) const { return scale_ == 1.0 ? v : static_cast<int>(std::lround(v * scale_)); }
  TTestFontSpec spec_;
  double scale_ = 1.0;
};

}  // namespace

TTestFontModel::TTestFontModel(TTestFontSpec spec) : spec_(std::move(spec)) {}

std::shared_ptr<const TFontInstance> TTestFontModel::Resolve(const TFontRequest& request) {
  return std::make_shared<TTestInstance>(spec_, request);
}

}  // namespace kiv
