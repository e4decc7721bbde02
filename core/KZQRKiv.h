#pragma once
// The base unit of the printable controls: shared types and helpers, print positions, anchors,
// the printable base class with its size object, the relation matrix, fat lines and the type
// information of these classes.

#include "core/Anchors.h"
#include "core/CoreClasses.h"
#include "core/FatLine.h"
#include "core/KZQRTypes.h"
#include "core/PrintPositions.h"
#include "core/Printable.h"
#include "core/PrintableSize.h"
#include "core/RelationMatrix.h"
#include "core/ReportDesign.h"
