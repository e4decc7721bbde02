#pragma once
// The expression builder of kivqr. A command line has no dialog to type into: opened, the
// builder tells what an expression on the report may use and leaves the expression as it was.

#include <functional>
#include <string>
#include <vector>

#include "engine/designer/ExpressionService.h"

namespace kiv {
class TComponent;
}

namespace kivqr {

/// The fields an expression of the form may name, as DataSet.Field, data set by data set in
/// the form's order.
std::vector<std::string> ExpressionFields(kiv::TComponent& form);

/// A builder that hands each line of what it offers to show.
kiv::TGetExpression CommandLineExpressionBuilder(std::function<void(const std::string&)> show);

}  // namespace kivqr
