// The print-state machine driven through the engine's print loop: a detail band (its top at
// native row 100 of every page, the page's printable area ends at row 2870) holding test
// printables whose scripts make them fit, grow, stay unfinished or defer.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "CoreTestSupport.h"

namespace kiv {
namespace {

using test::TReportFixture;
using test::TTestPrintable;

// What one control should have logged. Transitions are old>new pairs in order, with NP, MO, C, NF,
// D, WR, BNF and BPF short for the print states. Portions lists the page of each data output, with
// a c when it continues earlier output: "1 2c" is a start on page 1 and a continuation on page 2.
// An empty string means that nothing was logged.
struct TControlExpectation {
  std::string name;
  std::string transitions;
  std::string portions;
};

struct TStateCase {
  const char* what;
  // Fills an otherwise empty detail band, 100 native units high, before the run.
  std::function<void(TReportFixture&, TQRCustomBand*)> setup;
  int pages;
  // Controls left out of this list are not checked for that case.
  std::vector<TControlExpectation> expect;
};

// The cast is unchecked, so the name must belong to a TTestPrintable. A null result stays null,
// and the caller has to test for it.
TTestPrintable* Find(TReportFixture& f, const std::string& name) {
  return static_cast<TTestPrintable*>(f.report->FindComponent(name));
}

// A: at the top of the band, 50 high, AutoStretch with more content than a page holds.
TTestPrintable* AddLongText(TReportFixture& f, TQRCustomBand* band, Extended content = 5000) {
  TTestPrintable* a = f.Add(band, "A", 10, 0, 300, 50);
  // Without stretching the control would keep its 50 units. With it, the default content of 5000
  // splits into 2720 on page 1 and 2280 on page 2.
  a->SetAutoStretch(true);
  a->Content = content;
  return a;
}

const TStateCase kStateCases[] = {
    {"a control that fits completes and resets its group",
     [](TReportFixture& f, TQRCustomBand* band) { f.Add(band, "A", 10, 0, 300, 50); },
     1,
     {{"A", "NP>MO MO>C C>NP", "1"}}},
    {"BeforePrint clearing IsPrint completes without output; the last sibling resets the group",
     [](TReportFixture& f, TQRCustomBand* band) {
       // A goes straight from NP to C without passing MO, and logs no portion. Its later C>NP
       // comes from B, which completes last and returns the whole group to psNotPrinted.
       f.Add(band, "A", 10, 0, 300, 50)->SetBeforePrint([](TkzQRPrintable*, bool& p) {
         p = false;
       });
       f.Add(band, "B", 10, 60, 300, 20);
     },
     1,
     {{"A", "NP>C C>NP", ""}, {"B", "NP>MO MO>C C>NP", "1"}}},
    {"output that does not fit continues on the next page",
     [](TReportFixture& f, TQRCustomBand* band) { AddLongText(f, band); },
     2,
     {{"A", "NP>MO MO>NF NF>MO MO>C C>NP", "1 2c"}}},
    {"a control anchored below an unfinished master defers until the master completes",
     [](TReportFixture& f, TQRCustomBand* band) {
       TTestPrintable* a = AddLongText(f, band);
       TTestPrintable* b = f.Add(band, "B", 10, 60, 300, 20);
       // The design gap between A's bottom (50) and B's top (60) is 10. While A is unfinished on
       // page 1, B has no final position to follow, so it goes to D and prints on page 2 after A
       // completes.
       b->GetAnchorTop()->SetEdge(edBottom);
       b->GetAnchorTop()->SetToControl(a);
     },
     2,
     {{"A", "NP>MO MO>NF NF>MO MO>C C>NP", "1 2c"}, {"B", "NP>D D>MO MO>C C>NP", "2"}}},
    {"PrintOnPartialMaster prints below the partial master on the first page",
     [](TReportFixture& f, TQRCustomBand* band) {
       TTestPrintable* a = AddLongText(f, band);
       TTestPrintable* b = f.Add(band, "B", 10, 60, 300, 20);
       b->GetAnchorTop()->SetEdge(edBottom);
       b->GetAnchorTop()->SetToControl(a);
       // B may now use A's bottom on page 1 instead of deferring. Its position is checked in
       // PartialMasterDependantPrintsOnTheFirstPage, so the expectation here lists A alone.
       b->SetPrintOnPartialMaster(true);
       b->Content = 0;
     },
     2,
     {{"A", "NP>MO MO>NF NF>MO MO>C C>NP", "1 2c"}}},
    {"a completed sibling with ReprintAfterBreak prints again on every further page",
     [](TReportFixture& f, TQRCustomBand* band) {
       TTestPrintable* r = f.Add(band, "R", 10, 0, 300, 30);
       // Each time the band continues, R leaves C for WR and prints again. It reaches NP only
       // after U completes, which ends the group.
       r->SetReprintAfterBreak(true);
       TTestPrintable* u = f.Add(band, "U", 400, 40, 300, 50);
       u->SetAutoStretch(true);
       // The band has 2770 units per page, from row 100 to row 2870. Two pages give at most 5540,
       // so 6000 needs a third.
       u->Content = 6000;
       u->SetAfterBreakTop(4);  // millimetres
     },
     3,
     {{"R", "NP>MO MO>C C>WR WR>MO MO>C C>WR WR>MO MO>C C>NP", "1 2 3"},
      {"U", "NP>MO MO>NF NF>MO MO>NF NF>MO MO>C C>NP", "1 2c 3c"}}},
    {"a completed sibling without ReprintAfterBreak stays silent on the next page",
     [](TReportFixture& f, TQRCustomBand* band) {
       // R stays in C while U continues, with no transition and no portion on page 2, until the
       // group reset takes it to NP.
       f.Add(band, "R", 10, 0, 300, 30);
       TTestPrintable* u = f.Add(band, "U", 400, 40, 300, 50);
       u->SetAutoStretch(true);
       u->Content = 5000;
     },
     2,
     {{"R", "NP>MO MO>C C>NP", "1"}, {"U", "NP>MO MO>NF NF>MO MO>C C>NP", "1 2c"}}},
    {"a ReprintAfterBreak sibling after the unfinished one prints again as well",
     [](TReportFixture& f, TQRCustomBand* band) {
       AddLongText(f, band);
       // R comes after A, so A is already unfinished when R completes on page 1; the order of the
       // two must not matter for the reprint.
       f.Add(band, "R", 400, 0, 300, 30)->SetReprintAfterBreak(true);
     },
     2,
     {{"A", "NP>MO MO>NF NF>MO MO>C C>NP", "1 2c"},
      {"R", "NP>MO MO>C C>WR WR>MO MO>C C>NP", "1 2"}}},
    {"SuppressPrintAfterBreak drops what did not fit",
     [](TReportFixture& f, TQRCustomBand* band) {
       // The 2280 units left over are discarded: the step ends in C instead of NF, and no second
       // page is started.
       AddLongText(f, band)->SetSuppressPrintAfterBreak(true);
     },
     1,
     {{"A", "NP>MO MO>C C>NP", "1"}}},
    {"a micro-band portion that did not fit continues as band-not-finished",
     [](TReportFixture& f, TQRCustomBand* band) {
       TTestPrintable* a = f.Add(band, "A", 10, 0, 300, 50);
       // One output step ends unfinished and the next completes, although nothing overflows the
       // page. BandUnfinished turns the NF of such a step into BNF.
       a->Unfinished = 1;
       a->BandUnfinished = true;
     },
     2,
     {{"A", "NP>MO MO>BNF BNF>MO MO>C C>NP", "1 2c"}}},
    {"a finished data portion is replaced by the step's own verdict",
     [](TReportFixture& f, TQRCustomBand* band) {
       // The control marks BPF while it is printing its data; at the end of the same step C
       // replaces it, so there is still one portion.
       f.Add(band, "A", 10, 0, 300, 50)->MarkPortionFinished = true;
     },
     1,
     {{"A", "NP>MO MO>BPF BPF>C C>NP", "1"}}},
    {"a disabled sibling keeps its state and is never printed",
     [](TReportFixture& f, TQRCustomBand* band) {
       f.Add(band, "A", 10, 0, 300, 50);
       // D never leaves its first state, yet A's completion still resets the group, so a disabled
       // sibling must not be waited for.
       f.Add(band, "D", 10, 60, 300, 20)->SetEnabled(false);
     },
     1,
     {{"A", "NP>MO MO>C C>NP", "1"}, {"D", "", ""}}},
};

TEST(PrintState, TransitionsThroughTheEnginePrintLoop) {
  for (const TStateCase& c : kStateCases) {
    SCOPED_TRACE(c.what);
    // A new report for each case keeps states, logs and pages from carrying over.
    TReportFixture f;
    TQRBand* band = f.AddBand(rbDetail, 100);
    c.setup(f, band);
    // A wrong page count does not stop the case, so the transition logs below still show where the
    // run went astray.
    EXPECT_EQ(f.Run(), c.pages);
    for (const TControlExpectation& e : c.expect) {
      SCOPED_TRACE(e.name);
      TTestPrintable* control = Find(f, e.name);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(test::TransitionText(*control), e.transitions);
      EXPECT_EQ(test::PortionText(*control), e.portions);
    }
  }
}

TEST(PrintState, ContinuedOutputStartsAtAfterBreakTopOneUnitHighAndGrows) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = AddLongText(f, band);
  a->SetAfterBreakTop(3);  // millimetres, the size unit: 30 native
  ASSERT_EQ(f.Run(), 2);
  // Guards the indexing below.
  ASSERT_EQ(a->Portions.size(), 2u);
  // Page 1: from the design top (row 100); the band grows with A, 50 below A's bottom, until
  // the band reaches the page's end (2870): 2670 of growth, 2720 of content printed.
  EXPECT_EQ(a->Portions[0].abs_data_top, 100);
  EXPECT_EQ(a->Portions[0].abs_data_bottom, 2820);
  EXPECT_EQ(a->Portions[0].band_expanded, 2670);
  // Page 2: the band restarts at height 0; the rest (2280) starts one unit high at 30 and grows.
  const test::TPortion& p2 = a->Portions[1];
  EXPECT_TRUE(p2.continued);
  EXPECT_FALSE(p2.finished_on_entry);
  EXPECT_EQ(p2.abs_data_top, 100 + 30);
  // The continued part begins one unit high, so reaching 2280 takes 2279 units of growth.
  EXPECT_EQ(p2.expanded, 2280 - 1);
  EXPECT_EQ(p2.abs_data_bottom, 100 + 30 + 2280);
  EXPECT_EQ(p2.band_expanded, 30 + 2280);
  // The markers are on the pages where the portions say (one pixel per native unit).
  EXPECT_EQ(f.Fills(1, clBlack), std::vector<TRect>{Rect(110, 100, 410, 2820)});
  // The band starts at column 100, so A at 10 with a width of 300 covers 110 to 410. Vertically,
  // 130 + 2280 = 2410.
  EXPECT_EQ(f.Fills(2, clBlack), std::vector<TRect>{Rect(110, 130, 410, 2410)});
  EXPECT_EQ(band->GetBandSize()->GetNative(0), 100);  // the design height is back
}

// B's place depends on where A ends on page 2, not on the design: 100 + 2280 + 10 = 2390 at the
// top and 2410 at the bottom.
TEST(PrintState, DeferredControlIsPlacedBelowItsMastersFinalBottom) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = AddLongText(f, band);
  TTestPrintable* b = f.Add(band, "B", 10, 60, 300, 20);
  b->GetAnchorTop()->SetEdge(edBottom);
  b->GetAnchorTop()->SetToControl(a);
  ASSERT_EQ(f.Run(), 2);
  ASSERT_EQ(b->Portions.size(), 1u);
  // A ends page 2 at 2280 (relative); B keeps its design distance of 10 below it.
  EXPECT_EQ(b->Portions[0].abs_data_top, 100 + 2280 + 10);
  EXPECT_EQ(b->Portions[0].abs_data_bottom, 100 + 2280 + 30);
  // The continued band grew to hold B.
  EXPECT_EQ(b->Portions[0].band_expanded, 2280 + 30);
  EXPECT_TRUE(b->GetMasterCompleted());
}

