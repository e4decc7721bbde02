#pragma once
// Components: named objects owned by another component, with removal notices.
//
// Ownership: a component created with an owner is freed by that owner. Free a component
// with `Free` (or DestroyComponent) or hold an ownerless one in a TOwned pointer; both run the
// destruction notices while the object is still whole, so receivers may ask its class.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/components/Persistent.h"

namespace kiv {

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : uint16_t {
  csLoading = 1 << 0,
  csReading = 1 << 1,
  csWriting = 1 << 2,
  csDestroying = 1 << 3,
  csDesigning = 1 << 4,
  csAncestor = 1 << 5,
  csUpdating = 1 << 6,
  csFixups = 1 << 7,
  csInline = 1 << 8,
  csDesignInstance = 1 << 9,
};
using TComponentState = uint16_t;

class TComponent : public TPersistent {
  KIV_CLASS(TComponent, TPersistent)
 public:
  /// Creates a component owned by AOwner (nullptr: the caller owns it).
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  /// Unlinks this component from everything and frees it: notices first, then the memory.
  void Free();

  const std::string& GetName() const { return name_; }
  /// Raises EComponentError for an invalid identifier or a name taken among the owner's
  /// components (case-insensitive). The empty name is allowed.
  virtual void SetName(const std::string& NewName);
  TComponent* GetOwner() const override { return owner_; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  /// Raises EListError outside 0 .. ComponentCount-1.
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  TComponent* FindComponent(const std::string& AName) const;

  /// Moves ownership of AComponent to this component.
  void InsertComponent(TComponent* AComponent);
  /// Ends this component's ownership of AComponent; the caller owns it now.
  void RemoveComponent(TComponent* AComponent);
  /// Frees every owned component, last first.
  void DestroyComponents();

  TComponentState ComponentState() const { return state_; }
  bool HasState(TComponentStateFlag flag) const { return (state_ & flag) != 0; }
  void SetDesigning(bool designing, bool children = true);

  /// Ask to hear (through Notification with opRemove) when AComponent is freed, though this
  /// component does not share its owner; the link is both ways.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  /// Marks the component and its owned components as being destroyed.
  void Destroying();

  int64_t GetTag() const { return tag_; }
  void SetTag(int64_t tag) { tag_ = tag; }

  std::string GetNamePath() const override { return name_; }

  /// The handler names that a form file bound to this component's events, by event name, so
  /// that writing the form names them again.
  void SetEventHandlerName(const std::string& event, const std::string& handler);
  std::string GetEventHandlerName(const std::string& event) const;

  /// Called on each component of a form after the whole form was read.
  virtual void Loaded();
  /// Tells of a component inserted into or removed from the owner, or freed while this
  /// component asked to hear of it. The default forwards to owned components and drops a
  /// free-notification link on removal.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

  /// Non-visual components keep their place on the design surface as "Left" and "Top".
  void DefineProperties(TFiler& Filer) override;
  int32_t GetDesignLeft() const { return design_left_; }
  int32_t GetDesignTop() const { return design_top_; }
  void SetDesignPosition(int32_t left, int32_t top) {
    design_left_ = left;
    design_top_ = top;
  }

  /// The parent for streaming children (a control's parent); nullptr for plain components.
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  /// Called by the form reader with the object a child was read inside (a control's parent, a
  /// data set for its fields). The default does nothing.
  virtual void SetParentComponent(TComponent* parent) {}
  /// The children a form file writes inside this component, in order, among those root owns.
  /// The default has none; controls list their child controls, data sets their fields.
  virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {}

  // Form loading drives these states.
  void BeginLoading() { state_ |= csLoading | csReading; }
  void EndReading() { state_ &= ~csReading; }
  void EndLoading() { state_ &= ~(csLoading | csReading); }
  void SetInlineState(bool on) { state_ = on ? (state_ | csInline) : (state_ & ~csInline); }

 protected:
  /// Runs the notices of destruction once, while the object is still whole: Destroying,
  /// free-notification receivers told, owned components freed, owner told. Overrides unlink
  /// their own links first, then call the inherited one. Free runs it before the destructors.
  virtual void BeforeDestruction();
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName,
                              const std::string& NewName);
  void ChangeName(const std::string& NewName) { name_ = NewName; }

 private:
  void Insert(TComponent* c);
  void Remove(TComponent* c);

  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> free_notifies_;
  std::vector<std::pair<std::string, std::string>> event_handlers_;
  TComponentState state_ = 0;
  int64_t tag_ = 0;
  int32_t design_left_ = 0;
  int32_t design_top_ = 0;
  bool destruction_started_ = false;
};

/// Unlinks and frees a component (nullptr is ignored).
void DestroyComponent(TComponent* c);

struct TComponentDeleter {
  void operator()(TComponent* c) const { DestroyComponent(c); }
};
/// An ownerless component held by its creator.
template <class T>
using TOwned = std::unique_ptr<T, TComponentDeleter>;

template <class T, class... Args>
TOwned<T> MakeOwned(Args&&... args) {
  return TOwned<T>(new T(nullptr, std::forward<Args>(args)...));
}

}  // namespace kiv
