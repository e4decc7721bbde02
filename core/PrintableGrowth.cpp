// Growth negotiated with the parent chain (down and sideways), AutoStretch and AutoSize, and
// the continuation of unfinished output after a page break with its two margins.

#include "core/Printable.h"
#include "engine/components/Filer.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace kiv {

// ---- Vertical growth ----------------------------------------------------------------------

Extended TkzQRPrintable::ParentExpanded() {
  TWinControl* parent = GetParent();
  if (auto* band = ClassCast<TQRCustomBand>(parent)) return band->GetExpanded();
  if (auto* printable = ClassCast<TkzQRPrintable>(parent))
    return printable->FPositionsInfo->Expanded;
  // A missing parent, or one that is neither band nor printable, counts as not grown, so Need
  // subtracts nothing for it.
  return 0;
}

Extended TkzQRPrintable::ParentExpansionExhausted() {
  // In a continued parent everything above this control's bottom as it was before this
  // portion's growth is occupied; otherwise the anchoring shift counts.
  if (GetContinuedParentPrinting())
    return FPositionsInfo->GetBottom() - FPositionsInfo->Expanded - ContinuedParentStartHeight();
  return FPositionsInfo->GetTop() - GetSize()->GetValue(2);
}

// This is the height the parent control had before growing in the current portion: with its top at
// 0, bottom at 25 and growth of 20 it returns 5.
Extended TkzQRPrintable::ContinuedParentStartHeight() {
  // A continued band starts from 0, but a continued control restarts with its continued print
  // height (a unit and its frame): that much of it is there before it grows, so that the
  // parent ends where its children end.
  auto* printable = ClassCast<TkzQRPrintable>(GetParent());
  if (printable == nullptr || !printable->FContinuedPrint) return 0;
  const TKZQRPrintPositionsInfo& p = *printable->FPositionsInfo;
  return p.GetBottom() - p.GetTop() - p.Expanded;
}

// Computes how much the parent still has to grow before this control can grow by Amount; zero or
// less means that the parent's present growth already covers it. With own growth 10, Amount 5,
// parent growth 12 and nothing exhausted, the result is 10 + 5 - 12 + 0 = 3.
Extended TkzQRPrintable::Need(Extended Amount) {
  return FPositionsInfo->Expanded + Amount - ParentExpanded() + ParentExpansionExhausted();
}

bool TkzQRPrintable::CanExpand(Extended Amount) {
  const Extended need = Need(Amount);
  // Growth that fits into what the parent has already gained is granted without asking further up.
  if (need <= 0) return true;
  return ParentCanExpand(need);
}

// Grows this control downwards, or returns false with nothing changed when the chain above
// refuses. The parent grows first, and its share is worked out before Expanded changes, because
// Need adds Amount to the old value and would count it twice afterwards.
bool TkzQRPrintable::Expand(Extended Amount) {
  if (!CanExpand(Amount)) return false;
  const Extended need = Need(Amount);
  if (need > 0) ParentExpand(need);
  FPositionsInfo->Expanded += Amount;
  FPositionsInfo->DataBottom += Amount;
  ProcessExpanded(Amount);
  return true;
}

// With a printable parent the question climbs through its CanExpand, which reduces the amount by
// that parent's own slack at each level, until a band decides. Without a band or printable above
// there is no limit, so the answer is true.
bool TkzQRPrintable::ParentCanExpand(Extended Amount) {
  TWinControl* parent = GetParent();
  if (auto* band = ClassCast<TQRCustomBand>(parent)) return band->CanExpand(Amount);
  if (auto* printable = ClassCast<TkzQRPrintable>(parent)) return printable->CanExpand(Amount);
  return true;
}

void TkzQRPrintable::ParentExpand(Extended Amount) {
  TWinControl* parent = GetParent();
  if (auto* band = ClassCast<TQRCustomBand>(parent)) {
    Extended NewTop = 0;
    bool Expanded = true;
    band->ExpandBand(Amount, NewTop, Expanded);
  } else if (auto* printable = ClassCast<TkzQRPrintable>(parent)) {
    printable->Expand(Amount);
  }
}

void TkzQRPrintable::ProcessExpanded(Extended) {}

// Returns the parent growth that this control has not used yet, which is Need(0) negated and cut
// off at zero. With parent growth 12, own growth 5 and 3 exhausted it gives 4, and Need(4) is then
// exactly 0.
Extended TkzQRPrintable::UnhittedExpansion() {
  return MaxExt(0, ParentExpanded() - FPositionsInfo->Expanded - ParentExpansionExhausted());
}

// Adds up the unused growth of each printable level, ending at the first parent that is not a
// TkzQRPrintable.
Extended TkzQRPrintable::UnhittedBandExpansion() {
  Extended result = UnhittedExpansion();
  if (auto* printable = ClassCast<TkzQRPrintable>(GetParent()))
    result += printable->UnhittedBandExpansion();
  return result;
}

