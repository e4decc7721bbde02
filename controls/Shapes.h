#pragma once
// The shapes: line, ellipse and (rounded) rectangle on their common base, the symmetry helpers
// and their type information.

#include "controls/CustomShape.h"
#include "controls/Ellipse.h"
#include "controls/Line.h"
#include "controls/Rectangle.h"
#include "controls/ShapeControlClasses.h"
#include "controls/SymmetricRect.h"
