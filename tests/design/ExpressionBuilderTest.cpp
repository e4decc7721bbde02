#include "app/ExpressionBuilder.h"

#include <gtest/gtest.h>

#include "engine/data/MemDataSet.h"
#include "engine/report/QuickRep.h"

namespace kivqr {
namespace {

// kivqr's builder lists the fields of every data set of the form, nested ones included, and
// changes nothing.
TEST(ExpressionBuilder, ListsTheFieldsAndLeavesTheExpression) {
  auto form = kiv::MakeOwned<kiv::TQuickRep>();
  auto* customers = new kiv::TMemDataSet(form.get());
  customers->SetName("Customers");
  customers->AddField("Name", kiv::ftString, 20);
  customers->AddField("City", kiv::ftString, 20);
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
  kiv::String value = U"Customers.Name";
  EXPECT_FALSE(builder(kiv::String(), value, form.get(), nullptr, form.get()));
  EXPECT_EQ(value, U"Customers.Name");
  EXPECT_EQ(shown.size(), 3u);
}

}  // namespace
}  // namespace kivqr
