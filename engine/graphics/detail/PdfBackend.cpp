/*
 * Turns drawing calls into PDF operators, gathered in content_ in device pixels with y running
 * down. The order is BeginPage, drawing, EndPage for each page, then Finish once for the fonts and
 * the page tree. A drawing call first drops what the clips hide, then goes through Touch, which
 * applies waiting clips and marks the area. state_ mirrors the graphics state a reader would hold
 * at this point, so operators are written on change. Fonts, images and patterns are shared by the
 * whole document, and each page lists those it uses.
 */
#include "engine/graphics/detail/PdfBackend.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/detail/NativeFace.h"

namespace kiv::detail {

namespace {

// The pixels a path may cover, widened by pad on every side.
TRect PathBounds(const TPath& path, double pad) {
  double l = 0, t = 0, r = 0, b = 0;
  bool first = true;
  for (const TPath::TElem& e : path.elems) {
    // A Close element brings no point of its own. The control points of curves do count: a curve
    // stays within the hull of its control points, so the box may be too large but not too small.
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
  // Rounding goes outwards: with pad 1, a path from 1.5 to 3.2 gives 0 to 5. The clamp comes
  // before the cast because a double beyond the range of int has no defined conversion.
  auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9)); };
  auto hi = [](double v) { return static_cast<int>(std::clamp(std::ceil(v), -1e9, 1e9)); };
  return kiv::Rect(lo(l - pad), lo(t - pad), hi(r + pad), hi(b + pad));
}

// A path that is one rectangle on whole pixels, as TPath::AddRect makes it.
bool IsPixelRect(const TPath& path, TRect& out) {
  const auto& e = path.elems;
  if (e.size() != 5 || e[0].verb != TPathVerb::Move || e[1].verb != TPathVerb::Line ||
      e[2].verb != TPathVerb::Line || e[3].verb != TPathVerb::Line || e[4].verb != TPathVerb::Close)
    return false;
  // The first and third points are opposite corners. The second must share the top and the fourth
  // the left side, so a rectangle whose first edge runs vertically is not recognised and takes the
  // general path.
  const double l = e[0].x, t = e[0].y, r = e[2].x, b = e[2].y;
  if (e[1].x != r || e[1].y != t || e[3].x != l || e[3].y != b) return false;
  if (l != std::floor(l) || t != std::floor(t) || r != std::floor(r) || b != std::floor(b) ||
      std::fabs(l) > 1e9 || std::fabs(t) > 1e9 || std::fabs(r) > 1e9 || std::fabs(b) > 1e9)
    return false;
  // Sorted corners give widths and heights that are not negative. Queued rectangles therefore all
  // wind the same way, and where two overlap in one nonzero fill they add up instead of
  // cancelling.
  out = kiv::Rect(static_cast<int>(std::min(l, r)), static_cast<int>(std::min(t, b)),
                  static_cast<int>(std::max(l, r)), static_cast<int>(std::max(t, b)));
  return true;
}

// op is "rg" for filling or "RG" for stroking. Equal components take the shorter gray operator of
// the same case: 0x808080 for filling becomes 128/255 with three decimals and "g".
void Color(TPdfBuffer& b, TColor rgb, const char* op) {
  const int r = GetRValue(rgb), g = GetGValue(rgb), bl = GetBValue(rgb);
  if (r == g && g == bl) {
    b.Num(r / 255.0, 3);
    b << ' ' << (op[0] == 'r' ? "g" : "G") << '\n';
    return;
  }
  b.Num(r / 255.0, 3) << ' ';
  b.Num(g / 255.0, 3) << ' ';
  b.Num(bl / 255.0, 3) << ' ' << op << '\n';
}

// Width, height and components of a baseline or progressive JPEG; false when it is none.
bool JpegInfo(const std::vector<uint8_t>& j, int& width, int& height, int& components) {
  // Segments start after the two bytes of the start marker. Each is FF, a marker byte and a
  // big-endian length that counts its own two bytes but not the marker: a segment at 2 with length
  // 67 is followed by one at 2 + 2 + 67 = 71.
  size_t i = 2;
  if (j.size() < 4 || j[0] != 0xFF || j[1] != 0xD8) return false;
  while (i + 4 <= j.size()) {
    if (j[i] != 0xFF) return false;
    const uint8_t marker = j[i + 1];
    // A marker may be preceded by any number of FF fill bytes; stepping by one finds the real
    // marker byte.
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    const size_t len = (j[i + 2] << 8) | j[i + 3];
    // C0 to CF are frame headers except C4, C8 and CC, which carry tables or are reserved. After
    // the length come the precision, then height before width, then the component count.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (i + 10 > j.size()) return false;
      height = (j[i + 5] << 8) | j[i + 6];
      width = (j[i + 7] << 8) | j[i + 8];
      components = j[i + 9];
      // The outputs are already set when this returns false for another coding or sample depth, so
      // they count only together with a true result.
      return marker <= 0xC2 && j[i + 4] == 8;
    }
    i += 2 + len;
  }
  return false;
}

}  // namespace

TPdfBackend::TPdfBackend(std::function<bool(const void*, size_t)> sink, TPdfInfo info, int level,
                         int threads)
    : writer_(std::move(sink), level, threads), info_(std::move(info)) {
  // Every page names the page tree as its parent, but the tree can list its pages only at the end.
  // Its number is taken now and the object written in Finish.
  pages_object_ = writer_.Reserve();
}

TPdfBackend::~TPdfBackend() {
  // CairoFont keeps a scaled font and a reference to its face in each entry; both are released
  // here.
  for (const TInkFont& f : ink_fonts_) {
    cairo_scaled_font_destroy(f.font);
    cairo_font_face_destroy(f.face);
  }
}

// A content stream starts with the reader's default graphics state, no open text object and no
// clips, so everything that mirrors the stream starts over. Fonts, images and patterns already
// written stay known.
void TPdfBackend::BeginPage(const TPageSetup& page) {
  page_ = page;
  in_page_ = true;
  content_.Clear();
  state_ = TState{};
  in_text_ = false;
  clips_.clear();
  applied_clips_ = 0;
  fills_.clear();
  marks_.Clear();
  page_fonts_.clear();
  page_images_.clear();
  page_patterns_.clear();
  page_gs_ = false;
  // Points per device pixel. At 96 dpi it is 0.75 and a quarter point is a third of a pixel, so
  // snap_ becomes 1; at 600 dpi it is 0.12 and snap_ about 2.08.
  const double sx = 72.0 / page.dpi_x;
  // A quarter of a point, and at least a device pixel.
  snap_ = std::max(1.0, 0.25 / sx);
  // Maps device pixels with y down to points with y up. A page 1056 pixels high at 96 dpi gets the
  // offset 792: row 0 lands at 792, the top, and row 1056 at 0.
  content_.Num(sx, 6) << " 0 0 ";
  content_.Num(-72.0 / page.dpi_y, 6) << " 0 ";
  content_.Num(page.height * 72.0 / page.dpi_y, 4) << " cm\n";
}

