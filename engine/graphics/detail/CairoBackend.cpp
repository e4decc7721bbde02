/*
 * Draws paths, glyph runs and images, given in device pixels, on a raster or vector cairo surface.
 * A drawing call first passes its bounds to Touch, which applies pending clips where needed and
 * marks the area as used. Solid pixel rectangles on vector surfaces are only gathered in fills_,
 * and FlushFills must paint them before anything else is drawn or the clip changes, or the
 * painting order would break. Attach creates the context that drawing needs, and Detach flushes
 * and unwinds it. While a text layer is set, runs with a native face become SVG text instead of
 * cairo glyphs.
 */
#include "engine/graphics/detail/CairoBackend.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/graphics/detail/NativeFace.h"

namespace kiv::detail {

namespace {

void SetRgb(cairo_t* cr, TColor rgb) {
  cairo_set_source_rgb(cr, GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0, GetBValue(rgb) / 255.0);
}

// Tells whether pixel k along the line is painted; entries with an even index are on. With dashes
// 3, 2 and period 5, k = 8 leaves m = 3, which passes the first entry and falls into the second,
// so the pixel is a gap.
bool DashOn(const TStroke& s, int period, long long k) {
  if (s.dash_count == 0 || period <= 0) return true;
  long long m = k % period;
  for (int i = 0; i < s.dash_count; ++i) {
    // Cut to an integer just as RasterHairline does when it sums the period, so that m always runs
    // out within the entries.
    const long long len = static_cast<long long>(s.dash[i]);
    if (m < len) return (i & 1) == 0;
    m -= len;
  }
  return true;
}

// Products of two coordinate spans need more than 64 bits.
__extension__ typedef __int128 TWide;

// A 64-bit hash of bytes (multiply-xorshift over 8-byte words), to find equal images.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}
uint64_t HashBytes(uint64_t h, const uint8_t* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    h = Mix(h, v);
  }
  // The up to seven bytes left over are padded with zeros. Mixing in the length tells this padding
  // from real trailing zeros.
  uint64_t tail = 0;
  std::memcpy(&tail, p + i, n - i);
  return Mix(h, tail ^ (static_cast<uint64_t>(n) << 56));
}

// Called by cairo when it drops the JPEG data attached in DrawImage. Deleting the heap-held
// shared_ptr gives up the hold on those bytes.
void UserDataFree(void* p) {
  delete static_cast<std::shared_ptr<const std::vector<uint8_t>>*>(p);
}

// A path that is one rectangle on whole pixels, as TPath::AddRect makes it.
bool IsPixelRect(const TPath& path, TRect& out) {
  const auto& e = path.elems;
  if (e.size() != 5 || e[0].verb != TPathVerb::Move || e[1].verb != TPathVerb::Line ||
      e[2].verb != TPathVerb::Line || e[3].verb != TPathVerb::Line || e[4].verb != TPathVerb::Close)
    return false;
  // The first and third points are opposite corners; the test below makes sure that the other two
  // complete an upright rectangle.
  const double l = e[0].x, t = e[0].y, r = e[2].x, b = e[2].y;
  if (e[1].x != r || e[1].y != t || e[3].x != l || e[3].y != b) return false;
  if (l != std::floor(l) || t != std::floor(t) || r != std::floor(r) || b != std::floor(b) ||
      std::fabs(l) > 1e9 || std::fabs(t) > 1e9 || std::fabs(r) > 1e9 || std::fabs(b) > 1e9)
    return false;
  // Corners may come in any direction, so they are sorted here. The 1e9 limit above keeps the
  // casts to int in range.
  out = Rect(static_cast<int>(std::min(l, r)), static_cast<int>(std::min(t, b)),
             static_cast<int>(std::max(l, r)), static_cast<int>(std::max(t, b)));
  return true;
}

// The pixels a path may cover, widened by pad on every side.
TRect PathBounds(const TPath& path, double pad) {
  // Control points are counted like end points. A Bézier curve lies within the hull of its points,
  // so the result may be too large for a curve but never too small. A path without points gives a
  // box of pad around the origin.
  double l = 0, t = 0, r = 0, b = 0;
  bool first = true;
  for (const TPath::TElem& e : path.elems) {
    if (e.verb == TPathVerb::Close) continue;
    if (first) {
      l = r = e.x;
      t = b = e.y;
      first = false;
    }
    l = std::min(l, e.x);
    r = std::max(r, e.x);
    t = std::min(t, e.y);
    b = std::max(b, e.y);
  }
  // Lower edges round down and upper edges up: 2.3 to 5.1 with a pad of 1 becomes 1 to 7. The
  // clamp keeps huge coordinates within int.
  auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9)); };
  auto hi = [](double v) { return static_cast<int>(std::clamp(std::ceil(v), -1e9, 1e9)); };
  return Rect(lo(l - pad), lo(t - pad), hi(r + pad), hi(b + pad));
}

}  // namespace

