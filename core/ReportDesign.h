#pragma once
// A report drawn as its designer shows it: the page with its margins, the bands stacked from
// the top margin in child order, and every control painted by its own Paint.

#include <memory>

#include "engine/base/Geometry.h"

namespace kiv {

class TBitmap;
class TCustomQuickRep;

/// The page's size in screen pixels at 96 pixels per inch and the report's zoom.
TSize DesignPageSize(const TCustomQuickRep& report);

/// Draws the report at its current zoom on a new 32-bit bitmap of DesignPageSize. Controls
/// lie at their design bounds inside their parents (bands at the left margin, one below the
/// other from the top margin; controls on the report itself at their bounds on the page).
/// Transparent painting shows what lies below. Raises Exception for a page too large to draw.
std::unique_ptr<TBitmap> PaintReportDesign(TCustomQuickRep& report);

}  // namespace kiv