// B starts at row 2830 and, being 20 high, ends at 2850, still above the page's end at 2870. The
// gap that the band keeps below A is what leaves room for it.
TEST(PrintState, PartialMasterDependantPrintsOnTheFirstPage) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = AddLongText(f, band);
  TTestPrintable* b = f.Add(band, "B", 10, 60, 300, 20);
  b->GetAnchorTop()->SetEdge(edBottom);
  b->GetAnchorTop()->SetToControl(a);
  b->SetPrintOnPartialMaster(true);
  f.Run();
  ASSERT_FALSE(b->Portions.empty());
  EXPECT_EQ(b->Portions[0].page, 1);
  // Below the part of A that fits page 1 (A's bottom there: 2720 relative).
  EXPECT_EQ(b->Portions[0].abs_data_top, 100 + 2720 + 10);
}

// The group has to return to psNotPrinted after each record, or the second record would find its
// controls already completed. Three bands of 100 fit on one page, at rows 100, 200 and 300.
TEST(PrintState, EveryRecordPrintsTheWholeGroup) {
  TReportFixture f;
  TQRLoopBand* band = f.AddLoopBand(3, 100);
  TTestPrintable* a = f.Add(band, "A", 10, 0, 300, 40);
  TTestPrintable* b = f.Add(band, "B", 10, 50, 300, 40);
  EXPECT_EQ(f.Run(), 1);
  EXPECT_EQ(test::PortionText(*a), "1 1 1");
  EXPECT_EQ(test::PortionText(*b), "1 1 1");
  EXPECT_EQ(test::TransitionText(*b), "NP>MO MO>C C>NP NP>MO MO>C C>NP NP>MO MO>C C>NP");
  ASSERT_EQ(b->Portions.size(), 3u);
  EXPECT_EQ(b->Portions[2].abs_data_top, 100 + 200 + 50);  // the third record's band
}

