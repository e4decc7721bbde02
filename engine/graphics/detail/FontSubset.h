#pragma once
// Internal: one embedded font of a PDF document: the glyphs its pages used, and at the end of
// the document a subset of the face (HarfBuzz's subsetter, glyph ids kept) written as a CID
// font with Identity-H encoding, widths and a ToUnicode map. Never included by a public header.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/String.h"
#include "engine/graphics/detail/PdfWriter.h"

namespace kiv::detail {

class TPdfFont {
 public:
  /// The face in file (index within a collection); object is the number of its Type0 font.
  TPdfFont(std::string file, int index, int object);
  int Object() const { return object_; }
  /// Notes that a page shows glyph gid for character ch (the first character seen for a glyph
  /// is what text extraction gets back).
  void Use(uint32_t gid, Char ch) {
    if (gid >= chars_.size()) Grow(gid);
    if (chars_[gid] == 0) chars_[gid] = static_cast<uint32_t>(ch) + 1;
  }
  /// Whether the face can be embedded: TrueType or CFF outlines in an sfnt file (not a Type 1,
  /// bitmap or CFF2 face).
  static bool Embeddable(const std::string& file, int index);
  /// Writes the font's objects. Raises Exception naming the file when it cannot be embedded.
  void Write(TPdfWriter& writer);

 private:
  void Grow(uint32_t gid);

  std::string file_;
  int index_;
  int object_;
  // Character + 1 by glyph id; 0 where the glyph is unused.
  std::vector<uint32_t> chars_;
};

}  // namespace kiv::detail
