#pragma once
// Windowed controls: controls that hold child controls in a child order, broadcast messages
// to them and have a window handle made on demand.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/controls/Control.h"
#include "engine/graphics/Brush.h"

namespace kiv {

/// A window handle; a handle names the control that made it.
using HWND = uintptr_t;

class TWinControl : public TControl {
  KIV_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  /// The children in child order; raises EListError outside 0 .. ControlCount-1.
  TControl* Controls(int index) const;
  int IndexOfControl(const TControl* c) const;
  bool ContainsControl(const TControl* c) const;

  /// Links a child (SetParent calls these); CM_CONTROLCHANGE tells this control after the
  /// child is in the list, and before it is taken out.
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);

  /// Moves Child to position Order in the child list; the others shift. Out-of-range orders
  /// move it to the end.
  virtual void SetChildOrder(TComponent* Child, int Order);

  /// Sends the message to every child in child order until one answers non-zero.
  void Broadcast(TMessage& Message);
  /// The child controls that root owns, in child order.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  void NotifyControls(uint32_t Msg);

  bool HandleAllocated() const { return handle_ != 0; }
  HWND Handle();
  void DestroyHandle() { handle_ = 0; }
  /// The window class name used when the handle is made; the class name by default.
  virtual std::string WindowClassName() const { return ClassName(); }
  const std::string& CreatedWindowClass() const { return created_class_; }

  /// The control's own brush, owned: solid, in the control's Color, which it follows whenever
  /// Color changes. Never nullptr.
  TBrush* GetBrush() const { return brush_.get(); }

 protected:
  void BeforeDestruction() override;
  virtual void CreateHandle();
  void CMFontChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMBiDiModeChanged(TMessage& Message);

 private:
  std::vector<TControl*> controls_;
  std::unique_ptr<TBrush> brush_;
  HWND handle_ = 0;
  std::string created_class_;
};

/// The control a handle was made for (handles are the controls' own identities).
inline TWinControl* FindControl(HWND handle) {
  return reinterpret_cast<TWinControl*>(handle);
}
/// Sends a message to the control behind a handle; 0 for no handle.
intptr_t SendMessage(HWND handle, uint32_t Msg, uintptr_t WParam, intptr_t LParam);

}  // namespace kiv