TEST(PrintState, SiblingCompletedOnAnEarlierPageWaitsForTheNextRecord) {
  // U sorts before R (R's left edge follows U's right edge). U completes on page 2 and returns
  // the group to psNotPrinted; R, which completed on page 1, must not take the Print call of
  // that same pass as the start of the next record.
  TReportFixture f;
  TQRLoopBand* band = f.AddLoopBand(2, 100);
  TTestPrintable* r = f.Add(band, "R", 400, 0, 300, 30);
  TTestPrintable* u = f.Add(band, "U", 10, 0, 300, 50);
  u->SetAutoStretch(true);
  // Page 1 takes 2720 of the 3000, leaving 280 for page 2. Record 2 then starts at row 380, and
  // its U has room for 2440 there, so the remaining 560 go to page 3.
  u->Content = 3000;
  r->GetAnchorLeft()->SetEdge(edRight);
  r->GetAnchorLeft()->SetToControl(u);
  EXPECT_EQ(f.Run(), 3);
  // The scenario depends on this order; if R came first, the test would pass without exercising
  // the case.
  ASSERT_EQ(band->Controls(0), u);
  ASSERT_EQ(r->Portions.size(), 2u);
  EXPECT_EQ(r->Portions[0].page, 1);
  EXPECT_EQ(r->Portions[0].abs_data_top, 100);
  // Record 2's band follows record 1's continued band (280 high) on page 2.
  EXPECT_EQ(r->Portions[1].page, 2);
  EXPECT_EQ(r->Portions[1].abs_data_top, 380);
  EXPECT_EQ(test::PortionText(*u), "1 2c 2 3c");
}

