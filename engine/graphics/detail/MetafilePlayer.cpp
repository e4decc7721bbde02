/*
 * Plays EMF and WMF pictures onto a canvas and measures them beforehand. InspectMetafile checks
 * the header and the chain of records and works out the size; PlayMetafile picks the format and
 * has a TPlayer walk the records one by one. State records change the player's mapping, selections
 * and colours, while drawing records map their coordinates through Device and set the canvas's
 * pen, brush or font just before use. Both walks bracket their drawing with SaveDC and RestoreDC
 * on the canvas. Offsets and counts come from the file, which is why the code keeps comparing them
 * with the record or the data.
 */
#include "engine/graphics/detail/MetafilePlayer.h"

#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Gdi.h"
#include "engine/graphics/detail/Dib.h"

namespace kiv::detail {

namespace {

// Cap on the points or characters of one EMF record. It also keeps sums such as 28 + count * each
// far from wrapping: 1048576 points of 8 bytes are 8 MB.
constexpr size_t kMaxPoints = 1 << 20;
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr int kMaxFontPixels = 4000;

// Copies the bytes out, because fields in a metafile need not be aligned for T. The caller makes
// sure that sizeof(T) bytes are there.
template <class T>
T Read(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

TColor Color(U_COLORREF c) {
  return RGB(c.Red, c.Green, c.Blue);
}

// One type for all table entries; kind tells which of the fields count. None marks a free slot,
// and Other fills a slot with something that cannot be selected, such as a palette.
struct TObj {
  enum Kind { None, Pen, Brush, Font, Other } kind = None;
  TPenStyle pen_style = psSolid;
  double pen_width = 0;  // logical units; 0 is one pixel
  TColor color = clBlack;
  TBrushStyle brush_style = bsSolid;
  double font_height = 0;  // logical units
  int font_weight = 400;
  bool italic = false, underline = false, strike = false;
  String face;
};

// The logical-to-target mapping and the selections that SaveDC keeps.
struct TState {
  int map_mode = 1;  // MM_TEXT
  double wox = 0, woy = 0, wex = 1, wey = 1;
  double vox = 0, voy = 0, vex = 1, vey = 1;
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;  // world transform
  TObj pen, brush, font;
  TColor text_color = clBlack, bk_color = clWhite;
  int bk_mode = OPAQUE;
  uint32_t text_align = 0;
  // In logical units, so that it is mapped with whatever transform holds when the next line is
  // drawn.
  TPoint pos;
  // The canvas's own save level that belongs to this saved state; RestoreDC hands it back to the
  // canvas.
  int canvas_level = 0;
};

// The low four bits hold the dash style and the rest are flags for other properties, so 0x00010002
// is still a dotted pen. Unknown styles draw solid.
TPenStyle PenStyle(uint32_t s) {
  switch (s & 0xF) {
    case 1:
      return psDash;
    case 2:
      return psDot;
    case 3:
      return psDashDot;
    case 4:
      return psDashDotDot;
    case 5:
      return psClear;
    case 6:
      return psInsideFrame;
    default:
      return psSolid;
  }
}

TBrushStyle BrushStyle(uint32_t style, uint32_t hatch) {
  if (style == 1) return bsClear;  // BS_NULL
  // Counts on the six hatch styles standing in TBrushStyle in the record's order from bsHorizontal
  // on; a hatch above 5 becomes the last.
  if (style == 2) return static_cast<TBrushStyle>(bsHorizontal + std::min<uint32_t>(hatch, 5));
  return bsSolid;  // solid, and patterns drawn in their colour
}

// A DIB header of a known size, padded so that its colour table or masks can be read whole.
bool PadDibHeader(std::vector<uint8_t>& info) {
  if (info.size() < 40) return false;
  const uint32_t hs = Read<uint32_t>(info.data());
  if (hs < 40 || hs > 124) return false;
  // Room for the header, 256 colours of 4 bytes and three masks, in zeros: a 40-byte header grows
  // to at least 1076 bytes. A copy that is already longer keeps its length.
  info.resize(std::max<size_t>(info.size(), hs + 256 * 4 + 12), 0);
  return true;
}

class TPlayer {
 public:
  // Starts from a black pen, a white brush and Arial, for files that draw before they select
  // anything. The canvas is held by reference, so it must outlive the player.
  TPlayer(TCanvas& canvas, const TRect& rect) : c_(canvas), rect_(rect) {
    dpi_ = std::max(1, canvas.GetDeviceCaps(LOGPIXELSY));
    s_.pen.kind = TObj::Pen;
    s_.brush.kind = TObj::Brush;
    s_.brush.color = clWhite;
    s_.font.kind = TObj::Font;
    s_.font.font_height = 12;
    s_.font.face = U"Arial";
  }

  // Reference-device pixels to target pixels: tx = ax * x + bx.
  double ax_ = 1, bx_ = 0, ay_ = 1, by_ = 0;
  // Fixed map modes: logical units per reference millimetre.
  double ref_px_per_mm_x_ = 96 / 25.4, ref_px_per_mm_y_ = 96 / 25.4;
  bool wmf_ = false;

  TState s_;
  std::vector<TState> saved_;
  std::vector<TObj> objects_;

  TCanvas& c_;
  TRect rect_;
  int dpi_;

  // Logical coordinates through the world transform and the page mapping.
  void Device(double x, double y, double& dx, double& dy) const {
    // The matrix acts on row vectors: m11 and m21 feed x, m12 and m22 feed y.
    const double px = x * s_.m11 + y * s_.m21 + s_.dx;
    const double py = x * s_.m12 + y * s_.m22 + s_.dy;
    double rx, ry;
    if (wmf_ || s_.map_mode == 7 || s_.map_mode == 8) {  // anisotropic, isotropic
      // Window to viewport; a zero extent counts as scale 1 instead of dividing by zero. In a WMF
      // the viewport is the target rectangle: with a window from 100 to 1100 and a target from 0
      // to 500, x = 600 lands on 250.
      rx = (px - s_.wox) * (s_.wex != 0 ? s_.vex / s_.wex : 1) + s_.vox;
      ry = (py - s_.woy) * (s_.wey != 0 ? s_.vey / s_.wey : 1) + s_.voy;
    } else if (s_.map_mode >= 2 && s_.map_mode <= 6) {
      static const double mm_per_unit[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
      const double k = mm_per_unit[s_.map_mode];
      // Fixed modes use no extents: in mode 2, a tenth of a millimetre, x = 254 is 25.4 mm or 96
      // reference pixels at 96 dpi. The y axis points up in these modes, hence the minus below.
      rx = (px - s_.wox) * k * ref_px_per_mm_x_ + s_.vox;
      ry = -(py - s_.woy) * k * ref_px_per_mm_y_ + s_.voy;
    } else {
      rx = px - s_.wox + s_.vox;
      ry = py - s_.woy + s_.voy;
    }
    // For a WMF ax_ and ay_ stay 1 and bx_ and by_ stay 0, as the viewport is already in target
    // pixels; PlayEmf sets them from the frame.
    dx = ax_ * rx + bx_;
    dy = ay_ * ry + by_;
  }
  TPoint Pt(double x, double y) const {
    double dx, dy;
    Device(x, y, dx, dy);
    return TPoint{Clamp(dx), Clamp(dy)};
  }
  // Rounds to the nearest pixel. NaN becomes 0 and huge values stop at 100 million, because
  // converting a value outside the int range is undefined; sums of two such coordinates still fit.
  static int Clamp(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -1e8, 1e8)));
  }
  // Length of a logical unit on the target, roughly (for pens and fonts).
  double ScaleX() const {
    // The distance between the mapped points (0, 0) and (1, 0): offsets cancel out, and a rotation
    // or mirrored axis does not turn the length negative.
    double x0, y0, x1, y1;
    Device(0, 0, x0, y0);
    Device(1, 0, x1, y1);
    return std::hypot(x1 - x0, y1 - y0);
  }
  double ScaleY() const {
    double x0, y0, x1, y1;
    Device(0, 0, x0, y0);
    Device(0, 1, x1, y1);
    return std::hypot(x1 - x0, y1 - y0);
  }

