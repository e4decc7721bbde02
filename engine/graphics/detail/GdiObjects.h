#pragma once
// Internal: the objects behind the palette and region handles. Never included by a public
// header.

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/graphics/Gdi.h"

namespace kiv {

struct TPaletteObject {
  std::vector<TLogPaletteEntry> entries;
  bool stock = false;
};

struct TRegionObject {
  TRect rect;
};

}  // namespace kiv
