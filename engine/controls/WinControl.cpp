/*
 * Keeps the child list of a windowed control and passes messages down the tree. InsertControl and
 * RemoveControl change the list and the child's parent pointer together, announcing the change to
 * this control. A change of font, colour or reading direction runs the inherited handler first and
 * then reaches the children through NotifyControls and Broadcast. The handle is made on first use
 * and is the control's own address, which lets SendMessage find its target without a table.
 */
#include "engine/controls/WinControl.h"

#include <algorithm>

#include "engine/components/Strings.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TWinControl, TControl, KIV_MESSAGE(TWinControl, CM_FONTCHANGED, CMFontChanged),
                    KIV_MESSAGE(TWinControl, CM_COLORCHANGED, CMColorChanged),
                    KIV_MESSAGE(TWinControl, CM_BIDIMODECHANGED, CMBiDiModeChanged))

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner), brush_(std::make_unique<TBrush>()) {
  brush_->SetOwner(this);
  brush_->SetColor(GetColor());
}

TWinControl::~TWinControl() = default;

void TWinControl::BeforeDestruction() {
  // A parent frees the children it still holds, whoever owns them, last first.
  while (!controls_.empty()) {
    TControl* child = controls_.back();
    // The loop ends only because freeing a child takes it out of controls_.
    child->Free();
  }
  TControl::BeforeDestruction();
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) RaiseListIndexError(index);
  return controls_[index];
}

int TWinControl::IndexOfControl(const TControl* c) const {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  return it == controls_.end() ? -1 : static_cast<int>(it - controls_.begin());
}

bool TWinControl::ContainsControl(const TControl* c) const {
  for (const TControl* p = c; p != nullptr; p = p->GetParent()) {
    if (p == this) return true;
  }
  return false;
}

// AControl must already have left any former parent, because only this list is changed. A child
// still being read skips the three parent messages; Loaded applies those values later.
void TWinControl::InsertControl(TControl* AControl) {
  if (AControl == nullptr || AControl->parent_ == this) return;
  controls_.push_back(AControl);
  AControl->parent_ = this;
  if (!AControl->HasState(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTBIDIMODECHANGED);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<uintptr_t>(AControl), 1);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<uintptr_t>(AControl), 1);
  Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl == nullptr || AControl->parent_ != this) return;
  Perform(CM_CONTROLCHANGE, reinterpret_cast<uintptr_t>(AControl), 0);
  auto it = std::find(controls_.begin(), controls_.end(), AControl);
  if (it != controls_.end()) controls_.erase(it);
  // CM_CONTROLCHANGE above still sees the child linked; CM_CONTROLLISTCHANGE below comes once list
  // and parent pointer have let go.
  AControl->parent_ = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<uintptr_t>(AControl), 0);
  Invalidate();
}

void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  auto* c = dynamic_cast<TControl*>(Child);
  int from = IndexOfControl(c);
  if (from < 0) return;
  int to = Order < 0 || Order >= ControlCount() ? ControlCount() - 1 : Order;
  if (from == to) return;
  controls_.erase(controls_.begin() + from);
  // The target is a position in the finished list: with A B C D, moving A to 2 leaves B C D after
  // the erase and then gives B C A D.
  controls_.insert(controls_.begin() + to, c);
  Invalidate();
}

void TWinControl::Broadcast(TMessage& Message) {
  // A child may leave while it hears; walk a copy and skip those gone.
  std::vector<TControl*> children = controls_;
  for (TControl* c : children) {
    if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) continue;
    // One message object serves every child, so Result must be zero on entry or the walk stops
    // after the first child.
    c->WndProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (TControl* c : controls_) {
    if (c->GetOwner() == root) proc(c);
  }
}

void TWinControl::NotifyControls(uint32_t Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

HWND TWinControl::Handle() {
  if (handle_ == 0) CreateHandle();
  return handle_;
}

void TWinControl::CreateHandle() {
  created_class_ = WindowClassName();
  handle_ = reinterpret_cast<HWND>(this);
}

intptr_t SendMessage(HWND handle, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  if (handle == 0) return 0;
  // The handle is cast back to a pointer, not looked up, so its control must still exist.
  return FindControl(handle)->Perform(Msg, WParam, LParam);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  DispatchInherited(StaticClass(), Message);
  NotifyControls(CM_PARENTFONTCHANGED);
  Invalidate();
}

void TWinControl::CMColorChanged(TMessage& Message) {
  DispatchInherited(StaticClass(), Message);
  brush_->SetColor(GetColor());
  NotifyControls(CM_PARENTCOLORCHANGED);
  Invalidate();
}

void TWinControl::CMBiDiModeChanged(TMessage& Message) {
  DispatchInherited(StaticClass(), Message);
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

}  // namespace kiv
