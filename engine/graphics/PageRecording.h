#pragma once
// The recording backend's view of a page: every canvas-level drawing call in device pixels,
// as a structure for tests and as JSON (the README gives the format). Public header.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/String.h"

namespace kiv {

struct TRecordedPen {
  std::string color;  // "#rrggbb"
  int width = 1;
  /// "solid", "dash", "dot", "dashdot", "dashdotdot", "clear", "insideframe".
  std::string style;
  friend bool operator==(const TRecordedPen&, const TRecordedPen&) = default;
};

struct TRecordedBrush {
  std::string color;  // "#rrggbb"
  /// "solid", "clear", "horizontal", "vertical", "fdiagonal", "bdiagonal", "cross",
  /// "diagcross".
  std::string style;
  friend bool operator==(const TRecordedBrush&, const TRecordedBrush&) = default;
};

/// One recorded operation; `op` says which fields are meaningful:
/// - "fill_rect": rect, color;  "frame_rect": rect, color (1-pixel frame with the brush);
///   "hatch_rect": rect, color, style (hatch), background (empty: transparent)
/// - "line": from, to, color, width, style (pen style)
/// - "text": x, y (top-left of the run after alignment), text, font (requested name), size
///   (points), style (font style), color, advances when has_advances
/// - "rectangle", "ellipse": rect, pen, brush;  "round_rect": rect, corner, pen, brush
/// - "polyline": points, pen;  "polygon": points, pen, brush
/// - "image": rect (destination), src, width and height (of the bitmap), mode, jpeg
/// - "clip": action "push" with rect, or "pop"
struct TRecordedOp {
  std::string op;
  TRect rect;
  TRect src;
  TPoint from;
  TPoint to;
  TSize corner;
  std::vector<TPoint> points;
  std::string color;
  std::string background;
  int width = 0;
  int height = 0;
  std::string style;
  TRecordedPen pen;
  TRecordedBrush brush;
  int x = 0;
  int y = 0;
  String text;
  std::string font;
  int size = 0;
  bool has_advances = false;
  std::vector<int> advances;
  std::string action;
  std::string mode;  // "nearest" or "smooth"
  bool jpeg = false;
};

struct TRecordedPage {
  int number = 0;
  int width = 0;
  int height = 0;
  int dpi_x = 0;
  int dpi_y = 0;
  std::vector<TRecordedOp> ops;
};

/// One op as a JSON object on one line, keys in a fixed order.
std::string RecordedOpToJson(const TRecordedOp& op);
/// One page object: {"number": n, "width": W, "height": H, "dpi": [X, Y], "ops": [...]}, one op
/// per line.
std::string RecordedPageToJson(const TRecordedPage& page);
/// The whole dump: {"pages": [...]}.
std::string RecordedPagesToJson(const std::vector<TRecordedPage>& pages);

}  // namespace kiv
