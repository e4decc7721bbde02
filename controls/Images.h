#pragma once
// The image controls: the placement base, the static and the data-aware image, and their
// type information.

#include "controls/CustomImage.h"
#include "controls/DBImage.h"
#include "controls/Image.h"
#include "controls/ImageControlClasses.h"
