#pragma once
// Type information of the rich text controls.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers TKivRichEdit and the rich text controls TKivQRCustomRichText, TKivQRRichText and
/// TKivQRDBRichText with their published properties. Needs the platform, rich edit, data,
/// report and core classes and the field data link registered first.
void RegisterRichTextControlClasses(TClassRegistry& Registry);

}  // namespace kiv
