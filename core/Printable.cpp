// Construction, the print-state machine, the sibling protocol and preparation.

#include "core/Printable.h"

#include "core/PrintableSize.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKZQRPrintPositionsInfo, TObject)
KIV_IMPLEMENT_CLASS(TkzQRPrintable, TQRPrintable,
                    KIV_MESSAGE(TkzQRPrintable, CM_CONTROLCHANGE, CMControlChange),
                    KIV_MESSAGE(TkzQRPrintable, KZM_LEAVECONTAINER, KZMLeaveContainer))

TkzQRPrintable::TkzQRPrintable(TComponent* AOwner) : TQRPrintable(AOwner) {
  FPositionsInfo = std::make_unique<TKZQRPrintPositionsInfo>();
  FAnchorRight = std::make_unique<TkzHorAnchor>(this);
  FAnchorLeft = std::make_unique<TkzHorAnchor>(this);
  FAnchorBottom = std::make_unique<TkzVertAnchor>(this);
  FAnchorTop = std::make_unique<TkzVertAnchor>(this);
  // One handler serves the four anchors and tells them apart by Sender. It captures this, which is
  // sound because the control owns the anchors.
  const TNotifyEvent changed = [this](TObject* Sender) { AnchorTargetChanged(Sender); };
  FAnchorRight->SetOnTargetChanged(changed);
  FAnchorLeft->SetOnTargetChanged(changed);
  FAnchorBottom->SetOnTargetChanged(changed);
  FAnchorTop->SetOnTargetChanged(changed);
  ReplaceSize(std::make_unique<TkzQRPrintableSize>(this));
  SetTransparent(false);
  SetHeight(17);
  SetWidth(70);
}

TkzQRPrintable::~TkzQRPrintable() {
  // Destruction is announced while the position record and the anchors still exist.
  Destroying();
  FPositionsInfo.reset();
  FAnchorRight.reset();
  FAnchorLeft.reset();
  FAnchorBottom.reset();
  FAnchorTop.reset();
}

TkzQRPrintableSize* TkzQRPrintable::GetKzSize() const {
  // The unchecked cast relies on the size object being a TkzQRPrintableSize, as the constructor
  // installs; a replacement must keep to that class.
  return static_cast<TkzQRPrintableSize*>(GetSize());
}

void TkzQRPrintable::Loaded() {
  TQRPrintable::Loaded();
}

void TkzQRPrintable::QRNotification(TObject* Sender, int Operation) {
  TQRPrintable::QRNotification(Sender, Operation);
}

int64_t TkzQRPrintable::ProgressMark() const {
  int64_t children = 0;
  bool holds_printables = false;
  for (int i = 0; i < ControlCount(); ++i) {
    if (const auto* child = ClassCast<TkzQRPrintable>(Controls(i))) {
      holds_printables = true;
      children += child->ProgressMark();
    }
  }
  // A control that holds printables reports their marks instead of its own output steps. Two
  // children with marks 3 and 2 add 5, whatever this control's own count is.
  return TQRPrintable::ProgressMark() + (holds_printables ? children : PrintedMark());
}

int64_t TkzQRPrintable::PrintedMark() const {
  return output_steps_;
}

bool TkzQRPrintable::IsReprintPortion() const {
  return FPrintState == psMakeOutput && FPrevPrintState == psWaitReprint;
}

// ---- The print-state machine --------------------------------------------------------------

