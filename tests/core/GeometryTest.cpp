// Where controls print: frame thicknesses, design and anchored positions, continued portions
// and the parent rectangles, seen from inside PrintData during real runs.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"

namespace kiv {
namespace {

using test::TReportFixture;
using test::TTestPrintable;

// About 2.646. Long double keeps the expected values as precise as the geometry they are compared
// with.
constexpr Extended kDot = 254.0L / 96;  // one design dot in native units

TEST(Geometry, DefineEdgePositionsCompletesOneAxis) {
  // The size is 30 in each case. 99 marks an input that has to be overwritten: with the second
  // edge free it becomes 10 + 30 = 40, and with just the second anchored the first becomes 50 - 30
  // = 20. With both anchored neither moves, and the size of 30 gives way to 60.
  struct Case {
    bool auto_size, first_anchored, second_anchored;
    Extended first, second;
    Extended want_first, want_second;
  } cases[] = {
      {false, false, false, 10, 99, 10, 40},  // second follows from first
      {false, true, false, 10, 99, 10, 40},   // first anchored: the same
      {false, false, true, 99, 50, 20, 50},   // second anchored: first follows
      {false, true, true, 10, 70, 10, 70},    // both stay, the size follows
      {true, true, false, 10, 99, 10, 40},    // AutoSize with one anchor is fine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.auto_size << c.first_anchored << c.second_anchored);
    // The edges are passed by reference and updated in place, so each case works on its own
    // copies.
    Extended first = c.first, second = c.second;
    TkzQRPrintable::DefineEdgePositions(c.auto_size, 30, c.first_anchored, first, c.second_anchored,
                                        second);
    EXPECT_EQ(first, c.want_first);
    EXPECT_EQ(second, c.want_second);
  }
  Extended first = 1, second = 2;
  // Two anchored edges already fix the size, which leaves AutoSize nothing to decide, so the
  // combination is an error and not a silent choice.
  try {
    TkzQRPrintable::DefineEdgePositions(true, 30, true, first, true, second);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Too many constraints for control sizes.");
  }
}

TEST(Geometry, FrameThicknessesAndTheDataRectangleInsideThem) {
  // A width above zero counts design dots and does not depend on the resolution; -1 is one device
  // pixel, which is 254 / dpi native: 1 at 254 dpi, about 0.42 at 600.
  struct Case {
    int width;
    int dpi;
    bool left, top, right, bottom;
    Extended horizontal, vertical;
  } cases[] = {
      {1, 254, true, true, true, true, kDot, kDot},
      {3, 254, true, false, false, true, 3 * kDot, 3 * kDot},
      {0, 254, true, true, true, true, 0, 0},
      {-1, 254, true, true, true, true, 1, 1},  // one device pixel
      {-1, 600, true, true, false, false, 254.0L / 600, 254.0L / 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " at " << c.dpi << " dpi");
    TReportFixture f;
    TQRBand* band = f.AddBand(rbDetail, 100);
    TTestPrintable* a = f.Add(band, "A", 10, 20, 300, 50);
    TQRFrame& frame = *a->GetFrame();
    frame.SetWidth(c.width);
    frame.SetDrawLeft(c.left);
    frame.SetDrawTop(c.top);
    frame.SetDrawRight(c.right);
    frame.SetDrawBottom(c.bottom);
    f.Run(c.dpi);
    ASSERT_EQ(a->Portions.size(), 1u);
    const test::TPortion& p = a->Portions[0];
    // A side that is not drawn takes no room, whatever the frame's width.
    const Extended l = c.left ? c.horizontal : 0, t = c.top ? c.vertical : 0;
    const Extended r = c.right ? c.horizontal : 0, b = c.bottom ? c.vertical : 0;
    EXPECT_EQ(p.frames, FloatRect(l, t, r, b));
    // The design rectangle at the band's origin (100, 100), inset by the frame.
    EXPECT_NATIVE_EQ(p.abs_data_left, 100 + 10 + l);
    // For width 3 with left and bottom drawn, the thickness is 7.9375: the data starts at 110 +
    // 7.9375 = 117.9375 and ends at 170 - 7.9375 = 162.0625, while the top stays at 120 and the
    // right at 410.
    EXPECT_NATIVE_EQ(p.abs_data_top, 100 + 20 + t);
    EXPECT_NATIVE_EQ(p.abs_data_right, 100 + 310 - r);
    EXPECT_NATIVE_EQ(p.abs_data_bottom, 100 + 70 - b);
  }
}

TEST(Geometry, ParentRectanglesOfABand) {
  TReportFixture f;
  f.AddBand(rbTitle, 30);
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = f.Add(band, "A", 10, 0, 300, 50);
  a->SetAutoStretch(true);
  a->Content = 70;  // grows by 20, so does the band
  f.Run();
  ASSERT_EQ(a->Portions.size(), 1u);
  // parent_rect is relative to the band and already includes its growth, because the portion is
  // noted after A has stretched. The band grows by the full 20 although 50 units below A were
  // free: growth keeps the design distance to the band's bottom.
  EXPECT_EQ(a->Portions[0].parent_rect, FloatRect(0, 0, 1900, 120));
  // The band starts below the title: the report's print position is (100, 130).
  EXPECT_EQ(a->Portions[0].parent_abs, FloatRect(100, 130, 2000, 250));
}

// An edge setting matters just where its anchor is switched on; otherwise it is a placeholder.
struct TAnchoredCase {
  const char* what;
  bool top_anchored;
  TkzVertEdge top_edge;
  bool bottom_anchored;
  TkzVertEdge bottom_edge;
  Extended top, bottom;  // relative to the band
};

TEST(Geometry, AnchoredEdgesFollowTheirGrowingMaster) {
  // M is 0..50 at design and grows by 10; D is 60..80 at design.
  const TAnchoredCase cases[] = {
      {"unanchored", false, edTop, false, edTop, 60, 80},
      {"top to the master's bottom: 10 lower", true, edBottom, false, edTop, 70, 90},
      {"both to the master's bottom: 10 lower", true, edBottom, true, edBottom, 70, 90},
      {"top to its top, bottom to its bottom: 10 taller", true, edTop, true, edBottom, 60, 90},
      {"bottom only, to the master's bottom: 10 lower", false, edTop, true, edBottom, 70, 90},
  };
  for (const TAnchoredCase& c : cases) {
    SCOPED_TRACE(c.what);
    TReportFixture f;
    TQRBand* band = f.AddBand(rbDetail, 100);
    TTestPrintable* m = f.Add(band, "M", 10, 0, 300, 50);
    m->SetAutoStretch(true);
    m->Content = 60;
    TTestPrintable* d = f.Add(band, "D", 10, 60, 300, 20);
    d->GetAnchorTop()->SetEdge(c.top_edge);
    d->GetAnchorBottom()->SetEdge(c.bottom_edge);
    if (c.top_anchored) d->GetAnchorTop()->SetToControl(m);
    if (c.bottom_anchored) d->GetAnchorBottom()->SetToControl(m);
    f.Run();
    ASSERT_EQ(d->Portions.size(), 1u);
    EXPECT_EQ(d->Portions[0].abs_data_top, 100 + c.top);
    EXPECT_EQ(d->Portions[0].abs_data_bottom, 100 + c.bottom);
  }
}

TEST(Geometry, ChildAnchoredToBothSidesOfItsContainerStretchesWithIt) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 200);
  TTestPrintable* p = f.Add(band, "P", 100, 10, 400, 100);
  p->PrintsChildren = true;
  TTestPrintable* k = f.Add(p, "K", 20, 10, 300, 30);
  k->GetAnchorLeft()->SetToParent(true);
  k->GetAnchorRight()->SetEdge(edRight);
  k->GetAnchorRight()->SetToParent(true);
  p->SetAutoSize(true);
  // P widens itself by these amounts while printing, before its children are placed.
  p->GrowRight = 50;
  p->GrowLeft = 30;
  f.Run();
  ASSERT_EQ(k->Portions.size(), 1u);
  // P grew 30 leftwards and 50 rightwards; K keeps 20 from P's left edge and 80 from its right.
  EXPECT_EQ(k->Portions[0].abs_data_left, 100 + 100 - 30 + 20);
  EXPECT_EQ(k->Portions[0].abs_data_right, 100 + 100 + 400 + 50 - 80);
  // Coordinates inside P still count from its design left edge, so growth to the left shows as a
  // negative Left. In page terms that edge is 100 + 100 - 30 = 170.
  EXPECT_EQ(k->Portions[0].parent_rect, FloatRect(-30, 0, 450, 100));
  EXPECT_EQ(k->Portions[0].parent_abs, FloatRect(170, 110, 650, 210));

