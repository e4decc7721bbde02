#pragma once
// Setting a published property from text, as a command line gives it.

#include <string>

#include "engine/components/Component.h"
#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Sets Component.Property[.Sub...] of a component that root owns (or root itself when the
/// first name is root's) to a value given as text: strings as they are, integers and floats in
/// decimal, booleans True/False, enumerations and colours by name, sets as "[a, b]" and
/// component references by name, string lists (SQL, Lines) as their text with "\n" ending a
/// line and "\\" for a backslash. Raises EConvertError naming the property on a bad value or
/// an unknown name.
void SetPropertyFromText(TComponent& root, const std::string& assignment,
                         const TClassRegistry& registry);

}  // namespace kiv
