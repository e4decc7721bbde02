/*
 * Draws through a device context, selecting the canvas's font, pen and brush into it only when a
 * call needs them. Painting methods such as LineTo announce themselves with Changing, pass
 * RequiredState the bits they depend on, hand the work to the context and end with Changed. The
 * shared state_ records what the context already holds: editing an object clears its bit through
 * the OnChange hooks, while SetHandle with another context and Refresh drop all three object bits.
 */
#include "engine/graphics/Canvas.h"

#include "engine/base/Exception.h"
#include "engine/base/Rounding.h"
#include "engine/graphics/Graphic.h"
#include "engine/graphics/detail/DeviceContext.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TCanvas, TPersistent)

TCanvas::TCanvas()
    : font_(std::make_unique<TFont>()),
      pen_(std::make_unique<TPen>()),
      brush_(std::make_unique<TBrush>()) {
  // The hooks hold a raw pointer to this canvas, which works because it owns the three objects and
  // they end with it.
  font_->OnChange = [this](TObject* s) { FontChanged(s); };
  pen_->OnChange = [this](TObject* s) { PenChanged(s); };
  brush_->OnChange = [this](TObject* s) { BrushChanged(s); };
  font_->SetOwner(this);
  pen_->SetOwner(this);
  brush_->SetOwner(this);
}

TCanvas::TCanvas(HDC dc) : TCanvas() {
  SetHandle(dc);
}

TCanvas::~TCanvas() = default;

// Only marks the pen as stale; the context keeps the old one until RequiredState is next asked for
// csPenValid, so several edits in a row cost one selection.
void TCanvas::PenChanged(TObject*) {
  state_ &= static_cast<TCanvasState>(~csPenValid);
}
void TCanvas::BrushChanged(TObject*) {
  state_ &= static_cast<TCanvasState>(~csBrushValid);
}
void TCanvas::FontChanged(TObject*) {
  state_ &= static_cast<TCanvasState>(~csFontValid);
}

void TCanvas::SetHandle(HDC dc) {
  // Binding the same context again keeps the recorded selections; Refresh is what forces them to
  // be made anew.
  if (dc == dc_) return;
  dc_ = dc;
  state_ = dc != nullptr ? csHandleValid : 0;
}

void TCanvas::Refresh() {
  state_ &= csHandleValid;
}

void TCanvas::RequiredState(TCanvasState req) {
  // Leaves the requested bits not yet set: with state_ 5 (handle, pen) and a request of 13
  // (handle, pen, brush), need is 8 and just the brush is selected.
  const TCanvasState need = req & static_cast<TCanvasState>(~state_);
  if (need == 0) return;
  if (need & csHandleValid) {
    CreateHandle();
    if (dc_ == nullptr) throw Exception("Canvas does not allow drawing");
    state_ |= csHandleValid;
  }
  if (need & csFontValid) {
    dc_->SelectFont(*font_);
    // Selecting the font replaces a colour set through SetTextColor, which therefore lasts only
    // until the font is next selected.
    dc_->State().text_color = ColorToRGB(font_->GetColor());
    state_ |= csFontValid;
  }
  if (need & csPenValid) {
    dc_->SelectPen(TDcPen{pen_->GetStyle(), pen_->GetWidth(), pen_->GetColor(), pen_->GetMode()});
    state_ |= csPenValid;
  }
  if (need & csBrushValid) {
    dc_->SelectBrush(TDcBrush{brush_->GetStyle(), brush_->GetColor()});
    TDcState& s = dc_->State();
    const TColor rgb = ColorToRGB(brush_->GetColor());
    if (brush_->GetStyle() == bsSolid) {
      s.bk_color = rgb;
      s.bk_mode = OPAQUE;
    } else {
      // A brush that is not solid leaves its inverted colour as background: red, 0x0000FF, gives
      // 0xFFFF00. The mask keeps the inversion within 24 bits.
      s.bk_color = ~rgb & 0xFFFFFF;
      s.bk_mode = TRANSPARENT;
    }
    state_ |= csBrushValid;
  }
}

