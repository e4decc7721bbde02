#pragma once
// Centring a square in a rectangle of any proportions, for the symmetrical shapes.

#include "core/KZQRTypes.h"
#include "engine/base/Geometry.h"

namespace kiv {

/// Shortens the longer side of a device rectangle to the shorter one and centres it: with
/// W = Right - Left and H = Bottom - Top, H < W moves Left by (W - H) div 2 and makes the width
/// H - 1; H > W moves Top by (H - W) div 2 and makes the height W - 1 (the shortened side ends
/// a pixel short); a square stays as it is.
void MakeSymmRect(TRect& Rect);

/// The same in report units without the one-pixel reduction: the result is an exact square of
/// side min(W, H), centred.
void MakeSymmFloatRect(TkzFloatRect& Rect);

}  // namespace kiv
