// The data-aware micro-band: one row per record, positioned on the record while its row prints;
// nothing at all for a missing, closed or empty set; OnNextItem ending the list early; binding
// through a data source, the two link messages; and master/detail, one list per master record.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ContainerTestSupport.h"
#include "engine/data/CsvDataSet.h"
#include "engine/data/MemDataSet.h"
#include "engine/data/SQLiteQuery.h"
#include "tests/engine/data/DataTestSupport.h"

namespace kiv {
namespace {

using test::AddAt;
using test::FillsIn;
using test::TTextReport;

// A red DB micro-band 20 high at (0, 20) of a title band, showing the field "name".
struct TDBRows {
  // The report owns the data set and the controls below, so the plain pointers are valid as long
  // as r is. The OnPrint handler captures this, so an instance must stay where it was built.
  TTextReport r;
  TQRBand* band = nullptr;
  TKivQRDBMicroBand* mb = nullptr;
  TKivQRDBText* cell = nullptr;
  TMemDataSet* data = nullptr;
  std::vector<int64_t> recnos;  // the set's record while each row prints

  explicit TDBRows(int records) {
    band = r.AddBand(rbTitle, 100);
    mb = AddAt<TKivQRDBMicroBand>(r, band, 0, 20, 200, 20);
    mb->SetName("Rows");
    mb->SetColor(clRed);
    mb->SetTransparent(false);
    cell = r.Add<TKivQRDBText>(mb, 0, 5, 100, 10);
    // The cell paints no background of its own, so the red fills the tests count come from the
    // rows.
    cell->SetTransparent(true);
    cell->SetDataField(U"name");
    data = new TMemDataSet(r.report.get());
    data->AddField("name", ftString, 20);
    data->Open();
    for (int i = 1; i <= records; ++i)
      data->AppendRecord({"n" + std::to_string(i)});
    mb->SetDataSet(data);
    cell->SetDataSet(data);
    // Notes the record number at the moment the cell prints, which shows that the cursor and the
    // printed row move together.
    cell->SetOnPrint([this](TkzQRPrintable*, bool&, String&) { recnos.push_back(data->RecNo()); });
  }
  // Heights are measured from the first text, which removes the margins and the list's own offset
  // from the result. Page numbers are left out, so this suits lists that stay on one page. Without
  // texts the loop never reaches front() and the result is empty.
  std::string Layout() const {
    std::string out;
    const auto texts = r.Texts();
    for (const auto& t : texts) {
      if (!out.empty()) out += '|';
      out += t.text + "@" + std::to_string(t.y - texts.front().y);
    }
    return out;
  }
};

TEST(DBMicroBand, OneRowPerRecordOnThatRecord) {
  TDBRows t(5);
  ASSERT_EQ(t.r.Run(), 1);
  // Rows are 20 high, so the fifth starts 4 * 20 = 80 below the first. The list ends at 20 + 5 *
  // 20 = 120, beyond the band's design height of 100.
  EXPECT_EQ(t.Layout(), "n1@0|n2@20|n3@40|n4@60|n5@80");
  EXPECT_EQ(t.recnos, (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(FillsIn(t.r, 1, clRed).size(), 5u);
  // The cursor stays where the list ended.
  EXPECT_TRUE(t.data->Eof());
}

TEST(DBMicroBand, NothingAtAllWithoutRecords) {
  struct TCase {
    const char* name;
    void (*spoil)(TDBRows&);
  };
  const TCase cases[] = {
      {"empty set", [](TDBRows&) {}},
      {"closed set", [](TDBRows& t) { t.data->Close(); }},
      {"no set", [](TDBRows& t) { t.mb->SetDataSet(nullptr); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDBRows t(0);
    // The closed and missing sets get a record first, so that their empty output cannot be put
    // down to an empty set. The choice hangs on the case's name, so renaming "empty set" changes
    // the setup. The record must go in before spoil closes the set.
    if (std::string(c.name) != "empty set") t.data->AppendRecord({"n1"});
    c.spoil(t);
    // The title band still prints its page; only the list is absent.
    ASSERT_EQ(t.r.Run(), 1);
    EXPECT_TRUE(t.r.Texts().empty());
    EXPECT_TRUE(FillsIn(t.r, 1, clRed).empty());
  }
}

TEST(DBMicroBand, OnNextItemCanEndTheListEarly) {
  TDBRows t(5);
  // The handler sees the set already moved to the next record: at record 2 the list goes on, at
  // record 3 it ends before n3 prints. Keeping the incoming value of more means the handler can
  // shorten the list but not run it past the last record.
  t.mb->SetOnNextItem([&](TkzQRPrintable*, bool& more) { more = more && t.data->RecNo() < 3; });
  ASSERT_EQ(t.r.Run(), 1);
  EXPECT_EQ(t.Layout(), "n1@0|n2@20");
}

TEST(DBMicroBand, TheRecordThatDoesNotFitStartsTheNextPage) {
  TDBRows t(4);
  // The micro-band's band starts 20 above the page bottom: one row fits there.
  const TQRPage& page = *t.r.report->GetPage();
  const int area = static_cast<int>(page.LengthNative() - page.Margin(TQRPage::TopMargin) -
                                    page.Margin(TQRPage::BottomMargin));
  // The fixture made this a title band. It becomes a detail band so that a new title can fill the
  // page above it.
  t.band->SetBandType(rbDetail);
  // The first argument picks the measure, numbered as in AddAt: 2 is the top and 0 the height.
  t.mb->GetSize()->SetNative(2, 0);
  t.band->GetBandSize()->SetNative(0, 20);
  TQRBand* title = t.r.AddBand(rbTitle, area - 20);
  // The title was created last, so it is moved ahead of the fixture's band.
  t.r.report->SetChildOrder(title, 0);
  ASSERT_EQ(t.r.Run(), 2);
  const int top = test::PageOrigin(t.r).Y;
  std::string out;
  for (const auto& p : t.r.Texts())
    out += p.text + "@" + std::to_string(p.page) + ":" + std::to_string(p.y - top) + " ";
  // The first row starts at area - 20 and its cell lies 5 lower, hence area - 15. The remaining
  // rows start at the top of page 2, with cells at 5, 25 and 45.
  EXPECT_EQ(out, "n1@1:" + std::to_string(area - 15) + " n2@2:5 n3@2:25 n4@2:45 ");
  // Record 2 moves to the next page, yet the cell's event fires just once for it, and no record is
  // skipped.
  EXPECT_EQ(t.recnos, (std::vector<int64_t>{1, 2, 3, 4}));
}

TEST(DBMicroBand, BindsThroughADataSourceAndAnswersTheLinkMessages) {
  TDBRows t(3);
  auto* source = new TDataSource(t.r.report.get());
  source->SetDataSet(t.data);
  // Replaces the direct link of the micro-band only; the cell stays bound to t.data, which is the
  // same set, so both follow one cursor.
  t.mb->SetDataSource(source);
  EXPECT_EQ(t.mb->GetDataSource(), source);
  EXPECT_EQ(t.mb->GetDataSet(), t.data);
  // The set is now reached through the source, so it is not to be saved as a property of its own.
  EXPECT_FALSE(t.mb->IsDataSetStored());
  // Both messages return a pointer as an integer: this one the inner data link, the next one the
  // dual link that holds it.
  EXPECT_EQ(t.mb->Perform(CM_GETDATALINK),
            reinterpret_cast<intptr_t>(t.mb->GetDualDataLink()->DataLink()));
  EXPECT_EQ(t.mb->Perform(KZM_GETDUALDATALINK),
            reinterpret_cast<intptr_t>(t.mb->GetDualDataLink()));
  ASSERT_EQ(t.r.Run(), 1);
  EXPECT_EQ(t.Layout(), "n1@0|n2@20|n3@40");
  // A freed source is forgotten.
  source->Free();
  // The data set itself still exists; the micro-band has lost only its way to it.
  EXPECT_EQ(t.mb->GetDataSource(), nullptr);
  EXPECT_EQ(t.mb->GetDataSet(), nullptr);
}

TEST(DBMicroBand, ListsEachMasterRecordsDetails) {
  // Declared before the report, so it is destroyed after the queries that use the database file.
  testing::TTempDir dir;
  const std::string db = dir.File("shop.db");
  // Ann's last order follows Cy's, so her three rows come together only if the query selects by
  // customer.
  testing::ExecSql(db,
                   "create table customers (id integer, name text);"
                   "insert into customers values (1, 'Ann'), (2, 'Bob'), (3, 'Cy');"
                   "create table orders (customer integer, item text);"
                   "insert into orders values (1, 'pen'), (1, 'ink'), (3, 'cup'), (1, 'pad');");
  TTextReport r;
  auto* customers = new TSQLiteQuery(r.report.get());
  customers->SetDatabaseName(FromUtf8(db));
  // The id is never printed, but the orders query takes its :id parameter from this field of the
  // current customer.
  customers->GetSQL()->SetText(U"select id, name from customers order by id");
  auto* master = new TDataSource(r.report.get());
  master->SetDataSet(customers);
  auto* orders = new TSQLiteQuery(r.report.get());
  orders->SetDatabaseName(FromUtf8(db));
  orders->GetSQL()->SetText(U"select item from orders where customer = :id order by rowid");
  orders->SetDataSource(master);
  // The detail band prints once per customer; the orders are walked by the micro-band inside it.
  r.report->SetDataSet(customers);

  TQRBand* detail = r.AddBand(rbDetail, 40);
  auto* name = r.Add<TKivQRDBText>(detail, 0, 0, 100, 10);
  name->SetDataSet(customers);
  name->SetDataField(U"name");
  auto* list = AddAt<TKivQRDBMicroBand>(r, detail, 20, 10, 200, 10);
  list->SetDataSet(orders);
  auto* item = r.Add<TKivQRDBText>(list, 0, 0, 100, 10);
  item->SetDataSet(orders);
  item->SetDataField(U"item");
  auto* sep = r.Add<TKivQRText>(detail, 0, 25, 50, 10);
  sep->SetCaption(U"sep");
  // The list's design bottom is at 10 + 10 = 20 and sep stands at 25, so the anchor keeps a gap of
  // 5 below the last row.
  sep->GetAnchorTop()->SetEdge(edBottom);
  sep->GetAnchorTop()->SetToControl(list);
  // The master is opened first, so that a current customer exists when the orders query needs its
  // parameter.
  customers->Open();
  orders->Open();
  ASSERT_EQ(r.Run(), 1);
  // Ann's band grows by her two further orders; Bob has none: his list prints nothing, his band
  // keeps its design height and the text anchored below the list keeps its design place (not
  // the place below Ann's last row).
  auto texts = r.Texts();
  // Texts arrive in printing order, which need not run down the page. Sorting by height works
  // because there is one page, and a stable sort keeps texts of equal height in their printed
  // order.
  std::stable_sort(texts.begin(), texts.end(),
                   [](const auto& a, const auto& b) { return a.y < b.y; });
  std::string out;
  for (const auto& t : texts)
    out += t.text + "@" + std::to_string(t.y - texts.front().y) + " ";
  // Ann's three rows end at 40, so sep comes at 45 and her band ends at 40 + 20 = 60. Bob's sep
  // keeps its design offset, 60 + 25 = 85.
  EXPECT_EQ(out, "Ann@0 pen@10 ink@20 pad@30 sep@45 Bob@60 sep@85 Cy@100 cup@110 sep@125 ");
}

TEST(DBMicroBand, ListsEachMasterRecordsDetailsFromACsvFile) {
  testing::TTempDir dir;
  // Bob's orders stand on both sides of Ann's, so neither customer's rows come out right unless
  // the file is filtered.
  testing::WriteFile(dir.File("orders.csv"), "customer,item\n2,ink\n1,pen\n2,cup\n");
  TTextReport r;
  auto* customers = new TMemDataSet(r.report.get());
  customers->AddField("id", ftInteger);
  customers->AddField("name", ftString, 10);
  customers->Open();
  customers->AppendRecord({1, "Ann"});
  customers->AppendRecord({2, "Bob"});
  auto* master = new TDataSource(r.report.get());
  master->SetDataSet(customers);
  auto* orders = new TCsvDataSet(r.report.get());
  orders->SetFileName(FromUtf8(dir.File("orders.csv")));
  orders->SetDataSource(master);
  // The detail's column stands left of the equals sign, the master's field right of it.
  orders->SetMasterFields(U"customer=id");
  orders->Open();
  r.report->SetDataSet(customers);
  TQRBand* detail = r.AddBand(rbDetail, 20);
  auto* name = r.Add<TKivQRDBText>(detail, 0, 0, 100, 10);
  name->SetDataSet(customers);
  name->SetDataField(U"name");
  auto* list = AddAt<TKivQRDBMicroBand>(r, detail, 20, 10, 200, 10);
  list->SetDataSet(orders);
  auto* item = r.Add<TKivQRDBText>(list, 0, 0, 100, 10);
  item->SetDataSet(orders);
  item->SetDataField(U"item");
  ASSERT_EQ(r.Run(), 1);
  auto texts = r.Texts();
  std::stable_sort(texts.begin(), texts.end(),
                   [](const auto& a, const auto& b) { return a.y < b.y; });
  std::string out;
  for (const auto& t : texts)
    out += t.text + "@" + std::to_string(t.y - texts.front().y) + " ";
  // Ann's single row fits her band of 20, so Bob starts at 20. His rows follow at 30 and 40 in the
  // order of the file.
  EXPECT_EQ(out, "Ann@0 pen@10 Bob@20 ink@30 cup@40 ");
}

}  // namespace
}  // namespace kiv