void TkzQRPrintable::Print(int OfsX, int OfsY) {
  // An earlier sibling has reset the group during this pass, after this control had completed. Its
  // state is psNotPrinted again, so without this skip it would start anew in the same pass. The
  // mark uses up one call.
  if (reset_in_pass_) {
    reset_in_pass_ = false;
    return;
  }
  FPrintOfsX = OfsX;
  FPrintOfsY = OfsY;
  // Fetches the data and asks BeforePrint. A refused control goes straight to psComplited without
  // output, so it does not hold up siblings that wait for the group to complete.
  const auto determine = [this] {
    bool IsPrint = true;
    DetermineData(IsPrint);
    SetPrintState(IsPrint ? psMakeOutput : psComplited);
  };
  switch (FPrintState) {
    case psNotPrinted:
      if (MustBeDeferred()) {
        SetPrintState(psDeferred);
      } else {
        determine();
      }
      break;
    case psDeferred: {
      TkzQRPrintable* master = VerticalMasterControl();
      // Stays deferred, pass after pass, until the master has completed; its data is not
      // determined before that.
      if (master != nullptr && master->FPrintState == psComplited) determine();
      break;
    }
    case psNotFinished:
    case psWaitReprint:
    case psBandNotFinished:
      // Continuations and reprints reuse the data determined at the start; BeforePrint is not
      // asked again.
      SetPrintState(psMakeOutput);
      break;
    case psMakeOutput:
    case psComplited:
    case psBandPortionFinished:
      break;
  }
  if (FPrintState == psMakeOutput) {
    // Repeating finished content is not progress, so reprints leave the count alone.
    if (!IsReprintPortion()) ++output_steps_;
    CalcDataRect();
    if (GetContinuedParentPrinting()) AdjustContinuedParentHeight();
    bool Finished = !FContinuedPrint;
    if (DataRectNotEmpty()) {
      PrintData(Finished);
    } else {
      // Nothing to draw counts as done; otherwise a continued control with an empty rectangle
      // would keep asking for further portions.
      Finished = true;
    }
    if (GetContinuedParentPrinting()) ProvideAfterBreakBottom();
    if (ControlRectNotEmpty()) DrawFrame();
    // The order decides: finished output wins, then a request to continue the band, then
    // suppression, which drops the remainder by completing the control. What is left continues as
    // psNotFinished.
    if (Finished) {
      SetPrintState(psComplited);
    } else if (FBandNotFinished) {
      SetPrintState(psBandNotFinished);
    } else if (FSuppressPrintAfterBreak) {
      SetPrintState(psComplited);
    } else {
      SetPrintState(psNotFinished);
    }
  }
  if (TkzQRPrintable* master = VerticalMasterControl();
      master != nullptr && master->FPrintState == psComplited) {
    FMasterCompleted = true;
  }
  // Must precede the reset test below. If A is complete with FReprintAfterBreak set and its later
  // sibling B is unfinished, A becomes psWaitReprint here, so the group no longer counts as
  // complete and A prints again in the next pass.
  if (!PrintFinished() || FindNonPrintFinished()) NotifyReprintRequired();
  // The group is reset once its enabled printables have all completed. Directly on a report,
  // IsLastChildOrderKZ is enough, even with unfinished siblings.
  if ((FPrintState == psComplited && !FindNonComplited()) ||
      (Is<TCustomQuickRep>(GetParent()) && IsLastChildOrderKZ())) {
    NotifySetInitialState();
  }
}

void TkzQRPrintable::SetPrintState(TkzQRPrintState State) {
  // The previous state is kept because PrintStateChanged and IsReprintPortion choose by the
  // transition, not by the new state alone. Setting the same state again is not filtered out and
  // runs the handling once more.
  FPrevPrintState = FPrintState;
  FPrintState = State;
  PrintStateChanged();
}

void TkzQRPrintable::PrintStateChanged() {
  if (FPrevPrintState == psNotPrinted) InitPrimaryPrint();
  switch (FPrintState) {
    // PrintFinished is left untouched on a reset. PrintChilds reads it after Print returns, when
    // the control may already be back in psNotPrinted, and must still see that it finished.
    case psNotPrinted:
    case psBandPortionFinished:
      break;
    case psDeferred:
    case psNotFinished:
    case psWaitReprint:
      SetPrintFinished(false);
      break;
    case psComplited:
      SetPrintFinished(true);
      break;
    case psBandNotFinished:
      // The request holds for one portion; the next one has to raise it again.
      FBandNotFinished = false;
      SetPrintFinished(false);
      break;
    case psMakeOutput:
      // A reprint leaves this false, because it outputs its content from the start.
      FContinuedPrint = FPrevPrintState == psNotFinished || FPrevPrintState == psBandNotFinished;
      switch (FPrevPrintState) {
        case psNotPrinted:
        case psDeferred:
          InitFullPrint();
          break;
        case psNotFinished:
        case psBandNotFinished:
          InitContinuedPrint();
          break;
        case psWaitReprint:
          // A reprint starts its content over, like a full print, but lands in a continued band
          // whose height must restart, so both steps run.
          InitFullPrint();
          InitContinuedPrint();
          break;
        default:
          break;
      }
      break;
  }
}

