#pragma once
// A font model with fixed numbers, for tests that state exact pixels without real fonts.
// Every font name and style resolves to the same made-up face: each character advances by a
// configured number of device pixels, ascent and descent are fixed. Text drawn with it records
// normally on the recording backend; the cairo backends draw each glyph as a filled box.
// Public header.

#include <map>
#include <memory>

#include "engine/graphics/FontModel.h"

namespace kiv {

struct TTestFontSpec {
  /// Advance of every character not in `advances`, in device pixels.
  int advance = 10;
  /// Per-character advances.
  std::map<Char, int> advances;
  int ascent = 8;
  int descent = 2;
  int internal_leading = 0;
  int external_leading = 0;
  Char break_char = U' ';
  /// 0: the numbers are device pixels for every font size. > 0: they are for an em of this
  /// many pixels and scale (rounded) with the requested em (-height).
  int reference_em = 0;
  /// Reported as FamilyName; empty reports the requested name.
  std::string family;
};

class TTestFontModel : public TFontModel {
 public:
  explicit TTestFontModel(TTestFontSpec spec = {});
  std::shared_ptr<const TFontInstance> Resolve(const TFontRequest& request) override;
  const TTestFontSpec& Spec() const { return spec_; }

 private:
  TTestFontSpec spec_;
};

}  // namespace kiv