  // With AutoSize the child has a constraint too many.
  TReportFixture g;
  TQRBand* band2 = g.AddBand(rbDetail, 200);
  TTestPrintable* p2 = g.Add(band2, "P", 100, 10, 400, 100);
  p2->PrintsChildren = true;
  TTestPrintable* k2 = g.Add(p2, "K", 20, 10, 300, 30);
  k2->GetAnchorLeft()->SetToParent(true);
  k2->GetAnchorRight()->SetToParent(true);
  // Switches the flag on without the check made when editing, so that the conflict comes up during
  // the run.
  k2->ForceAutoSize(true);
  EXPECT_THROW(g.Run(), Exception);
}

TEST(Geometry, AMasterCompletedOnAnEarlierPageIsMeasuredFromTheTop) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* m = f.Add(band, "M", 10, 0, 300, 50);
  TTestPrintable* d = f.Add(band, "D", 10, 60, 300, 20);
  d->GetAnchorTop()->SetEdge(edBottom);
  d->GetAnchorTop()->SetToControl(m);
  d->SetReprintAfterBreak(true);
  TTestPrintable* u = f.Add(band, "U", 400, 0, 300, 50);
  u->SetAutoStretch(true);
  // Far more than a page holds, so the band breaks and D, marked for reprinting, appears on page 2
  // as well.
  u->Content = 4000;
  // This is 50 native units and applies to U; D's position on the second page must not pick it up.
  u->SetAfterBreakTop(5);  // mm
  EXPECT_EQ(f.Run(), 2);
  ASSERT_EQ(d->Portions.size(), 2u);
  EXPECT_EQ(d->Portions[0].abs_data_top, 100 + 60);
  // M was finished on page 1, so its bottom counts as 0 here, and what remains is the design
  // distance of 10 between M's bottom and D's top.
  EXPECT_EQ(d->Portions[1].abs_data_top, 100 + 10);  // 60 - 50 + 0
  EXPECT_EQ(test::PortionText(*m), "1");
}

