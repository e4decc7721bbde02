// The four anchors of a control and the relations of its sibling group: checks on edits and
// the sorting into dependency order before a run.

#include <memory>

#include "core/Printable.h"
#include "core/RelationMatrix.h"

namespace kiv {

void TkzQRPrintable::SetAnchorTop(const TkzVertAnchor* Value) {
  FAnchorTop->Assign(Value);
}

void TkzQRPrintable::SetAnchorBottom(const TkzVertAnchor* Value) {
  FAnchorBottom->Assign(Value);
}

void TkzQRPrintable::SetAnchorLeft(const TkzHorAnchor* Value) {
  FAnchorLeft->Assign(Value);
}

void TkzQRPrintable::SetAnchorRight(const TkzHorAnchor* Value) {
  FAnchorRight->Assign(Value);
}

// An anchor to the parent counts here as well as one to a sibling, so a true result does not mean
// that VerticalMasterControl returns a control.
bool TkzQRPrintable::VerticalMasterDefined() const {
  return FAnchorTop->Anchored() || FAnchorBottom->Anchored();
}

bool TkzQRPrintable::VerticalMasterIsParent() const {
  return FAnchorTop->GetToParent() || FAnchorBottom->GetToParent();
}

// The top anchor takes precedence. The result is null when neither vertical anchor points to a
// control, which includes anchoring to the parent.
TkzQRPrintable* TkzQRPrintable::VerticalMasterControl() const {
  if (FAnchorTop->GetToControl() != nullptr) return FAnchorTop->GetToControl();
  return FAnchorBottom->GetToControl();
}

void TkzQRPrintable::ClearAnchorsToControl(const TComponent* Control) {
  // Compared by address only, so that a control that is already half destroyed is still
  // cleared from its siblings' anchors.
  for (TkzQRAnchor* anchor :
       {static_cast<TkzQRAnchor*>(FAnchorTop.get()), static_cast<TkzQRAnchor*>(FAnchorBottom.get()),
        static_cast<TkzQRAnchor*>(FAnchorLeft.get()),
        static_cast<TkzQRAnchor*>(FAnchorRight.get())}) {
    if (anchor != nullptr && anchor->GetToControl() != nullptr &&
        static_cast<const TComponent*>(anchor->GetToControl()) == Control) {
      anchor->SetToControl(nullptr);
    }
  }
}

void TkzQRPrintable::Notification(TComponent* AComponent, TOperation Operation) {
  TQRPrintable::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr) ClearAnchorsToControl(AComponent);
}

// AutoSize lets both side edges float, whereas vertically only the bottom edge can, through
// AutoStretch.
bool TkzQRPrintable::IsAutoFloatHorEdge(TkzHorEdge) {
  return FAutoSize;
}

bool TkzQRPrintable::IsAutoFloatVertEdge(TkzVertEdge Edge) {
  return Edge == edBottom ? GetAutoStretch() : false;
}

// An edge cannot both follow an anchor and move with the content, so such a combination raises an
// exception. Stretching with an anchored top is accepted; stretching with an anchored bottom is
// not.
void TkzQRPrintable::CheckFloatEdgesNotAnchored() {
  const bool floating = (FAnchorLeft->Anchored() && IsAutoFloatHorEdge(edLeft)) ||
                        (FAnchorRight->Anchored() && IsAutoFloatHorEdge(edRight)) ||
                        (FAnchorTop->Anchored() && IsAutoFloatVertEdge(edTop)) ||
                        (FAnchorBottom->Anchored() && IsAutoFloatVertEdge(edBottom));
  if (floating) throw Exception(std::string("Floating edge can't be at anchor"));
}

// Appends the controls this one depends on, without clearing the list first. Two edges anchored to
// the same sibling add it twice, which does no harm because the graph merely sets the same cell
// again.
void TkzQRPrintable::GetMasterList(TList<TWinControl>& List) {
  for (const TkzQRAnchor* anchor : {static_cast<const TkzQRAnchor*>(FAnchorLeft.get()),
                                    static_cast<const TkzQRAnchor*>(FAnchorRight.get()),
                                    static_cast<const TkzQRAnchor*>(FAnchorTop.get()),
                                    static_cast<const TkzQRAnchor*>(FAnchorBottom.get())}) {
    if (anchor->GetToControl() != nullptr) {
      List.Add(anchor->GetToControl());
    } else if (anchor->GetToParent() && GetParent() != nullptr) {
      List.Add(GetParent());
    }
  }
}

