// Growth negotiated with the parent chain: downwards (Expand, AutoStretch) and sideways
// (ExpandHor, AutoSize).

#include <gtest/gtest.h>

#include "CoreTestSupport.h"

namespace kiv {
namespace {

using test::MessageOf;
using test::TReportFixture;
using test::TTestPrintable;

// ---- Downwards ------------------------------------------------------------------------------

TEST(Growth, SiblingsShareTheBandsGrowth) {
  // Both controls lack 60 - 50 = 10. The first one printed makes the band grow by 10; for the
  // other the need is 10 + 0 - 10 + 0 = 0, its own growth less what the band has already grown.
  // Were that not deducted, the band would end 20 higher.
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = f.Add(band, "A", 10, 0, 300, 50);
  TTestPrintable* b = f.Add(band, "B", 400, 0, 300, 50);
  for (TTestPrintable* c : {a, b}) {
    c->SetAutoStretch(true);
    c->Content = 60;
  }
  f.Run();
  for (TTestPrintable* c : {a, b}) {
    SCOPED_TRACE(c->GetName());
    ASSERT_EQ(c->Portions.size(), 1u);
    EXPECT_EQ(c->Portions[0].expanded, 10);
    EXPECT_EQ(c->Portions[0].band_expanded, 10);  // the second one found Need = 0
  }
}

TEST(Growth, AControlPushedDownAsksOnlyForWhatItsShiftDoesNotCover) {
  // M's growth moves D from 60 to 65, and that shift uses up the 5 by which the band has grown.
  // Nothing is left for D's own stretch, so all 3 must be requested and the band ends at 5 + 3 =
  // 8.
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* m = f.Add(band, "M", 10, 0, 300, 50);
  m->SetAutoStretch(true);
  m->Content = 55;  // grows by 5, and the band with it
  TTestPrintable* d = f.Add(band, "D", 10, 60, 300, 20);
  d->GetAnchorTop()->SetEdge(edBottom);
  d->GetAnchorTop()->SetToControl(m);
  d->SetAutoStretch(true);
  d->Content = 23;  // grows by 3 after being pushed 5 down
  f.Run();
  ASSERT_EQ(d->Portions.size(), 1u);
  EXPECT_EQ(m->Portions.at(0).band_expanded, 5);
  EXPECT_EQ(d->Portions[0].abs_data_top, 100 + 65);
  EXPECT_EQ(d->Portions[0].expanded, 3);
  EXPECT_EQ(d->Portions[0].band_expanded, 8);  // Need = 3 + 0 - 5 + 5
}

TEST(Growth, ARefusedGrowthLeavesEveryLevelAsItWas) {
  // C fills container P, which fills the band; C grows in steps of 7 until the page refuses.
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  // P and C have the same size, so there is no spare room at any level: each step C takes has to
  // be granted by P and then by the band.
  TTestPrintable* p = f.Add(band, "P", 0, 0, 500, 100);
  p->PrintsChildren = true;
  TTestPrintable* c = f.Add(p, "C", 0, 0, 500, 100);
  c->SetAutoStretch(true);
  c->Content = 10000;
  // The step does not divide the room evenly, so the last request fails part way and not exactly
  // at the limit: 381 * 7 = 2667 fits, 382 * 7 = 2674 exceeds 2670.
  c->Step = 7;
  f.Run();
  ASSERT_FALSE(c->Portions.empty());
  ASSERT_FALSE(p->Portions.empty());
  // Room for 2670 on page 1: 381 steps of 7 fit; the 382nd was refused everywhere.
  EXPECT_EQ(c->Portions[0].expanded, 2667);
  // If the refusal came after a level had already added the step, that level would show 2674 here.
  // The three figures have to agree.
  EXPECT_EQ(p->Portions[0].expanded, 2667);
  EXPECT_EQ(p->Portions[0].band_expanded, 2667);
  EXPECT_EQ(c->Portions[0].abs_data_bottom, 100 + 100 + 2667);
}

TEST(Growth, InAContinuedParentTheOccupiedHeightIsMeasuredFromTheChildsBottom) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* p = f.Add(band, "P", 0, 0, 500, 100);
  TTestPrintable* c = f.Add(p, "C", 0, 0, 500, 100);
  // No report is run: the states and positions are set by hand, to put C in its first portion
  // inside a parent that is already in a later one.
  p->ForceStates(psNotFinished, psMakeOutput);  // P prints a continued portion
  c->ForceStates(psMakeOutput, psNotPrinted);
  p->Positions().Expanded = 45;
  p->Positions().DataTop = 0;
  // The design height of 100 plus the 45 already grown, which keeps P's figures consistent with
  // each other.
  p->Positions().DataBottom = 145;
  c->Positions().DataTop = 30;
  c->Positions().DataBottom = 40;
  ASSERT_TRUE(c->GetContinuedParentPrinting());
  // C's bottom at 40 is what it occupies of P's growth of 45, so 5 are still free. Expanding by 10
  // therefore needs 10 - 45 + 40 = 5 more, which takes P to 50, while C itself gets the full 10.
  EXPECT_EQ(c->ParentExpansionExhausted(), 40);
  EXPECT_TRUE(c->Expand(10));
  EXPECT_EQ(p->Positions().Expanded, 50);  // asked for 5
  EXPECT_EQ(c->Positions().Expanded, 10);
  EXPECT_EQ(c->Positions().DataBottom, 50);
}

TEST(Growth, AParentOfAnotherKindAlwaysAgreesAndNeverGrows) {
  TReportFixture f;
  // A plain control is neither a band nor a printable, so it has no growth to negotiate. It needs
  // csAcceptsControls to be able to hold C.
  auto* panel = new TCustomControl(f.report.get());
  panel->SetControlStyle(panel->GetControlStyle() | csAcceptsControls);
  panel->SetParent(f.report.get());
  TTestPrintable* c = f.Add(panel, "C", 0, 0, 100, 20);
  EXPECT_EQ(c->ParentExpanded(), 0);
  EXPECT_TRUE(c->CanExpand(100000));
  // The request succeeds without any upper limit and is recorded on C alone. The parent's growth
  // stays 0, so none of it is left unused below C.
  EXPECT_TRUE(c->Expand(100000));
  EXPECT_EQ(c->PrintExpanded(), 100000);
  EXPECT_EQ(c->UnhittedExpansion(), 0);
}

TEST(Growth, UnhittedExpansionIsTheParentsGrowthBelowTheControl) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* p = f.Add(band, "P", 0, 0, 500, 100);
  TTestPrintable* c = f.Add(p, "C", 0, 0, 500, 50);
  Extended top;
  bool expanded = true;
  // The band grows by 30 directly; the growth of P and C is then written into their positions,
  // without a run.
  band->ExpandBand(30, top, expanded);
  p->Positions().Expanded = 12;
  c->Positions().Expanded = 5;
  // Each value is the parent's growth less the control's own: 30 - 12 = 18 for P and 12 - 5 = 7
  // for C. Against the band, C has 30 - 5 = 25, the sum of both levels.
  EXPECT_EQ(p->UnhittedExpansion(), 18);
  EXPECT_EQ(c->UnhittedExpansion(), 7);
  EXPECT_EQ(c->UnhittedBandExpansion(), 25);
}

