#pragma once
// Type information of the data classes: data sets, fields, data sources and links.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers TDataSet, TSQLiteQuery, TCsvDataSet, TMemDataSet, TDataSource, TDataLink and every
/// field class with their published properties. Call after RegisterPlatformClasses.
void RegisterDataClasses(TClassRegistry& registry);

/// Enumerations the data classes publish.
const TEnumInfo& FieldTypeInfo();
const TEnumInfo& FieldKindInfo();
const TEnumInfo& ProviderFlagInfo();

}  // namespace kiv
