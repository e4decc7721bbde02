#pragma once
// Type information of the shapes.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// The enumeration of the line types (TKivQRLineType, in ordinal order).
const TEnumInfo& LineTypeInfo();

/// Registers TKivQRCustomShape, TKivQRLine, TKivQREllipse and TKivQRRectangle with their
/// published properties. Needs the platform, report and core classes registered first.
void RegisterShapeControlClasses(TClassRegistry& Registry);

}  // namespace kiv
