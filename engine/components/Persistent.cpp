/*
 * Copying is offered to both sides: an Assign that does not know the source calls its AssignTo,
 * and only if that is not overridden does the target raise the error.
 */
#include "engine/components/Persistent.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TPersistent, TObject)

void TPersistent::Assign(const TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
  } else {
    AssignError(nullptr);
  }
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  Dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* Source) const {
  const std::string source = Source != nullptr ? Source->ClassName() : "nil";
  throw EConvertError("Cannot assign a " + source + " to a " + ClassName());
}

std::string TPersistent::GetNamePath() const {
  return ClassName();
}

}  // namespace kiv