TEST(Growth, AutoStretchHasNoEffectOnPageFootersAndBandsThatDoNotStretch) {
  // Where stretching takes effect, the control grows by 80 - 50 = 30; elsewhere it has to stay at
  // its design height.
  struct Case {
    const char* what;
    TQRBandType type;
    bool align_to_bottom;
    Extended expanded;
  } cases[] = {
      {"detail", rbDetail, false, 30},
      {"page footer", rbPageFooter, false, 0},
      {"aligned to the bottom", rbDetail, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TReportFixture f;
    TQRBand* band = f.AddBand(c.type, 100);
    band->SetAlignToBottom(c.align_to_bottom);
    TTestPrintable* a = f.Add(band, "A", 10, 0, 300, 50);
    a->SetAutoStretch(true);
    a->SetSuppressPrintAfterBreak(true);
    a->Content = 80;
    f.Run();
    ASSERT_FALSE(a->Portions.empty());
    EXPECT_EQ(a->Portions[0].expanded, c.expanded);
    // The property keeps what was set even where the band rules stretching out. ActualAutoStretch
    // is the one that answers whether the control will really grow.
    EXPECT_TRUE(a->GetAutoStretch());
    EXPECT_EQ(a->ActualAutoStretch(), c.expanded > 0);
  }
}

TEST(Growth, AutoStretchAndReprintAfterBreakExcludeEachOther) {
  TOwned<TTestPrintable> c = MakeOwned<TTestPrintable>();
  // The setting made last wins and clears the other. This must hold in both directions.
  c->SetReprintAfterBreak(true);
  c->SetAutoStretch(true);
  EXPECT_TRUE(c->GetAutoStretch());
  EXPECT_FALSE(c->GetReprintAfterBreak());
  c->SetReprintAfterBreak(true);
  EXPECT_FALSE(c->GetAutoStretch());
  EXPECT_TRUE(c->GetReprintAfterBreak());
  // Setting a value that is already in place must not touch the opposite flag, or
  // ReprintAfterBreak would be lost here.
  c->SetAutoStretch(false);  // already off: nothing changes
  EXPECT_TRUE(c->GetReprintAfterBreak());
}

// GetAutoStretch answers for the control's own flag or that of any descendant, so C's flag shows
// in Inner and, through it, in P. The exclusion with ReprintAfterBreak looks at the own flag
// alone, which is why P can have both.
TEST(Growth, AContainerStretchesWhileAnyChildDoes) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* p = f.Add(band, "P", 0, 0, 500, 100);
  TTestPrintable* inner = f.Add(p, "Inner", 0, 0, 300, 50);
  TTestPrintable* c = f.Add(inner, "C", 0, 0, 100, 20);
  EXPECT_FALSE(p->GetAutoStretch());
  c->SetAutoStretch(true);
  EXPECT_TRUE(inner->GetAutoStretch());
  EXPECT_TRUE(p->GetAutoStretch());
  EXPECT_TRUE(p->ChildAutoStretch());
  p->SetReprintAfterBreak(true);  // its own flag is off, so this is allowed
  EXPECT_TRUE(p->GetAutoStretch());
  // P and Inner never stored a flag of their own, so they stop stretching as soon as C does.
  c->SetAutoStretch(false);
  EXPECT_FALSE(p->GetAutoStretch());
}

