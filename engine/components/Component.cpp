#include "engine/components/Component.h"

#include <algorithm>

#include "engine/base/Exception.h"
#include "engine/components/Filer.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TComponent, TPersistent)

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

// Reached without Free only for components on the stack or deleted directly; the derived
// parts are gone by then, so only the base notices run.
TComponent::~TComponent() {
  TComponent::BeforeDestruction();
}

void TComponent::Free() {
  BeforeDestruction();
  delete this;
}

void DestroyComponent(TComponent* c) {
  if (c == nullptr) return;
  c->Free();
}

void TComponent::BeforeDestruction() {
  if (destruction_started_) return;
  destruction_started_ = true;
  Destroying();
  // Receivers may free other components while they hear of this one, so take one link at a
  // time and look again.
  while (!free_notifies_.empty()) {
    TComponent* other = free_notifies_.back();
    free_notifies_.pop_back();
    auto& theirs = other->free_notifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (HasState(csDestroying)) return;
  state_ |= csDestroying;
  for (TComponent* c : components_)
    c->Destroying();
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    Remove(c);  // unlink first: its destructor must not find us again
    c->owner_ = nullptr;
    // The owner still tells its other components, as a removal does.
    Notification(c, opRemove);
    c->Free();
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return components_[index];
}

int TComponent::ComponentIndex() const {
  if (owner_ == nullptr) return -1;
  auto& v = owner_->components_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (SameText(std::string_view(c->name_), std::string_view(AName))) return c;
  }
  return nullptr;
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName) {
  if (AComponent != nullptr && !SameText(std::string_view(CurName), std::string_view(NewName))) {
    TComponent* found = FindComponent(NewName);
    if (found != nullptr && found != AComponent)
      throw EComponentError("A component named " + NewName + " already exists");
  }
}

void TComponent::SetName(const std::string& NewName) {
  if (name_ == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  if (owner_ != nullptr) {
    owner_->ValidateRename(this, name_, NewName);
  } else {
    ValidateRename(nullptr, name_, NewName);
  }
  ChangeName(NewName);
}

void TComponent::Insert(TComponent* c) {
  components_.push_back(c);
  c->owner_ = this;
}

void TComponent::Remove(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->owner_ == this) return;
  if (AComponent->owner_ != nullptr) AComponent->owner_->RemoveComponent(AComponent);
  if (!AComponent->name_.empty()) ValidateRename(AComponent, std::string(), AComponent->name_);
  Insert(AComponent);
  if (HasState(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->owner_ != this) return;
  // "Removing" is told while the component is still linked and whole.
  Notification(AComponent, opRemove);
  Remove(AComponent);
  AComponent->owner_ = nullptr;
}

void TComponent::SetDesigning(bool designing, bool children) {
  if (designing) {
    state_ |= csDesigning;
  } else {
    state_ &= ~csDesigning;
  }
  if (children) {
    for (TComponent* c : components_)
      c->SetDesigning(designing, true);
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  if (owner_ != nullptr && AComponent->owner_ == owner_ && AComponent != owner_) {
    // Siblings hear of each other through the owner already.
    return;
  }
  if (std::find(free_notifies_.begin(), free_notifies_.end(), AComponent) == free_notifies_.end())
    free_notifies_.push_back(AComponent);
  auto& theirs = AComponent->free_notifies_;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  free_notifies_.erase(std::remove(free_notifies_.begin(), free_notifies_.end(), AComponent),
                       free_notifies_.end());
  if (AComponent != nullptr) {
    auto& theirs = AComponent->free_notifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
  }
}

void TComponent::SetEventHandlerName(const std::string& event, const std::string& handler) {
  for (auto& [e, h] : event_handlers_) {
    if (SameText(std::string_view(e), std::string_view(event))) {
      h = handler;
      return;
    }
  }
  event_handlers_.emplace_back(event, handler);
}

std::string TComponent::GetEventHandlerName(const std::string& event) const {
  for (const auto& [e, h] : event_handlers_) {
    if (SameText(std::string_view(e), std::string_view(event))) return h;
  }
  return std::string();
}

void TComponent::DefineProperties(TFiler& Filer) {
  TPersistent::DefineProperties(Filer);
  if (HasParent()) return;  // controls publish their bounds
  const auto* a = dynamic_cast<const TComponent*>(Filer.Ancestor());
  const bool has = a == nullptr
                       ? (design_left_ != 0 || design_top_ != 0)
                       : (a->design_left_ != design_left_ || a->design_top_ != design_top_);
  Filer.DefineProperty(
      "Left", [this](TReader& r) { design_left_ = static_cast<int32_t>(r.ReadInteger()); },
      [this](TWriter& w) { w.WriteInteger(design_left_); }, has);
  Filer.DefineProperty(
      "Top", [this](TReader& r) { design_top_ = static_cast<int32_t>(r.ReadInteger()); },
      [this](TWriter& w) { w.WriteInteger(design_top_); }, has);
}

void TComponent::Loaded() {
  state_ &= ~csLoading;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
  // Last first, as the platform does; a receiver may free owned components while it hears,
  // so the index is clamped to the list after each call.
  for (size_t i = components_.size(); i > 0;) {
    --i;
    components_[i]->Notification(AComponent, Operation);
    if (i > components_.size()) i = components_.size();
  }
}

}  // namespace kiv
