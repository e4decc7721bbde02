// Data sets declared in form files: properties, persistent fields, master/detail links and
// Active = True opening after the whole form was read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/CsvDataSet.h"
#include "engine/data/DataClasses.h"
#include "engine/data/DataSource.h"
#include "engine/data/Field.h"
#include "engine/data/SQLiteQuery.h"
#include "engine/persistence/FormLoader.h"
#include "engine/persistence/FormSaver.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormWriter.h"
#include "engine/typeinfo/PlatformClasses.h"
#include "tests/engine/data/DataTestSupport.h"

namespace kiv {
namespace {

using testing::ExecSql;
using testing::TTempDir;

// Replaces each occurrence and goes on searching behind the inserted text, so a replacement that
// contains the searched text isn't replaced again. The searched text must not be empty, as it
// would then be found at each position without end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
  return text;
}

// The placeholders are filled in by FormText, @DB@ in two places. Orders takes its :id from the
// current record of Customers through CustomerSource. Only Customers names an AfterOpen handler,
// and the fields are declared inside their data set, which is how the loader knows whose they are.
const char* const kForm = R"(object DataModule1: TComponent
  object Customers: TSQLiteQuery
    Active = True
    AfterOpen = QueryOpened
    DatabaseName = '@DB@'
    SQL.Strings = (
      'SELECT id, name, balance'
      'FROM customers ORDER BY id')
    object CustomersId: TIntegerField
      FieldName = 'id'
      DisplayFormat = '000'
    end
    object CustomersName: TStringField
      DisplayLabel = 'Customer'
      FieldName = 'name'
      Size = 30
    end
    object CustomersBalance: TCurrencyField
      FieldName = 'balance'
      DisplayFormat = '#,##0.00'
    end
  end
  object CustomerSource: TDataSource
    DataSet = Customers
  end
  object Orders: TSQLiteQuery
    Active = True
    DatabaseName = '@DB@'
    DataSource = CustomerSource
    SQL.Strings = (
      'SELECT id, amount FROM orders WHERE cust_id = :id ORDER BY id')
    object OrdersId: TIntegerField
      FieldName = 'id'
    end
    object OrdersAmount: TFloatField
      FieldName = 'amount'
      DisplayFormat = '0.00'
    end
  end
  object Prices: TCsvDataSet
    Active = True
    FileName = '@CSV@'
    Delimiter = ';'
    FieldTypes.Strings = (
      'code=String')
  end
end
)";

class DataFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPlatformClasses(registry_);
    RegisterDataClasses(registry_);
    // Both groups of classes are registered above this call; further ones belong there too.
    registry_.Freeze();
    // Ann has two orders and Bob one, so a move of the master shows in the detail.
    ExecSql(dir_.File("shop.db"),
            "CREATE TABLE customers(id INTEGER PRIMARY KEY, name VARCHAR(30), balance CURRENCY);"
            "INSERT INTO customers VALUES (1, 'Ann', 1234.5), (2, 'Bob', -3);"
            "CREATE TABLE orders(id INTEGER PRIMARY KEY, cust_id INTEGER, amount REAL);"
            "INSERT INTO orders VALUES (10, 1, 5), (11, 1, 7.5), (12, 2, 1);");
    testing::WriteFile(dir_.File("prices.csv"), "code;price\n007;1.25\n");
    // One value under a header of two columns: a file that exists but can't be opened as a set.
    testing::WriteFile(dir_.File("bad.csv"), "code;price\n1\n");
    // The name must equal the one in the form text. The handler notes the sender's name, so a test
    // sees which sets opened and how often.
    handlers_.Add("QueryOpened", TNotifyEvent([this](TObject* sender) {
                    opened_.push_back(dynamic_cast<TComponent*>(sender)->GetName());
                  }));
    options_.Handlers = &handlers_;
  }

  // Takes the names as they should stand in the form, so a test can pass full paths or names
  // relative to a folder.
  std::string FormText(const std::string& db, const std::string& csv) const {
    return Replace(Replace(kForm, "@DB@", db), "@CSV@", csv);
  }

  // Reads the text into a form tree and builds the components from it. No file is opened for the
  // form itself: "Data.dfm" is the name that load errors begin with.
  TOwned<TComponent> Load(const std::string& text) {
    const form::TFormSource src{"Data.dfm"};
    return LoadForm(form::ReadForm(text, src), src, registry_, options_);
  }

  // Walks the set from its first record and leaves it at the end, so a caller that reads fields
  // afterwards has to call First again.
  static std::vector<int> Ids(TDataSet& set) {
    std::vector<int> out;
    for (set.First(); !set.Eof(); set.Next())
      out.push_back(set.FieldByName("id").AsInteger());
    return out;
  }

  TTempDir dir_;
  TClassRegistry registry_;
  THandlerRegistry handlers_;
  TFormLoadOptions options_;
  std::vector<std::string> opened_;
};

