/*
 * Turns drawing calls in whole device pixels into paths, strokes, fills and glyph runs for a
 * backend, and hands it a recorded operation as well when it asks for records. The drawing methods
 * read the pen, font, text settings and position from state_, record first, and then draw only if
 * the backend draws. path_, path2_, advances_ and glyphs_ are scratch buffers that the next call
 * overwrites. Save and Restore copy the whole state to and from a stack, while the backend holds
 * at most one clip for that state, tracked by clip_pushed_. StartPage resets everything without
 * touching the backend, so FinishPage has to pop that clip first.
 */
#include "engine/graphics/detail/DeviceContext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/base/Rounding.h"

namespace kiv {

namespace {

// These names go into the recorded operations, so changing one changes the records. A value
// outside the enumeration is recorded as "solid".
const char* PenStyleName(TPenStyle s) {
  switch (s) {
    case psSolid:
      return "solid";
    case psDash:
      return "dash";
    case psDot:
      return "dot";
    case psDashDot:
      return "dashdot";
    case psDashDotDot:
      return "dashdotdot";
    case psClear:
      return "clear";
    case psInsideFrame:
      return "insideframe";
  }
  return "solid";
}

const char* BrushStyleName(TBrushStyle s) {
  switch (s) {
    case bsSolid:
      return "solid";
    case bsClear:
      return "clear";
    case bsHorizontal:
      return "horizontal";
    case bsVertical:
      return "vertical";
    case bsFDiagonal:
      return "fdiagonal";
    case bsBDiagonal:
      return "bdiagonal";
    case bsCross:
      return "cross";
    case bsDiagCross:
      return "diagcross";
  }
  return "solid";
}

// The cosmetic pen patterns of the platform, in device pixels (on, off, ...).
struct TDash {
  // Number of entries of len in use; 0 means an unbroken line.
  int count;
  double len[6];
};
// MakeStroke indexes this table by pen style, so the order has to follow TPenStyle from psSolid to
// psDashDotDot. Lengths alternate on and off: {9, 6, 3, 6} draws 9 pixels, skips 6, draws 3, skips
// 6 and repeats every 24.
constexpr TDash kDashes[] = {
    {0, {}},                  // psSolid
    {2, {18, 6}},             // psDash
    {2, {3, 3}},              // psDot
    {4, {9, 6, 3, 6}},        // psDashDot
    {6, {9, 3, 3, 3, 3, 3}},  // psDashDotDot
};

// Where the centre line of a pen of width w lies for the pixel row or column c: the centre of
// the pixel for odd widths; for even widths the edge above / left of it, so that the pen
// covers rows c - w/2 .. c + w/2 - 1.
double PenCentre(int c, int w) {
  // For c = 10 a pen 3 wide is centred on 10.5 and covers 9 to 12, that is rows 9, 10 and 11; a
  // pen 4 wide is centred on 10 and covers rows 8 to 11.
  return c + ((w & 1) ? 0.5 : 0.0);
}

}  // namespace

// A null backend becomes the shared null backend, so the other methods use backend_ without
// testing it. The backend is not owned and has to outlive this object or be replaced through
// SetBackend.
TDeviceContext::TDeviceContext(const TDeviceCaps& caps, std::shared_ptr<TFontModel> fonts,
                               detail::TBackend* backend)
    : caps_(caps),
      fonts_(fonts ? std::move(fonts) : DefaultFontModel()),
      backend_(backend != nullptr ? backend : &detail::TNullBackend::Instance()) {
  StartPage();
}

TDeviceContext::~TDeviceContext() = default;

// The resolved font belongs to the old resolution; dropping it makes Font() resolve the request
// again with the new one.
void TDeviceContext::SetCaps(const TDeviceCaps& caps) {
  caps_ = caps;
  state_.font.request.dpi_x = caps.dpi_x;
  state_.font.request.dpi_y = caps.dpi_y;
  state_.font.instance.reset();
}

// Only the flag is cleared: the old backend is not told to pop its clip, so FinishPage belongs
// before the switch. The new backend has had nothing pushed yet, and popping there would be
// unbalanced.
void TDeviceContext::SetBackend(detail::TBackend* backend) {
  backend_ = backend != nullptr ? backend : &detail::TNullBackend::Instance();
  clip_pushed_ = false;
}

// Saved states are dropped too, so levels returned by Save before this call are no longer valid.
void TDeviceContext::StartPage() {
  state_ = TDcState{};
  state_.palette = DefaultPalette();
  // The platform's default device font is the bold 10-point "System"; a plain 10 points here.
  state_.font.request.name = U"System";
  // A negative height asks for the character height without internal leading. At 96 dpi, 10 points
  // give 13.33, stored as -13; at 600 dpi, -83.
  state_.font.request.height = -MulDiv(10, caps_.dpi_y, 72);
  state_.font.request.dpi_x = caps_.dpi_x;
  state_.font.request.dpi_y = caps_.dpi_y;
  state_.font.name = "System";
  state_.font.size = 10;
  saved_.clear();
  clip_pushed_ = false;
}

// Clearing the flag makes a second call harmless. The clip stays in state_; only the backend's
// copy is popped.
void TDeviceContext::FinishPage() {
  if (clip_pushed_) backend_->PopClip();
  clip_pushed_ = false;
}

void TDeviceContext::SetFonts(std::shared_ptr<TFontModel> fonts) {
  fonts_ = fonts ? std::move(fonts) : DefaultFontModel();
  state_.font.instance.reset();
  // Saved states may carry fonts resolved by the old model; without this, Restore would bring one
  // of them back.
  for (auto& s : saved_)
    s.font.instance.reset();
}

int TDeviceContext::DeviceCaps(int index) const {
  // At least 1, because the sizes in millimetres below divide by the resolution.
  const int dx = std::max(1, caps_.dpi_x), dy = std::max(1, caps_.dpi_y);
  switch (index) {
    case DRIVERVERSION:
      return 0x4000;
    case TECHNOLOGY:
      return caps_.technology;
    case HORZSIZE:
      // Pixels to millimetres at 25.4 to the inch: 2480 pixels at 300 dpi are 209.97, reported as
      // 210.
      return static_cast<int>(std::lround(caps_.width * 25.4 / dx));
    case VERTSIZE:
      return static_cast<int>(std::lround(caps_.height * 25.4 / dy));
    case HORZRES:
    case PHYSICALWIDTH:
      return caps_.width;
    case VERTRES:
    case PHYSICALHEIGHT:
      return caps_.height;
    // With zero offsets and a physical size equal to the resolution, callers see a page that is
    // printable to its edges.
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
    case SCALINGFACTORX:
    case SCALINGFACTORY:
      return 0;
    case BITSPIXEL:
      return caps_.bits_per_pixel;
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
      return -1;
    case NUMFONTS:
      return 0;
    case NUMMARKERS:
      return 0;
    case CURVECAPS:
      return 0x1FF;
    case LINECAPS:
      return 0xFE;
    case POLYGONALCAPS:
      return 0xFF;
    case TEXTCAPS:
      return 0x7FFF;
    case CLIPCAPS:
      return 1;
    case RASTERCAPS: {
      int caps = RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV |
                 RC_BIGFONT | RC_STRETCHBLT | RC_STRETCHDIB;
      if (caps_.technology == DT_RASDISPLAY) caps |= RC_FLOODFILL | RC_SAVEBITMAP;
      return caps;
    }
    // The axes are crossed on purpose: a pixel's relative width falls as the horizontal resolution
    // rises. At 600 by 300 dpi this gives 300 for x and 600 for y, a pixel half as wide as it is
    // high.
    case ASPECTX:
      return dy;
    case ASPECTY:
      return dx;
    case ASPECTXY:
      return static_cast<int>(std::lround(std::hypot(dx, dy)));
    case LOGPIXELSX:
      return dx;
    case LOGPIXELSY:
      return dy;
    case SIZEPALETTE:
    case NUMRESERVED:
      return 0;
    case COLORRES:
      return 24;
    default:
      return 0;
  }
}

void TDeviceContext::SelectFont(const TFont& font) {
  TFontRequest req;
  req.name = font.GetName();
  req.height = font.GetHeight();
  req.style = font.GetStyle();
  req.pitch = font.GetPitch();
  req.charset = font.GetCharset();
  req.dpi_x = caps_.dpi_x;
  req.dpi_y = caps_.dpi_y;
  // Selecting the same font again keeps the resolved instance and saves a lookup. The resolution
  // is part of the request, so the same font at another dpi does not match.
  if (state_.font.instance && req == state_.font.request) return;
  state_.font.request = std::move(req);
  // Name and size are kept for the recorded text operations; Font() resolves from the request
  // alone.
  state_.font.name = ToUtf8(font.GetName());
  state_.font.size = font.GetSize();
  state_.font.instance.reset();
}

// Resolves on first use and caches the result in the state, so Save copies it along. The reference
// lasts only while the instance is held: selecting another font, SetCaps, SetFonts, StartPage or
// Restore may release it.
const TFontInstance& TDeviceContext::Font() const {
  if (!state_.font.instance) state_.font.instance = fonts_->Resolve(state_.font.request);
  return *state_.font.instance;
}

// ---- Pens and brushes -----------------------------------------------------------------------

bool TDeviceContext::PenVisible() const {
  // The shape methods also use this to choose geometry: with no visible pen they fill a slightly
  // smaller box instead of fitting the fill to the outline.
  return state_.pen.style != psClear && state_.pen.mode != pmNop;
}

TColor TDeviceContext::PenRgb() const {
  TColor c = ColorToRGB(state_.pen.color);
  switch (state_.pen.mode) {
    case pmBlack:
      return clBlack;
    case pmWhite:
    // pmNot is drawn as a difference stroke (see MakeStroke), and the difference from white
    // inverts what lies beneath.
    case pmNot:
      return clWhite;
    case pmNotCopy:
      // Flips the three colour bytes and keeps the top byte zero: 0x0000FF becomes 0xFFFF00.
      return ~c & 0xFFFFFF;
    default:
      return c;
  }
}

// Fills in the whole stroke from the current pen. pixel_line is honoured only for pens one pixel
// wide; a wider pen is always stroked around its centre line, so callers must pass centred
// coordinates for it.
void TDeviceContext::MakeStroke(detail::TStroke& s, bool pixel_line) const {
  const TDcPen& pen = state_.pen;
  s.rgb = PenRgb();
  s.difference = pen.mode == pmNot || pen.mode == pmXor || pen.mode == pmNotXor;
  // Width 0 counts as one pixel, as in the shape methods, which have to pick the same branch as
  // this one.
  int w = std::max(1, pen.width);
  s.width = w;
  s.dash_count = 0;
  s.fill_gaps = false;
  if (w == 1) {
    s.pixel_line = pixel_line;
    s.round = false;
    // Only pens one pixel wide are dashed; a wider pen with a dash style leaves dash_count at 0
    // and comes out unbroken.
    if (pen.style >= psDash && pen.style <= psDashDotDot) {
      const TDash& d = kDashes[pen.style];
      s.dash_count = d.count;
      std::copy(d.len, d.len + d.count, s.dash.begin());
      // Styled cosmetic pens paint their gaps in the background colour in opaque mode.
      s.fill_gaps = state_.bk_mode == OPAQUE;
      s.gap_rgb = ColorToRGB(state_.bk_color);
    }
  } else {
    s.pixel_line = false;
    s.round = pen.style != psInsideFrame;
  }
}

void TDeviceContext::Fill(const detail::TPath& path, const TDcBrush& brush) {
  if (brush.style == bsClear) return;
  detail::TFill f;
  f.rgb = ColorToRGB(brush.color);
  f.style = brush.style;
  f.hatch_opaque = state_.bk_mode == OPAQUE;
  f.hatch_background = ColorToRGB(state_.bk_color);
  // Keeps the hatch about the same physical size on fine devices without letting it close up on
  // coarse ones: 300 dpi gives 25 pixels, while 72 dpi would give 6 and is held at 8.
  f.hatch_pitch = std::max(8, MulDiv(8, caps_.dpi_y, 96));
  backend_->FillPath(path, f);
}

// The pen's mode is not part of the record, so a pmNop pen is recorded like one that draws.
TRecordedPen TDeviceContext::RecordPen() const {
  return TRecordedPen{ColorToHex(state_.pen.color), std::max(1, state_.pen.width),
                      PenStyleName(state_.pen.style)};
}

TRecordedBrush TDeviceContext::RecordBrush(const TDcBrush& brush) const {
  return TRecordedBrush{ColorToHex(brush.color), BrushStyleName(brush.style)};
}

// Callers record before testing for an empty box, so shapes that draw nothing still show up in the
// records.
void TDeviceContext::RecordShape(const char* op, const TRect& rect) {
  if (!backend_->Records()) return;
  TRecordedOp rec;
  rec.op = op;
  rec.rect = rect;
  rec.pen = RecordPen();
  rec.brush = RecordBrush(state_.brush);
  backend_->Record(std::move(rec));
}

TRect TDeviceContext::DeviceBounds() const {
  // Without a known page size the bounds are huge but limited: a side of 2^29 still fits an int,
  // so widths and heights can be computed without overflow.
  if (caps_.width > 0 && caps_.height > 0) return TRect{0, 0, caps_.width, caps_.height};
  return TRect{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};
}

// ---- Lines and shapes -----------------------------------------------------------------------

void TDeviceContext::LineTo(int x, int y) {
  const TPoint from = state_.position;
  const TPoint to{x, y};
  // The position moves even when the pen is invisible or the backend only records, since the next
  // LineTo starts from it.
  state_.position = to;
  if (backend_->Records()) {
    TRecordedOp rec;
    rec.op = "line";
    rec.from = from;
    rec.to = to;
    rec.color = ColorToHex(state_.pen.color);
    rec.width = std::max(1, state_.pen.width);
    rec.style = PenStyleName(state_.pen.style);
    // The same condition under which MakeStroke paints the gaps, so a background is recorded only
    // where one is drawn.
    if (rec.width == 1 && state_.pen.style >= psDash && state_.pen.style <= psDashDotDot &&
        state_.bk_mode == OPAQUE)
      rec.background = ColorToHex(state_.bk_color);
    backend_->Record(std::move(rec));
  }
  if (!backend_->Draws() || !PenVisible()) return;
  detail::TStroke s;
  const int w = std::max(1, state_.pen.width);
  path_.Clear();
  if (w == 1) {
    // A thin line without length draws nothing, whereas a wide pen goes on and strokes the single
    // point.
    if (from == to) return;
    path_.MoveTo(from.X, from.Y);
    path_.LineTo(to.X, to.Y);
    MakeStroke(s, true);
  } else {
    path_.MoveTo(PenCentre(from.X, w), PenCentre(from.Y, w));
    path_.LineTo(PenCentre(to.X, w), PenCentre(to.Y, w));
    MakeStroke(s, false);
  }
  backend_->StrokePath(path_, s);
}

void TDeviceContext::Rectangle(int l, int t, int r, int b) {
  // Corners may come in any order; from here on the right and bottom edges are exclusive.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  RecordShape("rectangle", TRect{l, t, r, b});
  if (!backend_->Draws() || r <= l || b <= t) return;
  const int w = std::max(1, state_.pen.width);
  path_.Clear();
  if (!PenVisible()) {
    // Without an outline the platform fills one pixel less to the right and bottom.
    if (r - 1 > l && b - 1 > t) {
      path_.AddRect(l, t, r - 1, b - 1);
      Fill(path_, state_.brush);
    }
    return;
  }
  detail::TStroke s;
  if (w == 1) {
    // The fill stays inside the outline. For a box from 0 to 10 the outline takes pixels 0 and 9
    // and the fill covers 1 to 8; a box of two pixels or less has no interior.
    if (r - l > 2 && b - t > 2) {
      path_.AddRect(l + 1, t + 1, r - 1, b - 1);
      Fill(path_, state_.brush);
    }
    path2_.Clear();
    path2_.MoveTo(l, t);
    path2_.LineTo(r - 1, t);
    path2_.LineTo(r - 1, b - 1);
    path2_.LineTo(l, b - 1);
    path2_.Close();
    MakeStroke(s, true);
    backend_->StrokePath(path2_, s);
    return;
  }
  MakeStroke(s, false);
  double bl, bt, br, bb;
  if (state_.pen.style == psInsideFrame) {
    // When the pen is at least as wide as a side, the inset centre line below would collapse or
    // reverse, so the box is filled in the pen's colour instead.
    if (r - l <= w || b - t <= w) {
      // The frame covers the whole box.
      path_.AddRect(l, t, r, b);
      detail::TFill f;
      f.rgb = PenRgb();
      f.difference = s.difference;
      backend_->FillPath(path_, f);
      return;
    }
    // Insetting by half the pen keeps the stroke within the box: from 0 to 10 with a pen of 4, the
    // centre line runs from 2 to 8 and the stroke covers 0 to 4 and 6 to 10.
    bl = l + w / 2.0;
    bt = t + w / 2.0;
    br = r - w / 2.0;
    bb = b - w / 2.0;
  } else {
    // Other wide pens are centred on the border pixels and so reach outside the box: at l = 0 a
    // pen of 3 covers -1 to 2.
    bl = PenCentre(l, w);
    bt = PenCentre(t, w);
    br = PenCentre(r - 1, w);
    bb = PenCentre(b - 1, w);
  }
  path_.AddRect(bl, bt, br, bb);
  // The fill reaches the pen's centre line, so it has to come first; the stroke then covers its
  // outer edge.
  Fill(path_, state_.brush);
  backend_->StrokePath(path_, s);
}

void TDeviceContext::Ellipse(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  RecordShape("ellipse", TRect{l, t, r, b});
  if (!backend_->Draws() || r <= l || b <= t) return;
  const int w = std::max(1, state_.pen.width);
  path_.Clear();
  if (!PenVisible()) {
    path_.AddEllipse(l, t, r - 1, b - 1);
    Fill(path_, state_.brush);
    return;
  }
  detail::TStroke s;
  MakeStroke(s, false);
  if (w == 1) {
    // Runs through the centres of the border pixels, half a pixel inside each edge.
    path_.AddEllipse(l + 0.5, t + 0.5, r - 0.5, b - 0.5);
  } else if (state_.pen.style == psInsideFrame) {
    double h = w / 2.0;
    // The limits keep the box from turning inside out when the pen is wider than it: from 0 to 4
    // with a pen of 6, bl is 3 and br is held at 3 instead of 1.
    double bl = l + h, br = std::max(bl, r - h), bt = t + h, bb = std::max(bt, b - h);
    path_.AddEllipse(bl, bt, br, bb);
  } else {
    path_.AddEllipse(PenCentre(l, w), PenCentre(t, w), PenCentre(r - 1, w), PenCentre(b - 1, w));
  }
  Fill(path_, state_.brush);
  backend_->StrokePath(path_, s);
}

void TDeviceContext::RoundRect(int l, int t, int r, int b, int cw, int ch) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (backend_->Records()) {
    TRecordedOp rec;
    rec.op = "round_rect";
    rec.rect = TRect{l, t, r, b};
    // The corner is recorded as the caller gave it, before the sign is dropped and the size
    // limited.
    rec.corner = TSize{cw, ch};
    rec.pen = RecordPen();
    rec.brush = RecordBrush(state_.brush);
    backend_->Record(std::move(rec));
  }
  if (!backend_->Draws() || r <= l || b <= t) return;
  // A corner cannot be larger than the box: 50 in a box 30 wide becomes 30, a radius of 15, so
  // opposite corners meet without overlapping.
  cw = std::min(std::abs(cw), r - l);
  ch = std::min(std::abs(ch), b - t);
  const int w = std::max(1, state_.pen.width);
  path_.Clear();
  if (!PenVisible()) {
    path_.AddRoundRect(l, t, r - 1, b - 1, cw / 2.0, ch / 2.0);
    Fill(path_, state_.brush);
    return;
  }
  detail::TStroke s;
  MakeStroke(s, false);
  double inset;
  double bl, bt, br, bb;
  if (w == 1) {
    inset = 0.5;
    bl = l + 0.5, bt = t + 0.5, br = r - 0.5, bb = b - 0.5;
  } else if (state_.pen.style == psInsideFrame) {
    inset = w / 2.0;
    bl = l + inset, bt = t + inset;
    br = std::max(bl, r - inset), bb = std::max(bt, b - inset);
  } else {
    inset = 0.5;
    bl = PenCentre(l, w), bt = PenCentre(t, w), br = PenCentre(r - 1, w), bb = PenCentre(b - 1, w);
  }
  // The path lies inside the outer edge, so its radii shrink by the same inset: a corner of 10
  // with a thin pen gets 4.5. Corners smaller than twice the inset become square rather than
  // negative.
  path_.AddRoundRect(bl, bt, br, bb, std::max(0.0, cw / 2.0 - inset),
                     std::max(0.0, ch / 2.0 - inset));
  Fill(path_, state_.brush);
  backend_->StrokePath(path_, s);
}

