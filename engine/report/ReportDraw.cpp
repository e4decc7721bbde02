/*
 * Draws backgrounds, frames, corner marks and band separators on a canvas whose pen and brush are
 * handed back unchanged. Both Frame overloads turn the frame's width into a pixel thickness,
 * separately for each axis, and leave the sides to FrameSides. The functions that change tools
 * hold a TToolsSaver, and TClip does the same for the clip region, so an early return or an
 * exception also restores the state.
 */
#include "engine/report/ReportDraw.h"

#include <algorithm>

#include "engine/report/QRBand.h"
#include "engine/report/QRPrinter.h"

namespace kiv::report_draw {

namespace {

// Keeps a canvas's pen and brush around drawing that changes them.
class TToolsSaver {
 public:
  // Copies the tools' settings rather than keeping references, since the canvas's own pen and
  // brush are what the drawing changes.
  explicit TToolsSaver(TCanvas& c) : canvas_(c) {
    pen_.Assign(&c.Pen());
    brush_.Assign(&c.Brush());
  }
  ~TToolsSaver() {
    // Nothing may escape a destructor that runs while an exception unwinds.
    try {
      canvas_.Pen().Assign(&pen_);
      canvas_.Brush().Assign(&brush_);
    } catch (...) {
    }
  }

 private:
  TCanvas& canvas_;
  TPen pen_;
  TBrush brush_;
};

void FrameSides(TCanvas& canvas, const TQRFrame& frame, const TRect& r, int tx, int ty) {
  // The sides lie inside the rectangle: a thicker side covers it and no more.
  tx = std::min(tx, r.Width());
  ty = std::min(ty, r.Height());
  TToolsSaver saver(canvas);
  const TColor color = ColorToRGB(frame.GetColor());
  if (frame.GetStyle() == psClear) return;
  // Solid sides are filled rectangles, so their thickness is exact in pixels; left and right cover
  // the full height and overlap top and bottom at the corners.
  if (frame.GetStyle() == psSolid || frame.GetStyle() == psInsideFrame) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(color);
    if (frame.GetDrawTop()) canvas.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + ty));
    if (frame.GetDrawBottom()) canvas.FillRect(Rect(r.Left, r.Bottom - ty, r.Right, r.Bottom));
    if (frame.GetDrawLeft()) canvas.FillRect(Rect(r.Left, r.Top, r.Left + tx, r.Bottom));
    if (frame.GetDrawRight()) canvas.FillRect(Rect(r.Right - tx, r.Top, r.Right, r.Bottom));
    return;
  }
  canvas.Pen().SetColor(color);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(frame.GetStyle());
  canvas.Pen().SetMode(pmCopy);
  // A styled side is built from one-pixel lines, each one step further inward: with ty = 3 the
  // bottom side takes rows Bottom - 1, Bottom - 2 and Bottom - 3.
  for (int i = 0; i < ty; ++i) {
    if (frame.GetDrawTop()) {
      canvas.MoveTo(r.Left, r.Top + i);
      canvas.LineTo(r.Right, r.Top + i);
    }
    if (frame.GetDrawBottom()) {
      canvas.MoveTo(r.Left, r.Bottom - 1 - i);
      canvas.LineTo(r.Right, r.Bottom - 1 - i);
    }
  }
  for (int i = 0; i < tx; ++i) {
    if (frame.GetDrawLeft()) {
      canvas.MoveTo(r.Left + i, r.Top);
      canvas.LineTo(r.Left + i, r.Bottom);
    }
    if (frame.GetDrawRight()) {
      canvas.MoveTo(r.Right - 1 - i, r.Top);
      canvas.LineTo(r.Right - 1 - i, r.Bottom);
    }
  }
}

// Converts design dots at 96 per inch to device pixels: width 2 at 300 dpi gives 6.25, rounded to
// 6. Width 0 still gives one pixel, and a huge product is held within the range of int.
int Thickness(int width, int dpi) {
  if (width < 0) return 1;
  return std::max(1, SaturateToInt(Round(static_cast<Extended>(width) * dpi / 96)));
}

}  // namespace

void FillRect(TCanvas& canvas, const TRect& rect, TColor color) {
  if (rect.IsEmpty()) return;
  TToolsSaver saver(canvas);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(ColorToRGB(color));
  canvas.FillRect(rect);
}

void Frame(TCanvas& canvas, const TQRFrame& frame, const TRect& rect, const TQRPrinter& printer) {
  if (!frame.AnyFrame() || rect.IsEmpty()) return;
  FrameSides(canvas, frame, rect, Thickness(frame.GetWidth(), printer.DpiX()),
             Thickness(frame.GetWidth(), printer.DpiY()));
}

void Frame(TCanvas& canvas, const TQRFrame& frame, const TRect& rect) {
  if (!frame.AnyFrame() || rect.IsEmpty()) return;
  FrameSides(canvas, frame, rect, Thickness(frame.GetWidth(), 96), Thickness(frame.GetWidth(), 96));
}

void CornerMarks(TCanvas& canvas, const TRect& r, TColor color) {
  if (r.IsEmpty()) return;
  TToolsSaver saver(canvas);
  canvas.Pen().SetColor(color);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  const int l = r.Left, t = r.Top, rr = r.Right - 1, b = r.Bottom - 1;
  // The arms are four pixels long, or shorter when the rectangle is narrower or lower than that.
  const int n = std::min({4, r.Width(), r.Height()});
  canvas.MoveTo(l, t + n);
  canvas.LineTo(l, t);
  canvas.LineTo(l + n, t);
  canvas.MoveTo(rr - n, t);
  canvas.LineTo(rr, t);
  canvas.LineTo(rr, t + n);
  canvas.MoveTo(rr, b - n);
  canvas.LineTo(rr, b);
  canvas.LineTo(rr - n, b);
  canvas.MoveTo(l + n, b);
  canvas.LineTo(l, b);
  canvas.LineTo(l, b - n);
}

void BandSeparator(TCanvas& canvas, const TQRCustomBand& band) {
  TToolsSaver saver(canvas);
  canvas.Pen().SetColor(clSilver);
  canvas.Pen().SetStyle(psDot);
  canvas.MoveTo(0, band.GetHeight() - 1);
  canvas.LineTo(band.GetWidth(), band.GetHeight() - 1);
}

TClip::TClip(TCanvas& canvas, const TRect& rect) : canvas_(canvas) {
  // The state must be saved before the clip is narrowed, or restoring would bring back the
  // narrowed clip. Clips on one canvas have to end in reverse order of their creation.
  saved_ = canvas.SaveDC();
  canvas.IntersectClipRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

TClip::~TClip() {
  // Restoring records an operation, which can fail for want of memory; the failure that
  // brought us here (if any) is the one to report.
  try {
    canvas_.RestoreDC(saved_);
  } catch (...) {
  }
}

}  // namespace kiv::report_draw
