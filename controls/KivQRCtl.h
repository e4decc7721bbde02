#pragma once
// The chief header of the report controls module.

#include "controls/TextControlClasses.h"
#include "controls/TextLayout.h"
#include "core/DualDataLink.h"
