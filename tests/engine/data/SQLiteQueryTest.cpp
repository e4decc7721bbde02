/*
 * Tests a data set that runs read-only SQL on SQLite, against a database file written afresh for
 * each test. SetUp creates the file, Query builds a named query on it, and Column walks a set and
 * collects integers, so many checks come down to comparing lists of ids. In the master-detail
 * tests a data source links two sets: the master's current record supplies the detail's named
 * parameters, and moving the master runs the detail again. Other tests cover field classes, error
 * messages, path lookup, the bounded cache and teardown. Components are made with plain new and an
 * owner, which frees whatever the test has not freed itself.
 */
#include "engine/data/SQLiteQuery.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/data/DataSource.h"
#include "engine/data/Field.h"
#include "engine/data/MemDataSet.h"
#include "engine/format/DateTime.h"
#include "tests/engine/data/DataTestSupport.h"

namespace kiv {
namespace {

using testing::ExecSql;
using testing::FileExists;
using testing::TTempDir;

// Row 1 fills every column and rows 2 and 3 are mostly NULL, so each type can be seen with and
// without a value. Customer 3 has no orders, and order 14 names customer 4, who does not exist, so
// it must not turn up under any master. UUID is there as a type name with no field class of its
// own. The table times keeps numbers in columns declared as dates.
const char* const kSchema = R"sql(
CREATE TABLE customers(id INTEGER PRIMARY KEY, name VARCHAR(30), balance CURRENCY, joined DATE,
  active BOOLEAN, notes MEMO, photo GRAPHIC, rating REAL, big BIGINT, stamp DATETIME,
  alarm TIME, raw BLOB, small SMALLINT, price DECIMAL(10,2), label TEXT, code NVARCHAR(5),
  odd UUID);
INSERT INTO customers VALUES
  (1, 'Ann', 12.5, '2023-03-15', 1, 'first line' || char(10) || 'second', x'89504E47', 4.5,
   5000000000, '2023-03-15 10:30:00', '10:30:05', x'0001', 7, 19.99, 'T', 'ab', 'u1'),
  (2, 'Bob', -3, '2024-02-29', 0, NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL),
  (3, 'O''Brien', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL);
CREATE TABLE orders(id INTEGER PRIMARY KEY, cust_id INTEGER, amount REAL, ordered DATE);
INSERT INTO orders VALUES (10, 1, 5.0, '2023-01-01'), (11, 1, 7.5, '2023-01-02'),
  (12, 2, 1.0, '2023-02-01'), (13, 1, 2.0, '2023-03-01'), (14, 4, 9.0, '2023-04-01');
CREATE TABLE times(d DATE, dt DATETIME);
INSERT INTO times VALUES (2460018.5, 1678876200);
)sql";

// The test framework builds a new fixture for each test, so tables added by one test are not seen
// by another.
class SQLiteQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = dir_.File("test.db");
    ExecSql(db_, kSchema);
  }

  // A query owned by the form, named, on the test database.
  TSQLiteQuery* Query(const std::string& name, const std::string& sql) {
    // The name matters beyond lookup, because error messages begin with it. The database path is
    // complete, so no base folder is needed unless a test sets a relative name.
    auto* q = new TSQLiteQuery(form_.get());
    q->SetName(name);
    q->SetDatabaseName(FromUtf8(db_));
    q->GetSQL()->SetText(FromUtf8(sql));
    return q;
  }

  // Starts from First wherever the set stands and leaves it at the end, so a caller that needs a
  // current record afterwards has to move the set again.
  static std::vector<int> Column(TDataSet& set, const char* field) {
    std::vector<int> out;
    for (set.First(); !set.Eof(); set.Next())
      out.push_back(set.FieldByName(field).AsInteger());
    return out;
  }

  // Declared before form_ and so destroyed after it: the queries are freed before the folder that
  // holds their database file is removed.
  TTempDir dir_;
  std::string db_;
  TOwned<TComponent> form_ = MakeOwned<TComponent>();
};