// Unlike LineTo, this neither reads nor moves the current position.
void TDeviceContext::Polyline(const TPoint* pts, int n) {
  if (backend_->Records()) {
    TRecordedOp rec;
    rec.op = "polyline";
    // With no points pts may be null, so it is not touched.
    if (n > 0) rec.points.assign(pts, pts + n);
    rec.pen = RecordPen();
    backend_->Record(std::move(rec));
  }
  if (!backend_->Draws() || n < 2 || !PenVisible()) return;
  const int w = std::max(1, state_.pen.width);
  detail::TStroke s;
  path_.Clear();
  if (w == 1) {
    path_.MoveTo(pts[0].X, pts[0].Y);
    for (int i = 1; i < n; ++i)
      path_.LineTo(pts[i].X, pts[i].Y);
    MakeStroke(s, true);
  } else {
    path_.MoveTo(PenCentre(pts[0].X, w), PenCentre(pts[0].Y, w));
    for (int i = 1; i < n; ++i)
      path_.LineTo(PenCentre(pts[i].X, w), PenCentre(pts[i].Y, w));
    MakeStroke(s, false);
  }
  backend_->StrokePath(path_, s);
}

void TDeviceContext::Polygon(const TPoint* pts, int n) {
  if (backend_->Records()) {
    TRecordedOp rec;
    rec.op = "polygon";
    if (n > 0) rec.points.assign(pts, pts + n);
    rec.pen = RecordPen();
    rec.brush = RecordBrush(state_.brush);
    backend_->Record(std::move(rec));
  }
  if (!backend_->Draws() || n < 2) return;
  // The interior: pixels whose centres lie inside the polygon through the vertex coordinates,
  // which leaves out the right and bottom edges as the platform does.
  path_.Clear();
  // Areas enclosed an even number of times stay empty, such as the middle of a five-pointed star
  // drawn in one stroke.
  path_.even_odd = true;
  path_.MoveTo(pts[0].X, pts[0].Y);
  for (int i = 1; i < n; ++i)
    path_.LineTo(pts[i].X, pts[i].Y);
  path_.Close();
  Fill(path_, state_.brush);
  if (!PenVisible()) return;
  const int w = std::max(1, state_.pen.width);
  detail::TStroke s;
  // A thin outline uses the vertices as they are and can share the fill's path; a wide pen needs
  // its points moved to pixel centres or edges, hence a second path.
  if (w == 1) {
    MakeStroke(s, true);
    backend_->StrokePath(path_, s);
  } else {
    path2_.Clear();
    path2_.MoveTo(PenCentre(pts[0].X, w), PenCentre(pts[0].Y, w));
    for (int i = 1; i < n; ++i)
      path2_.LineTo(PenCentre(pts[i].X, w), PenCentre(pts[i].Y, w));
    path2_.Close();
    MakeStroke(s, false);
    backend_->StrokePath(path2_, s);
  }
}

