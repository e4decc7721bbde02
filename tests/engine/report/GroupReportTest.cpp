// Group bands, expression totals and "Page N of M" over an SQLite database, as report files
// declare them.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/data/DataClasses.h"
#include "engine/data/MemDataSet.h"
#include "engine/graphics/Document.h"
#include "engine/persistence/FormLoader.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRExpr.h"
#include "engine/report/QuickRep.h"
#include "engine/report/ReportClasses.h"
#include "engine/streaming/FormFile.h"
#include "engine/typeinfo/PlatformClasses.h"
#include "tests/engine/data/DataTestSupport.h"

namespace kiv {
namespace {

using testing::ExecSql;
using testing::TTempDir;

// The search resumes after the inserted text, so a replacement may contain what it replaces.
// Doubling a quote depends on this and would otherwise never end. The text to find must not be
// empty, because an empty string matches everywhere.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
  return text;
}

// Writes one band as form-file text. The extra properties and the controls are pasted in as they
// are, so each must bring its own indentation and closing line break. Group bands pass an empty
// type and get no BandType line.
std::string Band(const std::string& name, const std::string& cls, const std::string& type,
                 const std::string& extra, const std::string& controls) {
  return "  object " + name + ": " + cls + "\n    Width = 718\n    Height = 20\n" +
         (type.empty() ? "" : "    BandType = " + type + "\n") + extra + controls + "  end\n";
}

std::string Control(const std::string& name, const std::string& cls, const std::string& props) {
  return "    object " + name + ": " + cls + "\n      Width = 400\n      Height = 17\n" + props +
         "    end\n";
}

// Form files write a quote inside a string as two, so an expression with string literals has to
// pass through here.
std::string Quote(const std::string& s) {
  return "'" + Replace(s, "'", "''") + "'";
}

// With reset set, the total starts again after it has printed, as a group footer needs. A master
// ties the expression to another component than its own band, as the region total does with the
// report.
std::string Expr(const std::string& name, const std::string& expr, bool reset,
                 const std::string& master = "") {
  return Control(name, "TQRExpr",
                 "      Expression = " + Quote(expr) + "\n" +
                     (reset ? "      ResetAfterPrint = True\n" : "") +
                     (master.empty() ? "" : "      Master = " + master + "\n"));
}

// The field name goes in without Quote, so it must not contain a quote itself.
std::string Field(const std::string& name, const std::string& field) {
  return Control(name, "TQRDBText", "      DataSet = Q\n      DataField = '" + field + "'\n");
}

// Regions, customers in them, their orders; a total per customer, per region and in all.
std::string GroupReport(const std::string& db, const std::string& region_extra,
                        const std::string& footer) {
  // The query sorts by region, then name, then order id. A group begins where its expression
  // changes, so unsorted rows would split one customer into several groups. The footer bands are
  // named by the group headers before they are declared, so the loader has to resolve names
  // forward. Only the grand total has no reset.
  return "object Rep: TQuickRep\n  DataSet = Q\n"
         "  object Q: TSQLiteQuery\n    DatabaseName = '" +
         db +
         "'\n    SQL.Strings = (\n"
         "      'SELECT c.region, c.name, o.item, o.amount FROM orders o'\n"
         "      'JOIN customers c ON c.id = o.cust_id ORDER BY c.region, c.name, o.id')\n"
         "  end\n" +
         Band("RegionHead", "TQRGroup", "",
              "    Expression = 'Q.region'\n    FooterBand = RegionFoot\n    Master = Rep\n" +
                  region_extra,
              Expr("RegionTitle", "'Region ' + region", false)) +
         Band("CustomerHead", "TQRGroup", "",
              "    Expression = 'name'\n    FooterBand = CustomerFoot\n    Master = Rep\n",
              Expr("CustomerTitle", "'Customer ' + Q.name", false)) +
         Band("Detail", "TQRBand", "rbDetail", "", Field("Item", "item")) +
         Band("CustomerFoot", "TQRBand", "rbGroupFooter", "",
              Expr("CustomerTotal",
                   "name + ': ' + STR(COUNT) + ' for ' + FORMATNUMERIC('0.00', SUM(amount))",
                   true)) +
         Band("RegionFoot", "TQRBand", "rbGroupFooter", "",
              Expr("RegionTotal", "'Region total ' + FORMATNUMERIC('0.00', SUM(amount))", true,
                   "Rep")) +
         Band("Summary", "TQRBand", "rbSummary", "",
              Expr("GrandTotal", "'Grand total ' + FORMATNUMERIC('0.00', SUM(amount))", false)) +
         footer + "end\n";
}

class GroupReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPlatformClasses(registry_);
    RegisterDataClasses(registry_);
    RegisterReportClasses(registry_);
    // Frozen after the last registration and only read from then on. The thread test loads forms
    // from this one registry on both threads.
    registry_.Freeze();
    db_ = dir_.File("shop.db");
    // Creates the customers but leaves the orders table empty, so each test picks its own number
    // of orders.
    ExecSql(db_,
            "CREATE TABLE customers(id INTEGER PRIMARY KEY, name VARCHAR(20), region "
            "VARCHAR(20));"
            "INSERT INTO customers VALUES (1, 'Ann', 'North'), (2, 'Bob', 'North'), "
            "(3, 'Cy', 'South');"
            "CREATE TABLE orders(id INTEGER PRIMARY KEY, cust_id INTEGER, item VARCHAR(20), "
            "amount REAL);");
  }

  // Orders per customer: Ann, Bob, Cy; amounts 1.25, 2.25, 3.25...
  void Orders(int ann, int bob, int cy) {
    // Order ids run on across customers while amounts start again at 1.25 for each: with 3, 2 and
    // 1 orders, Ann has items 1 to 3, Bob 4 and 5, and Cy 6. Call it once per test, because ids
    // restart at 1 and would repeat primary keys.
    std::string sql;
    int id = 1;
    const std::pair<int, int> counts[] = {{1, ann}, {2, bob}, {3, cy}};
    for (const auto& [cust, n] : counts) {
      for (int i = 0; i < n; ++i, ++id)
        sql += "INSERT INTO orders VALUES (" + std::to_string(id) + ", " + std::to_string(cust) +
               ", 'item " + std::to_string(id) + "', " + std::to_string(i + 1) + ".25);";
    }
    ExecSql(db_, sql);
  }

  // Every text of every page, in order, and the page each one is on.
  std::vector<std::pair<int, std::string>> Render(const std::string& text) {
    // Loads the form text, prints it into a recording document and collects the drawn texts. It
    // leaves the page count in pages_. The loaded form stays in root_ until the next call replaces
    // it.
    const form::TFormSource src{"groups.dfm"};
    root_ = LoadForm(form::ReadForm(text, src), src, registry_);
    auto* rep = static_cast<TCustomQuickRep*>(root_.get());
    // The form must have a band named Summary, since the handler is attached to whatever this
    // finds.
    auto* summary = static_cast<TQRCustomBand*>(rep->FindComponent("Summary"));
    // The summary prints once per run through the data, so the counter shows how many passes the
    // report made. It only ever adds, and a test that reads it sets it to zero first.
    summary->BeforePrint = [this](TObject*, bool&) { ++summaries_; };
    TRecordingDocument doc;
    TDocumentPageSink sink(doc);
    TReportRunOptions o;
    // A fixed time keeps the output independent of when the test runs.
    o.Now = 45000.5;
    pages_ = rep->Print(sink, o);
    std::vector<std::pair<int, std::string>> out;
    for (size_t p = 0; p < doc.Pages().size(); ++p) {
      for (const TRecordedOp& op : doc.Pages()[p].ops) {
        if (op.op == "text") out.push_back({static_cast<int>(p) + 1, ToUtf8(op.text)});
      }
    }
    return out;
  }

  static std::vector<std::string> TextsOnly(const std::vector<std::pair<int, std::string>>& in) {
    std::vector<std::string> out;
    for (const auto& [page, text] : in)
      out.push_back(text);
    return out;
  }

  TTempDir dir_;
  std::string db_;
  TClassRegistry registry_;
  TOwned<TComponent> root_;
  int pages_ = 0;
  int summaries_ = 0;
};