// Follows the link forwards, backwards, and across closing and reopening the master. The detail is
// never told to refresh; moving the master is enough.
TEST_F(SQLiteQueryTest, MasterDetailWalksEveryDetailOfEveryMaster) {
  TSQLiteQuery* master = Query("Customers", "SELECT id, name FROM customers ORDER BY id");
  auto* source = new TDataSource(form_.get());
  source->SetDataSet(master);
  // The parameter :id takes its value from the master's field with the same name.
  TSQLiteQuery* detail =
      Query("Orders", "SELECT id, amount FROM orders WHERE cust_id = :id ORDER BY id");
  detail->SetDataSource(source);
  master->Open();
  detail->Open();
  // Order 14 is absent because no master record has id 4, and customer 3 stands for a master with
  // an empty detail.
  const std::map<int, std::vector<int>> expected{{1, {10, 11, 13}}, {2, {12}}, {3, {}}};
  std::map<int, std::vector<int>> seen;
  // A report disables controls while it prints; the detail must follow anyway.
  master->DisableControls();
  for (master->First(); !master->Eof(); master->Next()) {
    const int id = master->FieldByName("id").AsInteger();
    seen[id] = Column(*detail, "id");
    // The count must belong to the current master, so for customer 1 it is 3 and not the 5 rows of
    // the whole table.
    EXPECT_EQ(detail->RecordCount(), static_cast<int64_t>(seen[id].size()));
  }
  master->EnableControls();
  EXPECT_EQ(seen, expected);
  // Backwards too.
  master->Last();
  // The last master is customer 3, so the detail has to drop the rows of the record before it.
  EXPECT_EQ(Column(*detail, "id"), std::vector<int>{});
  master->Prior();
  // Two steps back from customer 3 lead to customer 1.
  master->Prior();
  EXPECT_EQ(Column(*detail, "id"), (std::vector<int>{10, 11, 13}));
  // Closing the master empties the detail; opening it again re-runs it on the first master.
  master->Close();
  // Closing the master does not close the detail; it stays open without rows, ready to be filled
  // again.
  EXPECT_TRUE(detail->GetActive());
  EXPECT_TRUE(detail->IsEmpty());
  master->Open();
  EXPECT_EQ(Column(*detail, "id"), (std::vector<int>{10, 11, 13}));
  // Fields survive the re-runs.
  TField* amount = detail->FindField("amount");
  // Moves to customer 2, whose single order has the amount 1.0. The re-run leaves the detail on
  // its first row, so the amount can be read without calling First, although Column had left the
  // set at its end.
  master->Next();
  // The pointer must stay the same, since code that holds a field across master moves would
  // otherwise be left with a freed one.
  EXPECT_EQ(detail->FindField("amount"), amount);
  EXPECT_EQ(ToUtf8(amount->DisplayText()), "1");
}

// The master is a memory set, which shows that the link relies on fields in general and not on the
// query class. Its values reach SQLite as bound data and never as part of the SQL text.
TEST_F(SQLiteQueryTest, MasterOfAnyClassAndParametersAreBoundNotPasted) {
  auto* master = new TMemDataSet(form_.get());
  master->SetName("Keys");
  master->AddField("name", ftString, 40);
  master->AddField("joined", ftDate);
  master->Open();
  // Pasted between quotes, this text would make the condition true for every row. Bound as a value
  // it is merely a name that no customer has, so the expected list is empty.
  master->AppendRecord({"x' OR '1'='1", nullptr});
  master->AppendRecord({"O'Brien", nullptr});
  // With a null name the first comparison is not true, so only the date can match. It has to be
  // bound in a form equal to the stored text 2023-03-15, which finds customer 1.
  master->AppendRecord({nullptr, EncodeDate(2023, 3, 15)});
  auto* source = new TDataSource(form_.get());
  source->SetDataSet(master);
  TSQLiteQuery* detail = Query(
      "Matches", "SELECT id FROM customers WHERE name = :name OR joined = :joined ORDER BY id");
  detail->SetDataSource(source);
  detail->Open();
  std::vector<std::vector<int>> seen;
  for (master->First(); !master->Eof(); master->Next())
    seen.push_back(Column(*detail, "id"));
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{}, {3}, {1}}));
}