TEST(Growth, TurningAutoStretchOnChecksEveryAncestorsGroup) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 300);
  TTestPrintable* x = f.Add(band, "X", 0, 0, 500, 50);
  TTestPrintable* p = f.Add(band, "P", 0, 100, 500, 100);
  // P's bottom now depends on X. A stretching child would make P stretch too, and its bottom would
  // have to follow both the content and the anchor.
  p->GetAnchorBottom()->SetToControl(x);
  TTestPrintable* c = f.Add(p, "C", 0, 0, 100, 20);
  // C's stretch would make P's anchored bottom float.
  EXPECT_EQ(MessageOf([&] { c->SetAutoStretch(true); }), "Floating edge can't be at anchor");
  // The check has to climb from C to P before the flag takes effect; a refused change leaves C as
  // it was.
  EXPECT_FALSE(c->GetAutoStretch());
}

// ---- Sideways -------------------------------------------------------------------------------

TEST(GrowthSideways, OnlyAutoSizeAndAFreeEdgeGrow) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* x = f.Add(band, "X", 0, 0, 100, 20);
  TTestPrintable* c = f.Add(band, "C", 200, 0, 100, 20);
  // Nothing is printed in this test, so the data edges that ExpandHor moves are given by hand.
  c->Positions().DataLeft = 200;
  c->Positions().DataRight = 300;
  // Without AutoSize both directions are refused and neither edge moves.
  EXPECT_FALSE(c->ExpandHor(edLeft, 5));
  EXPECT_FALSE(c->ExpandHor(edRight, 5));
  EXPECT_EQ(c->Positions().DataLeft, 200);
  EXPECT_EQ(c->Positions().DataRight, 300);
  c->GetAnchorLeft()->SetToControl(x);
  c->ForceAutoSize(true);  // the edit check would refuse an anchored floating edge
  EXPECT_FALSE(c->CanExpandHor(edLeft, 5));
  EXPECT_TRUE(c->CanExpandHor(edRight, 0));
  // The left edge is held by its anchor, so it refuses even with AutoSize on. The right one is
  // free and goes from 300 to 305.
  EXPECT_FALSE(c->ExpandHor(edLeft, 5));
  EXPECT_TRUE(c->ExpandHor(edRight, 5));
  EXPECT_EQ(c->PrintExpandedHor(edRight), 5);
  EXPECT_EQ(c->PrintExpandedHor(edLeft), 0);
  EXPECT_EQ(c->Positions().DataRight, 305);
  EXPECT_EQ(c->Positions().DataLeft, 200);
}

