#pragma once
// The expression controls and their registration.

#include "controls/Expr.h"
#include "controls/ExprControlClasses.h"
#include "controls/ExprMemo.h"