// The declared type of a column picks the field class, and a length in brackets gives the size, so
// VARCHAR(30) becomes a string field of size 30. TEXT and the unknown type UUID both become string
// fields of size 255.
TEST_F(SQLiteQueryTest, DeclaredTypesChooseTheFieldClasses) {
  TSQLiteQuery* q = Query("Query1", "SELECT * FROM customers ORDER BY id");
  q->Open();
  struct TColumnCase {
    const char* name;
    const char* field_class;
    // Zero means that the size is not compared.
    int size;
    const char* first_row;   // DisplayText of the first row
    const char* second_row;  // ... and of the second
  };
  const TColumnCase cases[] = {
      {"id", "TIntegerField", 0, "1", "2"},
      {"name", "TStringField", 30, "Ann", "Bob"},
      {"balance", "TCurrencyField", 0, "$12.50", "($3.00)"},
      {"joined", "TDateField", 0, "15/03/2023", "29/02/2024"},
      {"active", "TBooleanField", 0, "True", "False"},
      {"notes", "TMemoField", 0, "(MEMO)", "(Memo)"},
      {"photo", "TGraphicField", 0, "(GRAPHIC)", "(Graphic)"},
      {"rating", "TFloatField", 0, "4.5", ""},
      {"big", "TLargeintField", 0, "5000000000", "1"},
      {"stamp", "TDateTimeField", 0, "15/03/2023 10:30:00", ""},
      {"alarm", "TTimeField", 0, "10:30:05", ""},
      {"raw", "TBlobField", 0, "(BLOB)", "(Blob)"},
      {"small", "TSmallintField", 0, "7", ""},
      {"price", "TFloatField", 0, "19.99", ""},
      {"label", "TStringField", 255, "T", ""},
      {"code", "TWideStringField", 5, "ab", ""},
      {"odd", "TStringField", 255, "u1", ""},
  };
  // Stops the test if a column is added to the schema without a case for it.
  ASSERT_EQ(q->FieldCount(), static_cast<int>(std::size(cases)));
  for (const TColumnCase& c : cases) {
    SCOPED_TRACE(c.name);
    TField& f = q->FieldByName(c.name);
    EXPECT_EQ(f.ClassName(), c.field_class);
    if (c.size > 0) {
      EXPECT_EQ(f.GetSize(), c.size);
    }
    // The field object is fetched once and then read on two rows, so it must follow the current
    // record. First is needed in every pass because the previous case left the set on row 2.
    q->First();
    EXPECT_EQ(ToUtf8(f.DisplayText()), c.first_row);
    q->Next();
    EXPECT_EQ(ToUtf8(f.DisplayText()), c.second_row);
  }
  q->First();
  EXPECT_EQ(ToUtf8(q->FieldByName("notes").AsString()), "first line\nsecond");
  EXPECT_EQ(static_cast<TBlobField&>(q->FieldByName("photo")).GetBlobBytes(), "\x89PNG");
  EXPECT_EQ(q->FieldByName("joined").AsDateTime(), EncodeDate(2023, 3, 15));
}