// Runs before any portion is set up, so the band height is recorded before InitContinuedPrint can
// set it to 0.
void TkzQRPrintable::InitPrimaryPrint() {
  FMasterCompleted = false;
  CalcFrameWidthes();
  if (auto* band = ClassCast<TQRCustomBand>(GetParent()))
    FPositionsInfo->BandDesignHeight = band->GetBandSize()->GetValue(0);
}

void TkzQRPrintable::InitFullPrint() {
  InitPrintPortion();
}

void TkzQRPrintable::InitContinuedPrint() {
  // The continued band restarts at height 0 and grows only as far as its output asks.
  if (auto* band = ClassCast<TQRCustomBand>(GetParent())) {
    if (band->GetBandSize()->GetValue(0) != 0) band->GetBandSize()->SetValue(0, 0);
  }
  InitPrintPortion();
}

void TkzQRPrintable::InitPrintPortion() {
  FPositionsInfo->OriginX = FPrintOfsX;
  FPositionsInfo->OriginY = FPrintOfsY;
  FPositionsInfo->Expanded = 0;
  FPositionsInfo->SetExpandedHor(edLeft, 0);
  FPositionsInfo->SetExpandedHor(edRight, 0);
}

bool TkzQRPrintable::MustBeDeferred() {
  if (FPrintState != psNotPrinted) return false;
  TkzQRPrintable* master = VerticalMasterControl();
  if (master == nullptr) return false;
  // A deferred master always defers this control; a partly printed one does so unless
  // FPrintOnPartialMaster is set. In other states, psNotPrinted included, the control prints at
  // once.
  switch (master->FPrintState) {
    case psDeferred:
      return true;
    case psNotFinished:
    case psBandNotFinished:
      return !FPrintOnPartialMaster;
    default:
      return false;
  }
}

void TkzQRPrintable::DetermineData(bool& IsPrint) {
  // The handler comes last, so it runs after both data steps and has the final say on IsPrint.
  DetermineDefaultData();
  UserUpdatedData();
  DoBeforePrint(IsPrint);
}

void TkzQRPrintable::DetermineDefaultData() {}

void TkzQRPrintable::UserUpdatedData() {}

void TkzQRPrintable::DoBeforePrint(bool& IsPrint) {
  if (FBeforePrint) FBeforePrint(this, IsPrint);
}

void TkzQRPrintable::PrintData(bool& Finished) {
  // The base class has no content and finishes in one portion. An override sets Finished to false
  // to be continued.
  Finished = true;
}

void TkzQRPrintable::ReprintRequired() {
  if (FPrintState == psComplited && FReprintAfterBreak) SetPrintState(psWaitReprint);
}

// ---- Sibling protocol ---------------------------------------------------------------------

bool TkzQRPrintable::FindNonPrintFinished() {
  TWinControl* parent = GetParent();
  if (parent == nullptr) return false;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // Later siblings have not had their turn in this pass, so their flags say nothing yet.
    if (c == this) break;
    if (auto* p = ClassCast<TQRPrintable>(c); p != nullptr && !p->PrintFinished()) return true;
  }
  return false;
}

void TkzQRPrintable::NotifyReprintRequired() {
  TWinControl* parent = GetParent();
  if (parent == nullptr) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* p = ClassCast<TkzQRPrintable>(c)) p->ReprintRequired();
    // Tested after the call, so this control is included: it may have completed while an earlier
    // sibling is still unfinished.
    if (c == this) break;
  }
}

