#pragma once
// The canvas: the platform's drawing wrapper around a device context, with its own Pen, Brush
// and Font. Changing one of them (any property, or Assign) makes the canvas select it into the
// device again before the next call that needs it, as the platform does: a solid brush also
// sets the background colour and OPAQUE mode, any other brush TRANSPARENT mode; the font sets
// the text colour. Handle() selects all three, so GDI calls on it see the canvas's objects.
//
// Pixel conventions (integer device pixels): LineTo does not paint its end point; FillRect and
// every rectangle exclude right and bottom; Rectangle draws a 1-pixel pen on the box's outer
// pixels and fills the rest with the brush; see the device notes in DESIGN.md.
// Public header.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/base/Events.h"
#include "engine/base/Geometry.h"
#include "engine/base/String.h"
#include "engine/components/Persistent.h"
#include "engine/graphics/Brush.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Gdi.h"
#include "engine/graphics/Pen.h"

namespace kiv {

class TGraphic;

enum TCanvasStateFlag : uint8_t {
  csHandleValid = 1 << 0,
  csFontValid = 1 << 1,
  csPenValid = 1 << 2,
  csBrushValid = 1 << 3,
};
using TCanvasState = uint8_t;
constexpr TCanvasState csAllValid = csHandleValid | csFontValid | csPenValid | csBrushValid;

class TCanvas : public TPersistent {
  KIV_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  /// A canvas on a device context it does not own.
  explicit TCanvas(HDC dc);
  ~TCanvas() override;

  /// The device context with the canvas's pen, brush and font selected. Raises Exception
  /// "Canvas does not allow drawing" when the canvas has none.
  HDC Handle();
  /// Binds the canvas to another device context (not owned; null unbinds).
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return dc_ != nullptr; }
  /// Forgets what is selected, so that the next calls select the objects again.
  void Refresh();

  TFont& Font() { return *font_; }
  TPen& Pen() { return *pen_; }
  TBrush& Brush() { return *brush_; }
  void SetFont(const TFont& f) { font_->Assign(&f); }
  void SetPen(const TPen& p) { pen_->Assign(&p); }
  void SetBrush(const TBrush& b) { brush_->Assign(&b); }
  TPoint PenPos();
  void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }
  uint32_t CopyMode() const { return copy_mode_; }
  void SetCopyMode(uint32_t rop) { copy_mode_ = rop; }
  TRect ClipRect();

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  // Drawing with the canvas's objects.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  void Rectangle(int l, int t, int r, int b);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int l, int t, int r, int b);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  /// Corner ellipse width and height (diameters) as the fifth and sixth arguments.
  void RoundRect(int l, int t, int r, int b, int corner_w, int corner_h);
  void Polyline(std::span<const TPoint> points);
  void Polygon(std::span<const TPoint> points);
  /// Draws at (x, y) by the text alignment and moves PenPos to (x + TextWidth, y).
  void TextOut(int x, int y, StringView text);
  /// Text clipped to rect; a solid brush fills rect first.
  void TextRect(const TRect& rect, int x, int y, StringView text);
  TSize TextExtent(StringView text);
  int TextWidth(StringView text) { return TextExtent(text).cx; }
  int TextHeight(StringView text) { return TextExtent(text).cy; }
  /// The graphic at its own size with its top-left corner at (x, y).
  void Draw(int x, int y, TGraphic& graphic);
  void StretchDraw(const TRect& rect, TGraphic& graphic);

  // The device-context functions (Gdi.h) on this canvas's handle.
  bool ExtTextOut(int x, int y, uint32_t options, const TRect* rect, StringView text,
                  const int* advances);
  int DrawTextEx(StringView text, TRect& rect, uint32_t format, DRAWTEXTPARAMS* params);
  int SetBkMode(int mode) { return kiv::SetBkMode(Handle(), mode); }
  TColor SetBkColor(TColor c) { return kiv::SetBkColor(Handle(), c); }
  TColor SetTextColor(TColor c) { return kiv::SetTextColor(Handle(), c); }
  uint32_t SetTextAlign(uint32_t a) { return kiv::SetTextAlign(Handle(), a); }
  int SetTextCharacterExtra(int e) { return kiv::SetTextCharacterExtra(Handle(), e); }
  bool SetTextJustification(int extra, int count) {
    return kiv::SetTextJustification(Handle(), extra, count);
  }
  int IntersectClipRect(int l, int t, int r, int b) {
    return kiv::IntersectClipRect(Handle(), l, t, r, b);
  }
  int SelectClipRgn(HRGN region) { return kiv::SelectClipRgn(Handle(), region); }
  int SaveDC() { return kiv::SaveDC(Handle()); }
  /// Also forgets what the canvas selected: the restored state has its own selections.
  bool RestoreDC(int level) {
    const bool ok = kiv::RestoreDC(Handle(), level);
    Refresh();
    return ok;
  }
  int SetStretchBltMode(int mode) { return kiv::SetStretchBltMode(Handle(), mode); }
  int StretchDIBits(const TRect& dest, const TRect& src, const void* bits, const BITMAPINFO* info,
                    uint32_t usage = DIB_RGB_COLORS, uint32_t rop = SRCCOPY);
  HPALETTE SelectPalette(HPALETTE p, bool background) {
    return kiv::SelectPalette(Handle(), p, background);
  }
  uint32_t RealizePalette() { return kiv::RealizePalette(Handle()); }
  int GetDeviceCaps(int index) { return kiv::GetDeviceCaps(Handle(), index); }

 protected:
  /// Called when a drawing call finds no handle; may set one. The default does nothing.
  virtual void CreateHandle() {}
  void RequiredState(TCanvasState state);
  void Changing();
  void Changed();

 private:
  void PenChanged(TObject*);
  void BrushChanged(TObject*);
  void FontChanged(TObject*);

  HDC dc_ = nullptr;
  TCanvasState state_ = 0;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
  uint32_t copy_mode_ = SRCCOPY;
};

}  // namespace kiv