// An expression has no declared type, so the kind of its value in the first row decides;
// 5000000000 does not fit 32 bits and gives a large integer, and NULL falls back to a string. The
// columns d and dt keep their declared types although they store numbers. Julian days begin at
// noon, so 2460018.5 is midnight at the start of 15 March 2023.
TEST_F(SQLiteQueryTest, ExpressionsTakeTheirFirstRowsTypes) {
  TSQLiteQuery* q = Query("Query1",
                          "SELECT 1 + 1 AS two, 'x' AS s, 2.5 AS r, x'00ff' AS b, NULL AS n, "
                          "5000000000 AS big, d, dt FROM times");
  q->Open();
  const std::pair<const char*, const char*> classes[] = {
      {"two", "TIntegerField"}, {"s", "TStringField"},    {"r", "TFloatField"},
      {"b", "TBlobField"},      {"n", "TStringField"},    {"big", "TLargeintField"},
      {"d", "TDateField"},      {"dt", "TDateTimeField"},
  };
  for (const auto& [name, cls] : classes) {
    SCOPED_TRACE(name);
    EXPECT_EQ(q->FieldByName(name).ClassName(), cls);
  }
  // A real in a date column is a Julian day, an integer Unix seconds.
  EXPECT_EQ(ToUtf8(q->FieldByName("d").DisplayText()), "15/03/2023");
  // 1678876200 is 10:30:00 in UTC, so the expected text allows no shift to a local time zone.
  EXPECT_EQ(ToUtf8(q->FieldByName("dt").DisplayText()), "15/03/2023 10:30:00");
}

// One query that must fail to open, with the message it must give.
struct TBadCase {
  const char* what;
  // The value "-" makes the test clear the database name.
  std::string database;  // "" for the test database
  std::string sql;
  std::string message;  // the whole message, or its start when it ends with "..."
};

// Every failure must be an EDatabaseError that starts with the query's name, and must leave the
// query closed and without fields. Statements that would write are refused as well.
TEST_F(SQLiteQueryTest, BadInputRaisesNamingTheQuery) {
  // Only a path: the file is not created here, and the check after the loop makes sure that
  // opening did not create it either.
  const std::string missing = dir_.File("missing.db");
  const std::string not_db = dir_.File("not.db");
  testing::WriteFile(not_db, "this is no database, only some text that is long enough......");
  // Attach and vacuum carry only the query's name as their expected start, which leaves the rest
  // of the wording open.
  const TBadCase cases[] = {
      {"missing file", missing, "SELECT 1",
       "Query1: database file '" + missing + "' does not exist"},
      {"no database name", "-", "SELECT 1", "Query1: no DatabaseName given"},
      {"a folder", dir_.Path(), "SELECT 1",
       "Query1: database file '" + dir_.Path() + "' is not a file"},
      {"not a database", not_db, "SELECT * FROM sqlite_master", "Query1: file is not a database"},
      {"bad SQL", "", "SELEC * FROM customers", "Query1: near \"SELEC\": syntax error"},
      {"unknown table", "", "SELECT * FROM nope", "Query1: no such table: nope"},
      {"empty SQL", "", "  ", "Query1: no SQL statement given"},
      {"two statements", "", "SELECT 1; SELECT 2", "Query1: the SQL holds more than one statement"},
      {"parameter without master", "", "SELECT * FROM orders WHERE cust_id = :id",
       "Query1: parameter ':id' has no value: the query has no master DataSource"},
      {"unnamed parameter", "", "SELECT * FROM orders WHERE id = ?",
       "Query1: parameter 1 has no name; parameters take the master's fields by name (:name)"},
      {"delete", "", "DELETE FROM orders", "Query1: only statements that read are allowed..."},
      {"create", "", "CREATE TABLE x(a)", "Query1: only statements that read are allowed..."},
      {"attach", "", "ATTACH DATABASE '" + dir_.File("new.db") + "' AS n", "Query1: ..."},
      {"vacuum into", "", "VACUUM INTO '" + dir_.File("copy.db") + "'", "Query1: ..."},
      {"setting pragma", "", "PRAGMA journal_mode = WAL",
       "Query1: only statements that read are allowed..."},
      {"commit", "", "COMMIT", "Query1: only statements that read are allowed..."},
  };
  for (const TBadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TSQLiteQuery* q = Query("Query1", c.sql);
    if (c.database == "-") {
      q->SetDatabaseName(U"");
    } else if (!c.database.empty()) {
      q->SetDatabaseName(FromUtf8(c.database));
    }
    try {
      q->Open();
      // Records the failure without leaving the test, so the query is still freed and the other
      // cases still run.
      ADD_FAILURE() << "opened";
    } catch (const EDatabaseError& e) {
      const std::string m = e.what();
      // Cuts off the three dots and compares only as many characters as remain. For "Query1: ..."
      // that is the first 8, the name with its colon and blank. The length check keeps the
      // subtraction from going below zero.
      if (c.message.size() > 3 && c.message.substr(c.message.size() - 3) == "...") {
        EXPECT_EQ(m.substr(0, c.message.size() - 3), c.message.substr(0, c.message.size() - 3))
            << m;
      } else {
        EXPECT_EQ(m, c.message);
      }
    }
    EXPECT_FALSE(q->GetActive());
    EXPECT_EQ(q->FieldCount(), 0);
    // Freed in each pass, so the form does not hold several queries called Query1 at once.
    q->Free();
  }
  // Reading never creates a file.
  EXPECT_FALSE(FileExists(missing));
  // These two would exist if the attach or vacuum case had run before being refused.
  EXPECT_FALSE(FileExists(dir_.File("new.db")));
  EXPECT_FALSE(FileExists(dir_.File("copy.db")));
}