  void ApplyPen() {
    TPen& p = c_.Pen();
    p.SetStyle(s_.pen.pen_style);
    p.SetColor(s_.pen.color);
    // At least one pixel, which also makes the width 0 of cosmetic pens visible.
    p.SetWidth(std::max(1, Clamp(s_.pen.pen_width * ScaleX())));
  }
  void ApplyBrush() {
    TBrush& b = c_.Brush();
    b.SetColor(s_.brush.color);
    b.SetStyle(s_.brush.brush_style);
  }
  void ApplyFont() {
    TFont& f = c_.Font();
    f.SetPixelsPerInch(dpi_);
    f.SetName(s_.font.face.empty() ? String(U"Arial") : s_.font.face);
    // Within what a page can show: a recorded height of millions of pixels would only strain
    // the font engine.
    int h = std::clamp(Clamp(s_.font.font_height * ScaleY()), -kMaxFontPixels, kMaxFontPixels);
    // Rounding to 0 must not lose the sign, which in a Windows font height tells character height
    // from cell height: -12 at a scale of 0.01 becomes -1.
    if (h == 0) h = s_.font.font_height < 0 ? -1 : 1;
    f.SetHeight(h);
    TFontStyles st = 0;
    if (s_.font.font_weight >= 600) st |= FontStyleBit(fsBold);
    if (s_.font.italic) st |= FontStyleBit(fsItalic);
    if (s_.font.underline) st |= FontStyleBit(fsUnderline);
    if (s_.font.strike) st |= FontStyleBit(fsStrikeOut);
    f.SetStyle(st);
    f.SetColor(s_.text_color);
  }
  void Shape() {
    ApplyPen();
    ApplyBrush();
  }

  // Selections are copies, so deleting or replacing a table entry later leaves them as they are.
  // Entries of kind None or Other match no line and change nothing.
  void Select(const TObj& o) {
    if (o.kind == TObj::Pen) s_.pen = o;
    if (o.kind == TObj::Brush) s_.brush = o;
    if (o.kind == TObj::Font) s_.font = o;
  }
  void SelectStock(uint32_t index) {
    switch (index & 0x7FFFFFFF) {
      case 0:
        s_.brush = Solid(clWhite);
        break;
      case 1:
        s_.brush = Solid(RGB(192, 192, 192));
        break;
      case 2:
        s_.brush = Solid(RGB(128, 128, 128));
        break;
      case 3:
        s_.brush = Solid(RGB(64, 64, 64));
        break;
      case 4:
        s_.brush = Solid(clBlack);
        break;
      case 5:
        s_.brush = Solid(clWhite);
        s_.brush.brush_style = bsClear;
        break;
      case 6:
        s_.pen = PenOf(clWhite, psSolid);
        break;
      case 7:
        s_.pen = PenOf(clBlack, psSolid);
        break;
      case 8:
        s_.pen = PenOf(clBlack, psClear);
        break;
      default:
        break;  // stock fonts and palettes: the defaults stay
    }
  }
  static TObj Solid(TColor c) {
    TObj o;
    o.kind = TObj::Brush;
    o.color = c;
    return o;
  }
  static TObj PenOf(TColor c, TPenStyle s) {
    TObj o;
    o.kind = TObj::Pen;
    o.color = c;
    o.pen_style = s;
    return o;
  }
  void Store(size_t index, const TObj& o) {
    // A bound on the table, so that one record with a huge index cannot make it grow without
    // limit; indexes skipped below a new one are left as None.
    if (index >= 65536) return;
    if (objects_.size() <= index) objects_.resize(index + 1);
    objects_[index] = o;
  }
  // WMF objects take the lowest free slot.
  void AddWmf(const TObj& o) {
    // Later records name objects by this implied number, which is why palettes and regions are
    // added too, though nothing is drawn with them. After slot 1 of 0 to 3 is deleted, the next
    // object becomes 1.
    for (size_t i = 0; i < objects_.size(); ++i)
      if (objects_[i].kind == TObj::None) {
        objects_[i] = o;
        return;
      }
    if (objects_.size() < 65536) objects_.push_back(o);
  }

  void SaveDC() {
    // The level goes into the state before it is pushed, so that the pushed copy carries it.
    s_.canvas_level = c_.SaveDC();
    saved_.push_back(s_);
  }
  // Goes back by a negative count; zero, a positive value or an empty stack changes nothing.
  void RestoreDC(int relative) {
    if (relative >= 0 || saved_.empty()) return;
    // -1 is the latest save, -2 the one before; the count stops at the oldest. With three saved,
    // -2 takes saved_[1] and leaves one. The negation is done in 64 bits, as the smallest int has
    // no positive counterpart.
    const size_t n =
        std::min<size_t>(saved_.size(), static_cast<size_t>(-static_cast<int64_t>(relative)));
    s_ = saved_[saved_.size() - n];
    saved_.resize(saved_.size() - n);
    c_.RestoreDC(s_.canvas_level);
  }

  void Text(double x, double y, const String& text, const std::vector<double>& dx, uint32_t options,
            const TRect* clip) {
    if (text.empty()) return;
    ApplyFont();
    ApplyBrush();
    c_.Handle();
    c_.SetBkMode(s_.bk_mode);
    c_.SetBkColor(s_.bk_color);
    c_.SetTextColor(s_.text_color);
    // Only the alignment bits go through. Leaving out others, such as TA_UPDATECP, keeps the text
    // at the point p passed below.
    c_.SetTextAlign(s_.text_align & (TA_RIGHT | TA_CENTER | TA_BOTTOM | TA_BASELINE));
    const TPoint p = Pt(x, y);
    std::vector<int> adv;
    // Without an advance for every character dx is dropped and the font's own widths apply.
    if (dx.size() >= text.size()) {
      const double k = ScaleX();
      double acc = 0;
      int prev = 0;
      for (size_t i = 0; i < text.size(); ++i) {
        // Running totals are rounded, not single advances, so errors do not add up: three advances
        // of 10 at a scale of 0.25 give 3, 2 and 3, which is 8 for a true 7.5.
        acc += dx[i] * k;
        const int at = Clamp(acc);
        adv.push_back(at - prev);
        prev = at;
      }
    }
    c_.ExtTextOut(p.X, p.Y, options & (ETO_OPAQUE | ETO_CLIPPED), clip, text,
                  adv.empty() ? nullptr : adv.data());
  }