void TDeviceContext::FillRect(const TRect& rect, const TDcBrush& brush) {
  // Unlike the outlined shapes, an empty rectangle or a clear brush leaves no record here.
  if (rect.IsEmpty() || brush.style == bsClear) return;
  if (backend_->Records()) {
    TRecordedOp rec;
    rec.rect = rect;
    rec.color = ColorToHex(brush.color);
    if (brush.style == bsSolid) {
      rec.op = "fill_rect";
    } else {
      rec.op = "hatch_rect";
      rec.style = BrushStyleName(brush.style);
      // In transparent mode the gaps of the hatch show what lies beneath, so there is no
      // background to record.
      if (state_.bk_mode == OPAQUE) rec.background = ColorToHex(state_.bk_color);
    }
    backend_->Record(std::move(rec));
  }
  if (!backend_->Draws()) return;
  path_.Clear();
  path_.AddRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
  Fill(path_, brush);
}

void TDeviceContext::FrameRect(const TRect& rect, const TDcBrush& brush) {
  if (rect.IsEmpty() || brush.style == bsClear) return;
  if (backend_->Records()) {
    TRecordedOp rec;
    rec.op = "frame_rect";
    rec.rect = rect;
    rec.color = ColorToHex(brush.color);
    backend_->Record(std::move(rec));
  }
  if (!backend_->Draws()) return;
  const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  path_.Clear();
  // The frame is four strips that do not overlap. The tests cover small boxes: a height of 1 needs
  // only the top strip, a height of 2 has no sides, and a width of 1 gets only the left side.
  path_.AddRect(l, t, r, t + 1);
  if (b - t > 1) path_.AddRect(l, b - 1, r, b);
  if (b - t > 2) {
    path_.AddRect(l, t + 1, l + 1, b - 1);
    if (r - l > 1) path_.AddRect(r - 1, t + 1, r, b - 1);
  }
  Fill(path_, brush);
}