Extended TkzQRPrintable::PrintExpanded() const {
  return FPositionsInfo->Expanded;
}

// A control also counts as stretching when a printable descendant does, since the child's growth
// has to pass through it. The property can therefore read true while FAutoStretch is false.
bool TkzQRPrintable::GetAutoStretch() {
  return FAutoStretch || ChildAutoStretch();
}

bool TkzQRPrintable::ChildAutoStretch() {
  for (int i = 0; i < ControlCount(); ++i) {
    auto* child = ClassCast<TkzQRPrintable>(Controls(i));
    if (child != nullptr && child->GetAutoStretch()) return true;
  }
  return false;
}

// Stretching and reprinting after a break exclude each other, so switching one on clears the
// other. Switching off skips the check because it adds no relation.
void TkzQRPrintable::SetAutoStretch(bool Value) {
  if (Value == FAutoStretch) return;
  if (!Value) {
    FAutoStretch = false;
    return;
  }
  const bool reprint = FReprintAfterBreak;
  // The flag is set before the check because the check reads it through GetAutoStretch; if the
  // check throws, both flags go back to their former values.
  FAutoStretch = true;
  FReprintAfterBreak = false;
  try {
    CheckChildAffectParentSize();
  } catch (...) {
    FAutoStretch = false;
    FReprintAfterBreak = reprint;
    throw;
  }
}

void TkzQRPrintable::SetReprintAfterBreak(bool Value) {
  if (Value == FReprintAfterBreak) return;
  if (Value) FAutoStretch = false;
  FReprintAfterBreak = Value;
}

// Stretching of a child makes its printable ancestors stretch too, which can turn their anchored
// bottoms into floating edges or close a cycle among their siblings. Each level up to the first
// non-printable parent is therefore checked in its own group.
void TkzQRPrintable::CheckChildAffectParentSize() {
  CheckRelationsDependencies();
  for (auto* p = ClassCast<TkzQRPrintable>(GetParent()); p != nullptr;
       p = ClassCast<TkzQRPrintable>(p->GetParent())) {
    p->CheckRelationsDependencies();
  }
}

bool TkzQRPrintable::ActualAutoStretch() {
  if (!GetAutoStretch()) return false;
  if (auto* band = ClassCast<TQRCustomBand>(GetParent())) {
    // A band that may not stretch overrides the setting of the controls placed directly on it.
    if (band->GetBandType() == rbPageFooter || band->StretchDisabled()) return false;
  }
  return true;
}

// ---- Horizontal growth --------------------------------------------------------------------

void TkzQRPrintable::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (!Value) return;
  try {
    // The new value must already be in place here, because the check asks IsAutoFloatHorEdge and
    // IsAffectParentSize, which read FAutoSize.
    CheckRelationsDependencies();
  } catch (...) {
    FAutoSize = !Value;
    throw;
  }
}

// An anchored edge is held by its anchor, so only a free edge of an autosized control may move.
// Unlike CanExpand, this does not ask the parent.
bool TkzQRPrintable::CanExpandHor(TkzHorEdge Edge, Extended) {
  const TkzHorAnchor& anchor = Edge == edLeft ? *FAnchorLeft : *FAnchorRight;
  return FAutoSize && !anchor.Anchored();
}

Extended TkzQRPrintable::ParentExpandedHor(TkzHorEdge Edge) {
  if (auto* printable = ClassCast<TkzQRPrintable>(GetParent()))
    return printable->FPositionsInfo->GetExpandedHor(Edge);
  return 0;
}

// If the right edge was designed at 100 and now lies at 110, Amount is 5 and the parent has grown
// by 8, the parent is asked for 5 - 8 + 10 = 7.
Extended TkzQRPrintable::NeedH(TkzHorEdge Edge, Extended Amount) {
  // The edge as it lies now already includes this portion's growth at it, so the growth is not
  // added again: the parent is asked for what is missing, once.
  const TkzFloatRect design = GetDesignRect();
  const Extended beyond = Edge == edLeft ? design.Left - FPositionsInfo->GetLeft()
                                         : FPositionsInfo->GetRight() - design.Right;
  return Amount - ParentExpandedHor(Edge) + beyond;
}

// The parent's share is computed before the own growth is recorded, since NeedH measures the edge
// as it lies before this step. Whether the parent could follow is not examined: the control grows
// by Amount either way.
bool TkzQRPrintable::ExpandHor(TkzHorEdge Edge, Extended Amount) {
  if (!CanExpandHor(Edge, Amount)) return false;
  const Extended need = NeedH(Edge, Amount);
  if (need > 0) ParentExpandHor(Edge, need);
  FPositionsInfo->SetExpandedHor(Edge, FPositionsInfo->GetExpandedHor(Edge) + Amount);
  if (Edge == edLeft) {
    // Coordinates run to the right, so growth at the left edge lowers DataLeft.
    FPositionsInfo->DataLeft -= Amount;
  } else {
    FPositionsInfo->DataRight += Amount;
  }
  ProcessExpandedHor(Edge, Amount);
  return true;
}

