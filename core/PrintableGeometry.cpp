// Where a control prints: frame thicknesses, the control and data rectangles of the current
// portion, and the rectangles of the parent.

#include "core/Printable.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace kiv {

namespace {

// The design geometry by index of the size object: 0 height, 1 left, 2 top, 3 width.
struct TSizeValues {
  // The member order must stay in step with the brace initialisation in SizeOf, which fills by
  // position.
  Extended Height, Left, Top, Width;
};

TSizeValues SizeOf(const TQRPrintable& c) {
  const TQRPrintableSize& s = *c.GetSize();
  return {s.GetValue(0), s.GetValue(1), s.GetValue(2), s.GetValue(3)};
}

}  // namespace

// Must run before CalcDataRect, which insets the data rectangle by these thicknesses.
void TkzQRPrintable::CalcFrameWidthes() {
  const TQRFrame& frame = *GetFrame();
  const int W = frame.GetWidth();
  Extended horizontal = 0;
  Extended vertical = 0;
  TQRPrinter* printer = QRPrinter();
  if (W >= 0 || printer == nullptr) {
    // W dots at the design resolution; outside a run a negative width counts as one dot.
    const Extended dots = W >= 0 ? W : 1;
    // An inch is 254 tenths of a millimetre, so 2 dots at resolution 96 give 254 / 96 * 2, about
    // 5.29 native units.
    horizontal = vertical = 254.0L / GetSize()->GetResolution() * dots;
  } else {
    // One device pixel expressed in native units; the axes are kept apart because their factors
    // may differ.
    horizontal = 1 / printer->XFactor();
    vertical = 1 / printer->YFactor();
  }
  // A side that is not drawn takes no room, so the data reaches the control's edge there.
  FPositionsInfo->FrameLeft = frame.GetDrawLeft() ? horizontal : 0;
  FPositionsInfo->FrameTop = frame.GetDrawTop() ? vertical : 0;
  FPositionsInfo->FrameRight = frame.GetDrawRight() ? horizontal : 0;
  FPositionsInfo->FrameBottom = frame.GetDrawBottom() ? vertical : 0;
}

void TkzQRPrintable::DefineEdgePositions(bool AutoSize, Extended Size, bool FirstAnchored,
                                         Extended& First, bool SecondAnchored, Extended& Second) {
  // Tested before the early return below, since two fixed edges leave a self-sizing control no
  // edge to move.
  if (AutoSize && FirstAnchored && SecondAnchored)
    throw Exception(std::string("Too many constraints for control sizes."));
  if (FirstAnchored && SecondAnchored) return;
  // With Size 50, a Second anchored at 200 puts First at 150; without that anchor, a First of 20
  // puts Second at 70.
  if (SecondAnchored) {
    First = Second - Size;
  } else {
    Second = First + Size;
  }
}

void TkzQRPrintable::CalcDataRect() {
  CalcDataRectHor();
  CalcDataRectVert();
}

void TkzQRPrintable::CalcDataRectHor() {
  const TSizeValues size = SizeOf(*this);
  const bool left_anchored = FAnchorLeft->Anchored();
  const bool right_anchored = FAnchorRight->Anchored();
  // An anchored edge keeps its design distance from the target: Left 120 beside a target designed
  // at 100 and printed at 150 becomes 170. The right edge follows the same rule.
  Extended Left = left_anchored
                      ? size.Left - FAnchorLeft->TargetDesignPos() + FAnchorLeft->TargetPrintPos()
                      : size.Left;
  Extended Right = right_anchored ? size.Left + size.Width - FAnchorRight->TargetDesignPos() +
                                        FAnchorRight->TargetPrintPos()
                                  : Left + size.Width;
  // When both edges are anchored, neither is changed, so the printed width follows the targets and
  // may differ from the design width.
  DefineEdgePositions(FAutoSize, size.Width, left_anchored, Left, right_anchored, Right);
  FPositionsInfo->DataLeft = Left + FPositionsInfo->FrameLeft;
  FPositionsInfo->DataRight = Right - FPositionsInfo->FrameRight;
  // Runs once the horizontal edges are stored, but before CalcDataRect reaches the vertical ones,
  // so an override cannot rely on DataTop or DataBottom of this portion.
  if (FAutoSize) UpdateAutosizedRect();
}