void TPdfBackend::EndPage() {
  if (!in_page_) return;
  // Queued rectangles belong inside the clips still applied, so they go out before the Q operators
  // that undo those clips. The text object is closed first too, since Q may not stand inside one.
  FlushFills();
  EndText();
  for (; applied_clips_ > 0; --applied_clips_)
    content_ << "Q\n";
  clips_.clear();
  in_page_ = false;
  const int contents = writer_.Reserve();
  // The next page is likely to be about as long, so its buffer starts at this size plus an eighth,
  // up to 1 MiB.
  page_reserve_ = std::min<size_t>(content_.Size() + content_.Size() / 8, size_t{1} << 20);
  writer_.StreamLater(contents, "", std::move(content_.Str()));
  content_.Str() = std::string();
  content_.Str().reserve(page_reserve_);
  const int page = writer_.Reserve();
  TPdfBuffer b;
  b << "<</Type/Page/Parent ";
  b.Ref(pages_object_);
  b << "/MediaBox[0 0 ";
  b.Num(page_.width * 72.0 / page_.dpi_x, 4) << ' ';
  b.Num(page_.height * 72.0 / page_.dpi_y, 4) << "]/Resources<<";
  // Resource names are the prefix and the object number, as in /F12 for object 12. The drawing
  // methods write the same names into the content, so no table of names is needed.
  auto names = [&](const char* kind, const char* prefix, const std::vector<int>& list) {
    if (list.empty()) return;
    b << '/' << kind << "<<";
    for (int o : list) {
      b << '/' << prefix << o << ' ';
      b.Ref(o);
    }
    b << ">>";
  };
  std::vector<int> fonts;
  for (int f : page_fonts_)
    fonts.push_back(f);
  names("Font", "F", fonts);
  names("XObject", "I", page_images_);
  names("Pattern", "P", page_patterns_);
  if (page_gs_) {
    b << "/ExtGState<</GD ";
    b.Ref(gs_difference_);
    b << "/GN ";
    b.Ref(gs_normal_);
    b << ">>";
  }
  b << ">>/Contents ";
  b.Ref(contents);
  b << ">>";
  writer_.Object(page, b.Str());
  // The size of this list is also the index of the page being drawn, which DrawGlyphs compares
  // with TFontEntry::page. It must grow here, once for each page.
  page_objects_.push_back(page);
  content_.Clear();
}

void TPdfBackend::Finish() {
  if (in_page_) EndPage();
  // Fonts in the order of their object numbers, so that the file does not depend on hashing.
  std::vector<TPdfFont*> fonts;
  // An entry without a font stands for a face that could not be embedded; its glyphs were drawn as
  // outlines and nothing is left to write. The others are written now because Use has then seen
  // every glyph of the document.
  for (auto& [key, entry] : fonts_)
    if (entry.font) fonts.push_back(entry.font.get());
  std::sort(fonts.begin(), fonts.end(),
            [](const TPdfFont* a, const TPdfFont* b) { return a->Object() < b->Object(); });
  for (TPdfFont* f : fonts)
    f->Write(writer_);
  TPdfBuffer b;
  b << "<</Type/Pages/Count " << page_objects_.size() << "/Kids[";
  for (size_t i = 0; i < page_objects_.size(); ++i) {
    if (i > 0) b << ' ';
    b.Ref(page_objects_[i]);
  }
  b << "]>>";
  writer_.Object(pages_object_, b.Str());
  const int catalog = writer_.Reserve();
  b.Clear();
  b << "<</Type/Catalog/Pages ";
  b.Ref(pages_object_);
  b << ">>";
  writer_.Object(catalog, b.Str());
  const int info = writer_.Reserve();
  b.Clear();
  b << "<<";
  if (!info_.title.empty()) {
    b << "/Title";
    b.Text(info_.title);
  }
  if (!info_.creator.empty()) {
    b << "/Creator";
    b.Text(info_.creator);
  }
  b << "/Producer";
  b.Text(info_.producer);
  b << ">>";
  writer_.Object(info, b.Str());
  writer_.Finish(catalog, info);
}

// ---- state ----------------------------------------------------------------------------------

void TPdfBackend::SetFill(TColor rgb) {
  // The remembered colour is wider than TColor, which leaves room for -1, the value FillPath
  // stores after a pattern.
  if (state_.fill == static_cast<long long>(rgb)) return;
  state_.fill = rgb;
  Color(content_, rgb, "rg");
}

void TPdfBackend::SetStroke(TColor rgb) {
  if (state_.stroke == static_cast<long long>(rgb)) return;
  state_.stroke = rgb;
  Color(content_, rgb, "RG");
}

void TPdfBackend::SetDifference(bool on) {
  if (state_.difference == on) return;
  EndText();
  // The two blend states are made at the first change and serve the whole document. A page lists
  // both as soon as it uses one, since page_gs_ does not tell them apart.
  if (gs_difference_ == 0) {
    gs_difference_ = writer_.Reserve();
    writer_.Object(gs_difference_, "<</Type/ExtGState/BM/Difference>>");
    gs_normal_ = writer_.Reserve();
    writer_.Object(gs_normal_, "<</Type/ExtGState/BM/Normal>>");
  }
  page_gs_ = true;
  state_.difference = on;
  content_ << (on ? "/GD gs\n" : "/GN gs\n");
}

// Each parameter is written only when it differs from the one in force. dash may be null when
// dash_count is 0, which makes the line solid; callers keep the count within 6.
void TPdfBackend::SetLine(double width, int cap, int join, const double* dash, int dash_count) {
  if (state_.width != width) {
    state_.width = width;
    content_.Num(width, 3) << " w\n";
  }
  if (state_.cap != cap) {
    state_.cap = cap;
    content_ << cap << " J\n";
  }
  if (state_.join != join) {
    state_.join = join;
    content_ << join << " j\n";
  }
  bool same = state_.dash_count == dash_count;
  for (int i = 0; same && i < dash_count; ++i)
    same = state_.dash[i] == dash[i];
  if (!same) {
    state_.dash_count = dash_count;
    content_ << '[';
    for (int i = 0; i < dash_count; ++i) {
      state_.dash[i] = dash[i];
      if (i > 0) content_ << ' ';
      content_.Num(dash[i], 3);
    }
    content_ << "]0 d\n";
  }
}