  // A DIB inside a record, checked against the record's end.
  void Dib(const uint8_t* rec, size_t rec_size, uint32_t off_bmi, uint32_t cb_bmi,
           uint32_t off_bits, uint32_t cb_bits, const TRect& dest, int sx, int sy, int sw, int sh) {
    // Subtracting from rec_size after testing the offset avoids sums such as off_bmi + cb_bmi,
    // which could wrap in 32 bits.
    if (cb_bmi < 40 || off_bmi > rec_size || cb_bmi > rec_size - off_bmi || off_bits > rec_size ||
        cb_bits > rec_size - off_bits)
      return;
    // Aligned copies: the record's offsets need not keep the header's alignment.
    std::vector<uint8_t> info(rec + off_bmi, rec + off_bmi + cb_bmi);
    if (!PadDibHeader(info)) return;
    TDibLayout l;
    if (!ParseDib(reinterpret_cast<const BITMAPINFO*>(info.data()), l)) return;
    if (l.ImageSize() > cb_bits) return;
    std::vector<uint8_t> bits(rec + off_bits, rec + off_bits + l.ImageSize());
    // The source part within the bitmap.
    const int64_t x0 = std::clamp<int64_t>(sx, 0, l.width),
                  y0 = std::clamp<int64_t>(sy, 0, l.height);
    // Added in 64 bits, since sx + sw may pass the int range. A part from -10 with width 50
    // becomes 0 to 40, and one outside the bitmap is not drawn.
    const int64_t x1 = std::clamp<int64_t>(int64_t{sx} + sw, 0, l.width);
    const int64_t y1 = std::clamp<int64_t>(int64_t{sy} + sh, 0, l.height);
    if (x1 <= x0 || y1 <= y0) return;
    c_.SetStretchBltMode(HALFTONE);
    c_.StretchDIBits(dest,
                     TRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                           static_cast<int>(y1)},
                     bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()));
  }
  TRect DestRect(double x, double y, double w, double h) const {
    const TPoint a = Pt(x, y), b = Pt(x + w, y + h);
    return TRect{a.X, a.Y, b.X, b.Y};
  }

  // Arc, chord (kind 1) or pie (kind 2) of the ellipse in the box, counterclockwise on the
  // page from the radial through start to the radial through end; flattened, so that every
  // device draws it alike. Logical coordinates in, device points out.
  std::vector<TPoint> ArcPoints(double l, double t, double r, double b, double sx, double sy,
                                double ex, double ey, int kind) const {
    double dl, dt, dr, db, dsx, dsy, dex, dey;
    Device(l, t, dl, dt);
    Device(r, b, dr, db);
    Device(sx, sy, dsx, dsy);
    Device(ex, ey, dex, dey);
    const double cx = (dl + dr) / 2, cy = (dt + db) / 2;
    const double rx = std::fabs(dr - dl) / 2, ry = std::fabs(db - dt) / 2;
    std::vector<TPoint> pts;
    // Written so that NaN radii also fail. An empty result makes Polyline and Polygon draw
    // nothing.
    if (!(rx > 0 && ry > 0) || rx > 1e7 || ry > 1e7) return pts;
    // Angles with y up, as the page shows them.
    const double a0 = std::atan2(-(dsy - cy) / ry, (dsx - cx) / rx);
    double a1 = std::atan2(-(dey - cy) / ry, (dex - cx) / rx);
    // Puts the end past the start, so the sweep runs counterclockwise; equal radials give the
    // whole ellipse.
    while (a1 <= a0)
      a1 += 2 * M_PI;
    // 64 segments for a full turn: a quarter gives 0.25 * 64 + 1 = 17, and the whole ellipse is
    // cut back from 65 to 64.
    const int steps = std::clamp(static_cast<int>((a1 - a0) / (2 * M_PI) * 64) + 1, 2, 64);
    // A pie begins at the centre, so the closing point added at the end completes both straight
    // sides; a chord closes on the arc's first point.
    if (kind == 2) pts.push_back(TPoint{Clamp(cx), Clamp(cy)});
    for (int i = 0; i <= steps; ++i) {
      const double a = a0 + (a1 - a0) * i / steps;
      pts.push_back(TPoint{Clamp(cx + rx * std::cos(a)), Clamp(cy - ry * std::sin(a))});
    }
    if (kind != 0 && !pts.empty()) pts.push_back(pts.front());
    return pts;
  }
  void Arc(double l, double t, double r, double b, double sx, double sy, double ex, double ey,
           int kind) {
    const std::vector<TPoint> pts = ArcPoints(l, t, r, b, sx, sy, ex, ey, kind);
    if (kind == 0)
      Polyline(pts);
    else
      Polygon(pts);
  }

  void Polyline(const std::vector<TPoint>& pts) {
    if (pts.size() < 2) return;
    ApplyPen();
    c_.Polyline(pts);
  }
  void Polygon(const std::vector<TPoint>& pts) {
    if (pts.size() < 2) return;
    Shape();
    c_.Polygon(pts);
  }

  void PlayEmf(const uint8_t* data, size_t size);
  void PlayWmf(const uint8_t* data, size_t size);
};

// Reads count 16-bit units, or up to a zero. A proper pair is joined, D83D DE00 giving 0x1F600,
// and a lone surrogate is kept as it is. The result can therefore be shorter than count.
String FromUtf16(const uint8_t* p, size_t count) {
  String s;
  s.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t u = Read<uint16_t>(p + 2 * i);
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < count) {
      const uint32_t lo = Read<uint16_t>(p + 2 * (i + 1));
      if (lo >= 0xDC00 && lo < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    if (u == 0) break;
    s += static_cast<Char>(u);
  }
  return s;
}

String FromLatin1(const char* p, size_t count) {
  String s;
  // Through uint8_t, so that bytes from 128 up do not turn negative: E9 becomes U+00E9.
  for (size_t i = 0; i < count && p[i] != 0; ++i)
    s += static_cast<Char>(static_cast<uint8_t>(p[i]));
  return s;
}

TObj FontFromLogFont(const U_LOGFONT& lf) {
  TObj o;
  o.kind = TObj::Font;
  o.font_height = lf.lfHeight;
  o.font_weight = lf.lfWeight;
  o.italic = lf.lfItalic != 0;
  o.underline = lf.lfUnderline != 0;
  o.strike = lf.lfStrikeOut != 0;
  uint8_t face[sizeof lf.lfFaceName];
  std::memcpy(face, lf.lfFaceName, sizeof face);
  o.face = FromUtf16(face, U_LF_FACESIZE);
  return o;
}

bool EmfHeader(const uint8_t* data, size_t size, U_EMRHEADER& h) {
  if (size < 88) return false;
  // Zeroed first, since a file shorter than the struct fills it in part. With nSize within size,
  // callers can start the record walk at nSize.
  std::memset(&h, 0, sizeof h);
  std::memcpy(&h, data, std::min<size_t>(sizeof h, size));
  return h.emr.iType == U_EMR_HEADER && h.dSignature == U_ENHMETA_SIGNATURE && h.emr.nSize >= 88 &&
         h.emr.nSize <= size;
}