// Metrics stay unhinted for both kinds, so cairo does not round advances to pixels. Raster text
// gets grey antialiasing and slight hinting; vector outlines keep their true shape.
TCairoBackend::TCairoBackend(TKind kind) : kind_(kind) {
  options_ = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
  if (kind_ == TKind::Raster) {
    cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_SLIGHT);
  } else {
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
  }
}

TCairoBackend::~TCairoBackend() {
  // Detach paints what is still gathered and frees the cached fonts, so a backend destroyed while
  // attached loses no rectangles.
  Detach();
  cairo_font_options_destroy(options_);
}

// Each entry owns one reference to its face and one scaled font. current_font_ must be reset with
// them, because a later font could get the same address and be taken for the one already set.
void TCairoBackend::ClearFonts() {
  for (auto& f : fonts_) {
    cairo_scaled_font_destroy(f.font);
    cairo_font_face_destroy(f.face);
  }
  fonts_.clear();
  current_font_ = nullptr;
}

// sx and sy turn device pixels into the surface's units. Any earlier surface is finished first,
// and the marks start empty, so with white_paper the new surface counts as blank paper.
void TCairoBackend::Attach(cairo_surface_t* surface, double sx, double sy, bool white_paper) {
  Detach();
  cr_ = cairo_create(surface);
  white_paper_ = white_paper;
  marks_.Clear();
  if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
    surface_width_ = cairo_image_surface_get_width(surface);
    surface_height_ = cairo_image_surface_get_height(surface);
  } else {
    // Other surface types are not asked for a size; this bound lies far beyond ordinary
    // coordinates.
    surface_width_ = surface_height_ = 1 << 28;
  }
  if (sx != 1.0 || sy != 1.0) cairo_scale(cr_, sx, sy);
  // A quarter of a point, and at least a device pixel.
  snap_ = std::max(1.0, 0.25 / sx);
  if (kind_ == TKind::Raster) {
    // This setting governs shapes only; glyphs follow the font options and keep their grey edges.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    // Fine flattening, so that curves without antialiasing come out symmetric.
    cairo_set_tolerance(cr_, 0.01);
  }
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
}

void TCairoBackend::Detach() {
  // The layer string belongs to the caller, so the pointer is dropped even when there is no
  // context to close.
  text_layer_ = nullptr;
  if (cr_ == nullptr) return;
  FlushFills();
  // The gathered rectangles have to go out while their clips are still in force. PopClip does
  // nothing without cr_, so this loop would never end if the context were cleared first.
  while (!clips_.empty())
    PopClip();
  ClearFonts();
  cairo_destroy(cr_);
  cr_ = nullptr;
}

void TCairoBackend::SetColor(TColor rgb) {
  SetRgb(cr_, rgb);
}