void TPdfBackend::UseResource(std::vector<int>& list, int object) {
  if (std::find(list.begin(), list.end(), object) == list.end()) list.push_back(object);
}

// Clips are applied when a drawing first reaches outside them: most drawings lie wholly inside,
// and every applied clip costs a saved state.
void TPdfBackend::ClipFor(const TRect& bounds) {
  // Clips before applied_clips_ are already in the content. The first waiting clip that does not
  // hold bounds entirely brings in all the waiting ones, because they must nest in the content as
  // they do in clips_ for PopClip to undo them from the innermost.
  for (size_t i = applied_clips_; i < clips_.size(); ++i) {
    const TRect& c = clips_[i].rect;
    const bool inside = bounds.Left >= c.Left && bounds.Right <= c.Right && bounds.Top >= c.Top &&
                        bounds.Bottom <= c.Bottom;
    if (inside) continue;
    // The queued rectangles were each inside the waiting clips, so they are written before q and
    // need none of them. An open text object has to end as well, as q may not stand inside it.
    FlushFills();
    EndText();
    for (; applied_clips_ < clips_.size(); ++applied_clips_) {
      TClip& clip = clips_[applied_clips_];
      // The q operator makes the reader keep its state; this copy lets PopClip bring state_ back
      // to the same point when it writes Q.
      clip.saved = state_;
      clip.applied = true;
      const TRect& r = clip.rect;
      content_ << "q ";
      // A clip with its sides crossed becomes one of zero size. Written as it stands, its negative
      // width would describe a real area and let drawings through.
      Rect(kiv::Rect(r.Left, r.Top, std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)));
      content_ << "W n\n";
    }
    return;
  }
}

// Drawings wholly outside the clip are left out: they would show nothing, yet text extraction
// would find their text.
bool TPdfBackend::Visible(const TRect& r) const {
  // Each clip is tested by itself, so a rectangle may pass although the clips together leave
  // nothing of it. Such a drawing is written and the applied clips hide it.
  for (const TClip& clip : clips_) {
    const TRect& c = clip.rect;
    if (r.Left >= c.Right || r.Right <= c.Left || r.Top >= c.Bottom || r.Bottom <= c.Top)
      return false;
  }
  return true;
}

bool TPdfBackend::Inside(const TRect& r) const {
  for (const TClip& clip : clips_) {
    const TRect& c = clip.rect;
    if (r.Left < c.Left || r.Right > c.Right || r.Top < c.Top || r.Bottom > c.Bottom) return false;
  }
  return true;
}

// Gives the scaled font used for measuring and outlining, one for each face and pair of em sizes.
// The entry holds a reference to the face, so its address cannot pass to another face while the
// entry is compared with it.
cairo_scaled_font_t* TPdfBackend::CairoFont(const TGlyphRun& run) {
  const TNativeFace* native = run.font->NativeFace();
  for (const TInkFont& f : ink_fonts_)
    if (f.face == native->Face() && f.em_x == run.font->EmX() && f.em_y == run.font->EmY())
      return f.font;
  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, run.font->EmX(), run.font->EmY());
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* options = cairo_font_options_create();
  // Without hinting, extents and outlines keep their exact size instead of being fitted to the
  // pixel grid.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* sf = cairo_scaled_font_create(native->Face(), &fm, &ctm, options);
  cairo_font_options_destroy(options);
  ink_fonts_.push_back(
      TInkFont{cairo_font_face_reference(native->Face()), run.font->EmX(), run.font->EmY(), sf});
  return sf;
}