// Follows one form from its text to open sets: the declared fields are in use, the detail obeys
// its master, and the CSV set applies its own delimiter.
TEST_F(DataFormTest, ActiveSetsOpenAfterLoadingWithTheirPersistentFields) {
  auto form = Load(FormText(dir_.File("shop.db"), dir_.File("prices.csv")));
  auto* customers = dynamic_cast<TSQLiteQuery*>(form->FindComponent("Customers"));
  auto* orders = dynamic_cast<TSQLiteQuery*>(form->FindComponent("Orders"));
  auto* prices = dynamic_cast<TCsvDataSet*>(form->FindComponent("Prices"));
  ASSERT_NE(customers, nullptr);
  ASSERT_NE(orders, nullptr);
  ASSERT_NE(prices, nullptr);
  EXPECT_TRUE(customers->GetActive());
  EXPECT_TRUE(orders->GetActive());
  EXPECT_TRUE(prices->GetActive());
  // One entry shows both that the handler was bound and that the set opened only once during the
  // load.
  EXPECT_EQ(opened_, std::vector<std::string>{"Customers"});
  // The three persistent fields, not default ones; owned by the form.
  ASSERT_EQ(customers->FieldCount(), 3);
  TField& id = customers->FieldByName("id");
  EXPECT_EQ(&id, form->FindComponent("CustomersId"));
  EXPECT_EQ(id.GetOwner(), form.get());
  // The format '000' pads the id 1 to three digits; below, '#,##0.00' turns 1234.5 into 1,234.50.
  EXPECT_EQ(ToUtf8(id.DisplayText()), "001");
  EXPECT_EQ(ToUtf8(customers->FieldByName("name").GetDisplayLabel()), "Customer");
  EXPECT_EQ(ToUtf8(customers->FieldByName("balance").DisplayText()), "1,234.50");
  // Master/detail through the source declared in the form.
  EXPECT_EQ(orders->GetDataSource(), form->FindComponent("CustomerSource"));
  EXPECT_EQ(Ids(*orders), (std::vector<int>{10, 11}));
  ASSERT_EQ(orders->FieldCount(), 2);  // each set took its own children only
  EXPECT_EQ(orders->Fields()[1], form->FindComponent("OrdersAmount"));
  // Ids left the detail at its end, so it goes back to order 10, whose amount is 5.
  orders->First();
  EXPECT_EQ(ToUtf8(orders->FieldByName("amount").DisplayText()), "5.00");
  // Moves to Bob, whose id is 2. The query for Orders then gives his single order without being
  // reopened here.
  customers->Next();
  EXPECT_EQ(Ids(*orders), std::vector<int>{12});
  EXPECT_EQ(ToUtf8(prices->FieldByName("code").DisplayText()), "007");
  EXPECT_EQ(ToUtf8(prices->FieldByName("price").DisplayText()), "1.25");
  form.reset();  // everything goes with the form
}

