/*
 * Fills the width and glyph tables of font instances, turns style bits into text, and supplies the
 * process-wide font model.
 */
#include "engine/graphics/FontModel.h"

#include "engine/graphics/FontEngine.h"

namespace kiv {

// The slow getters are pure virtual, so a derived class must call this.
void TFontInstance::FillFastTables() {
  for (Char c = 0; c < kFastChars; ++c) {
    fast_advance_[c] = SlowAdvance(c);
    fast_glyph_[c] = SlowGlyph(c);
  }
}

std::string FontStyleText(TFontStyles style) {
  static const char* const kNames[] = {"bold", "italic", "underline", "strikeout"};
  std::string out;
  for (int i = 0; i < 4; ++i) {
    if ((style & (1u << i)) != 0) {
      if (!out.empty()) out += ' ';
      out += kNames[i];
    }
  }
  return out;
}

std::shared_ptr<TFontModel> DefaultFontModel() {
  static const std::shared_ptr<TFontModel> engine = std::make_shared<TFontEngine>();
  return engine;
}

}  // namespace kiv