void TPlayer::PlayEmf(const uint8_t* data, size_t size) {
  U_EMRHEADER h;
  if (!EmfHeader(data, size, h)) return;
  // Pixels per millimetre of the recording device, 96 dpi where the header gives none: 1920 pixels
  // on 508 mm are about 3.78.
  if (h.szlMillimeters.cx > 0 && h.szlDevice.cx > 0)
    ref_px_per_mm_x_ = static_cast<double>(h.szlDevice.cx) / h.szlMillimeters.cx;
  if (h.szlMillimeters.cy > 0 && h.szlDevice.cy > 0)
    ref_px_per_mm_y_ = static_cast<double>(h.szlDevice.cy) / h.szlMillimeters.cy;
  // The frame (hundredths of a millimetre) in reference pixels goes onto the target.
  double fl = h.rclFrame.left * ref_px_per_mm_x_ / 100,
         fr = h.rclFrame.right * ref_px_per_mm_x_ / 100;
  double ft = h.rclFrame.top * ref_px_per_mm_y_ / 100,
         fb = h.rclFrame.bottom * ref_px_per_mm_y_ / 100;
  // Without a usable frame the bounds serve, which are inclusive, hence the + 1; if they are empty
  // as well, nothing is drawn.
  if (fr - fl <= 0 || fb - ft <= 0) {
    fl = h.rclBounds.left;
    fr = h.rclBounds.right + 1;
    ft = h.rclBounds.top;
    fb = h.rclBounds.bottom + 1;
  }
  if (fr - fl <= 0 || fb - ft <= 0) return;
  // On the device above, a frame 10160 wide is 101.6 mm or 384 pixels; on a target 192 wide this
  // makes ax_ 0.5, and bx_ puts the frame's left edge on the target's.
  ax_ = rect_.Width() / (fr - fl);
  bx_ = rect_.Left - fl * ax_;
  ay_ = rect_.Height() / (fb - ft);
  by_ = rect_.Top - ft * ay_;

  // Saved around the whole playback: the restore at the end drops the clip and any saves that the
  // records left open.
  const int outer = c_.SaveDC();
  c_.IntersectClipRect(rect_.Left, rect_.Top, rect_.Right, rect_.Bottom);
  // path is the figure being built and figures the finished ones, both in device pixels, so a
  // later change of mapping does not move them.
  std::vector<TPoint> path;
  bool in_path = false;
  std::vector<std::vector<TPoint>> figures;
  size_t at = h.emr.nSize;
  while (at + 8 <= size) {
    const uint8_t* r = data + at;
    const uint32_t type = Read<uint32_t>(r), n = Read<uint32_t>(r + 4);
    // A broken record ends playback, and what was drawn so far stays. A size below 8 would not
    // even cover type and size, and 0 would loop forever.
    if (n < 8 || n % 4 != 0 || n > size - at) break;
    // libUEMF checks the record's own counts and offsets against its size.
    if (!U_emf_record_safe(reinterpret_cast<const char*>(r))) break;
    // Advanced before the switch, so that a break in any case moves on to the next record.
    at += n;
    // A field past the record's end reads as 0, which lets the cases fetch fields without a test
    // each.
    auto i32 = [&](size_t off) { return off + 4 <= n ? Read<int32_t>(r + off) : 0; };
    auto u32 = [&](size_t off) { return off + 4 <= n ? Read<uint32_t>(r + off) : 0u; };
    switch (type) {
      case U_EMR_EOF:
        at = size;
        break;
      case U_EMR_SETMAPMODE:
        s_.map_mode = i32(8);
        break;
      case U_EMR_SETWINDOWEXTEX:
        s_.wex = i32(8);
        s_.wey = i32(12);
        break;
      case U_EMR_SETWINDOWORGEX:
        s_.wox = i32(8);
        s_.woy = i32(12);
        break;
      case U_EMR_SETVIEWPORTEXTEX:
        s_.vex = i32(8);
        s_.vey = i32(12);
        break;
      case U_EMR_SETVIEWPORTORGEX:
        s_.vox = i32(8);
        s_.voy = i32(12);
        break;
      case U_EMR_SETBKMODE:
        s_.bk_mode = i32(8) == 1 ? TRANSPARENT : OPAQUE;
        break;
      case U_EMR_SETTEXTALIGN:
        s_.text_align = u32(8);
        break;
      case U_EMR_SETTEXTCOLOR:
        s_.text_color = Color(Read<U_COLORREF>(r + 8));
        break;
      case U_EMR_SETBKCOLOR:
        s_.bk_color = Color(Read<U_COLORREF>(r + 8));
        break;
      case U_EMR_SAVEDC:
        SaveDC();
        break;
      case U_EMR_RESTOREDC:
        RestoreDC(i32(8));
        break;
      case U_EMR_SETWORLDTRANSFORM:
      case U_EMR_MODIFYWORLDTRANSFORM: {
        const U_XFORM x = Read<U_XFORM>(r + 8);
        // Any mode but 1, 2 and 3 replaces the matrix, which is also how a plain set is done.
        const uint32_t mode = type == U_EMR_SETWORLDTRANSFORM ? 4 : u32(8 + sizeof(U_XFORM));
        if (mode == 1) {  // identity
          s_.m11 = s_.m22 = 1;
          s_.m12 = s_.m21 = s_.dx = s_.dy = 0;
        } else if (mode == 2 || mode == 3) {  // left / right multiply
          const double a[6] = {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy};
          const double b[6] = {s_.m11, s_.m12, s_.m21, s_.m22, s_.dx, s_.dy};
          // The product l * q applies l first. With a current scale of 2 and a record moving by
          // 10, mode 2 gives dx = 20 and mode 3 gives dx = 10. a and b are copies because s_ is
          // overwritten step by step.
          const double* l = mode == 2 ? a : b;
          const double* q = mode == 2 ? b : a;
          s_.m11 = l[0] * q[0] + l[1] * q[2];
          s_.m12 = l[0] * q[1] + l[1] * q[3];
          s_.m21 = l[2] * q[0] + l[3] * q[2];
          s_.m22 = l[2] * q[1] + l[3] * q[3];
          s_.dx = l[4] * q[0] + l[5] * q[2] + q[4];
          s_.dy = l[4] * q[1] + l[5] * q[3] + q[5];
        } else {
          s_.m11 = x.eM11;
          s_.m12 = x.eM12;
          s_.m21 = x.eM21;
          s_.m22 = x.eM22;
          s_.dx = x.eDx;
          s_.dy = x.eDy;
        }
        break;
      }
      case U_EMR_CREATEPEN: {
        const U_LOGPEN p = Read<U_LOGPEN>(r + 12);
        TObj o = PenOf(Color(p.lopnColor), PenStyle(p.lopnStyle));
        o.pen_width = p.lopnWidth.x;
        Store(u32(8), o);
        break;
      }
      case U_EMR_EXTCREATEPEN: {
        // The struct ends in a style entry that a pen without custom dashes may lack, so it is not
        // asked for.
        if (n < 28 + sizeof(U_EXTLOGPEN) - sizeof(U_STYLEENTRY)) break;
        const uint32_t style = u32(28), width = u32(32), brush = u32(36);
        TObj o = PenOf(Color(Read<U_COLORREF>(r + 40)), brush == 1 ? psClear : PenStyle(style));
        o.pen_width = (style & 0x00010000) ? width : 0;  // geometric pens have a width
        Store(u32(8), o);
        break;
      }
      case U_EMR_CREATEBRUSHINDIRECT: {
        const U_LOGBRUSH b = Read<U_LOGBRUSH>(r + 12);
        TObj o = Solid(Color(b.lbColor));
        o.brush_style = BrushStyle(b.lbStyle, b.lbHatch);
        Store(u32(8), o);
        break;
      }
      case U_EMR_CREATEMONOBRUSH:
      case U_EMR_CREATEDIBPATTERNBRUSHPT: {
        // Pattern brushes fill in mid grey: the pattern itself is not reproduced.
        Store(u32(8), Solid(RGB(128, 128, 128)));
        break;
      }
      case U_EMR_EXTCREATEFONTINDIRECTW: {
        if (n < 12 + sizeof(U_LOGFONT)) break;
        Store(u32(8), FontFromLogFont(Read<U_LOGFONT>(r + 12)));
        break;
      }
      case U_EMR_CREATEPALETTE: {
        TObj o;
        o.kind = TObj::Other;
        Store(u32(8), o);
        break;
      }
      case U_EMR_SELECTOBJECT: {
        const uint32_t ix = u32(8);
        // The top bit tells stock objects from table entries; an index past the table keeps the
        // selection.
        if (ix & 0x80000000u)
          SelectStock(ix);
        else if (ix < objects_.size())
          Select(objects_[ix]);
        break;
      }
      case U_EMR_DELETEOBJECT: {
        const uint32_t ix = u32(8);
        if (ix < objects_.size()) objects_[ix] = TObj();
        break;
      }
      case U_EMR_MOVETOEX:
        s_.pos = TPoint{i32(8), i32(12)};
        // A move inside a path ends the current figure; one that has just its start point is
        // dropped.
        if (in_path) {
          if (path.size() > 1) figures.push_back(path);
          path.assign(1, Pt(s_.pos.X, s_.pos.Y));
        }
        break;
      case U_EMR_LINETO: {
        const TPoint to{i32(8), i32(12)};
        if (in_path) {
          // After BEGINPATH or CLOSEFIGURE the path is empty, so the figure starts at the current
          // position.
          if (path.empty()) path.push_back(Pt(s_.pos.X, s_.pos.Y));
          path.push_back(Pt(to.X, to.Y));
        } else {
          Polyline({Pt(s_.pos.X, s_.pos.Y), Pt(to.X, to.Y)});
        }
        s_.pos = to;
        break;
      }
      case U_EMR_ARC:
      case U_EMR_CHORD:
      case U_EMR_PIE:
      case U_EMR_ARCTO: {
        const int kind = type == U_EMR_PIE ? 2 : type == U_EMR_CHORD ? 1 : 0;
        std::vector<TPoint> pts =
            ArcPoints(i32(8), i32(12), i32(16), i32(20), i32(24), i32(28), i32(32), i32(36), kind);
        if (type == U_EMR_ARCTO && !pts.empty()) {
          pts.insert(pts.begin(), Pt(s_.pos.X, s_.pos.Y));
          // The current position moves to the arc's end.
          s_.pos = TPoint{i32(32), i32(36)};
        }
        if (kind == 0)
          Polyline(pts);
        else
          Polygon(pts);
        break;
      }
      case U_EMR_RECTANGLE:
      case U_EMR_ELLIPSE:
      case U_EMR_ROUNDRECT: {
        const TPoint a = Pt(i32(8), i32(12)), b = Pt(i32(16), i32(20));
        Shape();
        if (type == U_EMR_RECTANGLE)
          c_.Rectangle(a.X, a.Y, b.X, b.Y);
        else if (type == U_EMR_ELLIPSE)
          c_.Ellipse(a.X, a.Y, b.X, b.Y);
        else
          c_.RoundRect(a.X, a.Y, b.X, b.Y, Clamp(i32(24) * ScaleX()), Clamp(i32(28) * ScaleY()));
        break;
      }
      case U_EMR_POLYLINE16:
      case U_EMR_POLYGON16:
      case U_EMR_POLYLINETO16:
      case U_EMR_POLYBEZIER16:
      case U_EMR_POLYBEZIERTO16:
      case U_EMR_POLYLINE:
      case U_EMR_POLYGON:
      case U_EMR_POLYLINETO:
      case U_EMR_POLYBEZIER:
      case U_EMR_POLYBEZIERTO: {
        // Rests on the numbering of the records: the 16-bit kinds listed here come after the
        // 32-bit ones.
        const bool small = type >= U_EMR_POLYBEZIER16;
        const size_t count = u32(24), each = small ? 4 : 8;
        if (count > kMaxPoints || 28 + count * each > n) break;
        const bool to = type == U_EMR_POLYLINETO16 || type == U_EMR_POLYLINETO ||
                        type == U_EMR_POLYBEZIERTO16 || type == U_EMR_POLYBEZIERTO;
        const bool bezier = type == U_EMR_POLYBEZIER16 || type == U_EMR_POLYBEZIERTO16 ||
                            type == U_EMR_POLYBEZIER || type == U_EMR_POLYBEZIERTO;
        std::vector<TPoint> raw;
        // Stays at the current position when the record has no points, so that setting pos from it
        // changes nothing.
        TPoint last = s_.pos;
        for (size_t k = 0; k < count; ++k) {
          const uint8_t* q = r + 28 + k * each;
          last = small ? TPoint{Read<int16_t>(q), Read<int16_t>(q + 2)}
                       : TPoint{Read<int32_t>(q), Read<int32_t>(q + 4)};
          raw.push_back(Pt(last.X, last.Y));
        }
        std::vector<TPoint> pts;
        if (to) pts.push_back(Pt(s_.pos.X, s_.pos.Y));
        if (bezier) {
          size_t k = 0;
          // A plain Bezier brings its own start point, while the To kinds start from the current
          // position already in pts. Four points give 1 + 16 = 17 points; a rest of fewer than
          // three is ignored.
          if (!to && !raw.empty()) pts.push_back(raw[k++]);
          // Each curve flattened into 16 segments (device pixels: the mapping is affine).
          for (; k + 2 < raw.size() && !pts.empty(); k += 3) {
            const TPoint p0 = pts.back(), p1 = raw[k], p2 = raw[k + 1], p3 = raw[k + 2];
            for (int i = 1; i <= 16; ++i) {
              const double t = i / 16.0, u = 1 - t;
              const double x =
                  u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X;
              const double y =
                  u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y;
              pts.push_back(TPoint{Clamp(x), Clamp(y)});
            }
          }
        } else {
          pts.insert(pts.end(), raw.begin(), raw.end());
        }
        if (to) s_.pos = last;
        if (in_path) {
          // A To record goes on with the open figure and skips its own first point, which repeats
          // the current position; any other record, or an empty path, starts a new figure.
          if (!to || path.empty()) {
            if (path.size() > 1) figures.push_back(path);
            path = pts;
          } else {
            path.insert(path.end(), pts.begin() + 1, pts.end());
          }
        } else if (type == U_EMR_POLYGON16 || type == U_EMR_POLYGON) {
          Polygon(pts);
        } else {
          Polyline(pts);
        }
        break;
      }
      case U_EMR_POLYPOLYGON16:
      case U_EMR_POLYPOLYLINE16:
      case U_EMR_POLYPOLYGON:
      case U_EMR_POLYPOLYLINE: {
        const bool small = type == U_EMR_POLYPOLYGON16 || type == U_EMR_POLYPOLYLINE16;
        const size_t polys = u32(24), total = u32(28), each = small ? 4 : 8;
        // The counts and all points must fit: 32 + polys * 4 + total * each bytes. used is the
        // running index into the shared point array, so the counts together cannot go beyond
        // total.
        if (polys > kMaxPoints || total > kMaxPoints || 32 + polys * 4 + total * each > n) break;
        const uint8_t* q = r + 32 + polys * 4;
        size_t used = 0;
        for (size_t k = 0; k < polys; ++k) {
          const size_t cnt = Read<uint32_t>(r + 32 + k * 4);
          if (cnt > total - used) break;
          std::vector<TPoint> pts;
          for (size_t j = 0; j < cnt; ++j, ++used) {
            const uint8_t* p = q + used * each;
            pts.push_back(small ? Pt(Read<int16_t>(p), Read<int16_t>(p + 2))
                                : Pt(Read<int32_t>(p), Read<int32_t>(p + 4)));
          }
          if (type == U_EMR_POLYPOLYGON16 || type == U_EMR_POLYPOLYGON)
            Polygon(pts);
          else
            Polyline(pts);
        }
        break;
      }
      case U_EMR_BEGINPATH:
        in_path = true;
        path.clear();
        figures.clear();
        break;
      case U_EMR_CLOSEFIGURE:
        // Closed by repeating the first point, since strokes draw the figures as open polylines.
        if (in_path && path.size() > 1) {
          path.push_back(path.front());
          figures.push_back(path);
          path.clear();
        }
        break;
      case U_EMR_ENDPATH:
        // figures keeps the finished path for the fill or stroke record that follows.
        if (path.size() > 1) figures.push_back(path);
        path.clear();
        in_path = false;
        break;
      case U_EMR_ABORTPATH:
        in_path = false;
        path.clear();
        figures.clear();
        break;
      case U_EMR_FILLPATH:
      case U_EMR_STROKEANDFILLPATH:
      case U_EMR_STROKEPATH: {
        if (type != U_EMR_STROKEPATH && !figures.empty()) {
          // All figures as one even-odd polygon, each closed on itself, so that an inner
          // figure cuts a hole (the edges between figures run there and back and cancel).
          std::vector<TPoint> all;
          for (const auto& f : figures) {
            all.insert(all.end(), f.begin(), f.end());
            all.push_back(f.front());
          }
          // For figures A, B and C the way back visits the first points of C, B and A, the reverse
          // of the links between them.
          for (auto it = figures.rbegin(); it != figures.rend(); ++it)
            all.push_back(it->front());
          // The fill is drawn without an outline, because the joining edges would show; strokes,
          // where asked for, follow on top, figure by figure.
          const TObj pen = s_.pen;
          s_.pen.pen_style = psClear;
          Polygon(all);
          s_.pen = pen;
        }
        if (type != U_EMR_FILLPATH)
          for (const auto& f : figures)
            Polyline(f);
        figures.clear();
        break;
      }
      case U_EMR_INTERSECTCLIPRECT: {
        const TPoint a = Pt(i32(8), i32(12)), b = Pt(i32(16), i32(20));
        // Sorted, since the mapping may mirror an axis and swap the corners.
        c_.IntersectClipRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                             std::max(a.Y, b.Y));
        break;
      }
      case U_EMR_EXTTEXTOUTW:
      case U_EMR_EXTTEXTOUTA: {
        // emrtext after rclBounds, iGraphicsMode, exScale, eyScale.
        const size_t t = 36;
        // The fixed part is 20 bytes; the rectangle is optional, so the offset of the advances
        // sits at 72 with it and at 56 without.
        if (t + 20 > n) break;
        const double x = i32(t), y = i32(t + 4);
        const size_t chars = u32(t + 8), off_string = u32(t + 12);
        const uint32_t options = u32(t + 16);
        size_t next = t + 20;
        TRect clip;
        bool has_rect = false;
        if (!(options & 0x100)) {  // ETO_NO_RECT
          if (next + 16 > n) break;
          const TPoint a = Pt(i32(next), i32(next + 4)), b = Pt(i32(next + 8), i32(next + 12));
          clip = TRect{a.X, a.Y, b.X, b.Y};
          has_rect = clip.Right > clip.Left && clip.Bottom > clip.Top;
          next += 16;
        }
        const size_t off_dx = u32(next);
        const bool wide = type == U_EMR_EXTTEXTOUTW;
        if (chars > kMaxPoints || off_string > n || chars * (wide ? 2 : 1) > n - off_string) break;
        const String text = wide ? FromUtf16(r + off_string, chars)
                                 : FromLatin1(reinterpret_cast<const char*>(r + off_string), chars);
        std::vector<double> dx;
        // With ETO_PDY each entry is a pair, of which the horizontal part is taken. text has at
        // most chars characters, so the check on chars covers all reads.
        const size_t step = (options & ETO_PDY) ? 8 : 4;
        if (off_dx != 0 && off_dx <= n && chars * step <= n - off_dx)
          for (size_t k = 0; k < text.size(); ++k)
            dx.push_back(Read<int32_t>(r + off_dx + k * step));
        Text(x, y, text, dx, options, has_rect ? &clip : nullptr);
        break;
      }
      case U_EMR_STRETCHDIBITS: {
        if (n < sizeof(U_EMRSTRETCHDIBITS)) break;
        const auto& e = *reinterpret_cast<const U_EMRSTRETCHDIBITS*>(r);
        // Only copies: masks combined by other raster operations would paint over the page.
        if (e.dwRop != kSrcCopy) break;
        Dib(r, n, e.offBmiSrc, e.cbBmiSrc, e.offBitsSrc, e.cbBitsSrc,
            DestRect(e.Dest.x, e.Dest.y, e.cDest.x, e.cDest.y), e.Src.x, e.Src.y, e.cSrc.x,
            e.cSrc.y);
        break;
      }
      case U_EMR_BITBLT:
      case U_EMR_STRETCHBLT: {
        if (n < sizeof(U_EMRBITBLT)) break;
        const auto& e = *reinterpret_cast<const U_EMRBITBLT*>(r);
        const TRect dest = DestRect(e.Dest.x, e.Dest.y, e.cDest.x, e.cDest.y);
        // A plain copy has no source size, so it takes that of the destination; a stretching
        // record adds its own after the shared fields.
        int sw = e.cDest.x, sh = e.cDest.y;
        if (type == U_EMR_STRETCHBLT && n >= sizeof(U_EMRSTRETCHBLT)) {
          const auto& s = *reinterpret_cast<const U_EMRSTRETCHBLT*>(r);
          sw = s.cSrc.x;
          sh = s.cSrc.y;
        }
        if (e.cbBmiSrc == 0) {
          // No source: a pattern fill with the brush.
          if (e.dwRop == 0x00F00021) {
            ApplyBrush();
            c_.FillRect(dest);
          }
        } else if (e.dwRop == kSrcCopy) {
          Dib(r, n, e.offBmiSrc, e.cbBmiSrc, e.offBitsSrc, e.cbBitsSrc, dest, e.Src.x, e.Src.y, sw,
              sh);
        }
        break;
      }
      default:
        break;  // regions, palettes, comments, colour management: nothing to draw
    }
  }
  c_.RestoreDC(outer);
}

