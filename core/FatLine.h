#pragma once
// Lines of exact device-pixel thickness and placement.

#include "core/KZQRTypes.h"

namespace kiv {

class TCanvas;
class TPen;

/// Draws a line Width device pixels thick starting at (X, Y) and extending Length pixels along
/// it, lying on the side of its axis coordinate (Y for a horizontal line, X for a vertical one)
/// that Placement names. Solid and inside-frame pens fill the band with the pen's colour; other
/// styles stroke it one pixel line per row or column, so dashes keep their pattern. The canvas
/// keeps the pen and brush of the last step.
void PrintFatLine(TCanvas& Canvas, const TPen& Pen, int X, int Y, int Length, int Width,
                  bool Horizontal, TKZLineAxisPlacement Placement);

}  // namespace kiv