// Clips below applied_clips_ are set in cairo and the rest are pending. With a pending clip of 0
// to 100, bounds of 10 to 20 need nothing, while 90 to 110 forces it on.
void TCairoBackend::ClipFor(const TRect& bounds) {
  for (size_t i = applied_clips_; i < clips_.size(); ++i) {
    const TRect& c = clips_[i].rect;
    const bool inside = bounds.Left >= c.Left && bounds.Right <= c.Right && bounds.Top >= c.Top &&
                        bounds.Bottom <= c.Bottom;
    if (inside) continue;
    // The rectangles gathered so far were accepted under the old clip state and are painted under
    // it.
    FlushFills();
    // The pending clips are applied together and in push order, since cairo's saved states form a
    // stack: applied clips must stay an unbroken run from the bottom.
    for (; applied_clips_ < clips_.size(); ++applied_clips_) {
      const TRect& r = clips_[applied_clips_].rect;
      // Paired with the cairo_restore in PopClip, which takes place only when applied is set.
      cairo_save(cr_);
      cairo_new_path(cr_);
      // An inverted rectangle becomes an empty one and hides what is drawn under it.
      cairo_rectangle(cr_, r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
      cairo_clip(cr_);
      clips_[applied_clips_].applied = true;
    }
    return;
  }
}

void TCairoBackend::FlushFills() {
  if (fills_.empty()) return;
  cairo_new_path(cr_);
  for (const TRect& r : fills_)
    cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
  SetColor(fills_rgb_);
  // The rectangles share one path and may overlap. The winding rule keeps the overlap filled,
  // where even-odd would leave a hole.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr_);
  fills_.clear();
}

// Called before painting. The mark makes a later white fill over the same area count as visible,
// so that FillPath does not drop it.
void TCairoBackend::Touch(const TRect& bounds) {
  ClipFor(bounds);
  marks_.Mark(bounds);
}

void TCairoBackend::AppendPath(const TPath& path) {
  cairo_new_path(cr_);
  const auto& e = path.elems;
  for (size_t i = 0; i < e.size(); ++i) {
    switch (e[i].verb) {
      case TPathVerb::Move:
        cairo_move_to(cr_, e[i].x, e[i].y);
        break;
      case TPathVerb::Line:
        cairo_line_to(cr_, e[i].x, e[i].y);
        break;
      case TPathVerb::Curve:
        // A curve takes three elements at once, hence the extra step of 2. One cut short at the
        // end of the path is left out.
        if (i + 2 < e.size()) {
          cairo_curve_to(cr_, e[i].x, e[i].y, e[i + 1].x, e[i + 1].y, e[i + 2].x, e[i + 2].y);
          i += 2;
        }
        break;
      case TPathVerb::Close:
        cairo_close_path(cr_);
        break;
    }
  }
}

// Draws one square tile and returns it as a repeating pattern, which the caller must destroy.
cairo_pattern_t* TCairoBackend::HatchPattern(const TFill& fill) {
  const int p = std::max(2, fill.hatch_pitch);
  // Line width grows with the pitch: 8 gives 1 pixel and 50 gives 6.
  const int lw = std::max(1, p / 8);
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p, p);
  cairo_t* t = cairo_create(tile);
  cairo_set_antialias(t, CAIRO_ANTIALIAS_NONE);
  // Without an opaque background the tile stays transparent between the lines, as a new ARGB32
  // surface starts cleared.
  if (fill.hatch_opaque) {
    SetRgb(t, fill.hatch_background);
    cairo_paint(t);
  }
  SetRgb(t, fill.rgb);
  const int mid = p / 2;
  auto hline = [&] { cairo_rectangle(t, 0, mid, p, lw); };
  auto vline = [&] { cairo_rectangle(t, mid, 0, lw, p); };
  // A diagonal of squares lw wide; the squares that reach past the tile's right or bottom edge
  // go on at its left or top, so that the hatch runs on across tiles without a notch.
  auto diag = [&](bool falling) {
    for (int i = 0; i < p; ++i) {
      // A falling diagonal runs from top left to bottom right as y follows i; the other starts at
      // the bottom row.
      int y = falling ? i : p - 1 - i;
      for (int dx : {0, -p})
        for (int dy : {0, -p})
          cairo_rectangle(t, i + dx, y + dy, lw, lw);
    }
  };
  DrawHatchLines(fill.style, hline, vline, diag);
  // The lines go out in a single fill under the default winding rule, so crossing lines and the
  // wrapped copies of squares do not cancel out.
  cairo_fill(t);
  cairo_destroy(t);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
  // The pattern holds its own reference to the tile.
  cairo_surface_destroy(tile);
  // Repetition counts from the origin of the coordinates, not from the shape, so the hatches of
  // neighbouring shapes line up.
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  return pat;
}

