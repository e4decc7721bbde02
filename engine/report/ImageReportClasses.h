#pragma once
// Type information of the picture holder and the engine's picture controls.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers TPicture (its Data travels as a defined entry), TQRImage and TQRDBImage. Needs
/// the platform, data and report classes registered first.
void RegisterImageReportClasses(TClassRegistry& Registry);

}  // namespace kiv