bool WmfHeader(const uint8_t* data, size_t size, U_WMRPLACEABLE& placeable, U_WMRHEADER& header,
               size_t& length) {
  // Zeroed, so that Key stays 0 in a file without the placeable part. length becomes the offset of
  // the first record.
  std::memset(&placeable, 0, sizeof placeable);
  std::memset(&header, 0, sizeof header);
  const int n = wmfheader_get(reinterpret_cast<const char*>(data),
                              reinterpret_cast<const char*>(data + size), &placeable, &header);
  if (n <= 0 || static_cast<size_t>(n) > size) return false;
  length = static_cast<size_t>(n);
  return true;
}

void TPlayer::PlayWmf(const uint8_t* data, size_t size) {
  U_WMRPLACEABLE pl;
  U_WMRHEADER hd;
  size_t at = 0;
  if (!WmfHeader(data, size, pl, hd, at)) return;
  wmf_ = true;
  const bool placeable = pl.Key == 0x9AC6CDD7;
  // The window (placeable: its box) maps onto the target.
  if (placeable) {
    s_.wox = pl.Dst.left;
    s_.woy = pl.Dst.top;
    s_.wex = pl.Dst.right - pl.Dst.left;
    s_.wey = pl.Dst.bottom - pl.Dst.top;
  }
  auto fit = [&] {
    s_.vox = rect_.Left;
    s_.voy = rect_.Top;
    s_.vex = rect_.Width();
    s_.vey = rect_.Height();
  };
  fit();
  const char* end = reinterpret_cast<const char*>(data + size);
  const int outer = c_.SaveDC();
  c_.IntersectClipRect(rect_.Left, rect_.Top, rect_.Right, rect_.Bottom);
  // Six bytes are the smallest record: a 4-byte size and a 2-byte function number, whose low byte
  // at offset 4 tells the type. A record size of 0 from the library ends playback.
  while (at + 6 <= size) {
    const char* r = reinterpret_cast<const char*>(data + at);
    const size_t n = U_WMRRECSAFE_get(r, end);
    if (n == 0) break;
    at += n;
    const uint8_t type = static_cast<uint8_t>(r[4]);
    U_POINT16 p;
    U_RECT16 rc;
    uint16_t u = 0;
    switch (type) {
      case U_WMR_EOF:
        at = size;
        break;
      case U_WMR_SETWINDOWORG:
        if (U_WMRSETWINDOWORG_get(r, &p)) {
          s_.wox = p.x;
          s_.woy = p.y;
        }
        break;
      case U_WMR_SETWINDOWEXT:
        if (U_WMRSETWINDOWEXT_get(r, &p) && p.x != 0 && p.y != 0) {
          s_.wex = p.x;
          s_.wey = p.y;
        }
        break;
      case U_WMR_SETBKMODE:
        if (U_WMRSETBKMODE_get(r, &u)) s_.bk_mode = u == 1 ? TRANSPARENT : OPAQUE;
        break;
      case U_WMR_SETTEXTALIGN:
        if (U_WMRSETTEXTALIGN_get(r, &u)) s_.text_align = u;
        break;
      case U_WMR_SETTEXTCOLOR: {
        U_COLORREF c;
        if (U_WMRSETTEXTCOLOR_get(r, &c)) s_.text_color = Color(c);
        break;
      }
      case U_WMR_SETBKCOLOR: {
        U_COLORREF c;
        if (U_WMRSETBKCOLOR_get(r, &c)) s_.bk_color = Color(c);
        break;
      }
      case U_WMR_SAVEDC:
        SaveDC();
        break;
      case U_WMR_RESTOREDC: {
        int16_t d = 0;
        if (U_WMRRESTOREDC_get(r, &d)) RestoreDC(d);
        break;
      }
      case U_WMR_CREATEPENINDIRECT: {
        U_PEN pen;
        if (!U_WMRCREATEPENINDIRECT_get(r, &pen)) break;
        TObj o = PenOf(Color(pen.Color), PenStyle(pen.Style));
        o.pen_width = static_cast<int16_t>(pen.Widthw[0]);
        AddWmf(o);
        break;
      }
      case U_WMR_CREATEBRUSHINDIRECT: {
        const char* b = nullptr;
        // The library returns a pointer into the record; the 8 bytes are style, colour and hatch,
        // read one by one from offsets 0, 2 and 6.
        if (!U_WMRCREATEBRUSHINDIRECT_get(r, &b) || b == nullptr || b + 8 > end) break;
        const uint16_t style = Read<uint16_t>(reinterpret_cast<const uint8_t*>(b));
        const U_COLORREF c = Read<U_COLORREF>(reinterpret_cast<const uint8_t*>(b + 2));
        const uint16_t hatch = Read<uint16_t>(reinterpret_cast<const uint8_t*>(b + 6));
        TObj o = Solid(Color(c));
        o.brush_style = BrushStyle(style, hatch);
        AddWmf(o);
        break;
      }
      case U_WMR_CREATEFONTINDIRECT: {
        const char* f = nullptr;
        // The fixed part is 18 bytes and the face name follows, up to 32 bytes or the end of the
        // data; it may lack a terminator.
        if (!U_WMRCREATEFONTINDIRECT_get(r, &f) || f == nullptr || f + 18 > end) break;
        const auto* b = reinterpret_cast<const uint8_t*>(f);
        TObj o;
        o.kind = TObj::Font;
        o.font_height = Read<int16_t>(b);
        o.font_weight = Read<int16_t>(b + 8);
        o.italic = b[10] != 0;
        o.underline = b[11] != 0;
        o.strike = b[12] != 0;
        const size_t room = std::min<size_t>(32, static_cast<size_t>(end - (f + 18)));
        o.face = FromLatin1(f + 18, room);
        AddWmf(o);
        break;
      }
      case U_WMR_CREATEPALETTE:
      case U_WMR_CREATEPATTERNBRUSH:
      case U_WMR_DIBCREATEPATTERNBRUSH:
      case U_WMR_CREATEREGION: {
        // Patterns become grey brushes. Palettes and regions come as None and are turned into
        // Other, or AddWmf would count the slot as free and later indexes would shift.
        TObj o = type == U_WMR_CREATEPALETTE || type == U_WMR_CREATEREGION
                     ? TObj{}
                     : Solid(RGB(128, 128, 128));
        if (o.kind == TObj::None) o.kind = TObj::Other;
        AddWmf(o);
        break;
      }
      case U_WMR_SELECTOBJECT:
        if (U_WMRSELECTOBJECT_get(r, &u) && u < objects_.size()) Select(objects_[u]);
        break;
      case U_WMR_DELETEOBJECT:
        if (U_WMRDELETEOBJECT_get(r, &u) && u < objects_.size()) objects_[u] = TObj();
        break;
      case U_WMR_MOVETO:
        if (U_WMRMOVETO_get(r, &p)) s_.pos = TPoint{p.x, p.y};
        break;
      case U_WMR_LINETO:
        if (U_WMRLINETO_get(r, &p)) {
          Polyline({Pt(s_.pos.X, s_.pos.Y), Pt(p.x, p.y)});
          s_.pos = TPoint{p.x, p.y};
        }
        break;
      case U_WMR_RECTANGLE:
      case U_WMR_ELLIPSE:
        if ((type == U_WMR_RECTANGLE ? U_WMRRECTANGLE_get(r, &rc) : U_WMRELLIPSE_get(r, &rc))) {
          const TPoint a = Pt(rc.left, rc.top), b = Pt(rc.right, rc.bottom);
          Shape();
          if (type == U_WMR_RECTANGLE)
            c_.Rectangle(a.X, a.Y, b.X, b.Y);
          else
            c_.Ellipse(a.X, a.Y, b.X, b.Y);
        }
        break;
      case U_WMR_ARC:
      case U_WMR_PIE:
      case U_WMR_CHORD: {
        U_POINT16 a, b;
        const int ok = type == U_WMR_ARC   ? U_WMRARC_get(r, &a, &b, &rc)
                       : type == U_WMR_PIE ? U_WMRPIE_get(r, &a, &b, &rc)
                                           : U_WMRCHORD_get(r, &a, &b, &rc);
        if (ok)
          Arc(rc.left, rc.top, rc.right, rc.bottom, a.x, a.y, b.x, b.y,
              type == U_WMR_PIE     ? 2
              : type == U_WMR_CHORD ? 1
                                    : 0);
        break;
      }
      case U_WMR_ROUNDRECT: {
        int16_t w = 0, hh = 0;
        if (U_WMRROUNDRECT_get(r, &w, &hh, &rc)) {
          const TPoint a = Pt(rc.left, rc.top), b = Pt(rc.right, rc.bottom);
          Shape();
          c_.RoundRect(a.X, a.Y, b.X, b.Y, Clamp(w * ScaleX()), Clamp(hh * ScaleY()));
        }
        break;
      }
      case U_WMR_POLYGON:
      case U_WMR_POLYLINE: {
        uint16_t count = 0;
        const char* pts_data = nullptr;
        const int ok = type == U_WMR_POLYGON ? U_WMRPOLYGON_get(r, &count, &pts_data)
                                             : U_WMRPOLYLINE_get(r, &count, &pts_data);
        if (!ok || pts_data == nullptr || pts_data + count * 4 > end) break;
        std::vector<TPoint> pts;
        for (uint16_t k = 0; k < count; ++k) {
          const auto* b = reinterpret_cast<const uint8_t*>(pts_data + k * 4);
          pts.push_back(Pt(Read<int16_t>(b), Read<int16_t>(b + 2)));
        }
        if (type == U_WMR_POLYGON)
          Polygon(pts);
        else
          Polyline(pts);
        break;
      }
      case U_WMR_POLYPOLYGON: {
        uint16_t polys = 0;
        const uint16_t* counts = nullptr;
        const char* pts_data = nullptr;
        if (!U_WMRPOLYPOLYGON_get(r, &polys, &counts, &pts_data) || counts == nullptr ||
            pts_data == nullptr)
          break;
        // cur runs through the points of all polygons, which lie one after another; a polygon that
        // would pass the end stops the loop, and those before it stay drawn.
        const char* cur = pts_data;
        for (uint16_t k = 0; k < polys; ++k) {
          if (reinterpret_cast<const char*>(counts + k) + 2 > end) break;
          const uint16_t cnt = Read<uint16_t>(reinterpret_cast<const uint8_t*>(counts + k));
          if (cur + static_cast<size_t>(cnt) * 4 > end) break;
          std::vector<TPoint> pts;
          for (uint16_t j = 0; j < cnt; ++j, cur += 4) {
            const auto* b = reinterpret_cast<const uint8_t*>(cur);
            pts.push_back(Pt(Read<int16_t>(b), Read<int16_t>(b + 2)));
          }
          Polygon(pts);
        }
        break;
      }
      case U_WMR_INTERSECTCLIPRECT:
        if (U_WMRINTERSECTCLIPRECT_get(r, &rc)) {
          const TPoint a = Pt(rc.left, rc.top), b = Pt(rc.right, rc.bottom);
          c_.IntersectClipRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                               std::max(a.Y, b.Y));
        }
        break;
      case U_WMR_TEXTOUT: {
        int16_t len = 0;
        const char* str = nullptr;
        if (!U_WMRTEXTOUT_get(r, &p, &len, &str) || str == nullptr || len <= 0 || str + len > end)
          break;
        Text(p.x, p.y, FromLatin1(str, static_cast<size_t>(len)), {}, 0, nullptr);
        break;
      }
      case U_WMR_EXTTEXTOUT: {
        int16_t len = 0;
        uint16_t opts = 0;
        const char* str = nullptr;
        const int16_t* dx = nullptr;
        if (!U_WMREXTTEXTOUT_get(r, &p, &len, &opts, &str, &dx, &rc) || str == nullptr ||
            len <= 0 || str + len > end)
          break;
        std::vector<double> adv;
        // Advances are optional: if absent or cut off, adv stays empty and Text uses the font's
        // widths.
        if (dx != nullptr && reinterpret_cast<const char*>(dx + len) <= end)
          for (int16_t k = 0; k < len; ++k)
            adv.push_back(Read<int16_t>(reinterpret_cast<const uint8_t*>(dx + k)));
        TRect clip;
        const bool has_rect = (opts & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        if (has_rect) {
          const TPoint a = Pt(rc.left, rc.top), b = Pt(rc.right, rc.bottom);
          clip = TRect{a.X, a.Y, b.X, b.Y};
        }
        Text(p.x, p.y, FromLatin1(str, static_cast<size_t>(len)), adv, opts,
             has_rect ? &clip : nullptr);
        break;
      }
      case U_WMR_DIBSTRETCHBLT:
      case U_WMR_STRETCHDIB:
      case U_WMR_DIBBITBLT: {
        U_POINT16 dst, cdst, src, csrc;
        uint32_t rop = 0;
        uint16_t usage = 0;
        const char* dib = nullptr;
        int ok = 0;
        if (type == U_WMR_DIBSTRETCHBLT)
          ok = U_WMRDIBSTRETCHBLT_get(r, &dst, &cdst, &src, &csrc, &rop, &dib);
        else if (type == U_WMR_STRETCHDIB)
          ok = U_WMRSTRETCHDIB_get(r, &dst, &cdst, &src, &csrc, &usage, &rop, &dib);
        else {
          ok = U_WMRDIBBITBLT_get(r, &dst, &cdst, &src, &rop, &dib);
          // This record has no source size of its own, so the destination's is taken.
          csrc = cdst;
        }
        if (!ok || dib == nullptr || rop != kSrcCopy) break;
        const size_t off = static_cast<size_t>(dib - r);
        if (off >= n) break;
        // The DIB runs to the record's end: its header, colour table and bits.
        std::vector<uint8_t> info(reinterpret_cast<const uint8_t*>(dib),
                                  reinterpret_cast<const uint8_t*>(r + n));
        TDibLayout l;
        // ParseDib gets the padded copy, but the position of the bits is worked out on info, whose
        // length is the true one.
        std::vector<uint8_t> padded = info;
        if (!PadDibHeader(padded) ||
            !ParseDib(reinterpret_cast<const BITMAPINFO*>(padded.data()), l))
          break;
        const uint32_t hs = Read<uint32_t>(info.data());
        const uint32_t clr_used = Read<uint32_t>(info.data() + 32);
        // The colour table decides where the bits begin. With 8 bits and 16 colours used it takes
        // 64 bytes, so after a 40-byte header they start at 104; a colour count of 0 means all
        // 256. Bit masks after a 40-byte header take 12 bytes.
        size_t table =
            l.bpp <= 8
                ? (clr_used != 0 ? std::min<uint32_t>(clr_used, 1u << l.bpp) : (1u << l.bpp)) * 4
                : 0;
        if (Read<uint32_t>(info.data() + 16) == BI_BITFIELDS && hs == 40) table = 12;
        const size_t bits_at = hs + table;
        if (bits_at > info.size() || l.ImageSize() > info.size() - bits_at) break;
        std::vector<uint8_t> bits(info.begin() + bits_at, info.begin() + bits_at + l.ImageSize());
        c_.SetStretchBltMode(HALFTONE);
        c_.StretchDIBits(DestRect(dst.x, dst.y, cdst.x, cdst.y),
                         TRect{src.x, src.y, src.x + csrc.x, src.y + csrc.y}, bits.data(),
                         reinterpret_cast<const BITMAPINFO*>(padded.data()));
        break;
      }
      // Map mode and viewport records end up here too: the window is fitted to the target instead.
      default:
        break;
    }
  }
  c_.RestoreDC(outer);
}

}  // namespace

