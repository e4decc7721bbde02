#pragma once
// Type information of the text controls.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers the field data link (TkzKivFieldDataLink with FieldName) and the text controls
/// TKivQRCustomText, TKivQRText and TKivQRDBText with their published properties. Needs the
/// platform, data, report and core classes registered first.
void RegisterTextControlClasses(TClassRegistry& Registry);

}  // namespace kiv
