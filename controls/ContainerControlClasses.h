#pragma once
// Type information of the containers and micro-bands.

#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// Registers TKivQRCustomContainer, TKivQRContainer, TKivQRCustomMicroBand, TKivQRMicroBand and
/// TKivQRDBMicroBand with their published properties. Needs the platform, data, report and
/// core classes registered first.
void RegisterContainerControlClasses(TClassRegistry& Registry);

}  // namespace kiv
