/*
 * Supplies the expression service that the designer calls when an expression property is edited.
 * The builder first checks a non-empty expression with an evaluator set up from the report, then
 * lists the fields of the form's data sets. Results and errors go through the same show callback.
 */
#include "app/ExpressionBuilder.h"

#include "engine/base/Exception.h"
#include "engine/components/Strings.h"
#include "engine/data/DataSet.h"
#include "engine/report/QREvaluator.h"
#include "engine/report/QuickRep.h"

namespace kivqr {

namespace {

void CollectFields(kiv::TComponent& owner, std::vector<std::string>& out) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    kiv::TComponent* c = owner.Components(i);
    if (auto* ds = kiv::ClassCast<kiv::TDataSet>(c)) {
      kiv::TStringList names;
      ds->GetFieldNames(names);
      for (int f = 0; f < names.Count(); ++f)
        out.push_back(c->GetName() + "." + kiv::ToUtf8(names.Get(f)));
    }
    // Each component is searched for components it owns, data sets included, so nested fields
    // follow their owner's.
    CollectFields(*c, out);
  }
}

}  // namespace

std::vector<std::string> ExpressionFields(kiv::TComponent& form) {
  std::vector<std::string> out;
  CollectFields(form, out);
  return out;
}

kiv::TGetExpression CommandLineExpressionBuilder(std::function<void(const std::string&)> show) {
  // show is captured by value because the builder outlives this call.
  return [show](const kiv::String&, kiv::String& value, kiv::TComponent* form, kiv::TControl*,
                kiv::TCustomQuickRep* report) {
    // Checked as a report prepares it: the report's data sets and environment.
    if (!value.empty()) {
      kiv::TQREvaluator check;
      check.SetName("Expression");
      if (report != nullptr) {
        check.SetDatasets(report->AllDataSets());
        check.SetEnvironment(report->GetEnvironment());
      }
      try {
        check.Prepare(value);
        show("well formed: " + kiv::ToUtf8(value));
      } catch (const kiv::Exception& e) {
        // A malformed expression is shown as a line instead of ending the command, so the field
        // list still follows.
        show(e.Message());
      }
    }
    if (form != nullptr) {
      for (const std::string& f : ExpressionFields(*form))
        show(f);
    }
    // Returns false with value unassigned, as nothing was edited.
    return false;
  };
}

}  // namespace kivqr