// A parameter name that matches no field is an error only while the master is open, because a
// closed master gives no fields to check against.
TEST_F(SQLiteQueryTest, ParameterWithoutMasterFieldNamesIt) {
  TSQLiteQuery* master = Query("Customers", "SELECT id FROM customers");
  auto* source = new TDataSource(form_.get());
  source->SetDataSet(master);
  TSQLiteQuery* detail = Query("Query1", "SELECT * FROM orders WHERE cust_id = :nope");
  detail->SetDataSource(source);
  master->Open();
  try {
    detail->Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    // The message names the parameter and also the master, which is how the faulty link can be
    // found in a larger form.
    EXPECT_STREQ(e.what(),
                 "Query1: parameter ':nope' matches no field of the master data set Customers");
  }
  // With the master closed the parameter is NULL: the detail opens empty.
  master->Close();
  detail->Open();
  EXPECT_TRUE(detail->IsEmpty());
  // Opening the master makes the detail look for the field again, and fail.
  EXPECT_THROW(master->Open(), EDatabaseError);
}

// A cycle would make each set re-run the other without end. It can be closed from either side, by
// giving a query a source or by giving a source a set, so both calls must check.
TEST_F(SQLiteQueryTest, CircularLinksAreRefused) {
  TSQLiteQuery* a = Query("A", "SELECT 1 AS x");
  TSQLiteQuery* b = Query("B", "SELECT 1 AS x");
  auto* sa = new TDataSource(form_.get());
  auto* sb = new TDataSource(form_.get());
  sa->SetDataSet(a);
  EXPECT_THROW(a->SetDataSource(sa), EDatabaseError);  // its own master
  sb->SetDataSet(b);
  b->SetDataSource(sa);  // A is the master of B
  // A already feeds B through sa, so taking B as its master would close the loop.
  EXPECT_THROW(a->SetDataSource(sb), EDatabaseError);
  auto* sc = new TDataSource(form_.get());
  // Allowed, because a source without a set forms no link yet. The check therefore has to be
  // repeated when the source gets its set.
  a->SetDataSource(sc);  // C (no set yet) as the master of A
  EXPECT_THROW(sc->SetDataSet(b), EDatabaseError);
  // A refused assignment must leave the source as it was, here without a set.
  EXPECT_EQ(sc->GetDataSet(), nullptr);
}

