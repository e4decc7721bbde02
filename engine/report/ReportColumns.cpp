/*
 * Splits the space between the margins into equal columns and decides where across the page a band
 * prints. Restart sets the top of the columns, and Next moves one to the right while remembering
 * the lowest bottom so far. A band's width and left edge both follow BandSpansPage, so the two
 * agree. TBandWidths lends the bands these widths for its own lifetime.
 */
#include "engine/report/ReportColumns.h"

#include <algorithm>

#include "engine/report/QuickRep.h"

namespace kiv {

bool BandSpansPage(const TQRCustomBand& band) {
  const TQRCustomBand* b = &band;
  // A chain of child bands ends at a band of its own type; the bound only guards against a
  // file whose parent links loop.
  for (int depth = 0; depth < 1000; ++depth) {
    const auto* child = dynamic_cast<const TQRChildBand*>(b);
    if (child == nullptr || child->GetParentBand() == nullptr) break;
    b = child->GetParentBand();
  }
  // Still a child band here means the chain ended without a parent, or loops; such a band gets a
  // column.
  if (dynamic_cast<const TQRChildBand*>(b) != nullptr) return false;
  switch (b->GetBandType()) {
    case rbTitle:
    case rbPageHeader:
    case rbPageFooter:
    case rbSummary:
    case rbOverlay:
      // Bands of these classes print in a column even when their band type is one that spans.
      return dynamic_cast<const TQRSubDetail*>(b) == nullptr &&
             dynamic_cast<const TQRGroup*>(b) == nullptr &&
             dynamic_cast<const TQRRepeatBand*>(b) == nullptr;
    default:
      return false;
  }
}

TPageColumns::TPageColumns(const TQRPage& page)
    : count_(std::max(1, page.GetColumns())),
      page_left_(page.Margin(TQRPage::LeftMargin)),
      column_space_(std::max<Extended>(0, page.Margin(TQRPage::ColumnSpace))) {
  span_width_ = std::max<Extended>(
      0, page.WidthNative() - page.Margin(TQRPage::LeftMargin) - page.Margin(TQRPage::RightMargin));
  // A space that leaves no room for the columns would put them past the paper: drop it.
  if ((count_ - 1) * column_space_ >= span_width_) column_space_ = 0;
  // With a span of 1900, three columns and a space of 50, each column is (1900 - 100) / 3 = 600
  // wide, and the third starts 2 * 650 = 1300 right of the margin.
  column_width_ = (span_width_ - (count_ - 1) * column_space_) / count_;
}

Extended TPageColumns::ColumnLeft() const {
  return page_left_ + current_ * (column_width_ + column_space_);
}

Extended TPageColumns::BandWidth(const TQRCustomBand& band) const {
  return BandSpansPage(band) ? span_width_ : column_width_;
}

Extended TPageColumns::BandLeft(const TQRCustomBand& band) const {
  return BandSpansPage(band) ? page_left_ : ColumnLeft();
}

void TPageColumns::Restart(Extended top) {
  current_ = 0;
  top_ = top;
  lowest_ = top;
}

void TPageColumns::Next(Extended bottom) {
  lowest_ = std::max(lowest_, bottom);
  if (current_ + 1 < count_) ++current_;
}

Extended TPageColumns::Lowest(Extended current) const {
  return std::max(lowest_, current);
}

TBandWidths::TBandWidths(const std::vector<TQRCustomBand*>& bands, const TPageColumns& columns) {
  for (TQRCustomBand* band : bands) {
    TQRBandSize& size = *band->GetBandSize();
    stored_.emplace_back(band, size.GetNative(1));
    size.SetNative(1, columns.BandWidth(*band));
  }
}

TBandWidths::~TBandWidths() {
  for (auto& [band, width] : stored_)
    band->GetBandSize()->SetNative(1, width);
}

}  // namespace kiv
