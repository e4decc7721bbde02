// Loading report files: an inherited report over its ancestor, and data sets that stand in for
// a file's own.

#include "engine/report/ReportFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/CsvDataSet.h"
#include "engine/data/DataClasses.h"
#include "engine/data/Field.h"
#include "engine/data/SQLiteQuery.h"
#include "engine/graphics/Document.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRBand.h"
#include "engine/report/QRControls.h"
#include "engine/report/ReportClasses.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

struct TRegistry {
  TClassRegistry r;
  TRegistry() {
    RegisterPlatformClasses(r);
    RegisterDataClasses(r);
    RegisterReportClasses(r);
    r.Freeze();
  }
};

// A fresh temporary folder that lives as long as the object. Declared before the loaded report in
// each test, it is destroyed after it, so files are removed only once the data sets reading them
// are gone.
class TFolder {
 public:
  TFolder() {
    std::string tmpl = (fs::temp_directory_path() / "kiv_reportfile_XXXXXX").string();
    // mkdtemp overwrites the six trailing X characters in place with a unique ending, so it needs
    // a writable buffer and the path may be taken from it only after the call.
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TFolder() {
    // The overload with an error code reports a failed removal through ec instead of throwing,
    // which matters because an exception leaving a destructor ends the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Two copies would hold the same path, and the first one destroyed would delete the folder under
  // the other.
  TFolder(const TFolder&) = delete;
  TFolder& operator=(const TFolder&) = delete;
  // Creates missing parent folders, so a name may contain subfolders such as "lib/base.dfm".
  // Binary mode keeps line ends as given. The stream is a temporary, closed at the end of its
  // statement, so the file is complete when the path is returned.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string file = (path_ / name).string();
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  std::string Path(const std::string& sub) const { return (path_ / sub).string(); }

 private:
  fs::path path_;
};

// The ancestor refers to the root by its own name; the inherited form changes a caption,
// moves the footer after its new detail band and adds that band.
const char kBase[] =
    "object BaseRep: TBaseRep\n"
    "  ReportTitle = 'Base title'\n"
    "  Page.Values = (100 2970 100 2100 100 100 0)\n"
    "  object Title: TQRBand\n"
    "    Width = 718\n"
    "    Height = 40\n"
    "    BandType = rbTitle\n"
    "    object Heading: TQRLabel\n"
    "      Width = 200\n"
    "      Height = 17\n"
    "      Caption = 'Base heading'\n"
    "    end\n"
    "  end\n"
    "  object Footer: TQRBand\n"
    "    Width = 718\n"
    "    Height = 30\n"
    "    BandType = rbPageFooter\n"
    "    object Note: TQRLabel\n"
    "      Width = 200\n"
    "      Height = 17\n"
    "      Caption = 'Footer note'\n"
    "    end\n"
    "  end\n"
    "  object Sub: TQRSubDetail\n"
    "    Width = 718\n"
    "    Height = 20\n"
    "    Master = BaseRep\n"
    "  end\n"
    "end\n";
const char kDerived[] =
    "inherited DerivedRep: TDerivedRep\n"
    "  inherited Title: TQRBand\n"
    "    inherited Heading: TQRLabel\n"
    "      Caption = 'Derived heading'\n"
    "    end\n"
    "  end\n"
    "  object Detail: TQRBand [1]\n"
    "    Width = 718\n"
    "    Height = 20\n"
    "    BandType = rbDetail\n"
    "  end\n"
    "end\n";

// A missing component, or one that is not a label, gives "(none)". A comparison then fails with a
// readable text instead of dereferencing null.
String CaptionOf(TComponent& root, const char* name) {
  auto* label = dynamic_cast<TQRLabel*>(root.FindComponent(name));
  return label != nullptr ? label->GetCaption() : U"(none)";
}

// Takes one sample of each way a value can arrive: the title comes from the ancestor alone,
// Heading is changed by the descendant, and Note belongs to a band the descendant never mentions.
TEST(ReportFile, AnInheritedReportIsReadOverItsAncestor) {
  TRegistry reg;
  TFolder dir;
  dir.Write("lib/base.dfm", kBase);
  const std::string derived = dir.Write("reports/derived.dfm", kDerived);
  std::vector<std::string> warnings;
  TReportFileOptions opt;
  opt.Warn = [&](const std::string& w) { warnings.push_back(w); };
  // The two files lie in different folders, so the ancestor can be found only through this list.
  // Tests that put both files in one folder leave the list empty.
  opt.SearchFolders = {dir.Path("lib")};
  TLoadedReport loaded = LoadReportFile(derived, reg.r, opt);
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  TCustomQuickRep& rep = *loaded.Report;
  EXPECT_EQ(rep.GetName(), "DerivedRep");
  EXPECT_EQ(rep.GetReportTitle(), U"Base title");
  EXPECT_EQ(CaptionOf(rep, "Heading"), U"Derived heading");
  EXPECT_EQ(CaptionOf(rep, "Note"), U"Footer note");
  auto* sub = dynamic_cast<TQRSubDetail*>(rep.FindComponent("Sub"));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetMaster(), &rep);  // "BaseRep" named the root in the ancestor
  ASSERT_GE(rep.ControlCount(), 3);
  EXPECT_EQ(rep.Controls(0)->GetName(), "Title");
  // The [1] in the derived file is a position counted from zero. Without it the new band would
  // have no stated place between Title and Footer.
  EXPECT_EQ(rep.Controls(1)->GetName(), "Detail");

  // Printed, both files' texts are there.
  TRecordingDocument doc;
  TDocumentPageSink sink(doc);
  rep.Print(sink, TReportRunOptions{});
  std::string texts;
  for (const TRecordedOp& op : doc.Pages().at(0).ops) {
    // The bar closes each text, so a search for "Footer note|" cannot be satisfied by a longer
    // text that merely starts the same way.
    if (op.op == "text") texts += ToUtf8(op.text) + "|";
  }
  EXPECT_NE(texts.find("Derived heading|"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Footer note|"), std::string::npos) << texts;
}

// The folder holds the derived file alone. Loading still succeeds, with exactly one warning, and
// the inherited entries create their components themselves. Footer appears only in the ancestor,
// so it must be absent.
TEST(ReportFile, WithoutItsAncestorAnInheritedReportReadsItsOwnLinesWithAWarning) {
  TRegistry reg;
  TFolder dir;
  const std::string derived = dir.Write("derived.dfm", kDerived);
  std::vector<std::string> warnings;
  TReportFileOptions opt;
  opt.Warn = [&](const std::string& w) { warnings.push_back(w); };
  TLoadedReport loaded = LoadReportFile(derived, reg.r, opt);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], derived +
                             ": warning: no ancestor form of TDerivedRep found; its inherited "
                             "components are read as its own");
  EXPECT_EQ(CaptionOf(*loaded.Root, "Heading"), U"Derived heading");
  EXPECT_EQ(loaded.Root->FindComponent("Footer"), nullptr);
}

TEST(ReportFile, AnErrorInTheAncestorNamesTheAncestorsFile) {
  TRegistry reg;
  TFolder dir;
  std::string bad = kBase;
  bad.replace(bad.find("Height = 30"), 11, "Height = 'x'");
  const std::string base = dir.Write("base.dfm", bad);
  const std::string derived = dir.Write("derived.dfm", kDerived);
  try {
    LoadReportFile(derived, reg.r);
    // Reached only when no exception was thrown; without it a load that wrongly succeeded would
    // pass.
    ADD_FAILURE() << "loaded";
  } catch (const EReadError& e) {
    // rfind with start position 0 can match only at the beginning, so this tests that the message
    // starts with the ancestor's path and line, though the file asked for was the derived one.
    EXPECT_EQ(std::string(e.what()).rfind(base + "(16): ", 0), 0u) << e.what();
  }
}

// A master of customers and a detail of orders in classes of another library; the report
// prints the orders of each customer.
const char kShop[] =
    "object Shop: TQuickRep\n"
    "  DataSet = Customers\n"
    "  object Customers: TVendorTable\n"
    "    ConnectionString = 'Provider=Vendor;Data Source=shop'\n"
    "    TableName = 'CUSTOMERS'\n"
    "    Left = 8\n"
    "    Top = 16\n"
    "  end\n"
    "  object CustomerSource: TDataSource\n"
    "    DataSet = Customers\n"
    "  end\n"
    "  object Orders: TVendorQuery\n"
    "    MasterSource = CustomerSource\n"
    "    SQL.Strings = ('select * from ORDERS')\n"
    "  end\n"
    "  object Detail: TQRBand\n"
    "    Width = 718\n"
    "    Height = 20\n"
    "    BandType = rbDetail\n"
    "    object CustomerName: TQRDBText\n"
    "      DataSet = Customers\n"
    "      Width = 200\n"
    "      Height = 17\n"
    "      DataField = 'name'\n"
    "    end\n"
    "  end\n"
    "  object OrderLines: TQRSubDetail\n"
    "    Width = 718\n"
    "    Height = 20\n"
    "    Master = Shop\n"
    "    DataSet = Orders\n"
    "    object Item: TQRDBText\n"
    "      DataSet = Orders\n"
    "      Width = 200\n"
    "      Height = 17\n"
    "      DataField = 'item'\n"
    "    end\n"
    "  end\n"
    "end\n";

// Returns void because the ASSERT macros leave the function with a plain return. The rows of
// customer 1 are not adjacent, so the detail query has to filter and sort to give the expected
// order. The database is closed before any query opens the file.
void MakeShopDatabase(const std::string& path) {
  // Written with the sqlite3 shell's counterpart: the query class reads only.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "create table orders (cust integer, item text);"
                         "insert into orders values (1, 'apples'), (2, 'bread'), (1, 'cheese');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// Customers becomes a CSV file and Orders a SQLite query, while the rest of the form stays as
// written. The report's DataSet, the data source and the fields' DataSet lines refer to these
// components by name and must end up at the replacements.
TEST(ReportFile, StandInsReplaceDataSetsOfOtherLibrariesWithTheirMasterLinks) {
  TRegistry reg;
  TFolder dir;
  const std::string report = dir.Write("shop.dfm", kShop);
  dir.Write("customers.csv", "id,name\n1,Ann\n2,Bob\n");
  MakeShopDatabase(dir.Path("shop.db"));
  TReportFileOptions opt;  // strict: the vendor classes are gone before anything is read
  // "customers" in lower case must match the component Customers, and the bare file name must be
  // found although it is only in the report's folder. The :id parameter takes its value from the
  // current customer, through the MasterSource link that the replaced query had.
  opt.StandIns = {ParseDataStandIn("customers=customers.csv"),
                  ParseDataStandIn("Orders=" + dir.Path("shop.db") +
                                   ":select item from orders where cust = :id order by item")};
  TLoadedReport loaded = LoadReportFile(report, reg.r, opt);
  auto* customers = dynamic_cast<TCsvDataSet*>(loaded.Root->FindComponent("Customers"));
  auto* orders = dynamic_cast<TSQLiteQuery*>(loaded.Root->FindComponent("Orders"));
  ASSERT_NE(customers, nullptr);
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(loaded.Report->GetDataSet(), customers);
  EXPECT_EQ(orders->GetDataSource(), loaded.Root->FindComponent("CustomerSource"));

  TRecordingDocument doc;
  TDocumentPageSink sink(doc);
  loaded.Report->Print(sink, TReportRunOptions{});
  std::vector<std::string> texts;
  for (const TRecordedOp& op : doc.Pages().at(0).ops) {
    if (op.op == "text") texts.push_back(ToUtf8(op.text));
  }
  // Ann has id 1, which selects apples and cheese, and Bob has id 2, which selects bread. If the
  // link were lost, the orders under the two names could not differ like this.
  EXPECT_EQ(texts, (std::vector<std::string>{"Ann", "apples", "cheese", "Bob", "bread"}));

  // A name the file does not hold is an error naming the file.
  opt.StandIns = {ParseDataStandIn("Invoices=x.csv")};
  try {
    LoadReportFile(report, reg.r, opt);
    ADD_FAILURE() << "loaded";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              report + ": no component named Invoices to stand a data set in for");
  }
}

TEST(ReportFile, AStandInReplacesAComponentOfTheAncestorAndItsInheritedEntry) {
  TRegistry reg;
  TFolder dir;
  dir.Write("base.dfm",
            "object BaseRep: TBaseRep\n"
            "  DataSet = People\n"
            "  object People: TAppDataSet\n"
            "    Aggregates = <>\n"
            "  end\n"
            "end\n");
  const std::string derived = dir.Write("derived.dfm",
                                        "inherited DerivedRep: TDerivedRep\n"
                                        "  inherited People: TAppDataSet\n"
                                        "    PacketRecords = 10\n"
                                        "  end\n"
                                        "  object Detail: TQRBand\n"
                                        "    BandType = rbDetail\n"
                                        "  end\n"
                                        "end\n");
  dir.Write("people.csv", "name\nAnn\n");
  TReportFileOptions opt;
  opt.StandIns = {ParseDataStandIn("People=people.csv")};
  TLoadedReport loaded = LoadReportFile(derived, reg.r, opt);
  auto* people = dynamic_cast<TCsvDataSet*>(loaded.Root->FindComponent("People"));
  ASSERT_NE(people, nullptr);
  EXPECT_EQ(loaded.Report->GetDataSet(), people);
}

TEST(ReportFile, StandInTexts) {
  struct TCase {
    const char* text;
    const char* name;
    TDataStandIn::TKind kind;
    const char* file;
    const char* query;
    const char* error;  // fragment, or nullptr
  };
  using K = TDataStandIn::TKind;
  // The name ends at the first equals sign and the file at the first colon after it, so later ones
  // belong to the query: "db:select 'x:y'" gives the file db and keeps the colon inside the
  // quotes. No colon means a CSV file. A query of blanks counts as none. In the rows that expect
  // an error, the fields between text and error are only fillers.
  const TCase cases[] = {
      {"Data=a.csv", "Data", K::Csv, "a.csv", "", nullptr},
      {"Data=db.sqlite:select a = b from t", "Data", K::SQLite, "db.sqlite", "select a = b from t",
       nullptr},
      {"Data=db:select 'x:y'", "Data", K::SQLite, "db", "select 'x:y'", nullptr},
      {"Data", "", K::Csv, "", "", "NAME=FILE.csv or NAME=FILE:QUERY"},
      {"=a.csv", "", K::Csv, "", "", "NAME=FILE.csv or NAME=FILE:QUERY"},
      {"Data=", "", K::Csv, "", "", "names no file"},
      {"Data=:select 1", "", K::Csv, "", "", "names no file"},
      {"Data=db: ", "", K::Csv, "", "", "names no query"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.error != nullptr) {
      try {
        ParseDataStandIn(c.text);
        ADD_FAILURE() << "accepted";
      } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
      // An input that must be refused yields no result, so the comparisons below do not apply to
      // it.
      continue;
    }
    const TDataStandIn s = ParseDataStandIn(c.text);
    EXPECT_EQ(s.Name, c.name);
    EXPECT_EQ(s.Kind, c.kind);
    EXPECT_EQ(s.File, c.file);
    EXPECT_EQ(s.Query, c.query);
  }
}

}  // namespace
}  // namespace kiv