TEST(GrowthSideways, AnAutoSizeContainerFollowsItsWidestChild) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 200);
  TTestPrintable* p = f.Add(band, "P", 100, 0, 500, 100);
  p->PrintsChildren = true;
  p->SetAutoSize(true);
  // Both children end at P's right edge, 50 + 450 and 100 + 400, so any growth to the right has to
  // be passed on to P.
  TTestPrintable* c1 = f.Add(p, "C1", 50, 0, 450, 20);
  TTestPrintable* c2 = f.Add(p, "C2", 100, 30, 400, 20);
  c1->SetAutoSize(true);
  c1->GrowRight = 10;
  c2->SetAutoSize(true);
  c2->GrowRight = 6;
  f.Run();
  // The two growths overlap and do not add up: P takes the larger, 10, and not 16, whichever child
  // prints first.
  EXPECT_EQ(p->PositionsInfo().GetExpandedHor(edRight), 10);
  EXPECT_EQ(p->PositionsInfo().GetExpandedHor(edLeft), 0);
  EXPECT_EQ(c1->PositionsInfo().GetExpandedHor(edRight), 10);
  EXPECT_EQ(c2->PositionsInfo().GetExpandedHor(edRight), 6);
}

// The inner container grows twice, 10 for its first child and 5 more for its second: the outer
// one is asked for what is missing each time and ends exactly as wide as the inner one.
TEST(GrowthSideways, NestedContainersGrowOnlyAsFarAsTheWidestChildNeeds) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 200);
  TTestPrintable* outer = f.Add(band, "Outer", 100, 0, 500, 100);
  TTestPrintable* inner = f.Add(outer, "Inner", 0, 0, 500, 100);
  TTestPrintable* c1 = f.Add(inner, "C1", 50, 0, 450, 20);
  TTestPrintable* c2 = f.Add(inner, "C2", 100, 30, 400, 20);
  for (TTestPrintable* p : {outer, inner}) {
    p->PrintsChildren = true;
    p->SetAutoSize(true);
  }
  c1->SetAutoSize(true);
  c1->GrowRight = 10;
  c2->SetAutoSize(true);
  c2->GrowRight = 15;
  c2->GetAnchorTop()->SetEdge(edBottom);
  c2->GetAnchorTop()->SetToControl(c1);  // C1 prints first
  f.Run();
  EXPECT_EQ(inner->PositionsInfo().GetExpandedHor(edRight), 15);
  EXPECT_EQ(outer->PositionsInfo().GetExpandedHor(edRight), 15);
  ASSERT_EQ(c2->Portions.size(), 1u);
  // Both containers start at 200 on the page. Their right edge is 200 + 500 + 15 = 715, the same
  // as C2's, 200 + 100 + 400 + 15. Adding up both requests would give 25 instead of 15.
  EXPECT_EQ(outer->PositionsInfo().GetAbsRight(), c2->Portions[0].abs_data_right);
  EXPECT_EQ(inner->PositionsInfo().GetAbsRight(), c2->Portions[0].abs_data_right);
}