// Sizes come out in hundredths of a millimetre and in pixels at 96 dpi. info is filled in as the
// checks go on, so its values count when the result is true; otherwise error says why.
bool InspectMetafile(const uint8_t* data, size_t size, TMetafileInfo& info, std::string& error) {
  U_EMRHEADER h;
  if (EmfHeader(data, size, h)) {
    info.enhanced = true;
    // In 64 bits: the header's rectangles may hold any values.
    int64_t mm_w = int64_t{h.rclFrame.right} - h.rclFrame.left;
    int64_t mm_h = int64_t{h.rclFrame.bottom} - h.rclFrame.top;
    if (mm_w <= 0 || mm_h <= 0) {
      // No frame: the bounds in reference pixels, at 96 dpi.
      mm_w = (int64_t{h.rclBounds.right} - h.rclBounds.left + 1) * 2540 / 96;
      mm_h = (int64_t{h.rclBounds.bottom} - h.rclBounds.top + 1) * 2540 / 96;
    }
    // The limit is 100 metres; it also makes sure that the values fit an int.
    if (mm_w <= 0 || mm_h <= 0 || mm_w > 10000000 || mm_h > 10000000) {
      error = "the frame is empty or too large";
      return false;
    }
    info.mm_width = static_cast<int>(mm_w);
    info.mm_height = static_cast<int>(mm_h);
    info.width = static_cast<int>(std::lround(info.mm_width * 96.0 / 2540));
    info.height = static_cast<int>(std::lround(info.mm_height * 96.0 / 2540));
    // Every record inside the file, the last one the end-of-file record.
    size_t at = h.emr.nSize;
    bool eof = false;
    while (at + 8 <= size) {
      const uint32_t type = Read<uint32_t>(data + at), n = Read<uint32_t>(data + at + 4);
      // The same tests on size as in PlayEmf, but here a broken chain rejects the file.
      if (n < 8 || n % 4 != 0 || n > size - at) {
        error = "a record runs past the end of the file";
        return false;
      }
      at += n;
      if (type == U_EMR_EOF) {
        eof = true;
        break;
      }
    }
    if (!eof) {
      error = "the end-of-file record is missing";
      return false;
    }
    return true;
  }
  U_WMRPLACEABLE pl;
  U_WMRHEADER hd;
  size_t at = 0;
  if (!WmfHeader(data, size, pl, hd, at)) {
    // A first value of 1 is the type of an EMF header, so the message can tell a damaged EMF from
    // an unrelated file.
    error = size >= 4 && Read<uint32_t>(data) == 1 ? "the EMF header is not valid"
                                                   : "no EMF or WMF header";
    return false;
  }
  info.enhanced = false;
  // Units per inch: 1440 unless the placeable header names another number. A width of 2880 is then
  // 2 inches, 192 pixels and 5080 hundredths of a millimetre.
  int w = 0, h16 = 0, inch = 1440;
  if (pl.Key == 0x9AC6CDD7) {
    w = pl.Dst.right - pl.Dst.left;
    h16 = pl.Dst.bottom - pl.Dst.top;
    if (pl.Inch != 0) inch = pl.Inch;
  }
  const char* end = reinterpret_cast<const char*>(data + size);
  bool eof = false;
  while (at + 6 <= size) {
    const char* r = reinterpret_cast<const char*>(data + at);
    const size_t n = U_WMRRECSAFE_get(r, end);
    if (n == 0) {
      error = "a record runs past the end of the file";
      return false;
    }
    at += n;
    const uint8_t type = static_cast<uint8_t>(r[4]);
    if (type == U_WMR_EOF) {
      eof = true;
      break;
    }
    U_POINT16 p;
    // Tested while w is 0, so the first extent with a width counts and later ones do not change
    // the size.
    if (pl.Key != 0x9AC6CDD7 && w == 0 && type == U_WMR_SETWINDOWEXT &&
        U_WMRSETWINDOWEXT_get(r, &p)) {
      // Without a placeable header the window extent is taken as pixels at 96 dpi.
      w = p.x;
      h16 = p.y;
      inch = 96;
    }
  }
  if (!eof) {
    error = "the end-of-file record is missing";
    return false;
  }
  // Extents may be negative to flip an axis; the size is their absolute value.
  w = std::abs(w);
  h16 = std::abs(h16);
  if (w == 0 || h16 == 0) {
    error = "the picture has no size";
    return false;
  }
  info.width = static_cast<int>(std::lround(w * 96.0 / inch));
  info.height = static_cast<int>(std::lround(h16 * 96.0 / inch));
  info.mm_width = static_cast<int>(std::lround(w * 2540.0 / inch));
  info.mm_height = static_cast<int>(std::lround(h16 * 2540.0 / inch));
  // Tiny pictures can still round to 0 pixels: 5 units of 1440 to the inch are a third of a pixel.
  if (info.width <= 0 || info.height <= 0) {
    error = "the picture has no size";
    return false;
  }
  return true;
}

void PlayMetafile(const uint8_t* data, size_t size, TCanvas& canvas, const TRect& rect) {
  if (rect.Width() == 0 || rect.Height() == 0) return;
  TPlayer player(canvas, rect);
  U_EMRHEADER h;
  if (EmfHeader(data, size, h))
    player.PlayEmf(data, size);
  else
    player.PlayWmf(data, size);
}

}  // namespace kiv::detail