// Two frame sides of about 2.65 need 5.29 units, more than the height of 4, so the data rectangle
// turns out empty. The state still runs through MO to C, but no portion is logged.
TEST(PrintState, EmptyDataRectangleSkipsPrintDataButDrawsTheFrame) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  // The frame (one design dot, 254/96 native per side) is thicker than the 4 units of height.
  TTestPrintable* a = f.Add(band, "A", 10, 0, 300, 4);
  a->GetFrame()->SetDrawTop(true);
  a->GetFrame()->SetDrawBottom(true);
  a->GetFrame()->SetColor(clRed);
  EXPECT_EQ(f.Run(), 1);
  EXPECT_EQ(a->Portions.size(), 0u);
  EXPECT_EQ(test::TransitionText(*a), "NP>MO MO>C C>NP");
  EXPECT_FALSE(f.Fills(1, clRed).empty());
}

TEST(PrintState, SuppressedControlDoesNotMakeTheBandContinue) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = AddLongText(f, band);
  a->SetSuppressPrintAfterBreak(true);
  TTestPrintable* b = f.Add(band, "B", 400, 0, 300, 50);
  EXPECT_EQ(f.Run(), 1);
  // A counts as finished even though part of its content was dropped, which lets the run end after
  // one page.
  EXPECT_TRUE(a->PrintFinished());
  EXPECT_EQ(test::PortionText(*b), "1");
}

// The handler runs before the step to psMakeOutput, so a throw leaves both the state and the log
// untouched. Printing mode must also be switched off on this path.
TEST(PrintState, BeforePrintExceptionPropagatesBeforeAnyStateChange) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = f.Add(band, "A", 10, 0, 300, 50);
  a->SetBeforePrint([](TkzQRPrintable*, bool&) { throw Exception(std::string("handler failed")); });
  try {
    f.Run();
    FAIL() << "the run should fail";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "handler failed");
  }
  EXPECT_EQ(a->GetPrintState(), psNotPrinted);
  EXPECT_TRUE(a->Transitions.empty());
  EXPECT_FALSE(a->IsPrinting());
}

