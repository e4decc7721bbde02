/*
 * Checks the report expression evaluator from expression text to typed result. A shared fixture
 * holds two in-memory data sets and an environment of values and functions. Evaluators point at
 * these, so the fixture is declared first in each test and outlives them. Data sets and
 * environment go in before Prepare, which parses and throws on a syntax error, while Value reports
 * a bad record or name as an error result. Aggregates also need one DoAggregate per record before
 * Value, and Reset before a new group.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/MemDataSet.h"
#include "engine/report/QREvaluator.h"

namespace kiv {
namespace {

// Puts the kind in front of the value, so a case fails when 3 comes back as a float instead of an
// integer. An error loses its message here, and tests that care about the wording read StrResult
// themselves.
std::string Show(const TQREvResult& r) {
  switch (r.Kind) {
    case resInt:
      return "int " + std::to_string(r.IntResult);
    case resDouble:
      return "float " + ToUtf8(r.AsText());
    case resString:
      return "string " + ToUtf8(r.StrResult);
    case resBool:
      return r.BooleanResult ? "bool True" : "bool False";
    case resError:
      return "error";
  }
  // A kind outside the five above gives text that no expected string contains.
  return "?";
}

// ID is in both data sets, so that the bare name is ambiguous, while Amount, Item and Name are
// each in one only and resolve without a qualifier.
struct TFixture {
  TOwned<TMemDataSet> orders = MakeOwned<TMemDataSet>();
  TOwned<TMemDataSet> customers = MakeOwned<TMemDataSet>();
  TQREvEnvironment env;
  TFixture() {
    orders->SetName("Orders");
    orders->AddField("ID", ftInteger);
    orders->AddField("Amount", ftFloat);
    orders->AddField("Item", ftString, 20);
    orders->AddField("Paid", ftBoolean);
    orders->AddField("Note", ftString, 20);
    orders->Open();
    // Note is null on records 1 and 3. That is what ISNULL(Note) sees on the first record, and why
    // COUNT(Note) over all three gives 1.
    orders->AppendRecord({1, 12.5, "apple", true, nullptr});
    orders->AppendRecord({2, 7.25, "pear", false, "late"});
    orders->AppendRecord({3, 0.25, "plum", true, nullptr});
    // Expressions read the current record, so the single-value cases depend on standing here:
    // Amount is 12.5 and Item is apple.
    orders->First();
    customers->SetName("Customers");
    customers->AddField("ID", ftInteger);
    customers->AddField("Name", ftString, 20);
    customers->Open();
    customers->AppendRecord({7, "Ada"});
    customers->First();
    env.SetValue(U"Region", TQREvResult::Str(U"North"));
    env.SetValue(U"Rate", TQREvResult::Float(0.5));
    env.RegisterFunction(U"TWICE", 1, 1, [](const std::vector<TQREvResult>& a) {
      return TQREvResult::Float(a[0].AsFloat() * 2);
    });
  }
  void Setup(TQREvaluator& ev) {
    ev.SetDatasets({orders.get(), customers.get()});
    ev.SetEnvironment(&env);
  }
  // Uses a new evaluator each time, so no case inherits state from the one before. A syntax error
  // would escape as an exception from Prepare, so "error" in the table means that the expression
  // parsed and failed on the record.
  std::string Eval(const std::string& expr) {
    TQREvaluator ev;
    ev.SetDatasets({orders.get(), customers.get()});
    ev.SetEnvironment(&env);
    ev.Prepare(FromUtf8(expr));
    return Show(ev.Value());
  }
};

// Some rows pin down choices that are easy to break. "NOT 1 = 2" is True because NOT takes in the
// whole comparison, yet in "NOT True OR True" it stops before OR. An integer sum past the 64-bit
// limit turns into a float. A null Note joins as empty text. COPY from position 0 spends one of
// its two characters before the text, leaving "r". IF ignores an error in the branch it does not
// choose. FORMATNUMERIC('0', 12.5) rounds up to 13.
TEST(Evaluator, ExpressionsGiveTheirValues) {
  TFixture f;
  const std::pair<const char*, const char*> cases[] = {
      // Literals and precedence.
      {"42", "int 42"},
      {"1.5", "float 1.5"},
      {"'it''s'", "string it's"},
      {"True", "bool True"},
      {"false", "bool False"},
      {"1 + 2 * 3", "int 7"},
      {"(1 + 2) * 3", "int 9"},
      {"10 - 4 - 3", "int 3"},
      {"7 / 2", "float 3.5"},
      {"-2 * -3", "int 6"},
      {"+4", "int 4"},
      {"2.5e2", "float 250"},
      {"1 + 2 = 3", "bool True"},
      {"1 < 2 AND 3 > 4", "bool False"},
      {"1 < 2 OR 3 > 4 AND False", "bool True"},
      {"NOT 1 = 2", "bool True"},
      {"NOT True OR True", "bool True"},
      {"2 <> 2.0", "bool False"},
      {"2 <= 2", "bool True"},
      {"'abc' < 'abd'", "bool True"},
      {"'a' + 'b' + 'c'", "string abc"},
      {"9223372036854775807 + 1", "float 9.22337203685478E18"},
      // Fields, qualified and bare, in any letter case.
      {"Orders.Amount", "float 12.5"},
      {"orders.ITEM", "string apple"},
      {"Amount * 2", "float 25"},
      {"Name", "string Ada"},
      {"Customers.ID + Orders.ID", "int 8"},
      {"Paid", "bool True"},
      {"ISNULL(Note)", "bool True"},
      {"ISNULL(Item)", "bool False"},
      {"Note + '!'", "string !"},
      // Environment values and functions.
      {"Region", "string North"},
      {"Rate * 4", "float 2"},
      {"TWICE(Amount)", "float 25"},
      // Functions.
      {"IF(Paid, 'yes', 'no')", "string yes"},
      {"IF(1 > 2, 1, 1 / 0)", "error"},
      {"IF(1 < 2, 1, 1 / 0)", "int 1"},
      {"STR(12)", "string 12"},
      {"STR(2.5) + 'x'", "string 2.5x"},
      {"STR(True)", "string True"},
      {"UPPER('MiXed')", "string MIXED"},
      {"LOWER('MiXed')", "string mixed"},
      {"PRETTY('jOHN smith-jones')", "string John Smith-Jones"},
      {"COPY('report', 2, 3)", "string epo"},
      {"COPY('report', 5, 10)", "string rt"},
      {"COPY('report', 0, 2)", "string r"},
      {"COPY('report', 9, 2)", "string "},
      {"COPY('report', 2, 0)", "string "},
      {"INT(7.9)", "int 7"},
      {"INT(-7.9)", "int -7"},
      {"FRAC(7.25)", "float 0.25"},
      {"SQRT(16)", "float 4"},
      {"DIV(17, 5)", "int 3"},
      {"DIV(-17, 5)", "int -3"},
      {"FORMATNUMERIC('#,##0.00', 1234.5)", "string 1,234.50"},
      {"FORMATNUMERIC('0', Amount)", "string 13"},
      {"TYPEOF(1)", "string INTEGER"},
      {"TYPEOF(1.0)", "string FLOAT"},
      {"TYPEOF('')", "string STRING"},
      {"TYPEOF(1 = 1)", "string BOOLEAN"},
      {"upper(item)", "string APPLE"},
      // Errors on the record: the value, not an exception.
      {"1 / 0", "error"},
      {"DIV(1, 0)", "error"},
      {"'a' * 2", "error"},
      {"'a' + 1", "error"},
      {"1 = 'a'", "error"},
      {"NOT 1", "error"},
      {"1 AND True", "error"},
      {"UPPER(1)", "error"},
      {"SQRT(-1)", "error"},
      {"Missing", "error"},
      {"Orders.Missing", "error"},
      {"Nobody.Amount", "error"},
      {"ID", "error"},  // in both data sets
  };
  for (const auto& [expr, want] : cases)
    EXPECT_EQ(f.Eval(expr), want) << expr;
}

TEST(Evaluator, RecordErrorsSayWhatAndWhere) {
  TFixture f;
  // The blank expression belongs here and not among the syntax errors: Prepare accepts it and
  // Value then gives the error.
  const std::pair<const char*, const char*> cases[] = {
      {"ID", "field name ID is ambiguous: it is in Orders and Customers"},
      {"Missing + 1", "unknown field Missing"},
      {"Nobody.X", "unknown data set Nobody"},
      {"1 / 0", "division by zero"},
      {"  ", "it is empty"},
      {"'a' * 2", "'*' cannot combine STRING and INTEGER"},
  };
  for (const auto& [expr, want] : cases) {
    TQREvaluator ev;
    f.Setup(ev);
    ev.Prepare(FromUtf8(expr));
    const TQREvResult r = ev.Value();
    // An assertion that stops the test, since StrResult is read as a message just below and holds
    // one only for an error.
    ASSERT_TRUE(r.IsError()) << expr;
    EXPECT_EQ(ToUtf8(r.StrResult), std::string("Expression '") + expr + "': " + want);
  }
}

// Positions count from 1. An error at the end points one past the last character, so "1 +" with
// its three characters gives 4. A wrong argument count, an unknown function or a nested aggregate
// points at the function name, not at the argument.
TEST(Evaluator, SyntaxErrorsNameTheOwnerAndThePosition) {
  TFixture f;
  const struct {
    const char* expr;
    int pos;
    const char* what;
  } cases[] = {
      {"1 +", 4, "operand expected at the end"},
      {"(1 + 2", 7, "')' expected"},
      {"1 2", 3, "unexpected '2'"},
      {"'open", 1, "unterminated string"},
      {"1 # 2", 3, "unexpected character '#'"},
      {"SUM(1, 2)", 1, "SUM takes 1 argument"},
      {"COPY('a')", 1, "COPY takes 3 arguments"},
      {"NOSUCH(1)", 1, "unknown function NOSUCH"},
      {"SUM(COUNT)", 1, "an aggregate cannot hold another aggregate"},
      {"Orders.", 8, "field name expected after '.'"},
      {"IF(1, 2", 8, "')' or ',' expected"},
      {"AND", 1, "operand expected, found 'AND'"},
      {"1 + * 2", 5, "operand expected, found '*'"},
      {"99999999999999999999e999", 1, "number out of range"},
  };
  for (const auto& c : cases) {
    TQREvaluator ev;
    f.Setup(ev);
    // The name becomes the prefix of the message, which is how a user finds the control that holds
    // the expression.
    ev.SetName("Total1");
    try {
      ev.Prepare(FromUtf8(c.expr));
      ADD_FAILURE() << c.expr << " parsed";
    } catch (const EQRExprError& e) {
      EXPECT_EQ(e.Position(), c.pos) << c.expr;
      EXPECT_EQ(std::string(e.what()), std::string("Total1: expression '") + c.expr +
                                           "' at position " + std::to_string(c.pos) + ": " +
                                           c.what);
    }
    // After a failed Prepare the evaluator stays unprepared, and Value answers with an error
    // result and does not throw.
    EXPECT_FALSE(ev.GetPrepared());
    EXPECT_TRUE(ev.Value().IsError());
  }
}

TEST(Evaluator, DeepNestingIsASyntaxErrorNotACrash) {
  TFixture f;
  TQREvaluator ev;
  f.Setup(ev);
  // The parentheses balance, so the text is well formed and depth alone can be the reason to
  // refuse it. A recursive parser without a depth limit would run out of stack here.
  const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_THROW(ev.Prepare(FromUtf8(deep)), EQRExprError);
  // Chained signs nest without any parenthesis, so the limit has to count this path as well.
  const std::string negs(100000, '-');
  EXPECT_THROW(ev.Prepare(FromUtf8(negs + "1")), EQRExprError);
}

TEST(Evaluator, AggregatesTakeInRecordsAndStartAgainOnReset) {
  TFixture f;
  // Over all three records, then after Reset over the last one alone.
  const struct {
    const char* expr;
    const char* all;
    const char* last;
  } cases[] = {
      {"SUM(Amount)", "float 20", "float 0.25"},
      {"SUM(Orders.ID)", "int 6", "int 3"},
      {"COUNT", "int 3", "int 1"},
      {"COUNT()", "int 3", "int 1"},
      {"COUNT(Note)", "int 1", "int 0"},  // nulls do not count
      {"MAX(Amount)", "float 12.5", "float 0.25"},
      {"MIN(Orders.ID)", "int 1", "int 3"},
      {"MAX(Item)", "string plum", "string plum"},
      {"MIN(Item)", "string apple", "string plum"},
      {"AVERAGE(Orders.ID)", "float 2", "float 3"},
      {"SUM(Amount) / COUNT", "float 6.66666666666667", "float 0.25"},
      {"'Total: ' + STR(SUM(Orders.ID * 10))", "string Total: 60", "string Total: 30"},
      {"SUM(IF(Paid, Amount, 0))", "float 12.75", "float 0.25"},
      {"SUM(Item)", "error", "error"},
  };
  // Each case runs twice on one evaluator. SUM(Amount) takes in 12.5 + 7.25 + 0.25 = 20, then
  // after Reset only the last record's 0.25. Anything left over from the first run would show in
  // the second.
  for (const auto& c : cases) {
    TQREvaluator ev;
    f.Setup(ev);
    ev.Prepare(FromUtf8(c.expr));
    EXPECT_TRUE(ev.GetIsAggreg()) << c.expr;
    for (f.orders->First(); !f.orders->Eof(); f.orders->Next())
      ev.DoAggregate();
    EXPECT_EQ(Show(ev.Value()), c.all) << c.expr;
    ev.Reset();
    // The loop above left the cursor past the end, so it has to be put back on a record before the
    // next DoAggregate.
    f.orders->Last();
    ev.DoAggregate();
    EXPECT_EQ(Show(ev.Value()), c.last) << c.expr << " after Reset";
  }
  // With no record taken in, a sum is integer 0 even over a float field, and not null or an error.
  TQREvaluator empty;
  f.Setup(empty);
  empty.Prepare(U"SUM(Amount) + COUNT");
  EXPECT_EQ(Show(empty.Value()), "int 0");
  TQREvaluator plain;
  f.Setup(plain);
  plain.Prepare(U"Amount + 1");
  EXPECT_FALSE(plain.GetIsAggreg());
}

TEST(Evaluator, EnvironmentValuesFollowChangesAndParametersParse) {
  TFixture f;
  TQREvaluator ev;
  f.Setup(ev);
  ev.Prepare(U"Region + '!'");
  EXPECT_EQ(Show(ev.Value()), "string North!");
  // The different letter case replaces the same entry. There is no second Prepare, so the value
  // must be looked up at each Value call and not fixed while parsing.
  f.env.SetValue(U"REGION", TQREvResult::Str(U"South"));
  EXPECT_EQ(Show(ev.Value()), "string South!");

  // Text becomes a number only if all of it reads as one: "12abc" and "1." stay strings. An
  // integer too long for 64 bits also stays a string, which keeps all its digits.
  const std::pair<const char32_t*, const char*> params[] = {
      {U"12", "int 12"},        {U"-3", "int -3"},
      {U"2.50", "float 2.5"},   {U"true", "bool True"},
      {U"FALSE", "bool False"}, {U"12abc", "string 12abc"},
      {U"Acme", "string Acme"}, {U"", "string "},
      {U"1.", "string 1."},     {U"99999999999999999999", "string 99999999999999999999"},
  };
  for (const auto& [text, want] : params)
    EXPECT_EQ(Show(TQREvEnvironment::ValueFromText(text)), want) << ToUtf8(text);
  // A name with a space could not be written in an expression, so SetValue refuses it.
  EXPECT_THROW(f.env.SetValue(U"no good", TQREvResult::Int(1)), Exception);
}

TEST(Evaluator, PrepareNotesTheEnvironmentFunctionsCalled) {
  TFixture f;
  f.env.RegisterFunction(U"PAGECOUNT", 0, 0,
                         [](const std::vector<TQREvResult>&) { return TQREvResult::Int(12); });
  TQREvaluator ev;
  f.Setup(ev);
  ev.Prepare(U"'of ' + STR(PageCount)");
  // Checked before Value runs: the call is noted while parsing, and a function without arguments
  // counts even when written without parentheses.
  EXPECT_TRUE(f.env.WasCalled(U"pagecount"));
  EXPECT_TRUE(ev.Calls(U"STR"));
  EXPECT_EQ(Show(ev.Value()), "string of 12");
  // An exception thrown inside a registered function must come back as an error result that names
  // the function, not pass through Value.
  f.env.RegisterFunction(U"BOOM", 0, 0, [](const std::vector<TQREvResult>&) -> TQREvResult {
    throw Exception("no luck");
  });
  ev.Prepare(U"BOOM()");
  const TQREvResult r = ev.Value();
  ASSERT_TRUE(r.IsError());
  EXPECT_EQ(ToUtf8(r.StrResult), "Expression 'BOOM()': BOOM: no luck");
}

TEST(Evaluator, FieldsFollowTheCurrentRecordAndReopenedSets) {
  TFixture f;
  TQREvaluator ev;
  f.Setup(ev);
  ev.Prepare(U"Item");
  // Prepare runs once, before the loop, so the three different items show that the field is read
  // afresh from the current record.
  std::vector<std::string> seen;
  for (f.orders->First(); !f.orders->Eof(); f.orders->Next())
    seen.push_back(Show(ev.Value()));
  EXPECT_EQ(seen, (std::vector<std::string>{"string apple", "string pear", "string plum"}));
  f.orders->Close();
  // A closed data set gives an error result. After reopening, the same prepared expression works
  // again without another Prepare.
  EXPECT_TRUE(ev.Value().IsError());
  f.orders->Open();
  f.orders->First();
  EXPECT_EQ(Show(ev.Value()), "string apple");
}

}  // namespace
}  // namespace kiv
