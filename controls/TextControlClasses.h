#pragma once
// Type information of the text controls module.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers the classes of this module with their published properties: for now the field data
/// link (TkzKivFieldDataLink with FieldName). Needs the platform, report and core classes
/// registered first.
void RegisterTextControlClasses(TClassRegistry& Registry);

}  // namespace kiv
