/*
 * Remembers the rectangles drawn on a page and tells whether a new one overlaps any of them. Mark
 * files a rectangle under every band of rows it reaches; Touched scans the bands of its question
 * and then has its answer, after a look through outside_, which has no index.
 */
#include "engine/graphics/detail/PageMarks.h"

#include <algorithm>

namespace kiv::detail {

namespace {

// Bands beyond this many are not indexed (a page is far shorter); their marks go to outside_.
constexpr int kMaxBands = 4096;

bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace

void TPageMarks::Clear() {
  for (auto& band : bands_)
    band.clear();
  outside_.clear();
}

int TPageMarks::FirstBand(const TRect& r) const {
  return r.Top / kRowsPerBand;
}

int TPageMarks::LastBand(const TRect& r) const {
  // Bottom is exclusive: with 128 rows a band, Bottom 128 ends in band 0 and Bottom 129 in band 1.
  return (r.Bottom - 1) / kRowsPerBand;
}

void TPageMarks::Mark(const TRect& r) {
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  if (r.Top < 0 || LastBand(r) >= kMaxBands) {
    outside_.push_back(r);
    return;
  }
  const int last = LastBand(r);
  if (static_cast<int>(bands_.size()) <= last) bands_.resize(static_cast<size_t>(last) + 1);
  for (int b = FirstBand(r); b <= last; ++b)
    bands_[static_cast<size_t>(b)].push_back(r);
}

bool TPageMarks::Touched(const TRect& r) const {
  if (r.Left >= r.Right || r.Top >= r.Bottom) return false;
  for (const TRect& m : outside_)
    if (Overlap(m, r)) return true;
  const int first = std::max(0, FirstBand(r));
  // Bands past the last one stored hold no marks.
  const int last = std::min(LastBand(r), static_cast<int>(bands_.size()) - 1);
  for (int b = first; b <= last; ++b) {
    for (const TRect& m : bands_[static_cast<size_t>(b)])
      if (Overlap(m, r)) return true;
  }
  return false;
}

}  // namespace kiv::detail