TEST(PrintState, TooManyConstraintsFailsTheRunAndLeavesTheControlMakingOutput) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = f.Add(band, "A", 10, 0, 300, 50);
  // With both sides tied to the parent, no horizontal edge is left free for the automatic size to
  // move.
  a->GetAnchorLeft()->SetToParent(true);
  a->GetAnchorRight()->SetToParent(true);
  a->GetAnchorRight()->SetEdge(edRight);
  a->ForceAutoSize(true);  // past the edit check, which refuses anchored floating edges
  try {
    f.Run();
    FAIL() << "the run should fail";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Too many constraints for control sizes.");
  }
  // This error arises inside the output step, after the change to psMakeOutput, and the state is
  // not rolled back, unlike after an exception from BeforePrint.
  EXPECT_EQ(a->GetPrintState(), psMakeOutput);
}

TEST(PrintState, ControlOnTheReportResetsItsGroupWhenItIsTheLastPrintable) {
  TOwned<TQuickRep> report = MakeOwned<TQuickRep>();
  auto* x = new TTestPrintable(report.get());
  x->SetParent(report.get());
  // Leaves x in psNotFinished after its step. Within a band such a sibling would hold the group
  // open; directly on the report, the last printable resets the group regardless.
  x->Unfinished = 1;
  auto* y = new TTestPrintable(report.get());
  y->SetParent(report.get());
  x->Print(0, 0);
  EXPECT_EQ(x->GetPrintState(), psNotFinished);
  y->Print(0, 0);
  EXPECT_EQ(test::TransitionText(*y), "NP>MO MO>C C>NP");
  EXPECT_EQ(x->GetPrintState(), psNotPrinted);  // reset although unfinished
}

// Setting the same state again still logs a transition, so a listener must be prepared for old and
// new being equal.
TEST(PrintState, SetPrintStateNotifiesEvenWithoutAChange) {
  TOwned<TTestPrintable> c = MakeOwned<TTestPrintable>();
  c->SetPrintState(psNotPrinted);
  c->SetPrintState(psNotPrinted);
  EXPECT_EQ(test::TransitionText(*c), "NP>NP NP>NP");
  c->SetPrintState(psComplited);
  EXPECT_TRUE(c->PrintFinished());
  c->SetPrintState(psDeferred);
  EXPECT_FALSE(c->PrintFinished());
  EXPECT_EQ(c->GetPrevPrintState(), psComplited);
}

TEST(PrintState, ProgressMarkChangesWithEveryOutputStepOnly) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* m = f.Add(band, "M", 10, 0, 300, 50);
  m->Unfinished = 1;
  TTestPrintable* d = f.Add(band, "D", 10, 60, 300, 20);
  // Ties D to M, so D defers as long as M is unfinished.
  d->GetAnchorTop()->SetToControl(m);
  m->Print(100, 100);
  // Callers can compare marks before and after a step to see whether it produced output. Only
  // equality is tested; the size or direction of a change is not promised.
  const int64_t before = d->ProgressMark();
  d->Print(100, 100);  // deferred: no output
  EXPECT_EQ(d->GetPrintState(), psDeferred);
  EXPECT_EQ(d->ProgressMark(), before);
  const int64_t m_before = m->ProgressMark();
  m->Print(100, 100);  // continues and completes
  EXPECT_NE(m->ProgressMark(), m_before);
  // M is complete by now, so the same call that deferred before produces output.
  d->Print(100, 100);
  EXPECT_NE(d->ProgressMark(), before);
}

TEST(PrintState, PrepareResetsTheStateWithoutNotice) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = f.Add(band, "A", 10, 0, 300, 50);
  a->SetPrintState(psNotFinished);
  // SetPrintState logged a transition of its own; clearing it makes the empty log below prove that
  // Prepare sets the state without notice.
  a->ClearLog();
  a->Prepare();
  EXPECT_EQ(a->GetPrintState(), psNotPrinted);
  EXPECT_TRUE(a->Transitions.empty());
  EXPECT_TRUE(a->IsPrinting());
  // Pairs with Prepare: IsPrinting holds between the two calls.
  a->UnPrepare();
  EXPECT_FALSE(a->IsPrinting());
}

}  // namespace
}  // namespace kiv
