#pragma once
// Internal: the device context, which holds the GDI state of one drawing surface and turns the
// GDI calls into backend operations. TCanvas and the free functions of Gdi.h are its public
// face. Never included by a public header.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/Brush.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/FontModel.h"
#include "engine/graphics/Gdi.h"
#include "engine/graphics/Pen.h"
#include "engine/graphics/detail/Backend.h"

namespace kiv {

struct TDcPen {
  TPenStyle style = psSolid;
  int width = 1;
  TColor color = clBlack;
  TPenMode mode = pmCopy;
};

struct TDcBrush {
  TBrushStyle style = bsSolid;
  TColor color = clWhite;
};

/// The selected font: the logical request and, once needed, its resolved instance.
struct TDcFont {
  TFontRequest request;
  /// Requested name and size for the recorder.
  std::string name;
  int size = 0;
  mutable std::shared_ptr<const TFontInstance> instance;
};

/// Everything SaveDC saves.
struct TDcState {
  TDcPen pen;
  TDcBrush brush;
  TDcFont font;
  int bk_mode = OPAQUE;
  TColor bk_color = clWhite;
  TColor text_color = clBlack;
  uint32_t text_align = TA_LEFT | TA_TOP;
  int char_extra = 0;
  int break_extra = 0;  // per break character
  int break_rem = 0;    // the first |break_rem| break characters get one pixel more
  int stretch_mode = BLACKONWHITE;
  HPALETTE palette = nullptr;
  TPoint position;
  bool has_clip = false;
  TRect clip;
};

class TDeviceContext {
 public:
  TDeviceContext(const TDeviceCaps& caps, std::shared_ptr<TFontModel> fonts,
                 detail::TBackend* backend);
  ~TDeviceContext();
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;

  const TDeviceCaps& Caps() const { return caps_; }
  void SetCaps(const TDeviceCaps& caps);
  int DeviceCaps(int index) const;
  detail::TBackend& Backend() { return *backend_; }
  /// Null: the null backend.
  void SetBackend(detail::TBackend* backend);
  /// A fresh state for a new page of the current backend (after its BeginPage).
  void StartPage();
  /// Pops the device clip from the backend (before its EndPage).
  void FinishPage();
  const std::shared_ptr<TFontModel>& Fonts() const { return fonts_; }
  void SetFonts(std::shared_ptr<TFontModel> fonts);

  TDcState& State() { return state_; }
  const TDcState& State() const { return state_; }
  void SelectPen(const TDcPen& pen) { state_.pen = pen; }
  void SelectBrush(const TDcBrush& brush) { state_.brush = brush; }
  void SelectFont(const TFont& font);
  /// The selected font's instance, resolved on first use.
  const TFontInstance& Font() const;
  const TEXTMETRIC& Metrics() const { return Font().Metrics(); }

  // Drawing, with the platform's pixel conventions.
  void LineTo(int x, int y);
  void Rectangle(int l, int t, int r, int b);
  void Ellipse(int l, int t, int r, int b);
  void RoundRect(int l, int t, int r, int b, int corner_w, int corner_h);
  void Polyline(const TPoint* points, int count);
  void Polygon(const TPoint* points, int count);
  void FillRect(const TRect& rect, const TDcBrush& brush);
  void FrameRect(const TRect& rect, const TDcBrush& brush);
  bool ExtTextOut(int x, int y, uint32_t options, const TRect* rect, const Char* text, int count,
                  const int* advances);
  /// Formats text in *rect (DrawText.cpp; the DT_ flags as Gdi.h documents them). count -1:
  /// up to the NUL terminator. params may be null. Returns the height of the text, 0 when rect
  /// is null or text is null with a non-zero count.
  int DrawTextEx(const Char* text, int count, TRect* rect, uint32_t format, DRAWTEXTPARAMS* params);
  /// Cumulative extents (extents may be null) and the total size of count characters.
  TSize TextExtent(const Char* text, int count, int* extents);
  /// Draws src (image pixels, top-down) of an image into the destination.
  void StretchImage(const detail::TImage& image, const TRect& src, const TRect& dest, bool smooth);

  // Clipping and saved states.
  int IntersectClip(const TRect& rect);
  int SetClip(const TRect* rect);
  int ClipBox(TRect* rect) const;
  int Save();
  bool Restore(int level);

  /// A buffer for converted bitmap rows, kept between calls.
  std::vector<uint8_t>& ImageScratch() { return image_scratch_; }

 private:
  bool PenVisible() const;
  TColor PenRgb() const;
  void MakeStroke(detail::TStroke& stroke, bool pixel_line) const;
  void Fill(const detail::TPath& path, const TDcBrush& brush);
  void ApplyClip();
  TRecordedPen RecordPen() const;
  TRecordedBrush RecordBrush(const TDcBrush& brush) const;
  void RecordShape(const char* op, const TRect& rect);
  TRect DeviceBounds() const;
  /// The justification pixels of character c in one text output or measurement: 0 unless c is
  /// the font's break character, else break_extra, one more (one less when compressing) while
  /// rem_left is not 0. rem_left starts at break_rem for each call and moves toward 0.
  int BreakExtraFor(Char c, int& rem_left) const;

  TDeviceCaps caps_;
  std::shared_ptr<TFontModel> fonts_;
  detail::TBackend* backend_;
  TDcState state_;
  std::vector<TDcState> saved_;
  bool clip_pushed_ = false;

  // Scratch buffers, reused so that drawing allocates nothing once warm.
  detail::TPath path_;
  detail::TPath path2_;
  std::vector<int> advances_;
  std::vector<detail::TGlyphPos> glyphs_;
  std::vector<const TFontInstance*> glyph_faces_;  // the face of each of glyphs_
  std::vector<uint8_t> image_scratch_;
  // DrawTextEx's paragraph (shown characters, prefix marks, source offsets) and line
  // measurements (raw cumulative extents, tab-expanded right edges, drawn advances).
  String layout_shown_;
  std::vector<uint8_t> layout_marks_;
  std::vector<int> layout_sources_;
  std::vector<int> layout_extents_;
  std::vector<int64_t> layout_edges_;
  std::vector<int> layout_advances_;
};

}  // namespace kiv