void TkzQRPrintable::CalcDataRectVert() {
  const TSizeValues size = SizeOf(*this);
  const Extended H = FContinuedPrint ? GetContinuedPrintHeight() : size.Height;
  Extended Top = 0;
  Extended Bottom = 0;
  if (!VerticalMasterDefined()) {
    // With no master to follow, a continued portion starts at the after-break margin instead of
    // its design top.
    if (FContinuedPrint) {
      Top = GetAfterBreakTop();
      Bottom = Top + GetContinuedPrintHeight();
    } else {
      Top = size.Top;
      Bottom = Top + size.Height;
    }
  } else {
    Extended MT = 0;
    Extended MB = 0;
    // MT and MB are the printed top and bottom of the master, and both vertical edges are measured
    // from this one pair. The parent takes precedence over a sibling.
    if (VerticalMasterIsParent()) {
      const TkzFloatRect p = GetParentPrintRect();
      MT = p.Top;
      MB = p.Bottom;
    } else if (!FMasterCompleted) {
      // Reads the positions the master holds now, so the master must have been laid out for this
      // portion before its dependants; the sorting of siblings by relations provides that order.
      if (TkzQRPrintable* master = VerticalMasterControl()) {
        MT = master->FPositionsInfo->GetTop();
        MB = master->FPositionsInfo->GetBottom();
      }
    }
    const bool top_anchored = FAnchorTop->Anchored();
    const bool bottom_anchored = FAnchorBottom->Anchored();
    // The master ended on an earlier page and has no edge to follow here, so the margin replaces
    // the anchored position.
    if (FContinuedPrint && FMasterCompleted) {
      Top = GetAfterBreakTop();
    } else if (top_anchored) {
      // With Top 60, a target bottom edge designed at 50 and MB 90, the control starts at 100,
      // keeping its gap of 10.
      Top = size.Top - FAnchorTop->TargetDesignPos() + (FAnchorTop->GetEdge() == edTop ? MT : MB);
    } else {
      Top = size.Top;
    }
    if (bottom_anchored) {
      Bottom = size.Top + size.Height - FAnchorBottom->TargetDesignPos() +
               (FAnchorBottom->GetEdge() == edTop ? MT : MB);
    } else {
      Bottom = size.Top + size.Height;
    }
    // Bottom is provisional unless anchored: Top 100 and H 30 make it 130. H rather than the
    // design height counts, so a continued portion gets its own height. Passing false means two
    // vertical anchors never raise here.
    DefineEdgePositions(false, H, top_anchored, Top, bottom_anchored, Bottom);
  }
  FPositionsInfo->DataTop = Top + FPositionsInfo->FrameTop;
  FPositionsInfo->DataBottom = Bottom - FPositionsInfo->FrameBottom;
}

TkzFloatRect TkzQRPrintable::GetDesignRect() {
  const TSizeValues size = SizeOf(*this);
  return FloatRect(size.Left, size.Top, size.Left + size.Width, size.Top + size.Height);
}

// Children read their parent's rectangle through this virtual call, so an override also changes
// the result of their GetParentPrintRect.
TkzFloatRect TkzQRPrintable::GetPrintRect() {
  return PrintRectRel();
}

TkzFloatRect TkzQRPrintable::GetAbsPrintRect() {
  return PrintRectAbs();
}

TkzFloatRect TkzQRPrintable::PrintRectRel() const {
  const TKZQRPrintPositionsInfo& p = *FPositionsInfo;
  return FloatRect(p.GetLeft(), p.GetTop(), p.GetRight(), p.GetBottom());
}

TkzFloatRect TkzQRPrintable::PrintRectAbs() const {
  const TKZQRPrintPositionsInfo& p = *FPositionsInfo;
  return FloatRect(p.GetAbsLeft(), p.GetAbsTop(), p.GetAbsRight(), p.GetAbsBottom());
}