TEST(Geometry, ContinuedHeightIsOneUnitInsideTheFrame) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = f.Add(band, "A", 10, 0, 300, 50);
  // Makes the first portion report that it is not finished, which forces a second one on the next
  // page.
  a->Unfinished = 1;
  a->GetFrame()->SetDrawTop(true);
  a->GetFrame()->SetDrawBottom(true);
  a->SetAfterBreakTop(2);  // mm
  f.Run();
  ASSERT_EQ(a->Portions.size(), 2u);
  // The design height of 50 plays no part in a continued portion: it is the top frame, one unit of
  // data and the bottom frame, 2.646 + 1 + 2.646 = 6.29. The 2 mm set above move it down by 20.
  EXPECT_NATIVE_EQ(a->GetContinuedPrintHeight(), kDot + 1 + kDot);
  EXPECT_NATIVE_EQ(a->Portions[1].abs_data_top, 100 + 20 + kDot);
  EXPECT_NATIVE_EQ(a->Portions[1].abs_data_bottom, 100 + 20 + kDot + 1);
}

TEST(Geometry, NoFrameForAnEmptyControlRectangle) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  // A zero and a negative width both leave no rectangle to frame. The name uses the negated width,
  // giving W0 and W5, so the two controls have distinct names without a minus sign.
  for (Extended width : {0.0L, -5.0L}) {
    TTestPrintable* a =
        f.Add(band, "W" + std::to_string(static_cast<int>(-width)), 10, 0, width, 50);
    a->GetFrame()->SetDrawLeft(true);
    a->GetFrame()->SetColor(clRed);
  }
  f.Run();
  EXPECT_TRUE(f.Fills(1, clRed).empty());
}

}  // namespace
}  // namespace kiv
