#pragma once
// The containers and micro-bands with their type information.

#include "controls/Container.h"
#include "controls/ContainerControlClasses.h"
#include "controls/CustomMicroBand.h"
#include "controls/DBMicroBand.h"
#include "controls/MicroBand.h"