TkzFloatRect TkzQRPrintable::PrintFrameWidthes() const {
  const TKZQRPrintPositionsInfo& p = *FPositionsInfo;
  return FloatRect(p.FrameLeft, p.FrameTop, p.FrameRight, p.FrameBottom);
}

namespace {

// The page object has its own numbering: index 1 serves as the right edge and 3 as the bottom,
// unlike the control's size object, where they are left and width.
TkzFloatRect ReportRect(const TCustomQuickRep& report) {
  return FloatRect(0, 0, report.GetPage()->GetValue(1), report.GetPage()->GetValue(3));
}

}  // namespace

TkzFloatRect TkzQRPrintable::GetParentPrintRect() {
  TWinControl* parent = GetParent();
  if (auto* band = ClassCast<TQRCustomBand>(parent)) {
    const TQRBandSize& s = *band->GetBandSize();
    return FloatRect(0, 0, s.GetValue(1), s.GetValue(0) + band->GetExpanded());
  }
  if (auto* printable = ClassCast<TkzQRPrintable>(parent)) {
    const TkzFloatRect p = printable->GetPrintRect();
    // Growth to the left moves the parent's edge but not the origin of the child's coordinates. A
    // parent printed from 80 to 200 with 20 of left growth gives -20 to 100.
    const Extended e = ParentExpandedHor(edLeft);
    return FloatRect(-e, 0, p.Right - p.Left - e, p.Bottom - p.Top);
  }
  if (auto* report = ClassCast<TCustomQuickRep>(parent)) return ReportRect(*report);
  return TkzFloatRect{};
}

TkzFloatRect TkzQRPrintable::GetParentDesignRect() {
  TWinControl* parent = GetParent();
  // The height comes from the recorded design height, not from the band's current size plus
  // expansion, so growth during the run stays out of design distances.
  if (auto* band = ClassCast<TQRCustomBand>(parent))
    return FloatRect(0, 0, band->GetBandSize()->GetValue(1), FPositionsInfo->BandDesignHeight);
  if (auto* printable = ClassCast<TkzQRPrintable>(parent)) {
    const TkzFloatRect d = printable->GetDesignRect();
    return FloatRect(0, 0, d.Right - d.Left, d.Bottom - d.Top);
  }
  if (auto* report = ClassCast<TCustomQuickRep>(parent)) return ReportRect(*report);
  return TkzFloatRect{};
}

TkzFloatRect TkzQRPrintable::GetParentAbsPrintRect() {
  TWinControl* parent = GetParent();
  if (auto* band = ClassCast<TQRCustomBand>(parent)) {
    const TCustomQuickRep* report = band->GetParentReport();
    // A band without a report is treated as starting at the page origin.
    const Extended x = report != nullptr ? report->CurrentX() : 0;
    const Extended y = report != nullptr ? report->CurrentY() : 0;
    const TQRBandSize& s = *band->GetBandSize();
    return FloatRect(x, y, x + s.GetValue(1), y + s.GetValue(0) + band->GetExpanded());
  }
  // Page coordinates need no shift for left growth, so the parent's rectangle is passed on as it
  // is.
  if (auto* printable = ClassCast<TkzQRPrintable>(parent)) return printable->GetAbsPrintRect();
  if (auto* report = ClassCast<TCustomQuickRep>(parent)) return ReportRect(*report);
  return TkzFloatRect{};
}

// Tests only the area inside the frame: a control 10 wide with side frames of 5 each has DataLeft
// equal to DataRight and no room for data.
bool TkzQRPrintable::DataRectNotEmpty() {
  const TKZQRPrintPositionsInfo& p = *FPositionsInfo;
  return FloatRectNotEmpty(FloatRect(p.DataLeft, p.DataTop, p.DataRight, p.DataBottom));
}

bool TkzQRPrintable::ControlRectNotEmpty() {
  return FloatRectNotEmpty(PrintRectRel());
}

}  // namespace kiv