// ---- Text -----------------------------------------------------------------------------------

int TDeviceContext::BreakExtraFor(Char c, int& rem_left) const {
  if (c != Metrics().tmBreakChar) return 0;
  // The remainder of the division goes to the first break characters of the call, one pixel
  // each; rem_left has the sign of the total, so compression takes pixels away the same way.
  int extra = state_.break_extra;
  if (rem_left > 0) {
    ++extra;
    --rem_left;
  } else if (rem_left < 0) {
    --extra;
    ++rem_left;
  }
  return extra;
}

// Adds up the same advances as ExtTextOut without dx, so measured and drawn widths agree. The
// remainder is used up in a local copy, so measuring leaves the state unchanged.
TSize TDeviceContext::TextExtent(const Char* text, int count, int* extents) {
  const TFontInstance& font = Font();
  const TEXTMETRIC& tm = font.Metrics();
  const int extra = state_.char_extra;
  const bool justify = state_.break_extra != 0 || state_.break_rem != 0;
  int rem = state_.break_rem;
  // Summed wide: a long line of a large font passes 2^31 pixels; the answer saturates.
  int64_t total = 0;
  for (int i = 0; i < count; ++i) {
    const Char c = text[i];
    total += static_cast<int64_t>(font.Advance(c)) + extra;
    if (justify && c == tm.tmBreakChar) total += BreakExtraFor(c, rem);
    // Each entry is the width up to and including that character, not the character's own advance.
    if (extents != nullptr) extents[i] = SaturateToInt(total);
  }
  return TSize{SaturateToInt(total), tm.tmHeight};
}