void TCairoBackend::FillPath(const TPath& path, const TFill& fill) {
  if (cr_ == nullptr || path.elems.empty()) return;
  const TRect bounds = PathBounds(path, 1);
  // White on blank paper changes nothing and is left out. The test must come before Touch, which
  // would mark this very area as used.
  if (white_paper_ && fill.style == bsSolid && !fill.difference && fill.rgb == 0xFFFFFF &&
      !marks_.Touched(bounds))
    return;
  Touch(bounds);
  TRect rect;
  // Only on vector surfaces: a raster surface's pixels may be read between two calls.
  if (kind_ == TKind::Vector && fill.style == bsSolid && !fill.difference &&
      IsPixelRect(path, rect)) {
    // One batch holds one colour. Within it the painting order does not matter, as opaque
    // rectangles of the same colour give the same result either way.
    if (!fills_.empty() && fills_rgb_ != fill.rgb) FlushFills();
    fills_rgb_ = fill.rgb;
    fills_.push_back(rect);
    return;
  }
  // Rectangles gathered earlier lie beneath this shape and must reach the surface first.
  FlushFills();
  AppendPath(path);
  cairo_set_fill_rule(cr_, path.even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  if (fill.difference) cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
  if (fill.style == bsSolid || fill.style == bsClear) {
    SetColor(fill.rgb);
    cairo_fill(cr_);
  } else {
    cairo_pattern_t* pat = HatchPattern(fill);
    cairo_set_source(cr_, pat);
    cairo_fill(cr_);
    cairo_pattern_destroy(pat);
  }
  // The other drawing calls rely on OVER being the standing operator, so it is put back after each
  // use of DIFFERENCE.
  if (fill.difference) cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

// Walks each segment as a Bresenham line, joins neighbouring pixels into strips one pixel thick,
// and fills the strips in one go per colour. Dash entries are counted in whole pixels.
void TCairoBackend::RasterHairline(const TPath& path, const TStroke& s) {
  runs_on_.clear();
  runs_off_.clear();
  int period = 0;
  for (int i = 0; i < s.dash_count; ++i)
    period += static_cast<int>(s.dash[i]);
  // Counts pixels across segments, so that the dash pattern runs on round the corners instead of
  // starting anew.
  long long phase = 0;

  // The run of pixels being collected, along the major axis.
  bool have = false, run_on = false, run_xmajor = false;
  int run_minor = 0, run_lo = 0, run_hi = 0;
  auto flush = [&] {
    if (!have) return;
    // hi is the last pixel covered while a rectangle's right and bottom edges are exclusive, hence
    // the + 1.
    TRect r = run_xmajor ? TRect{run_lo, run_minor, run_hi + 1, run_minor + 1}
                         : TRect{run_minor, run_lo, run_minor + 1, run_hi + 1};
    (run_on ? runs_on_ : runs_off_).push_back(r);
    have = false;
  };
  auto pixel = [&](bool xmajor, int major, int minor, bool on) {
    // A run can grow at either end, because a segment may be walked towards smaller coordinates.
    if (have && run_xmajor == xmajor && run_minor == minor && run_on == on &&
        (major == run_hi + 1 || major == run_lo - 1)) {
      run_lo = std::min(run_lo, major);
      run_hi = std::max(run_hi, major);
      return;
    }
    flush();
    have = true;
    run_xmajor = xmajor;
    run_minor = minor;
    run_on = on;
    run_lo = run_hi = major;
  };
  // Covers n pixels from the start point and leaves out the end point, which the next segment
  // begins with. A segment of no length paints nothing.
  auto segment = [&](int x0, int y0, int x1, int y1) {
    const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const long long n = std::max(adx, ady);
    if (n == 0) return;
    const bool xmajor = adx >= ady;
    const int smaj = (xmajor ? dx : dy) < 0 ? -1 : 1;
    const int smin = (xmajor ? dy : dx) < 0 ? -1 : 1;
    const long long dmin = xmajor ? ady : adx;
    const int major0 = xmajor ? x0 : y0, minor0 = xmajor ? y0 : x0;
    const long long limit = xmajor ? surface_width_ : surface_height_;
    // Only the pixels whose major coordinate lies on the surface.
    long long kmin = 0, kmax = n - 1;
    // Solves for the k whose major coordinate lies between -1 and limit, so a line reaching far
    // outside the surface costs no more steps than the surface is long.
    if (smaj > 0) {
      kmin = std::max(kmin, -1LL - major0);
      kmax = std::min(kmax, limit - major0);
    } else {
      kmin = std::max(kmin, major0 - limit);
      kmax = std::min(kmax, static_cast<long long>(major0) + 1);
    }
    for (long long k = kmin; k <= kmax; ++k) {
      // Rounds k * dmin / n to the nearest whole number, halves upwards. From (0, 0) to (5, 2), n
      // is 5 and dmin is 2, and k = 0 to 4 gives the rows 0, 0, 1, 1, 2.
      const TWide num = static_cast<TWide>(2) * k * dmin + n;
      const long long off = static_cast<long long>(num / (2 * n));
      const int major = static_cast<int>(major0 + smaj * k);
      const int minor = static_cast<int>(minor0 + smin * off);
      pixel(xmajor, major, minor, DashOn(s, period, phase + k));
    }
    // Advances by the full length even when part was cut off, so the dashes do not shift with the
    // position of the surface's edge.
    phase += n;
  };

  int cx = 0, cy = 0, sx = 0, sy = 0;
  for (const auto& e : path.elems) {
    const int x = static_cast<int>(e.x), y = static_cast<int>(e.y);
    switch (e.verb) {
      case TPathVerb::Move:
        cx = sx = x;
        cy = sy = y;
        break;
      case TPathVerb::Line:
      case TPathVerb::Curve:
        segment(cx, cy, x, y);
        cx = x;
        cy = y;
        break;
      case TPathVerb::Close:
        // The closing segment stops just short of the start point, which the first segment has
        // already covered.
        segment(cx, cy, sx, sy);
        cx = sx;
        cy = sy;
        break;
    }
  }
  flush();
  auto fill_runs = [&](const std::vector<TRect>& runs, TColor rgb) {
    if (runs.empty()) return;
    cairo_new_path(cr_);
    for (const auto& r : runs)
      cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
    SetColor(rgb);
    // A pixel covered by two runs is painted once, so in difference mode a crossing within one set
    // is not inverted back.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
  };
  if (s.difference) cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
  // Gaps go first, so where the line crosses itself the dashes end up on top.
  if (s.fill_gaps) fill_runs(runs_off_, s.gap_rgb);
  fill_runs(runs_on_, s.rgb);
  if (s.difference) cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

void TCairoBackend::VectorHairline(const TPath& path, const TStroke& s) {
  // Pixel indices to pixel centres; an open polyline starts half a pixel before its first
  // point and ends half a pixel before its last one (measured along the major axis), so that a
  // horizontal or vertical line covers exactly its pixels.
  cairo_new_path(cr_);
  const auto& e = path.elems;
  size_t i = 0;
  while (i < e.size()) {
    if (e[i].verb != TPathVerb::Move) {
      ++i;
      continue;
    }
    // Finds the end of the subpath: the next Move, a Close, or the end of the path. i stays on its
    // first point.
    size_t j = i + 1;
    while (j < e.size() && e[j].verb != TPathVerb::Move && e[j].verb != TPathVerb::Close)
      ++j;
    const bool closed = j < e.size() && e[j].verb == TPathVerb::Close;
    const size_t last = j - 1;  // index of the last point of the subpath
    // Moves a pixel centre back by half a pixel along the major axis. A line from pixel 2 to 6 in
    // row 3 runs from (2, 3.5) to (6, 3.5) and covers pixels 2 to 5, leaving out the end point as
    // the raster form does.
    auto shifted = [&](size_t at, size_t from_i, size_t to_i) {
      double dx = e[to_i].x - e[from_i].x, dy = e[to_i].y - e[from_i].y;
      double m = std::max(std::fabs(dx), std::fabs(dy));
      double x = e[at].x + 0.5, y = e[at].y + 0.5;
      if (m > 0) {
        x -= 0.5 * dx / m;
        y -= 0.5 * dy / m;
      }
      return std::pair<double, double>(x, y);
    };
    for (size_t k = i; k <= last; ++k) {
      double x = e[k].x + 0.5, y = e[k].y + 0.5;
      // A closed outline has no loose ends, and a single point has no direction, so both keep
      // their plain centres.
      if (!closed && last > i) {
        if (k == i) std::tie(x, y) = shifted(i, i, i + 1);
        if (k == last) std::tie(x, y) = shifted(last, last - 1, last);
      }
      if (k == i) {
        cairo_move_to(cr_, x, y);
      } else {
        cairo_line_to(cr_, x, y);
      }
    }
    if (closed) cairo_close_path(cr_);
    // Steps over the Close; a Move that ended the subpath is left for the next round.
    i = j + (closed ? 1 : 0);
  }
  cairo_set_line_width(cr_, 1.0);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
  if (s.difference) cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
  // A solid line in the gap colour goes underneath. Preserving the path lets the dashes be stroked
  // over the same points.
  if (s.fill_gaps && s.dash_count > 0) {
    cairo_set_dash(cr_, nullptr, 0, 0);
    SetColor(s.gap_rgb);
    cairo_stroke_preserve(cr_);
  }
  cairo_set_dash(cr_, s.dash.data(), s.dash_count, 0);
  SetColor(s.rgb);
  cairo_stroke(cr_);
  // The dash is part of the context's state and would otherwise carry over into later strokes.
  cairo_set_dash(cr_, nullptr, 0, 0);
  if (s.difference) cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

void TCairoBackend::StrokePath(const TPath& path, const TStroke& s) {
  if (cr_ == nullptr || path.elems.empty()) return;
  // The full width plus 2 is more than the half width a round stroke reaches beyond its points.
  Touch(PathBounds(path, s.width + 2));
  FlushFills();
  if (s.pixel_line) {
    if (kind_ == TKind::Raster) {
      RasterHairline(path, s);
    } else {
      VectorHairline(path, s);
    }
    return;
  }
  AppendPath(path);
  cairo_set_line_width(cr_, s.width);
  cairo_set_line_cap(cr_, s.round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, s.round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
  if (s.difference) cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
  // No dash is in force at this point, since each stroke that sets one clears it afterwards, so
  // the gap colour forms an unbroken line.
  if (s.fill_gaps && s.dash_count > 0) {
    SetColor(s.gap_rgb);
    cairo_stroke_preserve(cr_);
  }
  cairo_set_dash(cr_, s.dash.data(), s.dash_count, 0);
  SetColor(s.rgb);
  cairo_stroke(cr_);
  if (s.dash_count > 0) cairo_set_dash(cr_, nullptr, 0, 0);
  if (s.difference) cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

// Looks the font up by face and em size, or creates it. fonts_ owns the result until ClearFonts.
// The matrix need not be part of the key, because the scale is set once in Attach and the fonts go
// with the context.
cairo_scaled_font_t* TCairoBackend::ScaledFont(cairo_font_face_t* face, double em_x, double em_y) {
  for (auto& f : fonts_) {
    if (f.face == face && f.em_x == em_x && f.em_y == em_y) return f.font;
  }
  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, em_x, em_y);
  cairo_get_matrix(cr_, &ctm);
  // Only the scale matters for a font, so the translation is dropped.
  ctm.x0 = ctm.y0 = 0;
  cairo_scaled_font_t* sf = cairo_scaled_font_create(face, &fm, &ctm, options_);
  // The reference keeps the face alive, so its address cannot come to mean another face while it
  // serves as a key.
  fonts_.push_back(TScaledFont{cairo_font_face_reference(face), em_x, em_y, sf});
  return sf;
}

void TCairoBackend::DrawGlyphs(const TGlyphRun& run) {
  if (cr_ == nullptr || run.count == 0) return;
  {
    // The character cells, widened by a quarter em on either side for overhangs; the cells'
    // height (the face's ascent and descent for Windows) holds the ink of its glyphs.
    const int pad = static_cast<int>(std::ceil(run.font->EmX() / 4)) + 1;
    // Glyphs need not be in order from left to right, so both ends are searched for. The rightmost
    // one also adds its advance: a glyph at 90 with an advance of 8 ends the cells at 98.
    int lo = run.glyphs[0].x, hi = run.glyphs[0].x;
    size_t last = 0;
    for (size_t i = 1; i < run.count; ++i) {
      lo = std::min(lo, run.glyphs[i].x);
      if (run.glyphs[i].x >= hi) {
        hi = run.glyphs[i].x;
        last = i;
      }
    }
    hi += std::max(0, run.font->Advance(run.glyphs[last].ch));
    Touch(Rect(lo - pad, run.top, hi + pad, run.top + run.font->Metrics().tmHeight));
    FlushFills();
  }
  const TNativeFace* native = run.font->NativeFace();
  // Runs whose face has no outlines do not go to the text layer; they are drawn below as boxes.
  if (text_layer_ != nullptr && native != nullptr) {
    WriteTextElement(run);
    return;
  }
  if (native == nullptr) {
    // A face without outlines (the test font model): a box per visible character, from a
    // quarter of the ascent down to the baseline.
    cairo_new_path(cr_);
    const int ascent = run.font->Metrics().tmAscent;
    // An ascent of 12 puts the top 9 pixels above the baseline. The box is one pixel narrower than
    // the advance, so that neighbouring characters stay apart.
    const int box_top = run.baseline - std::max(1, ascent * 3 / 4);
    for (size_t i = 0; i < run.count; ++i) {
      const Char c = run.glyphs[i].ch;
      if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n') continue;
      const int adv = run.font->Advance(c);
      if (adv <= 1) continue;
      cairo_rectangle(cr_, run.glyphs[i].x, box_top, adv - 1, run.baseline - box_top);
    }
    SetColor(run.rgb);
    cairo_fill(cr_);
    return;
  }
  cairo_scaled_font_t* sf = ScaledFont(native->Face(), run.font->EmX(), run.font->EmY());
  // Skips setting the font again when it is unchanged. This holds only if current_font_ is cleared
  // wherever cairo_restore may bring back an older font.
  if (sf != current_font_) {
    cairo_set_scaled_font(cr_, sf);
    current_font_ = sf;
  }
  // The buffer only grows and is reused by later runs, so its size may exceed run.count.
  if (glyphs_.size() < run.count) glyphs_.resize(run.count);
  // Vector output follows the face's own spacing from glyph to glyph while that stays within a
  // quarter of a point (at least a device pixel) of the layout's position, and takes the layout's
  // position where it would not: a run then needs a positioning adjustment only every dozen glyphs
  // or so instead of at nearly every glyph (the layout rounds each advance to whole pixels).
  double x = 0;
  for (size_t i = 0; i < run.count; ++i) {
    const double placed = run.glyphs[i].x;
    if (kind_ == TKind::Vector && i > 0) {
      x += run.font->ExactAdvance(run.glyphs[i - 1].ch);
      // With sx 0.12 (600 pixels per inch onto points), snap_ is 0.25 / 0.12, about 2.08 pixels: a
      // drift of 1.5 is left alone, and one of 2.2 returns the glyph to its layout position.
      if (std::fabs(x - placed) >= snap_) x = placed;
    } else {
      x = placed;
    }
    glyphs_[i].index = run.glyphs[i].index;
    glyphs_[i].x = x;
    glyphs_[i].y = run.baseline;
  }
  SetColor(run.rgb);
  cairo_show_glyphs(cr_, glyphs_.data(), static_cast<int>(run.count));
}

void TCairoBackend::DrawImage(const TImage& image, const TRect& src, const TRect& dest,
                              bool smooth) {
  if (cr_ == nullptr || image.data == nullptr || image.width <= 0 || image.height <= 0) return;
  // The edges are sorted because a mirrored destination has them swapped.
  Touch(Rect(std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom),
             std::max(dest.Left, dest.Right), std::max(dest.Top, dest.Bottom)));
  FlushFills();
  // cairo takes ARGB32 as premultiplied, so the colours of an alpha image must already be
  // multiplied by their alpha.
  const cairo_format_t format = image.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  cairo_surface_t* surface;
  if (kind_ == TKind::Raster) {
    // Painted at once, so the surface may borrow the pixels.
    surface = cairo_image_surface_create_for_data(const_cast<uint8_t*>(image.data), format,
                                                  image.width, image.height, image.stride);
  } else {
    // Vector surfaces keep the source until the page or the document is finished: copy.
    surface = cairo_image_surface_create(format, image.width, image.height);
    cairo_surface_flush(surface);
    uint8_t* dst = cairo_image_surface_get_data(surface);
    const int dst_stride = cairo_image_surface_get_stride(surface);
    // Only the pixels of a row are copied and hashed. The padding up to the stride stays out, so
    // it cannot make equal pictures differ.
    const size_t row = static_cast<size_t>(image.width) * 4;
    // Equal pictures get the same id, so that the document embeds them once.
    uint64_t id = Mix(Mix(0x4B49565152ull, static_cast<uint64_t>(image.width)),
                      static_cast<uint64_t>(image.height) * 2 + (image.alpha ? 1 : 0));
    for (int y = 0; y < image.height; ++y) {
      const uint8_t* src = image.data + static_cast<size_t>(y) * image.stride;
      std::memcpy(dst + static_cast<size_t>(y) * dst_stride, src, row);
      id = HashBytes(id, src, row);
    }
    // Tells cairo that the pixels were changed directly; it goes with the flush before the
    // copying.
    cairo_surface_mark_dirty(surface);
    if (image.jpeg && !image.jpeg->empty()) {
      // The JPEG bytes enter the id too, so the same pixels with and without a JPEG are not
      // treated as one picture.
      id = HashBytes(id, image.jpeg->data(), image.jpeg->size());
      // cairo does not copy the attached bytes. The shared_ptr on the heap keeps them alive until
      // the surface lets go of them.
      auto* hold = new std::shared_ptr<const std::vector<uint8_t>>(image.jpeg);
      cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, (*hold)->data(), (*hold)->size(),
                                  UserDataFree, hold);
    }
    const std::string key = "kiv-image-" + std::to_string(id);
    // Allocated with malloc because cairo releases it through std::free.
    auto* bytes = static_cast<unsigned char*>(std::malloc(key.size()));
    std::memcpy(bytes, key.data(), key.size());
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_UNIQUE_ID, bytes, key.size(), std::free,
                                bytes);
  }
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(surface);
  cairo_surface_destroy(surface);
  // Both stay signed: a mirrored destination gives a negative size and so a negative scale.
  const double dw = dest.Right - dest.Left, dh = dest.Bottom - dest.Top;
  cairo_matrix_t m;
  // The matrix leads from the page to the image. For a source of 0 to 100 and a destination of 50
  // to 250, x = 150 gives (150 - 50) * 100 / 200 = 50. Mirrored, from 250 to 50, x = 250 gives 0
  // and x = 50 gives 100.
  cairo_matrix_init_translate(&m, src.Left, src.Top);
  cairo_matrix_scale(&m, src.Width() / dw, src.Height() / dh);
  cairo_matrix_translate(&m, -dest.Left, -dest.Top);
  cairo_pattern_set_matrix(pat, &m);
  cairo_pattern_set_filter(pat, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // Padding keeps a smooth stretch from fading at the edges on raster surfaces; the PDF
  // surface would pad by copying the pixels, losing their JPEG form, so vector surfaces rely on
  // the clip, which covers exactly the image.
  cairo_pattern_set_extend(pat, kind_ == TKind::Raster ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  // The saved state confines the clip to this image.
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom),
                  std::fabs(dw), std::fabs(dh));
  cairo_clip(cr_);
  cairo_set_source(cr_, pat);
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_pattern_destroy(pat);
  current_font_ = nullptr;
}

// Clips are applied when a drawing first reaches outside them (ClipFor): most drawings lie
// wholly inside, and every applied clip costs a saved state in the output.
void TCairoBackend::SetTextLayer(std::string* layer, double sx, double sy) {
  // From here on, runs with a native face are appended to this string, or drawn by cairo again
  // when it is null. The string must outlive that use. The scales lead from device pixels to the
  // layer's units, and clip ids start again at 1 for each layer.
  text_layer_ = layer;
  text_sx_ = sx;
  text_sy_ = sy;
  text_clips_ = 0;
}

namespace {

void AppendNumber(std::string& out, double v) {
  // Not through the C locale, which may have a decimal comma.
  char buf[64];
  std::string_view n(
      buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2).ptr - buf);
  // Trailing zeros only lengthen the file.
  if (n.find('.') != std::string_view::npos) {
    // The point from the fixed format guards whole numbers: 100.00 loses two zeros and then the
    // point, and stays 100. In the same way 12.50 becomes 12.5.
    while (n.back() == '0')
      n.remove_suffix(1);
    if (n.back() == '.') n.remove_suffix(1);
  }
  // A tiny negative value such as -0.001 is rounded to -0.00 and trimmed to -0.
  if (n == "-0") n = "0";
  out += n;
}

// What XML can hold: no control characters, surrogates or values past Unicode.
bool XmlChar(Char c) {
  if (c < 0x20) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

}  // namespace

// Appends one SVG text element with an x position for each character kept, wrapped in a clip group
// only when the clips cut into the run.
void TCairoBackend::WriteTextElement(const TGlyphRun& run) {
  std::string& out = *text_layer_;
  // The clips the run's cells leave: the intersection of every pushed clip.
  bool clipped = false;
  TRect clip{};
  for (const TClip& c : clips_) {
    clip = clipped ? Rect(std::max(clip.Left, c.rect.Left), std::max(clip.Top, c.rect.Top),
                          std::min(clip.Right, c.rect.Right), std::min(clip.Bottom, c.rect.Bottom))
                   : c.rect;
    clipped = true;
  }
  // Clips that leave no area hide the run, so no element is written.
  if (clipped && (clip.Right <= clip.Left || clip.Bottom <= clip.Top)) return;
  const TEXTMETRIC& tm = run.font->Metrics();
  if (clipped) {
    const int last_x =
        run.glyphs[run.count - 1].x + run.font->Advance(run.glyphs[run.count - 1].ch);
    // When the cells from the first glyph to the end of the last lie inside the clip, the clip
    // makes no difference and is left out.
    if (clip.Left <= run.glyphs[0].x && last_x <= clip.Right && clip.Top <= run.top &&
        run.top + tm.tmHeight <= clip.Bottom)
      clipped = false;
  }
  if (clipped) {
    // Numbered so that each clip path in the layer has its own id to refer to.
    const std::string id = "kivclip" + std::to_string(++text_clips_);
    out += "<clipPath id=\"" + id + "\"><rect x=\"";
    AppendNumber(out, clip.Left * text_sx_);
    out += "\" y=\"";
    AppendNumber(out, clip.Top * text_sy_);
    out += "\" width=\"";
    AppendNumber(out, (clip.Right - clip.Left) * text_sx_);
    out += "\" height=\"";
    AppendNumber(out, (clip.Bottom - clip.Top) * text_sy_);
    out += "\"/></clipPath>\n";
    out += "<g clip-path=\"url(#" + id + ")\">";
  }
  out += "<text xml:space=\"preserve\" font-family=\"";
  for (char c : run.font->FamilyName()) {
    // Characters that could end the attribute or start markup are dropped from the name, not
    // escaped.
    if (c == '"' || c == '&' || c == '<' || c == '>' || c == '\'') continue;
    out += c;
  }
  // A generic family follows the name as a fallback, chosen by the family bits in the upper half
  // of tmPitchAndFamily. The attribute's quote is still open here.
  out += (tm.tmPitchAndFamily & 0xF0) == FF_ROMAN    ? ", serif"
         : (tm.tmPitchAndFamily & 0xF0) == FF_MODERN ? ", monospace"
                                                     : ", sans-serif";
  out += "\" font-size=\"";
  AppendNumber(out, run.font->EmY() * text_sy_);
  out += "\"";
  if (tm.tmWeight >= 600) out += " font-weight=\"bold\"";
  if (tm.tmItalic) out += " font-style=\"italic\"";
  out += " fill=\"" + ColorToHex(run.rgb) + "\" y=\"";
  AppendNumber(out, run.baseline * text_sy_);
  out += "\" x=\"";
  bool first = true;
  for (size_t i = 0; i < run.count; ++i) {
    // The same test must decide here and in the loop over the text below. If they differed, later
    // positions would fall on the wrong characters.
    if (!XmlChar(run.glyphs[i].ch)) continue;
    if (!first) out += ' ';
    first = false;
    AppendNumber(out, run.glyphs[i].x * text_sx_);
  }
  out += "\">";
  for (size_t i = 0; i < run.count; ++i) {
    const Char c = run.glyphs[i].ch;
    if (!XmlChar(c)) continue;
    switch (c) {
      // Markup characters are escaped in the text, so each still counts as one character against
      // the list of positions.
      case U'<':
        out += "&lt;";
        break;
      case U'>':
        out += "&gt;";
        break;
      case U'&':
        out += "&amp;";
        break;
      default:
        AppendUtf8(out, c);
    }
  }
  out += "</text>";
  if (clipped) out += "</g>";
  out += "\n";
}

void TCairoBackend::PushClip(const TRect& rect) {
  if (cr_ == nullptr) return;
  // The clip is only noted down here; ClipFor hands it to cairo if a drawing reaches outside it.
  clips_.push_back(TClip{rect, false});
}

void TCairoBackend::PopClip() {
  if (cr_ == nullptr || clips_.empty()) return;
  // A clip that was never applied needs no flush: what was drawn under it lay wholly inside. For
  // an applied one, the gathered rectangles must be painted before the restore lifts the clip.
  if (clips_.back().applied) {
    FlushFills();
    cairo_restore(cr_);
    --applied_clips_;
    // The restore may bring back the font that was set before the clip, so the next run has to set
    // its own again.
    current_font_ = nullptr;
  }
  clips_.pop_back();
}

}  // namespace kiv::detail