TEST_F(GroupReportTest, HeadersAndFootersWithTotalsLandAroundTheirGroups) {
  // Ann's orders come to 1.25 + 2.25 + 3.25 = 6.75 and Bob's to 3.50, so North has 10.25. With
  // Cy's 1.25 the grand total is 11.50. The customer total must clear at each footer while the
  // region and grand totals keep adding.
  Orders(3, 2, 1);
  const auto texts = TextsOnly(Render(GroupReport(db_, "", "")));
  const std::vector<std::string> want = {
      "Region North",       "Customer Ann",     "item 1",      "item 2", "item 3",
      "Ann: 3 for 6.75",    "Customer Bob",     "item 4",      "item 5", "Bob: 2 for 3.50",
      "Region total 10.25", "Region South",     "Customer Cy", "item 6", "Cy: 1 for 1.25",
      "Region total 1.25",  "Grand total 11.50"};
  EXPECT_EQ(texts, want);
}

TEST_F(GroupReportTest, TotalsHoldAcrossPageBreaksAndAGroupCanStartEachPage) {
  // Enough orders to spread both regions over several pages, so groups are cut by page breaks.
  Orders(70, 50, 90);
  const std::string footer =
      Band("PageFoot", "TQRBand", "rbPageFooter", "",
           Control("PageNo", "TQRSysData", "      Data = qrsPageNumber\n      Text = 'Page '\n") +
               Control("PageCount", "TQRSysData",
                       "      Left = 420\n      Data = qrsPageCount\n      Text = 'of '\n"));
  const auto texts = Render(GroupReport(db_, "    ForceNewPage = True\n", footer));
  ASSERT_GT(pages_, 4);
  int items = 0;
  int south_page = 0;
  std::vector<std::string> totals;
  for (size_t i = 0; i < texts.size(); ++i) {
    const auto& [page, text] = texts[i];
    if (text.rfind("item ", 0) == 0) {
      // Items are numbered in print order, so a detail row lost or printed twice at a page break
      // shows up as a wrong number here.
      EXPECT_EQ(text, "item " + std::to_string(++items));
    }
    if (text.find(" for ") != std::string::npos || text.rfind("Region total", 0) == 0 ||
        text.rfind("Grand", 0) == 0)
      totals.push_back(text);
    if (text == "Region South") {
      south_page = page;
      ASSERT_GT(i, 0u);
      // The text just before the region's title must lie on an earlier page, which proves that the
      // break came before the header and not after it.
      EXPECT_LT(texts[i - 1].first, page) << "the region starts a new page";
    }
    if (text.rfind("Page ", 0) == 0) {
      EXPECT_EQ(text, "Page " + std::to_string(page));
      ASSERT_LT(i + 1, texts.size());
      // The page count is drawn right after the page number, so its text is the next one in the
      // list. Every footer must already show the final count, the first page's included.
      EXPECT_EQ(texts[i + 1].second, "of " + std::to_string(pages_));
    }
  }
  EXPECT_EQ(items, 210);
  EXPECT_GT(south_page, 1);
  // 1.25 + ... + n.25 = n(n+1)/2 + n/4.
  EXPECT_EQ(totals, (std::vector<std::string>{"Ann: 70 for 2502.50", "Bob: 50 for 1287.50",
                                              "Region total 3790.00", "Cy: 90 for 4117.50",
                                              "Region total 4117.50", "Grand total 7907.50"}));
}

