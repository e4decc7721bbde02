#pragma once
// Type information of the image controls.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers TKivQRCustomImage, TKivQRImage and TKivQRDBImage with their published
/// properties. Needs the platform, data, report, core and text control classes registered
/// first (the field data link comes with the text controls).
void RegisterImageControlClasses(TClassRegistry& Registry);

}  // namespace kiv
