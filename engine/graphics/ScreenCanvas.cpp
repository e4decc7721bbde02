/*
 * Pairs GetDC(0) with ReleaseDC around a canvas, which is detached before the release.
 */
#include "engine/graphics/ScreenCanvas.h"

namespace kiv {

TScreenCanvas::TScreenCanvas() : dc_(GetDC(0)), canvas_(dc_) {}

TScreenCanvas::~TScreenCanvas() {
  canvas_.SetHandle(nullptr);
  ReleaseDC(0, dc_);
}

int TScreenCanvas::PixelsPerInch() {
  return GetDeviceCaps(dc_, LOGPIXELSX);
}

}  // namespace kiv
