/*
 * Ties an edge of a printable control to a sibling or to its parent and reports where that target
 * lies. The base class holds the target, of which there is one kind at a time, and the horizontal
 * and vertical classes read a coordinate from its rectangle. Both target setters save the two
 * target fields, change them and call OnTargetChanged; an exception from the handler puts the
 * former target back and travels on.
 */
#include "core/Anchors.h"

#include "core/Printable.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TkzQRAnchor, TPersistent)
KIV_IMPLEMENT_CLASS(TkzHorAnchor, TkzQRAnchor)
KIV_IMPLEMENT_CLASS(TkzVertAnchor, TkzQRAnchor)

TkzQRAnchor::TkzQRAnchor(TkzQRPrintable* Owner) : FOwner(Owner) {}

void TkzQRAnchor::Assign(const TPersistent* Source) {
  // Copying through the setters applies the same-level check and the change event. The control
  // goes first: if it is set, ToParent is already off and the second call does nothing.
  if (const auto* source = dynamic_cast<const TkzQRAnchor*>(Source)) {
    SetToControl(source->FToControl);
    SetToParent(source->FToParent);
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TkzQRAnchor::GetOwner() const {
  return FOwner;
}

bool TkzQRAnchor::GetAnchored() const {
  // A control target is enough by itself, whereas a parent target also needs an owner whose parent
  // passes CompatiblePrintParent.
  if (FToControl != nullptr) return true;
  return FToParent && FOwner != nullptr && CompatiblePrintParent(FOwner->GetParent());
}

// Throws instead of returning false. Once it has passed, either FToControl or FOwner is set, which
// the position methods rely on when they choose a rectangle.
bool TkzQRAnchor::CheckAnchored() const {
  if (!GetAnchored()) throw Exception(std::string("Not anchored"));
  return true;
}

void TkzQRAnchor::SetToControl(TkzQRPrintable* Value) {
  if (Value == FToControl) return;
  SaveProperties();
  try {
    FDroppedTarget.clear();
    if (Value != nullptr) {
      // A control target switches the parent target off; clearing the control with null leaves
      // ToParent as it was.
      FToParent = false;
      // Siblings share a parent, which puts their rectangles on the same level. An anchor without
      // an owner has nothing to compare and accepts any control.
      if (FOwner == nullptr || Value->GetParent() == FOwner->GetParent()) {
        FToControl = Value;
        // Siblings of another owner would not hear of the target's destruction otherwise.
        if (FOwner != nullptr && Value != FOwner) FOwner->FreeNotification(Value);
      } else if (!FOwner->HasState(csLoading)) {
        throw Exception(std::string("Master control must be on the same level"));
      } else {
        // During loading a target on another level does not abort the form: its name is noted and
        // FToControl keeps its value.
        FDroppedTarget = Value->GetName();
      }
    } else {
      FToControl = nullptr;
    }
    DoTargetChanged();
  } catch (...) {
    RestoreProperties();
    throw;
  }
}

void TkzQRAnchor::SetToParent(bool Value) {
  if (Value == FToParent) return;
  SaveProperties();
  // Turning the parent target on drops the control and the noted name; turning it off leaves the
  // anchor without a target.
  if (Value) {
    FToControl = nullptr;
    FDroppedTarget.clear();
  }
  FToParent = Value;
  try {
    DoTargetChanged();
  } catch (...) {
    RestoreProperties();
    throw;
  }
}

void TkzQRAnchor::DoTargetChanged() {
  if (OnTargetChanged) OnTargetChanged(this);
}

void TkzQRAnchor::SaveProperties() {
  FSavedToParent = FToParent;
  FSavedToControl = FToControl;
}

// Writes the fields directly, so undoing a change does not raise the event again.
void TkzQRAnchor::RestoreProperties() {
  FToParent = FSavedToParent;
  FToControl = FSavedToControl;
}

TkzHorAnchor::TkzHorAnchor(TkzQRPrintable* Owner) : TkzQRAnchor(Owner) {
  FEdge = edLeft;
}

void TkzHorAnchor::Assign(const TPersistent* Source) {
  TkzQRAnchor::Assign(Source);
  // A vertical source passes on its target alone, as its edge has no meaning here.
  if (const auto* source = dynamic_cast<const TkzHorAnchor*>(Source)) FEdge = source->FEdge;
}

Extended TkzHorAnchor::TargetPrintPos() const {
  CheckAnchored();
  const TkzFloatRect r =
      FToControl != nullptr ? FToControl->GetPrintRect() : FOwner->GetParentPrintRect();
  // With a target from 20 to 80, edLeft gives 20 and any other edge 80.
  return FEdge == edLeft ? r.Left : r.Right;
}

// The design counterpart of TargetPrintPos: the same choice of target and edge, read from the
// design rectangles.
Extended TkzHorAnchor::TargetDesignPos() const {
  CheckAnchored();
  const TkzFloatRect r =
      FToControl != nullptr ? FToControl->GetDesignRect() : FOwner->GetParentDesignRect();
  return FEdge == edLeft ? r.Left : r.Right;
}

TkzVertAnchor::TkzVertAnchor(TkzQRPrintable* Owner) : TkzQRAnchor(Owner) {
  FEdge = edTop;
}

void TkzVertAnchor::Assign(const TPersistent* Source) {
  TkzQRAnchor::Assign(Source);
  if (const auto* source = dynamic_cast<const TkzVertAnchor*>(Source)) FEdge = source->FEdge;
}

Extended TkzVertAnchor::TargetPrintPos() const {
  CheckAnchored();
  const TkzFloatRect r =
      FToControl != nullptr ? FToControl->GetPrintRect() : FOwner->GetParentPrintRect();
  // Anything but edTop counts as the bottom, so a target from 10 to 25 gives 10 or 25.
  return FEdge == edTop ? r.Top : r.Bottom;
}

Extended TkzVertAnchor::TargetDesignPos() const {
  CheckAnchored();
  const TkzFloatRect r =
      FToControl != nullptr ? FToControl->GetDesignRect() : FOwner->GetParentDesignRect();
  return FEdge == edTop ? r.Top : r.Bottom;
}

}  // namespace kiv