// Draws the run as filled shapes, for faces that cannot be embedded. FreeType walks each outline
// and the callbacks write it into content_ as path operators; one fill at the end paints the whole
// run.
void TPdfBackend::OutlineGlyphs(const TGlyphRun& run) {
  cairo_scaled_font_t* sf = CairoFont(run);
  // Locking also scales the face to the size of sf, so outline coordinates come in 64ths of a
  // device pixel. Every way out after this has to reach the unlock, which is why a glyph that
  // fails is skipped with continue.
  FT_Face face = cairo_ft_scaled_font_lock_face(sf);
  if (face == nullptr) return;
  const int synth = cairo_ft_font_face_get_synthesize(run.font->NativeFace()->Face());
  const double skew = (synth & CAIRO_FT_SYNTHESIZE_OBLIQUE) ? 0.2 : 0;
  struct TSink {
    TPdfBuffer* out;
    double x0, y0, skew;
    double cx = 0, cy = 0;
    bool open = false;
    void Point(const FT_Vector* v, double& x, double& y) const {
      // FreeType's y runs up and the page's runs down. The slant uses y before it is turned over,
      // so points above the baseline move right: with x0 100, y0 50 and skew 0.2, the point (640,
      // 640) is 10 pixels along and 10 up and lands at 100 + 10 + 2 = 112, 40.
      y = v->y / 64.0;
      x = x0 + v->x / 64.0 + skew * y;
      y = y0 - y;
    }
  };
  // The callbacks capture nothing, so they convert to the plain function pointers FreeType wants;
  // their state comes in through user. Returning 0 tells FreeType to go on.
  static const FT_Outline_Funcs kFuncs = {
      [](const FT_Vector* to, void* user) {
        auto& s = *static_cast<TSink*>(user);
        double x, y;
        s.Point(to, x, y);
        // FreeType does not report the end of a contour. A new one closes the one before it, and
        // the last is closed after the walk.
        if (s.open) *s.out << "h\n";
        s.out->Num(x) << ' ';
        s.out->Num(y) << " m\n";
        s.cx = x, s.cy = y, s.open = true;
        return 0;
      },
      [](const FT_Vector* to, void* user) {
        auto& s = *static_cast<TSink*>(user);
        double x, y;
        s.Point(to, x, y);
        s.out->Num(x) << ' ';
        s.out->Num(y) << " l\n";
        s.cx = x, s.cy = y;
        return 0;
      },
      [](const FT_Vector* control, const FT_Vector* to, void* user) {
        auto& s = *static_cast<TSink*>(user);
        double qx, qy, x, y;
        s.Point(control, qx, qy);
        // PDF has cubic curves only. From (0, 0) with control (3, 3) to (6, 0), the new control
        // points lie two thirds of the way from each end to the old one: (2, 2) and (4, 2).
        s.Point(to, x, y);
        // The quadratic curve as the cubic through the same points.
        s.out->Num(s.cx + 2.0 / 3 * (qx - s.cx)) << ' ';
        s.out->Num(s.cy + 2.0 / 3 * (qy - s.cy)) << ' ';
        s.out->Num(x + 2.0 / 3 * (qx - x)) << ' ';
        s.out->Num(y + 2.0 / 3 * (qy - y)) << ' ';
        s.out->Num(x) << ' ';
        s.out->Num(y) << " c\n";
        s.cx = x, s.cy = y;
        return 0;
      },
      [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto& s = *static_cast<TSink*>(user);
        double ax, ay, bx, by, x, y;
        s.Point(c1, ax, ay);
        s.Point(c2, bx, by);
        s.Point(to, x, y);
        s.out->Num(ax) << ' ';
        s.out->Num(ay) << ' ';
        s.out->Num(bx) << ' ';
        s.out->Num(by) << ' ';
        s.out->Num(x) << ' ';
        s.out->Num(y) << " c\n";
        s.cx = x, s.cy = y;
        return 0;
      },
      0,
      0};
  EndText();
  SetFill(run.rgb);
  bool any = false;
  for (size_t i = 0; i < run.count; ++i) {
    // Bitmaps inside the font are refused because only an outline can be written as a path. Glyphs
    // of another format are passed over.
    if (FT_Load_Glyph(face, run.glyphs[i].index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      continue;
    FT_Outline* outline = &face->glyph->outline;
    // The strength is in 64ths of a pixel and comes to a 24th of the em: 128 units, or two pixels,
    // at 48 pixels. DrawGlyphs uses the same fraction for its stroke.
    if (synth & CAIRO_FT_SYNTHESIZE_BOLD)
      FT_Outline_Embolden(outline, static_cast<FT_Pos>(run.font->EmY() * 64 / 24));
    TSink sink{&content_, static_cast<double>(run.glyphs[i].x), static_cast<double>(run.baseline),
               skew};
    if (FT_Outline_Decompose(outline, &kFuncs, &sink) != 0) continue;
    if (sink.open) {
      content_ << "h\n";
      any = true;
    }
  }
  cairo_ft_scaled_font_unlock_face(sf);
  // A run of spaces leaves no path, and then there is nothing to fill.
  if (any) content_ << "f\n";
}

// Measures where the run leaves ink, more closely than the character cells do. DrawGlyphs asks for
// it only when the cells cross a clip's edge, as it measures every glyph. The run must not be
// empty.
TRect TPdfBackend::InkBounds(const TGlyphRun& run) {
  const TNativeFace* native = run.font->NativeFace();
  const int ascent = run.font->Metrics().tmAscent;
  // The estimate for a face without a native font spans the same height as the boxes DrawGlyphs
  // draws for it, three quarters of the ascent above the baseline.
  if (native == nullptr) {
    return kiv::Rect(run.glyphs[0].x, run.baseline - std::max(1, ascent * 3 / 4),
                     run.glyphs[run.count - 1].x + run.font->Advance(run.glyphs[run.count - 1].ch),
                     run.baseline);
  }
  cairo_scaled_font_t* sf = CairoFont(run);
  std::vector<cairo_glyph_t> glyphs(run.count);
  for (size_t i = 0; i < run.count; ++i)
    glyphs[i] = cairo_glyph_t{run.glyphs[i].index, static_cast<double>(run.glyphs[i].x),
                              static_cast<double>(run.baseline)};
  cairo_text_extents_t e;
  cairo_scaled_font_glyph_extents(sf, glyphs.data(), static_cast<int>(run.count), &e);
  // Nothing but blanks: an empty rectangle.
  if (e.width <= 0 || e.height <= 0) return kiv::Rect(0, 0, 0, 0);
  // cairo measures from the first glyph's origin. A sixteenth of an em more on every side for
  // the synthetic styles and antialiasing: a run is left out only when it is plainly outside.
  const double x = run.glyphs[0].x + e.x_bearing, y = run.baseline + e.y_bearing;
  const int pad = 2 + static_cast<int>(run.font->EmY() / 16);
  return kiv::Rect(static_cast<int>(std::floor(x)) - pad, static_cast<int>(std::floor(y)) - pad,
                   static_cast<int>(std::ceil(x + e.width)) + pad,
                   static_cast<int>(std::ceil(y + e.height)) + pad);
}

// Every drawing method calls this before it writes or queues anything. The clip has to be in the
// content ahead of the drawing, and the mark keeps a later white fill over the same place from
// being left out.
void TPdfBackend::Touch(const TRect& bounds) {
  ClipFor(bounds);
  marks_.Mark(bounds);
}

// Adds a rectangle to the current path; the caller follows with the operator that fills it or
// makes it a clip.
void TPdfBackend::Rect(const TRect& r) {
  content_ << r.Left << ' ' << r.Top << ' ' << r.Width() << ' ' << r.Height() << " re ";
}

void TPdfBackend::EndText() {
  if (!in_text_) return;
  in_text_ = false;
  content_ << "ET\n";
}

// Writes the queued rectangles as one path with one fill. Drawings that write to content_
// themselves call it first, so that rectangles queued earlier stay beneath them. It does nothing
// when the queue is empty, so callers still call EndText themselves.
void TPdfBackend::FlushFills() {
  if (fills_.empty()) return;
  EndText();
  SetFill(fills_rgb_);
  for (const TRect& r : fills_) {
    Rect(r);
  }
  content_ << "f\n";
  fills_.clear();
}

void TPdfBackend::AppendPath(const TPath& path) {
  const auto& e = path.elems;
  for (size_t i = 0; i < e.size(); ++i) {
    switch (e[i].verb) {
      case TPathVerb::Move:
        content_.Num(e[i].x) << ' ';
        content_.Num(e[i].y) << " m\n";
        break;
      case TPathVerb::Line:
        content_.Num(e[i].x) << ' ';
        content_.Num(e[i].y) << " l\n";
        break;
      case TPathVerb::Curve:
        // A curve is three elements in a row: two control points and the end point. The index
        // moves past the other two; a curve cut short at the end of the path is left out.
        if (i + 2 < e.size()) {
          for (int k = 0; k < 3; ++k) {
            content_.Num(e[i + k].x) << ' ';
            content_.Num(e[i + k].y) << ' ';
          }
          content_ << "c\n";
          i += 2;
        }
        break;
      case TPathVerb::Close:
        content_ << "h\n";
        break;
    }
  }
}

// ---- drawing --------------------------------------------------------------------------------

int TPdfBackend::HatchPattern(const TFill& fill) {
  const int p = std::max(2, fill.hatch_pitch);
  const int lw = std::max(1, p / 8);
  // The key holds everything the pattern object depends on. Page height and resolution are part of
  // it because they go into the matrix, so pages of different sizes get patterns of their own.
  TPdfBuffer key;
  key << static_cast<int>(fill.style) << ' ' << p << ' ' << static_cast<long long>(fill.rgb) << ' '
      << (fill.hatch_opaque ? static_cast<long long>(fill.hatch_background) : -1LL) << ' '
      << page_.height << ' ' << page_.dpi_x << ' ' << page_.dpi_y;
  auto it = patterns_.find(key.Str());
  if (it != patterns_.end()) return it->second;
  TPdfBuffer t;
  // The background reaches one pixel past the tile on each side, like the tile's box, so it fills
  // the overlap too.
  if (fill.hatch_opaque) {
    Color(t, fill.hatch_background, "rg");
    t << "-1 -1 " << p + 2 << ' ' << p + 2 << " re f\n";
  }
  Color(t, fill.rgb, "rg");
  const int mid = p / 2;
  auto rect = [&](int x, int y, int w, int h) {
    t << x << ' ' << y << ' ' << w << ' ' << h << " re\n";
  };
  // Tiles overlap by a pixel and their lines run on into it, so that tiles join without a seam.
  auto hline = [&] { rect(-1, mid, p + 2, lw); };
  auto vline = [&] { rect(mid, -1, lw, p + 2); };
  // A diagonal band through the tile's corners as wide as the platform's staircase of lw x lw
  // squares, with its copies one tile to either side.
  auto diag = [&](bool falling) {
    for (int dx : {-p, 0, p}) {
      const int y0 = falling ? -1 : p + 1, y1 = falling ? p + 1 : -1;
      const int x0 = falling ? dx - 1 - lw : dx - 2, x1 = x0 + p + 2;
      t << x0 << ' ' << y0 << " m " << x0 + 2 * lw << ' ' << y0 << " l " << x1 + 2 * lw << ' ' << y1
        << " l " << x1 << ' ' << y1 << " l h\n";
    }
  };
  DrawHatchLines(fill.style, hline, vline, diag);
  t << "f\n";
  const int object = writer_.Reserve();
  TPdfBuffer d;
  d << "/Type/Pattern/PatternType 1/PaintType 1/TilingType 1/BBox[-1 -1 " << p + 1 << ' ' << p + 1
    << "]/XStep " << p << "/YStep " << p << "/Resources<<>>/Matrix[";
  // Pattern space is the page's default space: the same device pixels as the page's matrix.
  d.Num(72.0 / page_.dpi_x, 6) << " 0 0 ";
  d.Num(-72.0 / page_.dpi_y, 6) << " 0 ";
  d.Num(page_.height * 72.0 / page_.dpi_y, 4) << ']';
  writer_.Stream(object, d.Str(), t.Str().data(), t.Size(), true);
  patterns_.emplace(key.Str(), object);
  return object;
}

void TPdfBackend::FillPath(const TPath& path, const TFill& fill) {
  if (!in_page_ || path.elems.empty()) return;
  const TRect bounds = PathBounds(path, 1);
  // Paper is white already, so a plain white fill where nothing was marked would change nothing.
  // It returns before Touch and leaves no mark, so white on white stays free however often it is
  // repeated.
  if (fill.style == bsSolid && !fill.difference && fill.rgb == 0xFFFFFF && !marks_.Touched(bounds))
    return;
  if (!Visible(bounds)) return;
  Touch(bounds);
  TRect rect;
  if (fill.style == bsSolid && !fill.difference && IsPixelRect(path, rect)) {
    // One queue holds one colour. Another colour writes out the queue first, which keeps the order
    // of painting.
    if (!fills_.empty() && fills_rgb_ != fill.rgb) FlushFills();
    fills_rgb_ = fill.rgb;
    fills_.push_back(rect);
    return;
  }
  FlushFills();
  EndText();
  SetDifference(fill.difference);
  if (fill.style == bsSolid || fill.style == bsClear) {
    SetFill(fill.rgb);
  } else {
    const int pattern = HatchPattern(fill);
    UseResource(page_patterns_, pattern);
    content_ << "/Pattern cs /P" << pattern << " scn\n";
    // The pattern has replaced the fill colour in the reader's state. No colour equals -1, so the
    // next SetFill writes its operator even for the colour used before the pattern.
    state_.fill = -1;
  }
  AppendPath(path);
  content_ << (path.even_odd ? "f*\n" : "f\n");
}

void TPdfBackend::HairlinePath(const TPath& path) {
  // Pixel indices to pixel centres; an open polyline starts half a pixel before its first
  // point and ends half a pixel before its last one (along the major axis), so that a
  // horizontal or vertical line covers exactly its pixels.
  const auto& e = path.elems;
  // Handles one subpath at a time: i is its Move, j the next Move, Close or end of the path.
  // Elements that follow no Move are skipped. Every point in between becomes the end of a straight
  // line, so the path is expected to be a polyline.
  size_t i = 0;
  while (i < e.size()) {
    if (e[i].verb != TPathVerb::Move) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < e.size() && e[j].verb != TPathVerb::Move && e[j].verb != TPathVerb::Close)
      ++j;
    const bool closed = j < e.size() && e[j].verb == TPathVerb::Close;
    const size_t last = j - 1;
    // Moves a point back by half a pixel along the longer axis of its segment and in proportion
    // along the other. The line from (10, 5) to (20, 5) becomes 10 to 20 at height 5.5, which at
    // width 1 covers pixels 10 to 19 of row 5.
    auto shifted = [&](size_t at, size_t from_i, size_t to_i, double& x, double& y) {
      const double dx = e[to_i].x - e[from_i].x, dy = e[to_i].y - e[from_i].y;
      const double m = std::max(std::fabs(dx), std::fabs(dy));
      x = e[at].x + 0.5;
      y = e[at].y + 0.5;
      if (m > 0) {
        x -= 0.5 * dx / m;
        y -= 0.5 * dy / m;
      }
    };
    for (size_t k = i; k <= last; ++k) {
      double x = e[k].x + 0.5, y = e[k].y + 0.5;
      // A closed outline has no ends to trim, so all its points stay at pixel centres. A single
      // point has no direction to move along.
      if (!closed && last > i) {
        if (k == i) shifted(i, i, i + 1, x, y);
        if (k == last) shifted(last, last - 1, last, x, y);
      }
      content_.Num(x) << ' ';
      content_.Num(y) << (k == i ? " m\n" : " l\n");
    }
    if (closed) content_ << "h\n";
    i = j + (closed ? 1 : 0);
  }
}

void TPdfBackend::StrokePath(const TPath& path, const TStroke& s) {
  if (!in_page_ || path.elems.empty()) return;
  // The box is widened by the full pen width and two pixels more, since a stroke reaches past its
  // path.
  const TRect bounds = PathBounds(path, s.width + 2);
  if (!Visible(bounds)) return;
  Touch(bounds);
  FlushFills();
  EndText();
  SetDifference(s.difference);
  // A pixel line is one pixel wide with square ends and corners whatever the stroke says; a
  // rounded end would spill past the pixels HairlinePath has worked out.
  const double width = s.pixel_line ? 1.0 : s.width;
  const int cap = !s.pixel_line && s.round ? 1 : 0;
  const int join = !s.pixel_line && s.round ? 1 : 0;
  const int dashes = std::clamp(s.dash_count, 0, 6);
  // Gaps with a colour of their own: the whole path is stroked solid in that colour and the dashes
  // go on top. The path is written twice because S uses it up.
  if (s.fill_gaps && dashes > 0) {
    SetLine(width, cap, join, nullptr, 0);
    SetStroke(s.gap_rgb);
    if (s.pixel_line) {
      HairlinePath(path);
    } else {
      AppendPath(path);
    }
    content_ << "S\n";
  }
  SetLine(width, cap, join, s.dash.data(), dashes);
  SetStroke(s.rgb);
  if (s.pixel_line) {
    HairlinePath(path);
  } else {
    AppendPath(path);
  }
  content_ << "S\n";
}

// Finds the document's entry for a face by file name and index, so that all sizes share one
// embedded font. A face that cannot be embedded gets an entry with no font, and the question is
// not asked again.
TPdfBackend::TFontEntry& TPdfBackend::Font(const TFontInstance& font) {
  const TNativeFace* native = font.NativeFace();
  // Runs mostly keep the face of the run before; the file and index say it is the same face
  // even when a freed face's address came back.
  if (last_font_ != nullptr && last_native_ == native && last_index_ == native->Index() &&
      last_file_ == native->File())
    return *last_font_;
  font_key_ = native->File();
  font_key_ += '#';
  font_key_ += std::to_string(native->Index());
  auto it = fonts_.find(font_key_);
  if (it == fonts_.end()) {
    TFontEntry entry;
    if (TPdfFont::Embeddable(native->File(), native->Index()))
      entry.font = std::make_unique<TPdfFont>(native->File(), native->Index(), writer_.Reserve());
    it = fonts_.emplace(font_key_, std::move(entry)).first;
  }
  last_native_ = native;
  last_file_ = native->File();
  last_index_ = native->Index();
  // The pointer goes into fonts_ itself and relies on entries staying in place when others are
  // added.
  last_font_ = &it->second;
  return it->second;
}

void TPdfBackend::DrawGlyphs(const TGlyphRun& run) {
  if (!in_page_ || run.count == 0) return;
  {
    // The character cells, widened by a quarter em on either side for overhangs.
    const int pad = static_cast<int>(std::ceil(run.font->EmX() / 4)) + 1;
    int lo = run.glyphs[0].x, hi = run.glyphs[0].x;
    // Glyphs need not come in order from left to right, so both ends are searched for. Among
    // glyphs at the same rightmost place the later one gives its advance.
    size_t last = 0;
    for (size_t i = 1; i < run.count; ++i) {
      lo = std::min(lo, run.glyphs[i].x);
      if (run.glyphs[i].x >= hi) {
        hi = run.glyphs[i].x;
        last = i;
      }
    }
    hi += std::max(0, run.font->Advance(run.glyphs[last].ch));
    const TRect cell = kiv::Rect(lo, run.top, std::max(hi, lo + 1),
                                 run.top + std::max(1, run.font->Metrics().tmHeight));
    // Cells wholly outside a clip settle the matter at once, and cells inside all clips need no
    // measuring. The ink is measured for the runs in between, so that one whose cells cross the
    // edge but whose ink does not show is left out too.
    if (!Visible(cell) || (!Inside(cell) && !Visible(InkBounds(run)))) return;
    Touch(kiv::Rect(lo - pad, run.top, hi + pad, run.top + run.font->Metrics().tmHeight));
    FlushFills();
  }
  SetDifference(false);
  const TNativeFace* native = run.font->NativeFace();
  if (native == nullptr || native->File().empty()) {
    // A face without outlines (the test font model): a box per visible character, from a
    // quarter of the ascent down to the baseline.
    const int ascent = run.font->Metrics().tmAscent;
    const int box_top = run.baseline - std::max(1, ascent * 3 / 4);
    EndText();
    bool any = false;
    for (size_t i = 0; i < run.count; ++i) {
      const Char c = run.glyphs[i].ch;
      if (c == U' ' || c == U'\t' || c == U'\r' || c == U'\n') continue;
      const int adv = run.font->Advance(c);
      // The box is one pixel narrower than the advance, which leaves a gap between neighbours; an
      // advance of 1 would leave no box.
      if (adv <= 1) continue;
      if (!any) SetFill(run.rgb);
      any = true;
      Rect(kiv::Rect(run.glyphs[i].x, box_top, run.glyphs[i].x + adv - 1, run.baseline));
    }
    if (any) content_ << "f\n";
    return;
  }
  TFontEntry& entry = Font(*run.font);
  if (!entry.font) {
    OutlineGlyphs(run);
    return;
  }
  const int object = entry.font->Object();
  // Compares the entry with the index of the page being drawn, which lists a font once a page
  // without searching the list.
  if (entry.page != static_cast<int>(page_objects_.size())) {
    entry.page = static_cast<int>(page_objects_.size());
    page_fonts_.push_back(object);
  }
  const double em_x = run.font->EmX(), em_y = run.font->EmY();
  const int synth = cairo_ft_font_face_get_synthesize(native->Face());
  // Mode 2 fills and strokes each glyph, which thickens it for a synthetic bold. Colour and line
  // operators are allowed inside a text object, so an open one can go on.
  const int render = (synth & CAIRO_FT_SYNTHESIZE_BOLD) ? 2 : 0;
  SetFill(run.rgb);
  if (render == 2) {
    SetStroke(run.rgb);
    // About as much as FreeType's emboldening adds to the outline.
    SetLine(em_y / 24, 0, 1, nullptr, 0);
  }
  if (!in_text_) {
    content_ << "BT\n";
    in_text_ = true;
    // BT resets the text matrix, so the first run in a text object has to set a full one and
    // cannot move from the run before.
    text_set_ = false;
  }
  // Font, size and render mode outlast a text object, so they are compared with state_ and not
  // written anew after each BT.
  if (state_.font != object || state_.font_size != em_y) {
    state_.font = object;
    state_.font_size = em_y;
    content_ << "/F" << object << ' ';
    content_.Num(em_y, 3) << " Tf\n";
  }
  if (state_.render != render) {
    state_.render = render;
    content_ << render << " Tr\n";
  }
  const double skew = (synth & CAIRO_FT_SYNTHESIZE_OBLIQUE) ? 0.2 : 0;
  // The font size is em_y, so a stretches or narrows the glyphs to em_x. c moves points above the
  // baseline to the right for a synthetic slant.
  const double a = em_x / em_y, c = skew * em_x / em_y;
  const int x0 = run.glyphs[0].x, y0 = run.baseline;
  // Runs of one text object move from line to line; an upright, square text matrix moves by
  // whole pixels. (T*, TD, ' and Tj for runs without adjustments were tried: deflate makes the
  // file larger with them than with this one uniform form.)
  if (text_set_ && a == 1 && c == 0 && text_a_ == 1 && text_c_ == 0) {
    // Td counts from the start of the previous run, not from its end, in units of a matrix whose y
    // is turned over. From (100, 200) to (100, 220) it writes 0 and -20, which moves down by 20.
    // The wider type keeps the difference of two far apart positions from overflowing.
    content_ << static_cast<long long>(x0) - text_x_ << ' ' << text_y_ - static_cast<long long>(y0)
             << " Td\n[";
  } else {
    // The page's matrix turns y over, which would set glyphs upside down; the -1 turns them back.
    content_.Num(a, 5) << " 0 ";
    content_.Num(c, 5) << " -1 " << x0 << ' ' << y0 << " Tm\n[";
  }
  text_set_ = true;
  text_a_ = a;
  text_c_ = c;
  text_x_ = x0;
  text_y_ = y0;
  // The face's own spacing from glyph to glyph while that stays within a quarter of a point (at
  // least a device pixel) of the layout's position; an adjustment where it would not (the layout
  // rounds each advance to whole pixels).
  double x = run.glyphs[0].x;
  // The same string that content_.Num appends to, so glyph bytes and adjustments come out in
  // order.
  std::string& out = content_.Str();
  bool open = false;
  for (size_t i = 0; i < run.count; ++i) {
    const TGlyphPos& g = run.glyphs[i];
    if (i > 0) {
      x += run.font->ExactAdvance(run.glyphs[i - 1].ch);
      if (std::fabs(x - g.x) >= snap_) {
        // Adjustments are in thousandths of an em and are subtracted from the position. With an em
        // of 20, a pen at 111.5 and a glyph due at 110, it is 1.5 * 1000 / 20 = 75.
        const double adjust = std::nearbyint((x - g.x) * 1000 / em_x);
        if (open) out.push_back(')');
        open = false;
        content_.Num(adjust, 0);
        // The pen moves by the rounded number that was written, so what rounding leaves over is
        // carried on and does not add up unseen.
        x -= adjust * em_x / 1000;
      }
    }
    const uint32_t gid = g.index & 0xFFFF;
    // Must come before Finish writes the font, as it tells the font which glyphs the document uses
    // and for which characters.
    entry.font->Use(gid, g.ch);
    if (!open) out.push_back('(');
    open = true;
    // The two bytes of the glyph id, escaped as a literal string needs them.
    for (const char b : {static_cast<char>(gid >> 8), static_cast<char>(gid & 0xFF)}) {
      // A parenthesis or backslash would end or change the string. Glyph 0x0028 becomes the byte
      // 00, a backslash and the parenthesis.
      if (b == '(' || b == ')' || b == '\\') {
        out.push_back('\\');
        out.push_back(b);
      } else if (b == '\r') {
        // A bare carriage return inside a string is read as a line feed, which would select
        // another glyph.
        out.append("\\r");
      } else {
        out.push_back(b);
      }
    }
  }
  if (open) out.push_back(')');
  content_ << "]TJ\n";
}

// Returns the object of an equal picture written before, on any page, or writes a new one.
// Pictures are compared by size, flags and a digest of their pixels, not by address.
int TPdfBackend::Image(const TImage& image, bool smooth) {
  TImageKey key{{}, image.width, image.height, image.alpha, smooth};
  const size_t row = static_cast<size_t>(image.width) * 4;
  // Without alpha the fourth byte of a pixel is padding, which different sources fill
  // differently: equal pictures must not differ by it.
  const uint64_t mask = image.alpha ? ~uint64_t{0} : 0x00FFFFFF00FFFFFFull;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* p = image.data + static_cast<size_t>(y) * image.stride;
    size_t i = 0;
    // Two pixels at a time; the copy avoids reading a word at an address that may not be aligned.
    for (; i + 8 <= row; i += 8) {
      uint64_t v;
      std::memcpy(&v, p + i, 8);
      key.digest.Add(v & mask);
    }
    if (i < row) {
      uint32_t v;
      std::memcpy(&v, p + i, 4);
      // The last pixel of a row of odd width. Bit 40 lies above its 32 bits and keeps it apart
      // from a pair whose second pixel is zero.
      key.digest.Add(static_cast<uint64_t>(v & static_cast<uint32_t>(mask)) | (1ull << 40));
    }
  }
  int jw = 0, jh = 0, jc = 0;
  // The JPEG can stand in for the pixels only if it has the same size, one or three components and
  // no alpha to carry. Otherwise the pixels are written.
  const bool jpeg = image.jpeg && !image.alpha && JpegInfo(*image.jpeg, jw, jh, jc) &&
                    jw == image.width && jh == image.height && (jc == 1 || jc == 3);
  // The dictionary and the data differ between the two forms, so equal pixels with and without
  // their JPEG become separate objects.
  if (jpeg) key.digest.Add(image.jpeg->data(), image.jpeg->size());
  for (const auto& [k, object] : images_)
    if (k == key) return object;

  const int object = writer_.Reserve();
  TPdfBuffer d;
  d << "/Type/XObject/Subtype/Image/Width " << image.width << "/Height " << image.height
    << "/BitsPerComponent 8";
  if (smooth) d << "/Interpolate true";
  if (jpeg) {
    d << (jc == 1 ? "/ColorSpace/DeviceGray" : "/ColorSpace/DeviceRGB");
    writer_.Stream(object, d.Str(), image.jpeg->data(), image.jpeg->size(), false, "DCTDecode");
  } else {
    const size_t n = static_cast<size_t>(image.width) * image.height;
    pixels_.resize(n * 3);
    if (image.alpha) mask_.resize(n);
    uint8_t* out = pixels_.data();
    for (int y = 0; y < image.height; ++y) {
      const uint8_t* p = image.data + static_cast<size_t>(y) * image.stride;
      for (int x = 0; x < image.width; ++x, p += 4, out += 3) {
        int b = p[0], g = p[1], r = p[2];
        if (image.alpha) {
          const int a = p[3];
          mask_[static_cast<size_t>(y) * image.width + x] = static_cast<uint8_t>(a);
          // Premultiplied pixels back to their colours.
          if (a > 0 && a < 255) {
            // With alpha 100 a stored 50 becomes (50 * 255 + 50) / 100 = 128. The limit holds back
            // a component larger than its alpha. Alpha 0 is left alone, as it would divide by
            // zero.
            r = std::min(255, (r * 255 + a / 2) / a);
            g = std::min(255, (g * 255 + a / 2) / a);
            b = std::min(255, (b * 255 + a / 2) / a);
          }
        }
        out[0] = static_cast<uint8_t>(r);
        out[1] = static_cast<uint8_t>(g);
        out[2] = static_cast<uint8_t>(b);
      }
    }
    // An alpha channel that is 255 throughout needs no mask, which saves a second image object.
    bool opaque = true;
    if (image.alpha)
      for (uint8_t a : mask_)
        if (a != 255) {
          opaque = false;
          break;
        }
    d << "/ColorSpace/DeviceRGB";
    if (image.alpha && !opaque) {
      const int smask = writer_.Reserve();
      TPdfBuffer m;
      m << "/Type/XObject/Subtype/Image/Width " << image.width << "/Height " << image.height
        << "/BitsPerComponent 8/ColorSpace/DeviceGray";
      writer_.Stream(smask, m.Str(), mask_.data(), mask_.size(), true);
      d << "/SMask ";
      d.Ref(smask);
    }
    writer_.Stream(object, d.Str(), pixels_.data(), pixels_.size(), true);
    // The buffers are kept from one picture to the next, but not beyond 4 MiB. Swapping with an
    // empty vector gives the memory back, which clearing would not.
    if (pixels_.capacity() > (size_t{1} << 22)) {
      std::vector<uint8_t>().swap(pixels_);
      std::vector<uint8_t>().swap(mask_);
    }
  }
  images_.emplace_back(key, object);
  return object;
}

