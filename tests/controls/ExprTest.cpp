// Expression text and expression memos: results by kind, masters, aggregates with and without
// ResetAfterPrint over sub-details and groups, templates and the blank-line rule.

#include <gtest/gtest.h>

#include <string>

#include "TextTestSupport.h"
#include "engine/data/MemDataSet.h"
#include "engine/persistence/FormLoader.h"
#include "engine/persistence/FormSaver.h"
#include "engine/report/QREvaluator.h"
#include "engine/streaming/TextFormReader.h"
#include "engine/streaming/TextFormWriter.h"

namespace kiv {
namespace {

using test::TTextReport;

// Builds and opens the report's main data set with n running from 1 to count. The first two
// records are in group a and the rest in b; label is "odd" for odd n and empty for even n. A count
// of 3 gives (1, a, odd), (2, a, empty) and (3, b, odd). The set's name lets expressions write
// Nums.label as well as label.
TMemDataSet* Numbers(TTextReport& r, int count) {
  auto* data = new TMemDataSet(r.report.get());
  data->SetName("Nums");
  data->AddField("n", ftInteger);
  data->AddField("grp", ftString, 10);
  data->AddField("label", ftString, 10);
  data->Open();
  for (int i = 1; i <= count; ++i)
    data->AppendRecord({i, i <= 2 ? "a" : "b", i % 2 == 0 ? "" : "odd"});
  r.report->SetDataSet(data);
  return data;
}

TEST(ExprTest, ResultsPrintByTheirKind) {
  const struct {
    const char* expr;
    const char32_t* mask;
    const char* printed;
  } cases[] = {
      {"n * 2", U"", "2"},
      {"n / 4", U"", "0.25"},
      {"n / 4", U"0.000", "0.250"},
      {"n + 1000", U"#,##0.00", "1,001.00"},
      {"'text'", U"0.00", "text"},
      {"n = 1", U"0.00", "True"},
      {"n > 1", U"", "False"},
      {"Nums.label + '!'", U"", "odd!"},
      {"n / 0", U"", "n / 0"},  // an error prints the expression itself
      {"nosuch + 1", U"", "nosuch + 1"},
  };
  for (const auto& c : cases) {
    TTextReport r;
    // There is one record, so n is 1 in each case: n / 4 gives 0.25, which the mask 0.000 turns
    // into 0.250. Text and booleans ignore their mask.
    Numbers(r, 1);
    auto* e = r.Add<TKivQRExpr>(r.AddBand(rbDetail, 10), 0, 0, 1000, 10);
    e->SetExpression(FromUtf8(c.expr));
    e->SetMask(c.mask);
    r.Run();
    EXPECT_EQ(r.TextLine(), c.printed) << c.expr;
    // An expression has a value only during a run; asking afterwards must give an error value and
    // not the last result.
    EXPECT_TRUE(e->GetValue().IsError()) << "unprepared after the run";
  }
}

TEST(ExprTest, TheDesignerShowsTheExpressionOrTheName) {
  TTextReport r;
  auto* e = r.Add<TKivQRExpr>(r.AddBand(rbDetail, 10), 0, 0, 1000, 10);
  e->SetName("Total");
  // A pointer to a protected member may be formed through a derived class, and its type still
  // belongs to the class that declares the member. It can therefore be called on a plain
  // TKivQRExpr without a cast to TPeek.
  struct TPeek : TKivQRExpr {
    static String Paint(TKivQRExpr& x) { return (x.*(&TPeek::GetPaintText))(); }
  };
  EXPECT_EQ(ToUtf8(TPeek::Paint(*e)), "Total");
  e->SetExpression(U"SUM(n)");
  EXPECT_EQ(ToUtf8(TPeek::Paint(*e)), "SUM(n)");
  EXPECT_TRUE(e->GetValue().IsError());
}

TEST(ExprTest, MasterIsAReportASubDetailOrNothing) {
  TTextReport r;
  TQRBand* band = r.AddBand(rbDetail, 10);
  auto* sub = new TQRSubDetail(r.report.get());
  sub->SetParent(r.report.get());
  auto* e = r.Add<TKivQRExpr>(band, 0, 0, 100, 10);
  e->SetMaster(r.report.get());
  EXPECT_EQ(e->GetMaster(), r.report.get());
  e->SetMaster(sub);
  EXPECT_EQ(e->GetMaster(), sub);
  auto* label = r.Add<TKivQRText>(band, 0, 20, 100, 10);
  // The casts give both entries one type, which the braced list needs. A plain band is refused
  // although the sub-detail above was accepted.
  for (TComponent* wrong : {static_cast<TComponent*>(band), static_cast<TComponent*>(label)}) {
    try {
      e->SetMaster(wrong);
      ADD_FAILURE() << "accepted " << wrong->ClassName();
    } catch (const Exception& x) {
      EXPECT_STREQ(x.what(), "Invalid expression master");
    }
    // A refused master must leave the former one in place, so the check has to come before the
    // assignment.
    EXPECT_EQ(e->GetMaster(), sub);
  }
  // The expression only refers to its master, so it must drop the pointer when the sub-detail is
  // freed.
  sub->Free();
  EXPECT_EQ(e->GetMaster(), nullptr);
  e->SetMaster(nullptr);
  EXPECT_EQ(e->GetMaster(), nullptr);
}

// Three masters with two details each; a total in the sub-detail's footer band.
std::string SubDetailTotals(bool reset, const char* expr, bool master_is_sub) {
  // The details are read again from the start for each of the three masters, and the footer prints
  // once after each pass, so the result has three parts.
  TTextReport r;
  Numbers(r, 3);
  auto* details = new TMemDataSet(r.report.get());
  details->SetName("Lines");
  details->AddField("d", ftInteger);
  details->Open();
  details->AppendRecord({10});
  details->AppendRecord({5});
  auto* sub = new TQRSubDetail(r.report.get());
  sub->SetParent(r.report.get());
  sub->SetDataSet(details);
  sub->GetBandSize()->SetNative(0, 10);
  sub->GetBandSize()->SetNative(1, 1900);
  TQRBand* footer = r.AddBand(rbGroupFooter, 10);
  sub->SetFooterBand(footer);
  auto* e = r.Add<TKivQRExpr>(footer, 0, 0, 1000, 10);
  e->SetExpression(FromUtf8(expr));
  e->SetResetAfterPrint(reset);
  // Left unset, the master is null, and the aggregate then counts the report's own records
  // although it is printed in the sub-detail's footer.
  if (master_is_sub) e->SetMaster(sub);
  r.Run();
  return r.TextLine();
}

TEST(ExprTest, AggregatesFollowTheirMasterAndResetAfterPrint) {
  // Each pass adds 10 + 5. With the reset each footer starts again from zero and shows 15; without
  // it the sum runs on through 15, 30 and 45. COUNT does the same with two records a pass.
  EXPECT_EQ(SubDetailTotals(true, "SUM(d)", true), "15|15|15");
  EXPECT_EQ(SubDetailTotals(false, "SUM(d)", true), "15|30|45");
  EXPECT_EQ(SubDetailTotals(true, "COUNT", true), "2|2|2");
  EXPECT_EQ(SubDetailTotals(false, "COUNT", true), "2|4|6");
  // Without a master an aggregate hears the report's records.
  EXPECT_EQ(SubDetailTotals(false, "COUNT", false), "1|2|3");
  // One master record arrives between two footers, so a reset COUNT is 1 each time and a reset
  // SUM(n) is just the current n.
  EXPECT_EQ(SubDetailTotals(true, "COUNT", false), "1|1|1");
  EXPECT_EQ(SubDetailTotals(true, "SUM(n)", false), "1|2|3");
}

TEST(ExprTest, GroupFootersTotalTheirGroupWithResetAfterPrint) {
  for (bool reset : {true, false}) {
    TTextReport r;
    Numbers(r, 5);  // groups a: 1 2, b: 3 4 5
    auto* group = new TQRGroup(r.report.get());
    group->SetParent(r.report.get());
    group->SetExpression(U"grp");
    group->GetBandSize()->SetNative(0, 10);
    group->GetBandSize()->SetNative(1, 1900);
    auto* head = r.Add<TKivQRExpr>(group, 0, 0, 1000, 10);
    // The header opens a bracket with the group's value and the footer closes it with the same
    // value, so the printed line shows which records fell between them.
    head->SetExpression(U"'[' + grp");
    TQRBand* detail = r.AddBand(rbDetail, 10);
    r.Add<TKivQRExpr>(detail, 0, 0, 1000, 10)->SetExpression(U"n");
    TQRBand* footer = r.AddBand(rbGroupFooter, 10);
    group->SetFooterBand(footer);
    auto* total = r.Add<TKivQRExpr>(footer, 0, 0, 1000, 10);
    // The footer must still see the group that has just ended: it prints "a] 3 in 2" although the
    // break only shows once the first record of b is reached.
    total->SetExpression(U"grp + '] ' + STR(SUM(n)) + ' in ' + STR(COUNT)");
    total->SetResetAfterPrint(reset);
    total->SetMaster(r.report.get());
    r.Run();
    // Group a sums 1 + 2 over two records and group b 3 + 4 + 5 over three. Without the reset the
    // second footer also holds the first group, giving 15 in 5.
    EXPECT_EQ(r.TextLine(), reset ? "[a|1|2|a] 3 in 2|[b|3|4|5|b] 12 in 3"
                                  : "[a|1|2|a] 3 in 2|[b|3|4|5|b] 15 in 5");
  }
}

TEST(ExprTest, AGroupWhoseMasterIsASubDetailBreaksItsRecords) {
  TTextReport r;
  Numbers(r, 2);
  auto* lines = new TMemDataSet(r.report.get());
  lines->SetName("Lines");
  lines->AddField("kind", ftString, 5);
  lines->AddField("d", ftInteger);
  lines->Open();
  // Records of one kind stand next to each other, because a group breaks where its value changes
  // from one record to the next.
  lines->AppendRecord({"x", 1});
  lines->AppendRecord({"x", 2});
  lines->AppendRecord({"y", 4});
  auto* sub = new TQRSubDetail(r.report.get());
  sub->SetParent(r.report.get());
  sub->SetDataSet(lines);
  sub->GetBandSize()->SetNative(0, 10);
  sub->GetBandSize()->SetNative(1, 1900);
  r.Add<TKivQRExpr>(sub, 0, 0, 1000, 10)->SetExpression(U"d");
  auto* group = new TQRGroup(r.report.get());
  group->SetParent(r.report.get());
  // With the sub-detail as master the group watches the detail records and not the report's two
  // main ones.
  group->SetMaster(sub);
  group->SetExpression(U"Lines.kind");
  group->GetBandSize()->SetNative(0, 10);
  group->GetBandSize()->SetNative(1, 1900);
  r.Add<TKivQRExpr>(group, 0, 0, 1000, 10)->SetExpression(U"'[' + kind");
  TQRBand* footer = r.AddBand(rbGroupFooter, 10);
  group->SetFooterBand(footer);
  auto* total = r.Add<TKivQRExpr>(footer, 0, 0, 1000, 10);
  total->SetExpression(U"kind + '] ' + STR(SUM(d))");
  total->SetMaster(sub);
  total->SetResetAfterPrint(true);
  r.Run();
  // Both masters read the same three lines, so the pattern repeats: x sums 1 + 2 and y is 4. The
  // second pass opens a new x group and its totals start afresh.
  EXPECT_EQ(r.TextLine(), "[x|1|2|x] 3|[y|4|y] 4|[x|1|2|x] 3|[y|4|y] 4");
}

TEST(ExprTest, ASyntaxErrorStopsTheRunNamingTheControl) {
  TTextReport r;
  Numbers(r, 1);
  auto* e = r.Add<TKivQRExpr>(r.AddBand(rbDetail, 10), 0, 0, 1000, 10);
  e->SetName("Broken");
  // The closing bracket is missing. The text has five characters and positions count from 1, so
  // the error is reported at 6, just past the end.
  e->SetExpression(U"SUM(n");
  try {
    r.Run();
    ADD_FAILURE() << "printed";
  } catch (const EQRExprError& x) {
    EXPECT_STREQ(x.what(), "Broken: expression 'SUM(n' at position 6: ')' or ',' expected");
  }
  // The exception leaves in the middle of Run, which still has to clear its running state on the
  // way out.
  EXPECT_FALSE(r.report->IsRunning());
}

TEST(ExprTest, FormFilesHoldTheExpressionControls) {
  // Master names the root itself, E and M set their own values, and Plain sets none so that the
  // default marker can be checked.
  const char* source =
      "object R: TQuickRep\n"
      "  object B: TQRBand\n"
      "    BandType = rbDetail\n"
      "    object E: TKivQRExpr\n"
      "      Expression = 'SUM(n)'\n"
      "      Master = R\n"
      "      ResetAfterPrint = True\n"
      "      Mask = '0.00'\n"
      "    end\n"
      "    object M: TKivQRExprMemo\n"
      "      Template.Strings = (\n"
      "        'No. {n}'\n"
      "        '%%{label}')\n"
      "      RemoveBlankMarker = '%%'\n"
      "    end\n"
      "    object Plain: TKivQRExprMemo\n"
      "    end\n"
      "  end\n"
      "end\n";
  const form::TFormSource src{"exprs.dfm"};
  // The root owns the loaded components, so the plain pointers found below are valid only as long
  // as root is.
  TOwned<TComponent> root = LoadForm(form::ReadTextForm(source, src), src, test::TextClasses());
  auto* e = dynamic_cast<TKivQRExpr*>(root->FindComponent("E"));
  auto* m = dynamic_cast<TKivQRExprMemo*>(root->FindComponent("M"));
  auto* plain = dynamic_cast<TKivQRExprMemo*>(root->FindComponent("Plain"));
  ASSERT_NE(e, nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(e->GetMaster(), root.get());
  EXPECT_TRUE(e->GetResetAfterPrint());
  EXPECT_EQ(ToUtf8(e->GetMask()), "0.00");
  EXPECT_EQ(m->GetTemplate()->Count(), 2);
  EXPECT_EQ(ToUtf8(m->GetRemoveBlankMarker()), "%%");
  EXPECT_EQ(ToUtf8(plain->GetRemoveBlankMarker()), "#-");

  const std::string saved = form::WriteTextForm(SaveForm(*root, test::TextClasses()));
  EXPECT_NE(saved.find("Expression = 'SUM(n)'"), std::string::npos);
  // The file said R, but a reference to the root is written back as Owner.
  EXPECT_NE(saved.find("Master = Owner"), std::string::npos) << "the root";
  EXPECT_NE(saved.find("'%%{label}'"), std::string::npos);
  EXPECT_NE(saved.find("RemoveBlankMarker = '%%'"), std::string::npos);
  // Plain's marker equals the default, so it must not be written out.
  EXPECT_EQ(saved.find("RemoveBlankMarker = '#-'"), std::string::npos) << "the default";

  // Loading has to refuse a band as master just as SetMaster does, and not accept the reference
  // silently.
  const std::string wrong =
      "object R: TQuickRep\n  object B: TQRBand\n    object E: TKivQRExpr\n"
      "      Master = B\n    end\n  end\nend\n";
  EXPECT_THROW(LoadForm(form::ReadTextForm(wrong, src), src, test::TextClasses()), Exception);
}

TEST(ExprMemoTest, BlankLineRule) {
  // kept is the returned answer and after is what the call leaves in the line. The marker is cut
  // off first and the rest is then tested for blanks: "#- text " stays as " text ", while a marked
  // line of blanks is dropped, yet has lost its marker too.
  const struct {
    const char32_t* marker;
    const char32_t* line;
    bool kept;
    const char32_t* after;
  } cases[] = {
      {U"#-", U"plain", true, U"plain"},
      {U"#-", U"   ", true, U"   "},          // unmarked blank lines stay
      {U"#-", U"#-  \t", false, U"  \t"},     // marked and blank: dropped
      {U"#-", U"#- text ", true, U" text "},  // marked with content: the marker goes
      {U"#x", U"#X value", true, U" value"},  // the marker in another case
      {U"#-", U"#", true, U"#"},              // shorter than the marker
      {U"#-", U"-# x", true, U"-# x"},
      {U"", U"  ", false, U"  "},  // no marker: every blank line goes
      {U"", U" a ", true, U" a "},
  };
  for (const auto& c : cases) {
    TTextReport r;
    auto* m = r.Add<TKivQRExprMemo>(r.AddBand(rbDetail, 10), 0, 0, 1000, 10);
    m->SetRemoveBlankMarker(c.marker);
    // The call changes its argument, so each case works on a copy.
    String line = c.line;
    EXPECT_EQ(m->BlankLineProcessing(line), c.kept) << ToUtf8(c.line);
    EXPECT_EQ(ToUtf8(line), ToUtf8(c.after)) << ToUtf8(c.line);
  }
}

TEST(ExprMemoTest, TemplatesMergeEveryRecordAndDropMarkedBlankLines) {
  TTextReport r;
  Numbers(r, 3);
  auto* m = r.Add<TKivQRExprMemo>(r.AddBand(rbDetail, 30), 0, 0, 1000, 30);
  m->SetAutoStretch(true);
  // An expression that yields a brace, {'{'}, is how a template prints one. The marker is judged
  // after merging: for n = 2 the label is empty, "#-" alone remains and the line is dropped.
  m->GetTemplate()->SetText(U"No. {n} of {'{'}group {UPPER(grp)}{'}'}\r\n#-{label}\r\nend");
  r.Run();
  EXPECT_EQ(r.TextLine(),
            "No. 1 of {group A}|odd|end|No. 2 of {group A}|end|No. 3 of {group B}|odd|end");
  EXPECT_EQ(m->GetLines()->Count(), 0) << "emptied after the run";

  TTextReport bad;
  Numbers(bad, 1);
  auto* b = bad.Add<TKivQRExprMemo>(bad.AddBand(rbDetail, 30), 0, 0, 1000, 30);
  b->SetName("Letter");
  b->GetTemplate()->SetText(U"ok\r\nTotal: {n +}");
  try {
    bad.Run();
    ADD_FAILURE() << "printed";
  } catch (const EQRExprError& x) {
    EXPECT_STREQ(x.what(),
                 "Letter: template line 2 position 8: expression 'n +' at position 4: operand "
                 "expected at the end");
  }
  // The same report is run again after the failed run, this time with a brace that is never
  // closed; that too must raise an error and not print as plain text.
  b->GetTemplate()->SetText(U"Total: {n");
  EXPECT_THROW(bad.Run(), EQRExprError);
}

}  // namespace
}  // namespace kiv