TEST_F(GroupReportTest, APageCountRunsTheReportTwiceOnlyWhenAsked) {
  Orders(70, 50, 90);
  // The page count is known only once the report has run to its end, so an expression that uses it
  // costs a second pass. The plain page number does not need one.
  const struct {
    const char* expr;
    bool counts;
  } cases[] = {
      {"'Page ' + STR(PAGENUMBER) + ' of ' + STR(PageCount)", true},
      {"'Page ' + STR(PAGENUMBER)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    const std::string footer =
        Band("PageFoot", "TQRBand", "rbPageFooter", "", Expr("PageOf", c.expr, false));
    // Render adds to this counter, so the passes of the previous case have to be cleared.
    summaries_ = 0;
    const auto texts = Render(GroupReport(db_, "", footer));
    EXPECT_EQ(summaries_, c.counts ? 2 : 1) << "passes";
    ASSERT_GT(pages_, 2);
    std::vector<std::string> footers;
    for (const auto& [page, text] : texts) {
      if (text.rfind("Page ", 0) == 0) footers.push_back(text);
    }
    // One footer per page, even with two passes: the pass that counts must leave nothing in the
    // document.
    ASSERT_EQ(static_cast<int>(footers.size()), pages_);
    const std::string of = c.counts ? " of " + std::to_string(pages_) : "";
    EXPECT_EQ(footers.front(), "Page 1" + of);
    EXPECT_EQ(footers.back(), "Page " + std::to_string(pages_) + of);
  }
}

TEST_F(GroupReportTest, AnExpressionMemoMergesItsLinesAndCanDropBlankOnes) {
  Orders(3, 2, 1);
  // Text in braces is an expression and the rest is literal. To print a brace, the memo holds an
  // expression whose value is a quoted brace, so the parser must not end an expression at a brace
  // inside quotes. With 6 orders the middle line comes to nothing but spaces and is dropped.
  const std::string memo = Control("Totals", "TQRExprMemo",
                                   "      AutoStretch = True\n"
                                   "      RemoveBlankLines = True\n"
                                   "      Lines.Strings = (\n"
                                   "        'Orders: {COUNT} of {''{''}all{''}''}'\n"
                                   "        '  {IF(COUNT > 99, ''many'', '''')}'\n"
                                   "        'Total {FORMATNUMERIC(''0.00'', SUM(amount))}')\n");
  std::string text = GroupReport(db_, "", "");
  // The Summary band is the last one when no footer is given, so cutting the text here and adding
  // a new band and the closing "end" gives a complete form again.
  const size_t summary = text.find("  object Summary");
  text = text.substr(0, summary) + Band("Summary", "TQRBand", "rbSummary", "", memo) + "end\n";
  const auto texts = TextsOnly(Render(text));
  // Stops the test if there are fewer than two texts, since the next line steps back two from the
  // end.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(texts.end() - 2, texts.end()),
            (std::vector<std::string>{"Orders: 6 of {all}", "Total 11.50"}));
}