// Works in a fixed order: advances, alignment, backgrounds, record, glyphs, then underline and
// strike-out. Only a negative count or missing text fails; a count of 0 is valid and can still
// fill the opaque rectangle.
bool TDeviceContext::ExtTextOut(int x, int y, uint32_t options, const TRect* rect, const Char* text,
                                int count, const int* dx) {
  if (count < 0 || (count > 0 && text == nullptr)) return false;
  const TFontInstance& font = Font();
  const TEXTMETRIC& tm = font.Metrics();
  const uint32_t align = state_.text_align;
  // The caller's x and y are ignored in this mode; the current position is the reference point.
  if (align & TA_UPDATECP) {
    x = state_.position.X;
    y = state_.position.Y;
  }
  if (static_cast<int>(advances_.size()) < count) advances_.resize(count);
  const int extra = state_.char_extra;
  const bool justify = state_.break_extra != 0 || state_.break_rem != 0;
  int rem = state_.break_rem;
  int64_t width = 0;
  for (int i = 0; i < count; ++i) {
    const Char c = text[i];
    // dx replaces only the font's own advance; character spacing and justification are still added
    // to it.
    int64_t a = static_cast<int64_t>(dx != nullptr ? dx[i] : font.Advance(c)) + extra;
    if (justify && c == tm.tmBreakChar) a += BreakExtraFor(c, rem);
    advances_[i] = SaturateToInt(a);
    width += a;
  }
  int x0 = x;
  // TA_CENTER contains the bit of TA_RIGHT, so the masked value has to be compared as a whole;
  // testing single bits would confuse the two. TA_BASELINE and TA_BOTTOM below overlap the same
  // way.
  if ((align & TA_CENTER) == TA_CENTER) {
    x0 = SaturateToInt(x - width / 2);
  } else if ((align & TA_CENTER) == TA_RIGHT) {
    x0 = SaturateToInt(x - width);
  }
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE) {
    top = y - tm.tmAscent;
  } else if ((align & TA_BASELINE) == TA_BOTTOM) {
    top = y - tm.tmHeight;
  }
  // Left-aligned text moves the position to its end and right-aligned text to its start; centred
  // text leaves it alone.
  if (align & TA_UPDATECP) {
    if ((align & TA_CENTER) == TA_LEFT) {
      state_.position.X = SaturateToInt(x0 + width);
    } else if ((align & TA_CENTER) == TA_RIGHT) {
      state_.position.X = x0;
    }
  }

  const bool records = backend_->Records();
  const bool draws = backend_->Draws();
  const TColor bk = ColorToRGB(state_.bk_color);
  auto fill_solid = [&](const TRect& r, TColor rgb, TColor recorded) {
    if (r.IsEmpty()) return;
    if (records) {
      TRecordedOp rec;
      rec.op = "fill_rect";
      rec.rect = r;
      rec.color = ColorToHex(recorded);
      backend_->Record(std::move(rec));
    }
    if (draws) {
      path_.Clear();
      path_.AddRect(r.Left, r.Top, r.Right, r.Bottom);
      detail::TFill f;
      f.rgb = rgb;
      backend_->FillPath(path_, f);
    }
  };
  const bool opaque_rect = (options & ETO_OPAQUE) != 0 && rect != nullptr;
  const bool clipped = (options & ETO_CLIPPED) != 0 && rect != nullptr;
  if (opaque_rect) fill_solid(*rect, bk, state_.bk_color);
  // Nests inside the clip of the state, if one is pushed, and is popped at the end; a return added
  // in between would leave it on the backend.
  if (clipped) backend_->PushClip(*rect);
  // The text's own background box is needed only if the opaque rectangle has not been painted
  // already.
  if (!opaque_rect && state_.bk_mode == OPAQUE && count > 0)
    fill_solid(TRect{x0, top, SaturateToInt(x0 + width), SaturateToInt(int64_t{top} + tm.tmHeight)},
               bk, state_.bk_color);
  if (records && count > 0) {
    TRecordedOp rec;
    rec.op = "text";
    rec.x = x0;
    rec.y = top;
    rec.text.assign(text, text + count);
    rec.font = state_.font.name;
    rec.size = state_.font.size;
    rec.style = FontStyleText(state_.font.request.style);
    rec.color = ColorToHex(state_.text_color);
    // Records the caller's advances, without the spacing and justification added above.
    if (dx != nullptr) {
      rec.has_advances = true;
      rec.advances.assign(dx, dx + count);
    }
    backend_->Record(std::move(rec));
  }
  if (draws && count > 0) {
    // Both arrays grow together because they are indexed in step.
    if (static_cast<int>(glyphs_.size()) < count) {
      glyphs_.resize(count);
      glyph_faces_.resize(count);
    }
    int64_t pen_x = x0;
    size_t glyphs = 0;
    for (int i = 0; i < count; ++i) {
      // A tab only advances (DrawTextEx draws expanded tabs in the line's run); real faces map
      // it to their missing-glyph box.
      if (text[i] != U'\t') {
        const TFontInstance* face = &font;
        uint32_t index = font.GlyphIndex(text[i]);
        // Glyph 0 is the missing glyph. If FaceFor returns the same face, the index stays 0 and
        // that glyph is drawn.
        if (index == 0) {
          // A character the face lacks is drawn by a face that has it.
          face = &font.FaceFor(text[i]);
          if (face != &font) index = face->GlyphIndex(text[i]);
        }
        glyph_faces_[glyphs] = face;
        glyphs_[glyphs++] = detail::TGlyphPos{index, SaturateToInt(pen_x), text[i]};
      }
      // Advances by the selected font's width even for a glyph from another face, so layout and
      // measurement stay the same.
      pen_x += advances_[i];
    }
    detail::TGlyphRun run;
    run.top = top;
    run.baseline = top + tm.tmAscent;
    run.rgb = ColorToRGB(state_.text_color);
    // One run per stretch of glyphs of one face, on the line's baseline.
    for (size_t from = 0; from < glyphs;) {
      size_t to = from + 1;
      // Faces A, A, B, A give three runs of 2, 1 and 1 glyphs.
      while (to < glyphs && glyph_faces_[to] == glyph_faces_[from])
        ++to;
      run.font = glyph_faces_[from];
      run.glyphs = glyphs_.data() + from;
      run.count = to - from;
      backend_->DrawGlyphs(run);
      from = to;
    }
    const TFontStyles style = state_.font.request.style;
    detail::TFill f;
    f.rgb = run.rgb;
    if (style & FontStyleBit(fsUnderline)) {
      path_.Clear();
      // The lines span the full width, spaces and tabs included, in one piece, with offset and
      // thickness from the selected font even where another face drew glyphs.
      int ut = run.baseline + font.UnderlineOffset();
      path_.AddRect(x0, ut, x0 + width, ut + font.UnderlineThickness());
      backend_->FillPath(path_, f);
    }
    if (style & FontStyleBit(fsStrikeOut)) {
      path_.Clear();
      int st = run.baseline - font.StrikeOutOffset();
      path_.AddRect(x0, st, x0 + width, st + font.StrikeOutThickness());
      backend_->FillPath(path_, f);
    }
  }
  if (clipped) backend_->PopClip();
  return true;
}

