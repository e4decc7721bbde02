#pragma once
// Objects that can be assigned to one another and written to form files.

#include <string>

#include "engine/base/Object.h"

namespace kiv {

class TFiler;

class TPersistent : public TObject {
  KIV_CLASS(TPersistent, TObject)
 public:
  /// Copies Source into this object. The default asks Source to AssignTo this object, which
  /// raises EConvertError "Cannot assign a <Source class> to a <this class>" (nil for no source).
  virtual void Assign(const TPersistent* Source);
  /// Declares values that the form file holds beside the published properties.
  virtual void DefineProperties(TFiler& Filer) {}
  /// The object that owns this one in a form file (a component for its sub-objects), or nullptr.
  virtual TPersistent* GetOwner() const { return nullptr; }
  /// Dotted path for messages, e.g. "Label1.Font".
  virtual std::string GetNamePath() const;

 protected:
  /// Copies this object into Dest; the default raises the assignment error.
  virtual void AssignTo(TPersistent* Dest) const;
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

}  // namespace kiv