TEST_F(GroupReportTest, TwoGroupReportsPrintAtOnceOnTwoThreadsAsOneAfterTheOther) {
  Orders(40, 30, 50);
  const std::string footer =
      Band("PageFoot", "TQRBand", "rbPageFooter", "",
           Expr("PageOf", "'Page ' + STR(PAGENUMBER) + ' of ' + STR(PAGECOUNT)", false));
  const std::string text = GroupReport(db_, "", footer);
  // Each run has its own form, document and sink. The form text, the registry and the database
  // file are shared, and none of them is changed while printing.
  auto run = [&](std::string& json) {
    const form::TFormSource src{"groups.dfm"};
    TOwned<TComponent> root = LoadForm(form::ReadForm(text, src), src, registry_);
    TRecordingDocument doc;
    TDocumentPageSink sink(doc);
    TReportRunOptions o;
    o.Now = 45000.5;
    static_cast<TCustomQuickRep*>(root.get())->Print(sink, o);
    json = doc.Json();
  };
  std::string alone, a, b;
  // Printed first and alone, to give the result that both threads must match.
  run(alone);
  std::thread ta([&] { run(a); });
  std::thread tb([&] { run(b); });
  ta.join();
  tb.join();
  // Guards the comparison: without it, three equally empty outputs would pass.
  EXPECT_NE(alone.find("Page 1 of "), std::string::npos);
  EXPECT_EQ(a, alone);
  EXPECT_EQ(b, alone);
}