// ---- Images ---------------------------------------------------------------------------------

void TDeviceContext::StretchImage(const detail::TImage& image, const TRect& src, const TRect& dest,
                                  bool smooth) {
  if (backend_->Records()) {
    TRecordedOp rec;
    rec.op = "image";
    rec.rect = dest;
    rec.src = src;
    // An image may be a part cut from a larger one; the record gives the source rectangle in the
    // larger image's coordinates, while drawing below uses src unshifted.
    rec.src.Offset(image.origin_x, image.origin_y);
    rec.width = image.full_width > 0 ? image.full_width : image.width;
    rec.height = image.full_height > 0 ? image.full_height : image.height;
    rec.mode = smooth ? "smooth" : "nearest";
    rec.jpeg = image.jpeg != nullptr;
    backend_->Record(std::move(rec));
  }
  // Only a destination without width or height is skipped; a reversed one, with Left greater than
  // Right, still reaches the backend.
  if (!backend_->Draws() || src.IsEmpty() || dest.Left == dest.Right || dest.Top == dest.Bottom)
    return;
  backend_->DrawImage(image, src, dest, smooth);
}

// ---- Clipping and saved states --------------------------------------------------------------

void TDeviceContext::ApplyClip() {
  // The old clip is popped first because pushed clips nest, and a wider new clip would stay
  // limited by the old one.
  if (clip_pushed_) backend_->PopClip();
  clip_pushed_ = false;
  if (state_.has_clip) {
    backend_->PushClip(state_.clip);
    clip_pushed_ = true;
  }
}