void TkzQRPrintable::ParentExpandHor(TkzHorEdge Edge, Extended Amount) {
  // The parent grows along when it can; bands and reports never grow sideways.
  if (auto* printable = ClassCast<TkzQRPrintable>(GetParent())) printable->ExpandHor(Edge, Amount);
}

void TkzQRPrintable::ProcessExpandedHor(TkzHorEdge, Extended) {}

Extended TkzQRPrintable::PrintExpandedHor(TkzHorEdge Edge) const {
  return FPositionsInfo->GetExpandedHor(Edge);
}

void TkzQRPrintable::UpdateAutosizedRect() {}

Extended TkzQRPrintable::GetAutoWidth() {
  return GetSize()->GetValue(3) - FPositionsInfo->FrameLeft - FPositionsInfo->FrameRight;
}

// ---- Continuation after a page break ------------------------------------------------------

bool TkzQRPrintable::GetContinuedParentPrinting() {
  if (auto* printable = ClassCast<TkzQRPrintable>(GetParent())) {
    if (printable->FPrintState == psNotFinished || printable->FPrevPrintState == psNotFinished)
      return true;
  }
  return FPrintState == psMakeOutput && FPrevPrintState != psNotPrinted;
}

// The least height of a continued portion is one unit of content between the top and bottom
// frames.
Extended TkzQRPrintable::GetContinuedPrintHeight() {
  return FPositionsInfo->FrameTop + 1 + FPositionsInfo->FrameBottom;
}

void TkzQRPrintable::AdjustContinuedParentHeight() {
  const TkzFloatRect parent = GetParentPrintRect();
  const Extended bottom = FPositionsInfo->GetBottom();
  // Only the overhang is requested: a bottom at 46 in a parent ending at 40 asks for 6.
  if (bottom > parent.Bottom) ParentExpand(bottom - parent.Bottom);
}

// Keeps the after-break margin free below the control. A margin of 5 with a gap of 3 makes the
// parent grow by 2; a gap that is already wide enough changes nothing.
void TkzQRPrintable::ProvideAfterBreakBottom() {
  const TkzFloatRect parent = GetParentPrintRect();
  const TkzFloatRect own = GetPrintRect();
  const Extended gap = parent.Bottom - own.Bottom;
  const Extended margin = GetAfterBreakBottom();
  if (margin > gap) ParentExpand(margin - gap);
}

// The margin is held in native measure and converted on each access with the units of the size
// object, so a change of units leaves the stored distance alone.
Extended TkzQRPrintable::GetAfterBreakTop() {
  return NativeToUnits(FAfterBreakTop, GetSize()->GetUnits(), false, GetParentReport());
}

void TkzQRPrintable::SetAfterBreakTop(Extended Value) {
  FAfterBreakTop = UnitsToNative(Value, GetSize()->GetUnits(), false, GetParentReport());
}

Extended TkzQRPrintable::GetAfterBreakBottom() {
  return NativeToUnits(FAfterBreakBottom, GetSize()->GetUnits(), false, GetParentReport());
}

void TkzQRPrintable::SetAfterBreakBottom(Extended Value) {
  FAfterBreakBottom = UnitsToNative(Value, GetSize()->GetUnits(), false, GetParentReport());
}

// The streamed number is already native and goes straight into the field; passing it through
// SetAfterBreakTop would convert it a second time.
void TkzQRPrintable::ReadAfterBreakTop(TReader& Reader) {
  FAfterBreakTop = Reader.ReadFloat();
}

void TkzQRPrintable::ReadAfterBreakBottom(TReader& Reader) {
  FAfterBreakBottom = Reader.ReadFloat();
}

void TkzQRPrintable::WriteAfterBreakTop(TWriter& Writer) {
  Writer.WriteFloat(FAfterBreakTop);
}

void TkzQRPrintable::WriteAfterBreakBottom(TWriter& Writer) {
  Writer.WriteFloat(FAfterBreakBottom);
}

void TkzQRPrintable::DefineProperties(TFiler& Filer) {
  TQRPrintable::DefineProperties(Filer);
  // An ancestor of another class, or none, gives null here, and both margins are then written even
  // when they are zero. Otherwise a margin is written only where it differs from the ancestor's.
  const auto* ancestor = dynamic_cast<const TkzQRPrintable*>(Filer.Ancestor());
  Filer.DefineProperty(
      "AfterBreakBottomNative", [this](TReader& r) { ReadAfterBreakBottom(r); },
      [this](TWriter& w) { WriteAfterBreakBottom(w); },
      ancestor == nullptr || ancestor->FAfterBreakBottom != FAfterBreakBottom);
  Filer.DefineProperty(
      "AfterBreakTopNative", [this](TReader& r) { ReadAfterBreakTop(r); },
      [this](TWriter& w) { WriteAfterBreakTop(w); },
      ancestor == nullptr || ancestor->FAfterBreakTop != FAfterBreakTop);
}

}  // namespace kiv
