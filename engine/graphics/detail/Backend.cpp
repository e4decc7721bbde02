/*
 * Appends closed rectangle, ellipse and rounded-rectangle outlines to whatever a path already
 * holds, with curved parts as cubic Béziers, and hands out one shared do-nothing backend.
 */
#include "engine/graphics/detail/Backend.h"

#include <algorithm>

namespace kiv::detail {

namespace {
constexpr double kKappa = 0.55228474983079339840;  // 4/3 (sqrt 2 - 1): quarter circle
}

void TPath::AddRect(double l, double t, double r, double b) {
  // Keep this exact order of Move, three Lines and Close: the Cairo backend's IsPixelRect
  // recognises a rectangle by it.
  MoveTo(l, t);
  LineTo(r, t);
  LineTo(r, b);
  LineTo(l, b);
  Close();
}

void TPath::AddEllipse(double l, double t, double r, double b) {
  double cx = (l + r) / 2, cy = (t + b) / 2;
  double rx = (r - l) / 2, ry = (b - t) / 2;
  double kx = rx * kKappa, ky = ry * kKappa;
  MoveTo(cx + rx, cy);
  CurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  CurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  CurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  CurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  Close();
}

void TPath::AddRoundRect(double l, double t, double r, double b, double rx, double ry) {
  // std::clamp needs l <= r and t <= b. A box 10 wide asked for rx 8 gets 5, so its top and bottom
  // edges shrink to points.
  rx = std::clamp(rx, 0.0, (r - l) / 2);
  ry = std::clamp(ry, 0.0, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    AddRect(l, t, r, b);
    return;
  }
  double kx = rx * kKappa, ky = ry * kKappa;
  MoveTo(l + rx, t);
  LineTo(r - rx, t);
  CurveTo(r - rx + kx, t, r, t + ry - ky, r, t + ry);
  LineTo(r, b - ry);
  CurveTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
  LineTo(l + rx, b);
  CurveTo(l + rx - kx, b, l, b - ry + ky, l, b - ry);
  LineTo(l, t + ry);
  CurveTo(l, t + ry - ky, l + rx - kx, t, l + rx, t);
  Close();
}

TNullBackend& TNullBackend::Instance() {
  static TNullBackend instance;
  return instance;
}

}  // namespace kiv::detail