// Sideways growth matters only to a printable parent, as bands do not grow in that direction;
// stretching counts under any parent.
bool TkzQRPrintable::IsAffectParentSize() {
  return GetAutoStretch() || (Is<TkzQRPrintable>(GetParent()) && FAutoSize);
}

// Siblings that are not printables are passed over, so the last printable answers true even when
// other controls follow it.
bool TkzQRPrintable::IsLastChildOrderKZ() const {
  const TWinControl* parent = GetParent();
  if (parent == nullptr) return true;
  for (int i = parent->ControlCount() - 1; i >= 0; --i) {
    const TControl* c = parent->Controls(i);
    if (Is<TkzQRPrintable>(c)) return c == this;
  }
  return true;
}

int TkzQRPrintable::GetFirstChildOrderKZ() const {
  const TWinControl* parent = GetParent();
  if (parent == nullptr) return 0;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    if (Is<TkzQRPrintable>(parent->Controls(i))) return i;
  }
  return 0;
}

// Puts the printable siblings into an order in which masters come before their dependants. The
// closure has to precede SortNodes, because the sort counts indirect masters too.
void TkzQRPrintable::SortByRelations() {
  TWinControl* parent = GetParent();
  if (parent == nullptr) return;
  auto matrix = std::make_unique<TkzQRRelationMatrix>();
  matrix->BuildGraphMatrix(parent);
  if (!matrix->BuildAccessibilityMatrix()) throw Exception(std::string("Loop detected"));
  matrix->SortNodes();
  // The sorted controls take consecutive places from the first printable's position. With a plain
  // control at 0 followed by B and A, where B is anchored to A, A goes to 1 and B to 2.
  int order = GetFirstChildOrderKZ();
  for (int i = 0; i < matrix->GetMatrixDimension(); ++i) {
    TWinControl* control = matrix->GetPrintControl(i);
    // Node 0 is the parent itself and may have been sorted to any place among the nodes, so it is
    // recognised by address.
    if (control == parent) continue;
    parent->SetChildOrder(control, order);
    ++order;
  }
}

void TkzQRPrintable::ProcessNeedOfSorting() {
  // A control without a parent has no group to sort.
  if (GetParent() != nullptr && IsLastChildOrderKZ()) SortByRelations();
}

// Checks this control's own edges, then looks for cycles in the whole sibling group. A stretching
// child with its top anchored to the parent is refused, for example: the child depends on the
// parent and the parent on the child. Without a parent nothing is checked.
void TkzQRPrintable::CheckRelationsDependencies() {
  TWinControl* parent = GetParent();
  if (parent == nullptr) return;
  CheckFloatEdgesNotAnchored();
  auto matrix = std::make_unique<TkzQRRelationMatrix>();
  matrix->BuildGraphMatrix(parent);
  if (!matrix->BuildAccessibilityMatrix())
    throw Exception("Control " + GetName() + ": Cyclic relations detected");
}

void TkzQRPrintable::AnchorTargetChanged(TObject* Sender) {
  TkzQRAnchor* anchor = As<TkzQRAnchor>(Sender);
  // Releasing an anchor removes a relation and cannot create a cycle, so no check follows.
  if (anchor == nullptr || !anchor->Anchored()) return;
  TkzQRAnchor* other = nullptr;
  if (anchor == FAnchorBottom.get()) other = FAnchorTop.get();
  if (anchor == FAnchorTop.get()) other = FAnchorBottom.get();
  // When top and bottom are both anchored they must share one master, so the other anchor takes
  // over the target just set. Left and right are independent of each other and leave other null.
  if (other != nullptr && other->Anchored()) {
    if (other->GetToControl() != anchor->GetToControl())
      other->SetToControl(anchor->GetToControl());
    if (other->GetToParent() != anchor->GetToParent()) other->SetToParent(anchor->GetToParent());
  }
  CheckRelationsDependencies();
}

}  // namespace kiv
