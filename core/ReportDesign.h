#pragma once
// A report drawn as its designer shows it: the page with its margins, the bands stacked from
// the top margin in the designer's order, and every control painted by its own Paint.

#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

namespace kiv {

class TBitmap;
class TCustomQuickRep;
class TQRCustomBand;

/// The page's size in screen pixels at 96 pixels per inch and the report's zoom.
TSize DesignPageSize(const TCustomQuickRep& report);

/// The report's bands in the order a designer stacks them: page header, title, column header,
/// group headers, detail, sub-details, group footers, summary, page footer, overlay; within
/// one type by stored top, then by child order. A child band follows its parent (and the
/// parent's other children); one without a parent follows the band stored above it.
std::vector<TQRCustomBand*> DesignBandOrder(const TCustomQuickRep& report);

/// Draws the report at its current zoom on a new 32-bit bitmap of DesignPageSize. Controls
/// lie at their design bounds inside their parents (bands at the left margin, one below the
/// other from the top margin in DesignBandOrder; controls on the report itself at their
/// bounds on the page). Each band's caption (name and type) is drawn last, where the band's
/// controls leave room for it, or over them when they leave none.
/// Transparent painting shows what lies below. Raises Exception for a page too large to draw.
std::unique_ptr<TBitmap> PaintReportDesign(TCustomQuickRep& report);

}  // namespace kiv
