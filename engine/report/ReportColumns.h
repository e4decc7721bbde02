#pragma once
// Where bands go across a page: the width between the margins split into the page's columns,
// the bands that span the page and those that fill one column after the other. Internal to the
// engine.

#include <utility>
#include <vector>

#include "engine/report/QRBand.h"

namespace kiv {

class TQRPage;

/// Whether a band spans the page (title, page header and footer, summary, overlay) rather than
/// printing in a column (details, sub-details, groups, column headers). A child band goes where
/// its parent goes.
bool BandSpansPage(const TQRCustomBand& band);

/// The columns of the pages of one run and the column being filled. Lengths in native units
/// from the top-left corner of the paper.
class TPageColumns {
 public:
  /// Takes the page's margins, width, column count and column space.
  explicit TPageColumns(const TQRPage& page);

  int Count() const { return count_; }
  int Current() const { return current_; }
  bool IsLastColumn() const { return current_ + 1 >= count_; }
  /// The width between the margins, and the width of one column.
  Extended SpanWidth() const { return span_width_; }
  Extended ColumnWidth() const { return column_width_; }
  Extended PageLeft() const { return page_left_; }
  /// The left edge of the current column.
  Extended ColumnLeft() const;
  /// Where the columns start on this page (below the bands that span it).
  Extended Top() const { return top_; }
  /// The width a band prints with.
  Extended BandWidth(const TQRCustomBand& band) const;
  /// The left edge a band prints at.
  Extended BandLeft(const TQRCustomBand& band) const;

  /// Columns start again from the first, at top: on a new page or below a band spanning it.
  void Restart(Extended top);
  /// Leaves the current column, whose bands reached bottom, for the next one. Only when
  /// !IsLastColumn().
  void Next(Extended bottom);
  /// The lowest bottom of the columns of this page, the current one being at current.
  Extended Lowest(Extended current) const;

 private:
  int count_ = 1;
  int current_ = 0;
  Extended page_left_ = 0;
  Extended span_width_ = 0;
  Extended column_width_ = 0;
  Extended column_space_ = 0;
  Extended top_ = 0;
  Extended lowest_ = 0;
};

/// Gives every band its printed width for the length of a run (as wide as the page between
/// the margins, or as one column) and gives the stored widths back afterwards.
class TBandWidths {
 public:
  TBandWidths(const std::vector<TQRCustomBand*>& bands, const TPageColumns& columns);
  ~TBandWidths();
  TBandWidths(const TBandWidths&) = delete;
  TBandWidths& operator=(const TBandWidths&) = delete;

 private:
  std::vector<std::pair<TQRCustomBand*, Extended>> stored_;
};

}  // namespace kiv
