#pragma once
// The chief header of the report controls module.

#include "controls/ContainerControls.h"
#include "controls/CustomText.h"
#include "controls/DBText.h"
#include "controls/RichTexts.h"
#include "controls/Shapes.h"
#include "controls/ExprControls.h"
#include "controls/Images.h"
#include "controls/Text.h"
#include "controls/TextControlClasses.h"
#include "controls/TextLayout.h"
#include "core/DualDataLink.h"