// A relative database name is resolved against the query's own base folder if it has one, else
// against the folder offered by an owner.
TEST_F(SQLiteQueryTest, RelativeNamesUseTheBaseFolder) {
  TSQLiteQuery* q = Query("Query1", "SELECT count(*) AS n FROM customers");
  // Replaces the full path that Query had set.
  q->SetDatabaseName(U"test.db");
  q->SetBaseDir(dir_.Path());
  q->Open();
  EXPECT_EQ(q->FieldByName("n").AsInteger(), 3);
  q->Close();
  // Without a base folder of its own, the nearest owner that offers one.
  class TReport : public TComponent, public IBaseDirSource {
   public:
    using TComponent::TComponent;
    std::string folder;
    std::string GetBaseDir() const override { return folder; }
  };
  auto report = TOwned<TReport>(new TReport(nullptr));
  report->folder = dir_.Path();
  // The report is the owner, which is where the query finds its folder. SetBaseDir is deliberately
  // not called on q2, as its own folder would be used first.
  auto* q2 = new TSQLiteQuery(report.get());
  q2->SetDatabaseName(U"test.db");
  q2->GetSQL()->SetText(U"SELECT id FROM customers");
  EXPECT_EQ(q2->ResolvePath("test.db"), dir_.File("test.db"));
  q2->Open();
  EXPECT_EQ(q2->RecordCount(), 3);
}

// Walks 5000 rows with room for only part of them. Going forward needs one run, while going back
// must fetch dropped rows again by running the statement anew, and the test limits how often that
// may happen.
TEST_F(SQLiteQueryTest, BoundedCacheStillWalksBothWays) {
  // The recursive part counts from 1 to 5000, and printf pads each number to five digits, so every
  // row's text can be worked out from its number.
  ExecSql(db_,
          "CREATE TABLE big(n INTEGER, s TEXT);"
          "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5000) "
          "INSERT INTO big SELECT x, printf('row %05d', x) FROM c;");
  TSQLiteQuery* q = Query("Query1", "SELECT n, s FROM big ORDER BY n");
  // 32768 bytes. The texts alone take 9 characters in each of 5000 rows, 45000 in all, so the
  // whole result cannot fit.
  const size_t limit = 32 * 1024;
  q->SetCacheLimit(limit);
  q->Open();
  EXPECT_EQ(q->RecordCount(), 5000);
  EXPECT_EQ(q->ExecutionCount(), 1);  // counting does not re-run the cursor
  TField& n = q->FieldByName("n");
  TField& s = q->FieldByName("s");
  size_t most = 0;
  int64_t expect = 1;
  for (q->First(); !q->Eof(); q->Next(), ++expect) {
    // An assertion, so that one lost row ends the test instead of failing on every row after it.
    ASSERT_EQ(n.AsLargeInt(), expect);
    most = std::max(most, q->CachedBytes());
  }
  // The counter has moved once past the last row, which proves that all 5000 were seen.
  EXPECT_EQ(expect, 5001);
  // The limit, plus the block being filled and the current one.
  EXPECT_LE(most, limit + 2 * 16 * 1024);
  const int64_t runs = q->ExecutionCount();
  for (q->Last(); !q->Bof(); q->Prior()) {
    // The counter enters the loop at 5001 and is lowered before the comparison, so the first row
    // checked is 5000 and the last is 1.
    ASSERT_EQ(n.AsLargeInt(), --expect);
    // Rebuilds the padding of the SQL printf: 42 has two digits and gets three zeros, giving row
    // 00042.
    ASSERT_EQ(ToUtf8(s.AsString()), "row " + std::string(5 - std::to_string(expect).size(), '0') +
                                        std::to_string(expect));
  }
  EXPECT_EQ(expect, 1);
  // Going back re-runs the statement once per window of cached blocks, not once per row.
  EXPECT_GT(q->ExecutionCount(), runs);
  // Dropping and refetching row by row would take thousands of runs, so fewer than 20 more shows
  // that whole stretches are kept.
  EXPECT_LT(q->ExecutionCount(), runs + 20);
  // Jumps forward from the first row to 2500 and then back to 7, so that direct positioning is
  // tried in both directions.
  q->SetRecNo(2500);
  EXPECT_EQ(n.AsInteger(), 2500);
  q->SetRecNo(7);
  EXPECT_EQ(n.AsInteger(), 7);
  // With room for everything, one pass suffices.
  q->Close();
  // 64 shifted by 20 bits is 67108864 bytes, far more than the table needs.
  q->SetCacheLimit(64u << 20);
  q->Open();
  q->Last();
  const int64_t after_last = q->ExecutionCount();
  // The body is empty because only the movement matters: every row must come from the cache,
  // leaving the run count as it was after Last.
  for (; !q->Bof(); q->Prior()) {
  }
  EXPECT_EQ(q->ExecutionCount(), after_last);
}