void TPdfBackend::DrawImage(const TImage& image, const TRect& src, const TRect& dest, bool smooth) {
  if (!in_page_ || image.data == nullptr || image.width <= 0 || image.height <= 0 ||
      src.Width() <= 0 || src.Height() <= 0 || dest.Right == dest.Left || dest.Bottom == dest.Top)
    return;
  // dest may have its sides exchanged to mirror the picture, so clipping and marking use the
  // sorted box while the scale below keeps the sign.
  const TRect box = kiv::Rect(std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom),
                              std::max(dest.Left, dest.Right), std::max(dest.Top, dest.Bottom));
  if (!Visible(box)) return;
  Touch(box);
  FlushFills();
  EndText();
  SetDifference(false);
  const int object = Image(image, smooth);
  UseResource(page_images_, object);
  // The whole picture placed so that src lands on dest; the clip keeps it to dest.
  const double kx = static_cast<double>(dest.Right - dest.Left) / src.Width();
  const double ky = static_cast<double>(dest.Bottom - dest.Top) / src.Height();
  // The source (10, 0) to (30, 20) of a picture 100 wide, drawn to (0, 0) to (40, 40), has scale
  // 2. The whole picture then runs from 0 - 10 * 2 = -20 over a width of 200, and column 10 lands
  // on 0.
  const double left = dest.Left - src.Left * kx, top = dest.Top - src.Top * ky;
  const double w = image.width * kx, h = image.height * ky;
  // The matrix and clip between q and Q are gone afterwards and state_ tracks neither, so it needs
  // no saving.
  content_ << "q ";
  const bool whole =
      src.Left == 0 && src.Top == 0 && src.Right == image.width && src.Bottom == image.height;
  if (!whole) {
    Rect(box);
    content_ << "W n ";
  }
  content_.Num(w, 4) << " 0 0 ";
  // PDF draws an image in a unit square with its top row at y 1. Height -h with offset top + h
  // puts that row at top and the bottom row at top + h.
  content_.Num(-h, 4) << ' ';
  content_.Num(left, 4) << ' ';
  content_.Num(top + h, 4) << " cm /I" << object << " Do Q\n";
}

// Writes nothing yet; ClipFor puts the clip into the content when a drawing needs it. A clip
// popped before that leaves no trace.
void TPdfBackend::PushClip(const TRect& rect) {
  if (!in_page_) return;
  clips_.push_back(TClip{rect, false, {}});
}

void TPdfBackend::PopClip() {
  if (!in_page_ || clips_.empty()) return;
  // For a clip that was applied, the queued rectangles and the open text object must end inside
  // it, ahead of Q. One that was not applied can go without a flush, since whatever is queued lies
  // wholly within it.
  if (clips_.back().applied) {
    FlushFills();
    EndText();
    content_ << "Q\n";
    // Q takes the reader back to the state before q, and state_ has to follow, or a later change
    // of colour or font could be left out wrongly.
    state_ = clips_.back().saved;
    --applied_clips_;
  }
  clips_.pop_back();
}

}  // namespace kiv::detail
