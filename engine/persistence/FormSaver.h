#pragma once
// Writes components as a form tree: published properties that differ from their defaults
// (or from the ancestor form's), the objects' own defined entries, and the children.

#include "engine/components/Component.h"
#include "engine/streaming/FormTree.h"
#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// The form tree of root and everything it owns. With an ancestor (the form root inherits
/// from), only values that differ from the ancestor's same-named objects are written and
/// those objects are marked inherited. Deterministic for the same components.
form::TFormObject SaveForm(TComponent& root, const TClassRegistry& registry,
                           TComponent* ancestor = nullptr);

}  // namespace kiv
