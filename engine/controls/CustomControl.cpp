/*
 * Lends a canvas to Paint and restores the previous one afterwards, even after an exception.
 */
#include "engine/controls/CustomControl.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TCustomControl, TWinControl)

void TCustomControl::PaintTo(TCanvas& canvas) {
  TCanvas* previous = canvas_;
  canvas_ = &canvas;
  try {
    Paint();
  } catch (...) {
    canvas_ = previous;
    throw;
  }
  canvas_ = previous;
}

}  // namespace kiv
