#pragma once
// A canvas on the screen's device context for measuring, released with the object.
// Public header.

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Gdi.h"

namespace kiv {

class TScreenCanvas {
 public:
  /// Takes GetDC(0) of the calling thread's graphics environment.
  TScreenCanvas();
  ~TScreenCanvas();
  TScreenCanvas(const TScreenCanvas&) = delete;
  TScreenCanvas& operator=(const TScreenCanvas&) = delete;

  TCanvas& Canvas() { return canvas_; }
  HDC Handle() { return canvas_.Handle(); }
  /// The screen's LOGPIXELSX.
  int PixelsPerInch();

 private:
  HDC dc_;
  TCanvas canvas_;
};

}  // namespace kiv