TEST_F(GroupReportTest, ASyntaxErrorStopsTheRunNamingTheControlAndPosition) {
  Orders(1, 0, 0);
  std::string text = GroupReport(db_, "", "");
  // The quotes are doubled because this edits the form text, where Quote has already doubled them.
  text = Replace(text, "\'\'Region \'\' + region", "\'\'Region \'\' + (region");
  try {
    Render(text);
    ADD_FAILURE() << "printed";
  } catch (const EQRExprError& e) {
    // The message shows the expression with single quotes again, as loaded from the form. It has
    // 19 characters, so the missing parenthesis is reported one past them, at 20.
    EXPECT_EQ(std::string(e.what()),
              "RegionTitle: expression ''Region ' + (region' at position 20: ')' expected");
  }
  // The group band's own expression is checked too, not only those of printed controls.
  text = Replace(GroupReport(db_, "", ""), "Expression = 'name'", "Expression = 'name +'");
  EXPECT_THROW(Render(text), EQRExprError);
}

// Needs two prints to finish: its band continues on the next page.
class TTwoPrints : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  // Starts the count again for each run, or a second run would find the control finished at once.
  void Prepare() override {
    TQRPrintable::Prepare();
    prints_ = 0;
  }
  void Print(int, int) override {
    // The first print leaves the control unfinished, and the second one finishes it.
    SetPrintFinished(++prints_ >= 2);
    NoteProgress();
  }

 private:
  int prints_ = 0;
};

TEST(GroupReport, ATotalPrintedAgainOnTheNextPageKeepsItsValue) {
  // Everything created with new below takes the report as its owner, so the test deletes nothing
  // itself.
  auto rep = MakeOwned<TQuickRep>();
  auto* data = new TMemDataSet(rep.get());
  data->AddField("n", ftInteger);
  data->Open();
  for (int i = 1; i <= 3; ++i)
    data->AppendRecord({i});
  rep->SetDataSet(data);
  auto* summary = new TQRBand(rep.get());
  summary->SetParent(rep.get());
  summary->SetBandType(rbSummary);
  summary->GetBandSize()->SetNative(0, 50);
  summary->GetBandSize()->SetNative(1, 1900);
  auto* total = new TQRExpr(rep.get());
  total->SetParent(summary);
  total->SetExpression(U"'Total ' + STR(SUM(n))");
  // The point of the test: the reset has to wait until the whole band is done, not follow the
  // first of its two prints.
  total->SetResetAfterPrint(true);
  total->SetAutoSize(false);
  total->GetSize()->SetNative(0, 40);
  total->GetSize()->SetNative(3, 600);
  (new TTwoPrints(rep.get()))->SetParent(summary);
  TRecordingDocument doc;
  TDocumentPageSink sink(doc);
  // The two pages come from the control that needs two prints, not from the three records.
  ASSERT_EQ(rep->Print(sink), 2);
  std::vector<std::string> texts;
  for (const TRecordedPage& page : doc.Pages()) {
    for (const TRecordedOp& op : page.ops) {
      if (op.op == "text") texts.push_back(ToUtf8(op.text));
    }
  }
  // 1 + 2 + 3 gives 6 on both pages. A reset between the prints would make the second one "Total
  // 0".
  EXPECT_EQ(texts, (std::vector<std::string>{"Total 6", "Total 6"}));
}

}  // namespace
}  // namespace kiv