TEST(GrowthSideways, AContainerWithoutAutoSizeStaysAsItIs) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 200);
  TTestPrintable* p = f.Add(band, "P", 100, 0, 500, 100);
  p->PrintsChildren = true;
  // C ends exactly at P's right edge, 450 + 50 = 500, so the whole growth of 40 falls outside P.
  TTestPrintable* c = f.Add(p, "C", 450, 0, 50, 20);
  c->SetAutoSize(true);
  c->GrowRight = 40;
  f.Run();
  // A parent that does not size itself neither grows nor refuses: the child gets its width and
  // hangs over the edge.
  EXPECT_EQ(c->ExpandHorResults, std::vector<bool>{true});
  EXPECT_EQ(p->PositionsInfo().GetExpandedHor(edRight), 0);
  ASSERT_EQ(c->Portions.size(), 1u);
  EXPECT_EQ(c->Portions[0].abs_data_right, 100 + 100 + 500 + 40);  // past P's right edge
  EXPECT_EQ(p->Portions.at(0).abs_data_right, 100 + 100 + 500);
}

TEST(GrowthSideways, ChildrenOfAContainerThatGrewLeftwardsKeepTheirPlace) {
  // The run without growth is the reference: K must print at the same place, 220, whether P starts
  // at 200 or at 192.
  for (Extended grow : {0.0L, 8.0L}) {
    SCOPED_TRACE(static_cast<double>(grow));
    TReportFixture f;
    TQRBand* band = f.AddBand(rbDetail, 200);
    TTestPrintable* p = f.Add(band, "P", 100, 0, 500, 100);
    p->PrintsChildren = true;
    p->SetAutoSize(true);
    p->GrowLeft = grow;
    TTestPrintable* k = f.Add(p, "K", 20, 10, 100, 20);
    f.Run();
    ASSERT_EQ(k->Portions.size(), 1u);
    EXPECT_EQ(p->Portions.at(0).abs_data_left, 100 + 100 - grow);
    EXPECT_EQ(k->Portions[0].abs_data_left, 100 + 100 + 20);
    // K's offset of 20 counts from P's design edge, so the new left edge lies at -8 in P's own
    // coordinates. An anchor to P's left side would make K move along instead.
    EXPECT_EQ(k->Portions[0].parent_rect.Left, -grow);
  }
}

TEST(GrowthSideways, AutoSizeIsRefusedForAnAnchoredFloatingEdge) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* x = f.Add(band, "X", 0, 0, 100, 20);
  TTestPrintable* c = f.Add(band, "C", 200, 0, 100, 20);
  c->GetAnchorLeft()->SetToControl(x);
  EXPECT_TRUE(c->IsAutoFloatHorEdge(edLeft) == false);
  // Setting the property does make the check that ForceAutoSize leaves out, and a refusal leaves
  // AutoSize off.
  EXPECT_EQ(MessageOf([&] { c->SetAutoSize(true); }), "Floating edge can't be at anchor");
  EXPECT_FALSE(c->GetAutoSize());
  c->GetFrame()->SetDrawLeft(true);
  c->GetFrame()->SetDrawRight(true);
  c->GetSize()->SetUnits(Native);
  // There is no run here, so the frame thicknesses are worked out by hand before GetAutoWidth
  // deducts them: 100 - 2 * 2.646 = 94.71 native.
  c->CalcFrameWidthes();
  EXPECT_NATIVE_EQ(c->GetAutoWidth(), 100 - 2 * 254.0L / 96);
}

}  // namespace
}  // namespace kiv
