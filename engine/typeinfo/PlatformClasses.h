#pragma once
// Type information of the component, control and graphics layer.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers TComponent, TControl, TWinControl, TCustomControl, TFont, TPen, TBrush,
/// TStrings and TStringList with their published properties.
void RegisterPlatformClasses(TClassRegistry& registry);

/// Identifier tables shared by several classes.
const TIdentMap& ColorIdents();
const TIdentMap& CharsetIdents();
const TEnumInfo& FontStyleInfo();
const TEnumInfo& PenStyleInfo();
const TEnumInfo& PenModeInfo();
const TEnumInfo& BrushStyleInfo();
const TEnumInfo& BiDiModeInfo();
const TEnumInfo& AlignInfo();
const TEnumInfo& FontPitchInfo();
const TEnumInfo& AlignmentInfo();
const TEnumInfo& TextLayoutInfo();
const TEnumInfo& WindowStateInfo();
const TEnumInfo& FormStyleInfo();

}  // namespace kiv
