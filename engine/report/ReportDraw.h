#pragma once
// Drawing helpers the engine's bands and controls share. Internal to the engine.

#include "engine/base/Geometry.h"
#include "engine/graphics/Canvas.h"
#include "engine/report/QRFrame.h"

namespace kiv {

class TQRPrinter;
class TQRCustomBand;

namespace report_draw {

/// Fills a device rectangle with a colour; the canvas brush is left as it was.
void FillRect(TCanvas& canvas, const TRect& rect, TColor color);
/// The frame's sides inside a device rectangle: solid sides as filled bands, styled ones as
/// one-pixel lines side by side. Thickness: the frame width in design dots at the printer's
/// resolution, at least one pixel (a negative width is one pixel).
void Frame(TCanvas& canvas, const TQRFrame& frame, const TRect& rect, const TQRPrinter& printer);
/// The same for a design surface at 96 dots per inch.
void Frame(TCanvas& canvas, const TQRFrame& frame, const TRect& rect);
/// Small marks at the four corners, as a designer shows a control's extent.
void CornerMarks(TCanvas& canvas, const TRect& rect, TColor color);
/// The dotted line along the band's bottom that separates it from the next on a design surface.
void BandSeparator(TCanvas& canvas, const TQRCustomBand& band);

/// Intersects the clip with a rectangle for its lifetime.
class TClip {
 public:
  TClip(TCanvas& canvas, const TRect& rect);
  ~TClip();
  TClip(const TClip&) = delete;
  TClip& operator=(const TClip&) = delete;

 private:
  TCanvas& canvas_;
  int saved_;
};

}  // namespace report_draw
}  // namespace kiv