int TDeviceContext::IntersectClip(const TRect& r) {
  // Puts the edges in order, so corners may be given either way round.
  TRect n{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
  // Can only narrow the current clip, starting from the device bounds when there is none; SetClip
  // replaces it.
  TRect base = state_.has_clip ? state_.clip : DeviceBounds();
  state_.clip = IntersectRect(base, n);
  state_.has_clip = true;
  ApplyClip();
  return state_.clip.IsEmpty() ? NULLREGION : SIMPLEREGION;
}

int TDeviceContext::SetClip(const TRect* r) {
  if (r == nullptr) {
    state_.has_clip = false;
  } else {
    state_.has_clip = true;
    state_.clip = IntersectRect(DeviceBounds(), *r);
  }
  ApplyClip();
  return state_.has_clip && state_.clip.IsEmpty() ? NULLREGION : SIMPLEREGION;
}

int TDeviceContext::ClipBox(TRect* rect) const {
  TRect box = state_.has_clip ? state_.clip : DeviceBounds();
  if (rect != nullptr) *rect = box;
  return box.IsEmpty() ? NULLREGION : SIMPLEREGION;
}

// Returns the new depth of the stack, so the first saved state is level 1, the number Restore
// expects.
int TDeviceContext::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool TDeviceContext::Restore(int level) {
  const int n = static_cast<int>(saved_.size());
  // Negative levels count back from the newest: with three saved states, -1 is level 3 and -2 is
  // level 2.
  if (level < 0) level = n + 1 + level;
  if (level < 1 || level > n) return false;
  // Compared before state_ is overwritten, so that an unchanged clip stays on the backend without
  // a pop and push.
  const bool clip_changed =
      saved_[level - 1].has_clip != state_.has_clip || !(saved_[level - 1].clip == state_.clip);
  state_ = saved_[level - 1];
  // Drops the restored level and those saved after it, so each level can be restored once.
  saved_.resize(level - 1);
  if (clip_changed) ApplyClip();
  return true;
}

}  // namespace kiv
