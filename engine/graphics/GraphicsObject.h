#pragma once
// Common base of font, pen and brush: a value object that tells its user when it changes.

#include "engine/base/Events.h"
#include "engine/components/Persistent.h"

namespace kiv {

class TGraphicsObject : public TPersistent {
  KIV_CLASS(TGraphicsObject, TPersistent)
 public:
  /// Called after every change of a value; not called when a setter gets the current value.
  TNotifyEvent OnChange;
  /// Stops OnChange until the matching EndUpdate, which reports one change if any happened.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  TPersistent* GetOwner() const override { return owner_; }
  void SetOwner(TPersistent* owner) { owner_ = owner; }

 protected:
  void Changed();

 private:
  int updating_ = 0;
  bool pending_ = false;
  TPersistent* owner_ = nullptr;
};

}  // namespace kiv
