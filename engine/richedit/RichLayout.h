#pragma once
// Lays a range of a rich document out into a rectangle of a device, measuring with the
// device's own fonts, and draws such a layout through a canvas. Only whole lines (and whole
// table rows) are laid out; layout stops at the first one that does not fit, or after a page
// break.

#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Gdi.h"
#include "engine/richedit/RichDocument.h"

namespace kiv {

/// Text of one format at one place of a laid-out line.
struct TRichFragment {
  int x = 0;
  int baseline = 0;
  String text;
  TRichCharFormat format;
  /// Per-character advances of a justified line; empty otherwise.
  std::vector<int> advances;
  int width = 0;
  int top = 0;
  int bottom = 0;
  /// A picture standing on the baseline (its text is one kRichObject).
  std::shared_ptr<const TRichPicture> picture;
};

struct TRichLayout {
  std::vector<TRichFragment> fragments;
  /// Cell frames of table rows.
  std::vector<TRect> frames;
  /// Device pixels from the rectangle's top to the bottom of the last line laid out.
  int height = 0;
  /// The first character position that was not laid out.
  int next = 0;
  int lines = 0;
};

/// Lays out positions start .. end (negative: to the end) of doc into rect (device pixels of
/// dc), a paragraph or row end counting eol positions. dc is measured with its fonts and left
/// as it was found.
TRichLayout LayoutRichText(const TRichDocument& doc, HDC dc, const TRect& rect, int start, int end,
                           int eol = 1);

/// Draws a layout moved by (dx, dy) on a device through a canvas of its own, so the text
/// stays text on every backend; clDefault text takes default_color. The device context is
/// left as it was found (its clip included).
void DrawRichLayout(HDC dc, const TRichLayout& layout, int dx, int dy, TColor default_color);

/// The logical font of a character format at a device's resolution.
void RichFontOf(const TRichCharFormat& f, int dpi_y, TFont& font);

}  // namespace kiv