TEST_F(DataFormTest, RelativeNamesResolveAgainstTheReportsFolder) {
  // The report engine's root offers the report file's folder.
  class TReportRoot : public TComponent, public IBaseDirSource {
   public:
    using TComponent::TComponent;
    std::string folder;
    std::string GetBaseDir() const override { return folder; }
  };
  auto root = TOwned<TReportRoot>(new TReportRoot(nullptr));
  // Has to be set before the load: sets with Active = True open within LoadFormInto, and a folder
  // given later would come too late for them.
  root->folder = dir_.Path();
  const std::string text = FormText("shop.db", "prices.csv");
  const form::TFormSource src{dir_.File("Data.dfm")};
  // Loads into a root that exists already, instead of having the loader create one as Load does,
  // so the root can be of a class that offers a folder.
  LoadFormInto(*root, form::ReadForm(text, src), src, registry_, options_);
  auto* customers = dynamic_cast<TSQLiteQuery*>(root->FindComponent("Customers"));
  ASSERT_NE(customers, nullptr);
  EXPECT_TRUE(customers->GetActive());
  EXPECT_EQ(customers->RecordCount(), 2);
  EXPECT_TRUE(dynamic_cast<TDataSet*>(root->FindComponent("Prices"))->GetActive());
}

// Each case spoils one thing in a form that otherwise loads. The failed Open must come out of the
// load as an EReadError that starts with the form file and a position and still carries the data
// set's name and its own message. In the second case the query runs, but it returns no column for
// the field renamed to 'nick'.
TEST_F(DataFormTest, ASetThatCannotOpenFailsTheLoadNamingItself) {
  struct TCase {
    const char* what;
    std::string text;
    std::string fragment;
  };
  const std::string good_csv = dir_.File("prices.csv");
  const TCase cases[] = {
      {"missing database", FormText(dir_.File("none.db"), good_csv),
       "Customers: database file '" + dir_.File("none.db") + "' does not exist"},
      {"persistent field without a column",
       Replace(FormText(dir_.File("shop.db"), good_csv), "FieldName = 'name'",
               "FieldName = 'nick'"),
       "Customers: Field 'nick' not found"},
      {"bad CSV", FormText(dir_.File("shop.db"), dir_.File("bad.csv")),
       "Prices: " + dir_.File("bad.csv") + "(2): the record has 1 field but the header has 2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    opened_.clear();
    try {
      Load(c.text);
      ADD_FAILURE() << "loaded";
    } catch (const EReadError& e) {
      const std::string m = e.what();
      // Searching backwards from position 0 can match only at the very start, so this asks whether
      // the message begins with the form's name.
      EXPECT_EQ(m.rfind("Data.dfm(", 0), 0u) << m;
      EXPECT_NE(m.find(c.fragment), std::string::npos) << m;
    }
  }
}

}  // namespace
}  // namespace kiv

namespace kiv {

// The form owns the persistent fields as components, just like the data sets, so a saver that went
// by ownership alone would list them at the root. They have to be written under their set, in the
// order of the form, or loading the text again wouldn't give them back to it.
TEST_F(DataFormTest, PersistentFieldsAreWrittenInsideTheirDataSet) {
  auto form = Load(FormText(dir_.File("shop.db"), dir_.File("prices.csv")));
  const form::TFormObject saved = SaveForm(*form, registry_);
  const form::TFormObject* customers = nullptr;
  for (const auto& child : saved.Children) {
    // Points into saved, which stays unchanged and alive until the test ends.
    if (child.Name == "Customers") customers = &child;
    EXPECT_NE(child.ClassName, "TIntegerField") << "a field written at the root";
  }
  ASSERT_NE(customers, nullptr);
  std::vector<std::string> names;
  for (const auto& field : customers->Children)
    names.push_back(field.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"CustomersId", "CustomersName", "CustomersBalance"}));
  // Read again, the fields come back as the set's own.
  const std::string text = form::WriteTextForm(saved);
  // The first form is gone before the text is read again, so the second one rests on the text
  // alone.
  form.reset();
  auto again = Load(text);
  auto* set = dynamic_cast<TSQLiteQuery*>(again->FindComponent("Customers"));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->FieldCount(), 3);
  // The field found through the set and the one found through the form must be the same object,
  // not a default field beside an unused persistent one.
  EXPECT_EQ(&set->FieldByName("id"), again->FindComponent("CustomersId"));
}

}  // namespace kiv