bool TkzQRPrintable::FindNonComplited() {
  TWinControl* parent = GetParent();
  if (parent == nullptr) return false;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* p = ClassCast<TkzQRPrintable>(parent->Controls(i));
    // Disabled controls are passed over because PrintChilds does not print them and the group
    // would wait for them in vain.
    if (p != nullptr && p->GetEnabled() && p->FPrintState != psComplited) return true;
  }
  return false;
}

void TkzQRPrintable::NotifySetInitialState() {
  TWinControl* parent = GetParent();
  if (parent == nullptr) return;
  bool after_this = false;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    auto* p = ClassCast<TkzQRPrintable>(c);
    if (p != nullptr && p->GetEnabled()) {
      // Read before SetInitialState overwrites the state. Example: B completes on the first page
      // and the earlier sibling A on the second; A's completion resets both, and B's turn in that
      // same pass must then be skipped.
      if (after_this && p->FPrintState == psComplited) p->reset_in_pass_ = true;
      p->SetInitialState();
    }
    if (c == this) after_this = true;
  }
}

void TkzQRPrintable::SetInitialState() {
  SetPrintState(psNotPrinted);
}

void TkzQRPrintable::PrintChilds(bool& AllFinished) {
  AllFinished = true;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* child = ClassCast<TkzQRPrintable>(Controls(i));
    if (child == nullptr || !child->GetEnabled()) continue;
    // In a continued portion, children that are already done are not printed again; those waiting
    // for a reprint have PrintFinished false and do take part.
    if (FContinuedPrint && child->PrintFinished()) {
      child->reset_in_pass_ = false;  // the pass skips it, so the mark must not outlive it
      continue;
    }
    // Left growth moves the children along. With OriginX 100, DataLeft 5, FrameLeft 2 and growth
    // 10, x is 100 + 5 - 2 + 10 = 113.
    const Extended x = FPositionsInfo->GetAbsLeft() + FPositionsInfo->GetExpandedHor(edLeft);
    const Extended y = FPositionsInfo->GetAbsTop();
    child->Print(static_cast<int>(Round(x)), static_cast<int>(Round(y)));
    AllFinished = AllFinished && child->PrintFinished();
  }
}

// ---- Preparation --------------------------------------------------------------------------

void TkzQRPrintable::Prepare() {
  TQRPrintable::Prepare();
  // Assigned directly, since SetPrintState would also run the transition handling.
  FPrintState = psNotPrinted;
  reset_in_pass_ = false;
  const std::pair<const char*, const TkzQRAnchor*> anchors[] = {
      {"AnchorLeft", GetAnchorLeft()},
      {"AnchorTop", GetAnchorTop()},
      {"AnchorRight", GetAnchorRight()},
      {"AnchorBottom", GetAnchorBottom()}};
  for (const auto& [name, anchor] : anchors) {
    // Anchor problems are reported as warnings, and preparation goes on with the edge unanchored.
    if (!anchor->GetDroppedTarget().empty()) {
      RunWarning(
          std::string(name) + ".ToControl",
          anchor->GetDroppedTarget() + " is not on the same parent; the edge is not anchored");
    } else if (anchor->GetToParent() && !anchor->GetAnchored()) {
      RunWarning(std::string(name) + ".ToParent",
                 "the parent is not one an edge can follow; the edge is not anchored");
    }
  }
  try {
    // The sort of this control's own group may move children, but only into positions up to
    // the last printable child, where this loop then stands; none is skipped or repeated.
    for (int i = 0; i < ControlCount(); ++i) {
      if (auto* child = ClassCast<TkzQRPrintable>(Controls(i))) child->Prepare();
    }
    ProcessNeedOfSorting();
  } catch (...) {
    // The engine unprepares only controls whose Prepare returned.
    UnPrepare();
    throw;
  }
}

void TkzQRPrintable::UnPrepare() {
  // Children are undone before the control itself, the reverse of Prepare. After a failed Prepare
  // this also reaches children whose own Prepare never ran, so overrides must cope with that.
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* child = ClassCast<TkzQRPrintable>(Controls(i))) child->UnPrepare();
  }
  TQRPrintable::UnPrepare();
}

}  // namespace kiv
