#pragma once
// Type information of the engine's expression controls.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers TQRExpr and TQRExprMemo with their published properties; needs the report
/// classes registered first.
void RegisterExpressionClasses(TClassRegistry& Registry);

}  // namespace kiv