TEST_F(SQLiteQueryTest, CountingAndFieldNamesOfOtherStatements) {
  TSQLiteQuery* q = Query("Query1", "PRAGMA table_info(customers)");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 17);  // counted by stepping a second copy
  q->Close();
  // The comment runs to the end of its line, so anything placed behind it there, such as a closing
  // bracket around the statement, would be swallowed.
  TSQLiteQuery* closed = Query("Query2", "SELECT id, name AS who FROM customers -- a comment");
  TStringList names;
  // The names are available without opening the query, which stays closed afterwards.
  closed->GetFieldNames(names);
  EXPECT_EQ(ToUtf8(names.GetCommaText()), "id,who");
  EXPECT_FALSE(closed->GetActive());
  closed->Open();
  EXPECT_EQ(closed->RecordCount(), 3);
  TSQLiteQuery* join =
      Query("Query3", "SELECT c.id, o.id FROM customers c JOIN orders o ON o.cust_id = c.id");
  join->GetFieldNames(names);
  // The second id gets a suffix, so that both columns can be found by name. The list also no
  // longer holds the names from the call before, so GetFieldNames replaces its content.
  EXPECT_EQ(ToUtf8(names.GetCommaText()), "id,id_1");
}

// Takes the link apart piece by piece: first the source goes, then the detail, then the master.
// After each step the parts that remain must still work.
TEST_F(SQLiteQueryTest, ChangingSqlClosesAndTeardownWithDetails) {
  TSQLiteQuery* master = Query("Customers", "SELECT id FROM customers ORDER BY id");
  auto* source = new TDataSource(form_.get());
  source->SetDataSet(master);
  TSQLiteQuery* detail = Query("Orders", "SELECT id FROM orders WHERE cust_id = :id");
  detail->SetDataSource(source);
  master->Open();
  detail->Open();
  // Changing the text closes the open query, because its rows and fields belong to the old
  // statement.
  master->GetSQL()->SetText(U"SELECT id FROM customers WHERE id > 1");
  EXPECT_FALSE(master->GetActive());
  master->Open();
  // The new statement begins at customer 2, so the detail, open all along, now holds order 12
  // alone.
  EXPECT_EQ(Column(*detail, "id"), std::vector<int>{12});
  // The source goes: the detail forgets it and runs with NULL parameters.
  source->Free();
  EXPECT_EQ(detail->GetDataSource(), nullptr);
  EXPECT_TRUE(detail->GetActive());
  // Comparing cust_id with NULL is not true for any row, so the detail is empty without an error.
  EXPECT_TRUE(detail->IsEmpty());
  // Scrolls the master while no source is attached, so nothing may try to reach the freed one.
  master->Next();
  // And a detail freed while the master still scrolls.
  auto* source2 = new TDataSource(form_.get());
  source2->SetDataSet(master);
  detail->SetDataSource(source2);
  detail->Free();
  // Moving the master notifies source2, which must have dropped the freed detail by now.
  master->First();
  master->Free();
  // The source outlives its set and must not keep a pointer to it.
  EXPECT_EQ(source2->GetDataSet(), nullptr);
}

}  // namespace
}  // namespace kiv
