/*
 * Checks the CSV reader on raw text first, then the data set that turns its records into typed
 * fields, and last that set as the detail of a master. Most tests run a table of cases, each under
 * SCOPED_TRACE so that a failure names its case. The data set tests write a real file into a
 * temporary folder, set the properties while the set is closed, and then call Open, where type
 * inference, the checks on the file and the errors take place. The master/detail tests share a
 * struct that builds a memory master and a CSV detail, and leave the detail closed for the test to
 * finish.
 */
#include "engine/data/CsvDataSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/CsvReader.h"
#include "engine/data/DataSource.h"
#include "engine/data/Field.h"
#include "engine/data/MemDataSet.h"
#include "engine/format/DateTime.h"
#include "tests/engine/data/DataTestSupport.h"

namespace kiv {
namespace {

using testing::TTempDir;
using testing::WriteFile;
using TRows = std::vector<std::vector<std::string>>;

// Collects the records as plain strings. The loop ends both at the end of the text and at an
// error, so the rows alone can't tell the two apart: a caller that cares passes error and looks at
// its Line, which is 0 when all went well. Rows read before an error are still returned.
TRows Parse(std::string_view text, TCsvOptions options, TCsvError* error = nullptr) {
  TCsvReader reader(text, options);
  TRows rows;
  std::string arena;
  std::vector<std::pair<size_t, size_t>> fields;
  TCsvError err;
  while (reader.Next(arena, fields, err)) {
    std::vector<std::string> row;
    // The reader hands out each field as a start and a length within arena. They are copied into
    // strings here, before the next call gets arena and fields again.
    for (auto [start, length] : fields)
      row.push_back(arena.substr(start, length));
    rows.push_back(row);
  }
  if (error != nullptr) *error = err;
  return rows;
}

// One text and the records it must give. The delimiter and quote come last and have defaults, so a
// case spells them out only when it differs; a quote of '\0' turns quoting off.
struct TQuotingCase {
  const char* what;
  std::string text;
  TRows rows;
  char delimiter = ',';
  char quote = '"';
};

TEST(CsvReader, QuotingAndLineEnds) {
  // Close pairs mark the borders. A line with nothing on it gives no record, but a line of ""
  // gives one record with one empty field, and ",," gives three empty fields. A quote has meaning
  // only at the start of a field, so ab"c keeps it as text, and a line end within quotes stays as
  // written, CR included.
  const TQuotingCase cases[] = {
      {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"no final line end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"CR LF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"lone CR", "a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "a,b\n",
       {{"a", "b"}}},
      {"embedded delimiter", "\"a,b\",c\n", {{"a,b", "c"}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
      {"embedded LF", "\"one\ntwo\",x\ny,z\n", {{"one\ntwo", "x"}, {"y", "z"}}},
      {"embedded CR LF", "\"one\r\ntwo\",x\r\n", {{"one\r\ntwo", "x"}}},
      {"empty fields", "a,,c\n,,\n", {{"a", "", "c"}, {"", "", ""}}},
      {"empty quoted", "\"\",x\n", {{"", "x"}}},
      {"quote inside unquoted", "ab\"c,d\n", {{"ab\"c", "d"}}},
      {"blanks kept", " a , b \n", {{" a ", " b "}}},
      {"blank lines skipped", "a\n\n\r\nb\n\n", {{"a"}, {"b"}}},
      {"only a quote pair", "\"\"", {{""}}},
      {"semicolons", "a;\"b;c\";d\n", {{"a", "b;c", "d"}}, ';'},
      {"tabs", "a\tb\n", {{"a", "b"}}, '\t'},
      {"other quote", "'a,b',c\n", {{"a,b", "c"}}, ',', '\''},
      {"no quoting", "\"a,b\"\n", {{"\"a", "b\""}}, ',', '\0'},
      {"non-ASCII", "Grüße,\"naïve, yes\"\n", {{"Grüße", "naïve, yes"}}},
  };
  for (const TQuotingCase& c : cases) {
    SCOPED_TRACE(c.what);
    TCsvError err;
    EXPECT_EQ(Parse(c.text, TCsvOptions{c.delimiter, c.quote}, &err), c.rows);
    // Needed besides the rows, since Parse returns what it has read even when the reader stopped
    // at an error.
    EXPECT_EQ(err.Line, 0) << err.Message;
  }
}

TEST(CsvReader, BrokenQuotingNamesTheLine) {
  struct TCase {
    const char* what;
    std::string text;
    int line;
    std::string message;
  };
  const TCase cases[] = {
      {"unterminated", "a\nb\n\"open\nstill\n", 3, "unterminated quoted field"},
      {"text after the quote", "a\n\"x\"y,z\n", 2,
       "delimiter or end of line expected after the closing quote, but 'y' found"},
      {"after a multi-line value", "\"1\n2\n3\",x\n\"a\"b\n", 4,
       "delimiter or end of line expected after the closing quote, but 'b' found"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TCsvError err;
    // The rows are dropped on purpose, as good records before the broken one are still returned.
    Parse(c.text, TCsvOptions{}, &err);
    EXPECT_EQ(err.Line, c.line);
    EXPECT_EQ(err.Message, c.message);
  }
}

class CsvDataSetTest : public ::testing::Test {
 protected:
  // Writes the file and makes a fresh closed set for it, so that a test can change the delimiter
  // or the field types before Open. The file name is given without its folder and is found through
  // the base folder. Each call replaces set_, so a reference from an earlier call must not be used
  // after the next one.
  TCsvDataSet& Csv(const std::string& text, const std::string& name = "data.csv") {
    WriteFile(dir_.File(name), text);
    set_ = MakeOwned<TCsvDataSet>();
    set_->SetName("Csv1");
    set_->SetBaseDir(dir_.Path());
    set_->SetFileName(FromUtf8(name));
    return *set_;
  }
  // Gives the message of a failed Open as a value to compare. An Open that succeeds gives
  // "(opened)", which matches no expected message and shows plainly in the failure. Exceptions
  // other than EDatabaseError pass through and fail the test.
  std::string ErrorOf(TDataSet& set) {
    try {
      set.Open();
    } catch (const EDatabaseError& e) {
      return e.what();
    }
    return "(opened)";
  }

  // Declared before set_, and so destroyed after it: the set is gone before its folder is given
  // up.
  TTempDir dir_;
  TOwned<TCsvDataSet> set_;
};

// A column gets a narrow type only if its values all fit it, and empty cells have no say.
// 5000000000 is beyond 32 bits and makes "big" a large integer, 1e3 and 10 still fit a float, and
// a bare date among the stamps still fits date and time. The "x" in "mixed" turns the whole column
// into strings, "code" stays a string to keep its leading zeros, and a column with no values at
// all is a string too.
TEST_F(CsvDataSetTest, InfersTypesFromEveryValue) {
  TCsvDataSet& csv =
      Csv("id,big,price,day,stamp,mixed,code,empty,name\r\n"
          "1,5000000000,2.5,2023-03-15,2023-03-15 10:30,1,007,,\"Smith, J\"\r\n"
          "2,-3,10,2024-02-29,2024-02-29,x,012,,\"Ann \"\"A\"\"\"\r\n"
          "-7,,1e3,,2024-01-01T08:00:00Z,2.5,100,,Bo\r\n");
  csv.Open();
  // The expected class and the display text in the first record, where the cursor stands after
  // Open.
  struct TColumn {
    const char* name;
    const char* field_class;
    const char* first;
  };
  const TColumn columns[] = {
      {"id", "TIntegerField", "1"},
      {"big", "TLargeintField", "5000000000"},
      {"price", "TFloatField", "2.5"},
      {"day", "TDateField", "15/03/2023"},
      {"stamp", "TDateTimeField", "15/03/2023 10:30:00"},
      {"mixed", "TStringField", "1"},
      {"code", "TStringField", "007"},
      {"empty", "TStringField", ""},
      {"name", "TStringField", "Smith, J"},
  };
  ASSERT_EQ(csv.FieldCount(), 9);
  for (const TColumn& c : columns) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(csv.FieldByName(c.name).ClassName(), c.field_class);
    EXPECT_EQ(ToUtf8(csv.FieldByName(c.name).DisplayText()), c.first);
  }
  EXPECT_EQ(csv.FieldByName("name").GetSize(), 8);  // the longest value: Smith, J
  EXPECT_EQ(csv.RecordCount(), 3);
  // The third record has an empty "big", which reads as null and not as 0, and 1e3 reads as 1000.
  csv.Last();
  EXPECT_EQ(csv.FieldByName("id").AsInteger(), -7);
  EXPECT_TRUE(csv.FieldByName("big").IsNull());
  EXPECT_EQ(csv.FieldByName("price").AsFloat(), 1000.0);
  EXPECT_EQ(ToUtf8(csv.FieldByName("name").AsString()), "Bo");
  csv.Prior();
  EXPECT_EQ(ToUtf8(csv.FieldByName("name").AsString()), "Ann \"A\"");
}

// A type in FieldTypes overrides what the values suggest: Qty stays a string though its first
// value is 5. The names match without regard to case, as "qty" finds "Qty". The quoted line break
// belongs to the note, so the file has two records, and the second has only its first field
// filled.
TEST_F(CsvDataSetTest, DeclaredTypesWin) {
  TCsvDataSet& csv =
      Csv("Qty;Flag;When;Note;Money\n5;yes;10:30;\"multi\nline\";1.5\nline;;;;\n", "d.csv");
  csv.SetDelimiter(U";");
  csv.GetFieldTypes()->SetText(U"qty=String\nFlag=Boolean\nWhen=Time\nNote=Memo\nMoney=Currency");
  csv.Open();
  EXPECT_EQ(csv.RecordCount(), 2);
  csv.First();
  EXPECT_EQ(csv.FieldByName("Qty").ClassName(), "TStringField");
  EXPECT_EQ(csv.FieldByName("Flag").ClassName(), "TBooleanField");
  EXPECT_EQ(ToUtf8(csv.FieldByName("Flag").DisplayText()), "True");
  EXPECT_EQ(ToUtf8(csv.FieldByName("When").DisplayText()), "10:30:00");
  // A memo shows a marker in place of its text, in capitals when it holds something and as
  // "(Memo)" when it is null. AsString gives the text itself.
  EXPECT_EQ(ToUtf8(csv.FieldByName("Note").DisplayText()), "(MEMO)");
  EXPECT_EQ(ToUtf8(csv.FieldByName("Note").AsString()), "multi\nline");
  EXPECT_EQ(ToUtf8(csv.FieldByName("Money").DisplayText()), "$1.50");
  csv.Next();
  EXPECT_EQ(ToUtf8(csv.FieldByName("Qty").AsString()), "line");
  EXPECT_EQ(ToUtf8(csv.FieldByName("Flag").DisplayText()), "");
  EXPECT_EQ(ToUtf8(csv.FieldByName("Note").DisplayText()), "(Memo)");
}

TEST_F(CsvDataSetTest, BadFilesNameTheFileAndLine) {
  // Must be the default name that Csv writes to, since the expected messages are built from it
  // before the first file exists.
  const std::string path = dir_.File("data.csv");
  struct TCase {
    const char* what;
    std::string text;
    std::string types;
    std::string message;
  };
  const TCase cases[] = {
      {"too few fields", "a,b,c\n1,2,3\n\"x\ny\",2\n", "",
       "Csv1: " + path + "(3): the record has 2 fields but the header has 3"},
      {"too many fields", "a\n1\n2,3\n", "",
       "Csv1: " + path + "(3): the record has 2 fields but the header has 1"},
      {"declared integer", "Qty\n1\n2\nabc\n", "Qty=Integer",
       "Csv1: " + path + "(4): 'abc' is not a valid integer value for field 'Qty'"},
      {"declared date", "D\n2023-01-01\n01/02/2023\n", "D=Date",
       "Csv1: " + path + "(3): '01/02/2023' is not a valid date and time for field 'D'"},
      {"declared boolean", "B\nmaybe\n", "B=Boolean",
       "Csv1: " + path + "(2): 'maybe' is not a valid boolean value for field 'B'"},
      {"integer range", "N\n3000000000\n", "N=Integer",
       "Csv1: " + path + "(2): '3000000000' is out of the Integer range for field 'N'"},
      {"unterminated quote", "a\n\"open\n", "", "Csv1: " + path + "(2): unterminated quoted field"},
      {"unknown type", "a\n1\n", "a=Decimal",
       "Csv1: FieldTypes: unknown type 'Decimal' for field 'a' (String, Integer, LargeInt, Float, "
       "Currency, Boolean, Date, Time, DateTime, Memo)"},
      {"unknown field", "a\n1\n", "b=Integer",
       "Csv1: FieldTypes names 'b', which is no field of '" + path + "'"},
      {"empty file", "", "", "Csv1: file '" + path + "' has no header row"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new file and a new set for each case, so no setting or failed Open carries over into the
    // next.
    TCsvDataSet& csv = Csv(c.text);
    csv.GetFieldTypes()->SetText(FromUtf8(c.types));
    EXPECT_EQ(ErrorOf(csv), c.message);
    // An Open that throws must leave the set closed, not half open.
    EXPECT_FALSE(csv.GetActive());
  }
  // Built without Csv, which would create the file. No base folder is set, as the name here
  // already includes its folder.
  auto missing = MakeOwned<TCsvDataSet>();
  missing->SetName("Csv1");
  missing->SetFileName(FromUtf8(dir_.File("none.csv")));
  EXPECT_EQ(ErrorOf(*missing), "Csv1: file '" + dir_.File("none.csv") + "' does not exist");
  TCsvDataSet& csv = Csv("a\n1\n");
  // The file is valid, so only the delimiter can stop the Open. SetDelimiter itself accepts the
  // two characters; the check comes with Open.
  csv.SetDelimiter(U",,");
  EXPECT_EQ(ErrorOf(csv), "Csv1: Delimiter must be one ASCII character");
}

// The first name loses its blanks and becomes "id", so the second, also "id", gets a suffix. The
// third is empty and is named after its position counted from 1, hence Field3. Reading 2 through
// "id_1" shows that the new name still leads to the second column.
TEST_F(CsvDataSetTest, RepeatedAndEmptyHeaderNames) {
  TCsvDataSet& csv = Csv(" id ,id,,x\n1,2,3,4\n");
  csv.Open();
  EXPECT_EQ(ToUtf8(csv.Fields()[0]->GetFieldName()), "id");
  EXPECT_EQ(ToUtf8(csv.Fields()[1]->GetFieldName()), "id_1");
  EXPECT_EQ(ToUtf8(csv.Fields()[2]->GetFieldName()), "Field3");
  EXPECT_EQ(csv.FieldByName("id_1").AsInteger(), 2);
}

// A changed setting would make the open records stale, so it closes the set. That goes for a
// property and also for a line added straight to the FieldTypes list. The last Open reads the 1 as
// a float, so the new type is in force.
TEST_F(CsvDataSetTest, ChangingSettingsCloses) {
  TCsvDataSet& csv = Csv("a\n1\n");
  csv.Open();
  csv.SetQuoteChar(U"'");
  EXPECT_FALSE(csv.GetActive());
  csv.Open();
  csv.GetFieldTypes()->Add(U"a=Float");
  EXPECT_FALSE(csv.GetActive());
  csv.Open();
  EXPECT_EQ(csv.FieldByName("a").ClassName(), "TFloatField");
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// A master set in memory and a CSV detail over the file written here.
struct TMasterDetail {
  // Comes first so that it is destroyed last, after owner has freed the components that use the
  // file.
  TTempDir dir;
  TOwned<TComponent> owner = MakeOwned<TComponent>();
  // Freed by owner, as are the source and the detail, so these pointers are never deleted by hand.
  TMemDataSet* master = new TMemDataSet(owner.get());
  TDataSource* source = new TDataSource(owner.get());
  TCsvDataSet* detail = new TCsvDataSet(owner.get());

  // Leaves the master open and the detail closed with no MasterFields, which each test sets for
  // itself. Customer 3 has a null code, and so does the "cup" order, which makes it possible to
  // tell a match on id from a match on code.
  TMasterDetail() {
    master->SetName("Customers");
    master->AddField("id", ftInteger);
    master->AddField("code", ftString, 5);
    master->Open();
    master->AppendRecord({1, "a"});
    master->AppendRecord({2, "b"});
    master->AppendRecord({3, nullptr});
    // Appending leaves the cursor on the last record; the tests expect to begin at customer 1.
    master->First();
    source->SetDataSet(master);
    const std::string file = dir.File("orders.csv");
    WriteFile(file, "customer,code,item\n1,a,pen\n2,b,ink\n1,a,pad\n3,,cup\n");
    detail->SetFileName(FromUtf8(file));
    detail->SetDataSource(source);
  }
  // The items visible now, joined by ','.
  std::string Items() {
    // Starts from First each time, so it can be called again after the master has moved. It leaves
    // the detail at its end.
    std::string out;
    for (detail->First(); !detail->Eof(); detail->Next())
      out += (out.empty() ? "" : ",") + ToUtf8(detail->FieldByName("item").AsString());
    return out;
  }
};

// In "customer=id" the detail's field stands left and the master's right; a lone "code" is the
// name on both sides. Pairs split by ';' must all match, so the last case loses "cup" at customer
// 3: the id agrees but the code is null.
TEST(CsvDataSet, FollowsItsMasterRecord) {
  struct TCase {
    const char* fields;
    const char* first;
    const char* second;
    const char* third;
  };
  const TCase cases[] = {
      {"customer=id", "pen,pad", "ink", "cup"},
      {"code", "pen,pad", "ink", ""},  // a null never matches
      {"customer=id;code", "pen,pad", "ink", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fields);
    TMasterDetail t;
    t.detail->SetMasterFields(FromUtf8(c.fields));
    t.detail->Open();
    EXPECT_EQ(t.Items(), c.first);
    // Counts the matching records only: two for customer 1, though the file has four.
    EXPECT_EQ(t.detail->RecordCount(), c.first == std::string("pen,pad") ? 2 : 1);
    // The detail isn't reopened or refreshed by the test; moving the master is enough.
    t.master->Next();
    EXPECT_EQ(t.Items(), c.second);
    t.master->Next();
    EXPECT_EQ(t.Items(), c.third);
  }
}

// A closed master is no error for the detail: it opens with no records and fills once the master
// opens, then empties again when the master loses its records. The detail stays open throughout.
TEST(CsvDataSet, MasterClosedOrEmptyShowsNothing) {
  TMasterDetail t;
  t.detail->SetMasterFields(U"customer=id");
  t.master->Close();
  t.detail->Open();
  EXPECT_EQ(t.Items(), "");
  t.master->Open();
  t.master->First();
  EXPECT_EQ(t.Items(), "pen,pad");
  t.master->EmptyDataSet();
  EXPECT_EQ(t.Items(), "");
}

// The detail already has a data source, so naming no field at all is an error too. Of the other
// two, "nope" fails once as a field of the detail and once as a field of the master, and the
// message tells which.
TEST(CsvDataSet, MasterFieldErrorsNameTheField) {
  struct TCase {
    const char* fields;
    const char* message;
  };
  const TCase cases[] = {
      {"", "MasterFields names no field to match the master with"},
      {"nope=id", "MasterFields: 'nope' matches no field"},
      {"customer=nope", "MasterFields: 'nope' matches no field of the master data set Customers"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fields);
    TMasterDetail t;
    t.detail->SetMasterFields(FromUtf8(c.fields));
    try {
      t.detail->Open();
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(t.detail->GetActive());
  }
}

// The last link would close a ring: detail would follow other, which already follows detail
// through back. The refusal comes when the source is assigned, with no set open yet.
TEST(CsvDataSet, RefusesACircularMaster) {
  TMasterDetail t;
  auto* back = new TDataSource(t.owner.get());
  back->SetDataSet(t.detail);
  auto* other = new TCsvDataSet(t.owner.get());
  other->SetDataSource(back);
  auto* other_source = new TDataSource(t.owner.get());
  other_source->SetDataSet(other);
  EXPECT_THROW(t.detail->SetDataSource(other_source), EDatabaseError);
}

}  // namespace
}  // namespace kiv
