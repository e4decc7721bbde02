#pragma once
// Type information of the expression controls.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers TKivQRExpr and TKivQRExprMemo with their published properties. Needs the text
/// controls registered first.
void RegisterExprControlClasses(TClassRegistry& Registry);

}  // namespace kiv
