/*
 * Tests the command-line expression builder, which first reports on the expression, then lists the
 * form's fields, and answers false because it leaves the value unchanged.
 */
#include "app/ExpressionBuilder.h"

#include <gtest/gtest.h>

#include "engine/data/MemDataSet.h"
#include "engine/report/QuickRep.h"

namespace kivqr {
namespace {

// kivqr's builder checks the expression, lists the fields of every data set of the form, nested
// ones included, and changes nothing.
TEST(ExpressionBuilder, ListsTheFieldsAndLeavesTheExpression) {
  auto form = kiv::MakeOwned<kiv::TQuickRep>();
  auto* customers = new kiv::TMemDataSet(form.get());
  customers->SetName("Customers");
  customers->AddField("Name", kiv::ftString, 20);
  customers->AddField("City", kiv::ftString, 20);
  // The plain component puts Orders two levels below the form, so the listing has to descend
  // through owned components.
  auto* holder = new kiv::TComponent(form.get());
  holder->SetName("Holder");
  auto* orders = new kiv::TMemDataSet(holder);
  orders->SetName("Orders");
  orders->AddField("Total", kiv::ftFloat);
  EXPECT_EQ(ExpressionFields(*form),
            (std::vector<std::string>{"Customers.Name", "Customers.City", "Orders.Total"}));
  std::vector<std::string> shown;
  kiv::TGetExpression builder =
      CommandLineExpressionBuilder([&shown](const std::string& s) { shown.push_back(s); });
  kiv::String value = U"UPPER(Customers.Name)";
  EXPECT_FALSE(builder(kiv::String(), value, form.get(), nullptr, form.get()));
  EXPECT_EQ(value, U"UPPER(Customers.Name)");
  EXPECT_EQ(shown, (std::vector<std::string>{"well formed: UPPER(Customers.Name)", "Customers.Name",
                                             "Customers.City", "Orders.Total"}));
  shown.clear();
  value = U"1 +";
  builder(kiv::String(), value, form.get(), nullptr, form.get());
  // One line for the verdict and three for the fields: a malformed expression does not suppress
  // the list.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NE(shown[0].find("Expression"), std::string::npos) << shown[0];
  EXPECT_EQ(value, U"1 +");
}

}  // namespace
}  // namespace kivqr