// Fires OnChanging because the caller may draw on the returned context; no OnChange follows from
// here.
HDC TCanvas::Handle() {
  Changing();
  RequiredState(csAllValid);
  return dc_;
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

TPoint TCanvas::PenPos() {
  RequiredState(csHandleValid);
  return dc_->State().position;
}

TRect TCanvas::ClipRect() {
  RequiredState(csHandleValid);
  TRect r;
  dc_->ClipBox(&r);
  return r;
}

void TCanvas::MoveTo(int x, int y) {
  RequiredState(csHandleValid);
  dc_->State().position = TPoint{x, y};
}

void TCanvas::LineTo(int x, int y) {
  Changing();
  // A line needs the brush too, since that sets the background colour and mode, which GDI uses for
  // the gaps of a styled pen.
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  dc_->LineTo(x, y);
  Changed();
}

void TCanvas::FillRect(const TRect& rect) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  dc_->FillRect(rect, dc_->State().brush);
  Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  dc_->FrameRect(rect, dc_->State().brush);
  Changed();
}

void TCanvas::Rectangle(int l, int t, int r, int b) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  dc_->Rectangle(l, t, r, b);
  Changed();
}

void TCanvas::Ellipse(int l, int t, int r, int b) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  dc_->Ellipse(l, t, r, b);
  Changed();
}

void TCanvas::RoundRect(int l, int t, int r, int b, int cw, int ch) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  dc_->RoundRect(l, t, r, b, cw, ch);
  Changed();
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  dc_->Polyline(points.data(), static_cast<int>(points.size()));
  Changed();
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  dc_->Polygon(points.data(), static_cast<int>(points.size()));
  Changed();
}

void TCanvas::TextOut(int x, int y, StringView text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  const int n = static_cast<int>(text.size());
  dc_->ExtTextOut(x, y, 0, nullptr, text.data(), n, nullptr);
  // The sum is formed in 64 bits because x plus the text width can exceed the int range.
  dc_->State().position =
      TPoint{SaturateToInt(int64_t{x} + dc_->TextExtent(text.data(), n, nullptr).cx), y};
  Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, StringView text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  uint32_t options = ETO_CLIPPED;
  if (brush_->GetStyle() != bsClear) options |= ETO_OPAQUE;
  dc_->ExtTextOut(x, y, options, &rect, text.data(), static_cast<int>(text.size()), nullptr);
  Changed();
}

TSize TCanvas::TextExtent(StringView text) {
  RequiredState(csHandleValid | csFontValid);
  return dc_->TextExtent(text.data(), static_cast<int>(text.size()), nullptr);
}

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
  // An empty graphic returns before Changing, so neither event fires and no handle is required.
  if (graphic.Empty()) return;
  Changing();
  RequiredState(csHandleValid);
  graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic) {
  if (graphic.Empty()) return;
  Changing();
  RequiredState(csHandleValid);
  graphic.Draw(*this, rect);
  Changed();
}

bool TCanvas::ExtTextOut(int x, int y, uint32_t options, const TRect* rect, StringView text,
                         const int* advances) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  bool ok =
      dc_->ExtTextOut(x, y, options, rect, text.data(), static_cast<int>(text.size()), advances);
  Changed();
  return ok;
}

int TCanvas::DrawTextEx(StringView text, TRect& rect, uint32_t format, DRAWTEXTPARAMS* params) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  // An empty view may carry a null pointer, so a literal stands in to give the context a valid
  // address with length 0.
  const Char* p = text.empty() ? U"" : text.data();
  int h = dc_->DrawTextEx(p, static_cast<int>(text.size()), &rect, format, params);
  Changed();
  return h;
}

int TCanvas::StretchDIBits(const TRect& dest, const TRect& src, const void* bits,
                           const BITMAPINFO* info, uint32_t usage, uint32_t rop) {
  return kiv::StretchDIBits(Handle(), dest.Left, dest.Top, dest.Width(), dest.Height(), src.Left,
                            src.Top, src.Width(), src.Height(), bits, info, usage, rop);
}

}  // namespace kiv
