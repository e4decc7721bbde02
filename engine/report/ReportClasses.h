#pragma once
// Type information of the report engine's classes.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers the report, its page, bands, frames, size objects, export filters and the
/// engine's own controls with their published properties.
void RegisterReportClasses(TClassRegistry& registry);

const TEnumInfo& BandTypeInfo();
const TEnumInfo& QRUnitInfo();

}  // namespace kiv
