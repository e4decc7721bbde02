#pragma once
// The expression builder a designer application provides: editors of expression properties
// call it to let the user edit an expression.

#include <functional>

#include "engine/base/String.h"

namespace kiv {

class TComponent;
class TControl;
class TCustomQuickRep;

/// Caption: the dialog's title (empty: the builder's own). Value: the expression, replaced by
/// the edited one when the builder returns true. Form: the form the expression's component
/// sits on, whose data sets it may use. ParentControl: the control to centre on, or nullptr.
/// Environment: the report whose evaluation environment the expression is checked in.
/// False: cancelled, Value unchanged.
using TGetExpression = std::function<bool(const String& Caption, String& Value, TComponent* Form,
                                          TControl* ParentControl, TCustomQuickRep* Environment)>;

}  // namespace kiv
