#pragma once
// Type information of the rich edit control.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers TRichEditStrings, TCustomRichEdit and TRichEdit (Alignment, BorderStyle, Lines).
/// Needs the platform classes registered first.
void RegisterRichEditClasses(TClassRegistry& Registry);

}  // namespace kiv
