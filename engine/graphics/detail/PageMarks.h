#pragma once
// Internal: where something has been drawn on a page so far, as the rectangles of the drawing
// calls, indexed by bands of rows so that a question about one line of text looks at a few
// rectangles only. Never included by a public header.

#include <vector>

#include "engine/base/Geometry.h"

namespace kiv::detail {

class TPageMarks {
 public:
  /// Forgets every mark; the page is bare again.
  void Clear();
  /// Something was (or may have been) drawn inside r.
  void Mark(const TRect& r);
  /// Whether anything was marked that overlaps r.
  bool Touched(const TRect& r) const;

 private:
  static constexpr int kRowsPerBand = 128;
  int FirstBand(const TRect& r) const;
  int LastBand(const TRect& r) const;
  std::vector<std::vector<TRect>> bands_;
  // Marks above the first row or taller than the index reaches: checked by every question.
  std::vector<TRect> outside_;
};

}  // namespace kiv::detail
