// Construction, design-time painting, parenting, zoom and units.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/graphics/Canvas.h"

namespace kiv {
namespace {

using test::TReportFixture;
using test::TTestPrintable;

// A printable is usable without owner, parent or report: its size object and its anchors already
// exist and point back to it.
TEST(Printable, ConstructionDefaults) {
  TOwned<TTestPrintable> c = MakeOwned<TTestPrintable>();
  EXPECT_EQ(c->GetWidth(), 70);
  EXPECT_EQ(c->GetHeight(), 17);
  EXPECT_FALSE(c->GetTransparent());
  // GetSize must return the family's own size class, not the engine's base type, because GetKzSize
  // is used on the same control right after.
  EXPECT_NE(dynamic_cast<TkzQRPrintableSize*>(c->GetSize()), nullptr);
  EXPECT_EQ(c->GetKzSize()->GetPrintable(), c.get());
  EXPECT_EQ(c->GetPrintState(), psNotPrinted);
  EXPECT_EQ(c->GetAnchorLeft()->GetEdge(), edLeft);
  EXPECT_EQ(c->GetAnchorTop()->GetEdge(), edTop);
  EXPECT_EQ(c->GetAnchorTop()->GetOwnerControl(), c.get());
  EXPECT_EQ(c->PositionsInfo().DataBottom, 0);
  EXPECT_EQ(c->GetAfterBreakTop(), 0);
  EXPECT_FALSE(c->GetAutoSize());
  EXPECT_FALSE(c->GetAutoStretch());
}

// The constructor checks the type of the control it is given. An engine TQRPrintable outside the
// family raises EInvalidCast instead of yielding a size object with a wrong back pointer.
TEST(Printable, TheSizeObjectBelongsToAPrintableOfTheFamily) {
  TOwned<TQRPrintable> plain = MakeOwned<TQRPrintable>();
  EXPECT_THROW(TkzQRPrintableSize size(plain.get()), EInvalidCast);
}

// ---- Painting on the design surface ---------------------------------------------------------

const TRecordedOp* FindOp(const TRecordedPage& page, const std::string& kind) {
  // Returns the first match in drawing order, or null when there is none. The pointer refers into
  // page.ops, so it is valid only while that page's list exists unchanged.
  for (const TRecordedOp& op : page.ops) {
    if (op.op == kind) return &op;
  }
  return nullptr;
}

TEST(Painting, BackgroundTextAndCornerMarks) {
  struct Case {
    int zoom;
    int points;
  } cases[] = {{100, 11}, {50, 5}, {200, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    TOwned<TTestPrintable> control = MakeOwned<TTestPrintable>();
    control->SetColor(clYellow);
    // An odd size shows the rounding: at zoom 50 the 11 points become 5.5 and the text is drawn at
    // 5, not 6.
    control->GetFont()->SetSize(11);
    control->PaintTextValue = U"Hello";
    control->SetZoom(c.zoom);
    TRecordingDocument doc;
    control->PaintTo(doc.BeginPage(300, 100, 96, 96));
    // The page is closed before its recorded operations are read back.
    doc.EndPage();
    const TRecordedPage& page = doc.Pages().at(0);
    // Must stop the test on failure, since front() and back() on an empty list are undefined.
    ASSERT_FALSE(page.ops.empty());
    EXPECT_EQ(page.ops.front().op, "fill_rect");
    EXPECT_EQ(page.ops.front().rect, Rect(0, 0, control->GetWidth(), control->GetHeight()));
    EXPECT_EQ(page.ops.front().color, test::ColorText(clYellow));
    const TRecordedOp* text = FindOp(page, "text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, U"Hello");
    EXPECT_EQ(text->size, c.points);
    EXPECT_EQ(page.ops.back().op, "line");  // the corner marks come last
  }
  // Nothing to write: no text.
  TOwned<TTestPrintable> empty = MakeOwned<TTestPrintable>();
  TRecordingDocument doc;
  empty->PaintTo(doc.BeginPage(100, 100, 96, 96));
  doc.EndPage();
  EXPECT_EQ(FindOp(doc.Pages()[0], "text"), nullptr);
}

// The flags add up from parts. Each row has 0x2800; the alignment adds 0 for left, 1 for centre
// and 2 for right; a right-to-left mode adds 0x20000. The alignment is not mirrored:
// left-justified text under bdRightToLeft gives 0x22800, not 0x22802.
TEST(Painting, DrawTextFlagsFollowAlignmentAndReadingOrder) {
  struct Case {
    TAlignment alignment;
    TBiDiMode bidi;
    uint32_t flags;
  } cases[] = {
      {taLeftJustify, bdLeftToRight, 0x2800},
      {taRightJustify, bdLeftToRight, 0x2802},
      {taCenter, bdLeftToRight, 0x2801},
      {taLeftJustify, bdRightToLeft, 0x22800},
      {taCenter, bdRightToLeftReadingOnly, 0x22801},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.alignment) << " " << int(c.bidi));
    TOwned<TTestPrintable> control = MakeOwned<TTestPrintable>();
    control->SetAlignment(c.alignment);
    control->SetBiDiMode(c.bidi);
    EXPECT_EQ(control->GetDrawTextFlags(), c.flags);
  }
  DRAWTEXTPARAMS params;
  // Odd values go in first so that the checks prove InitDrawPar overwrites them and does not rely
  // on a cleared structure.
  params.iTabLength = 9;
  params.iLeftMargin = 3;
  params.uiLengthDrawn = 7;
  TkzQRPrintable::InitDrawPar(params);
  EXPECT_EQ(params.cbSize, 20u);
  EXPECT_EQ(params.iTabLength, 1);
  EXPECT_EQ(params.iLeftMargin, 0);
  EXPECT_EQ(params.iRightMargin, 0);
  EXPECT_EQ(params.uiLengthDrawn, 0u);
}

// ---- Parenting ------------------------------------------------------------------------------

struct TTwoContainers : TReportFixture {
  // Members are initialised in declaration order, after the base fixture: the band has to exist
  // before P1 and P2, and P1 before the siblings A, S and S2 placed in it. P2 starts empty as the
  // destination for moves.
  TQRBand* band = AddBand(rbDetail, 400);
  TTestPrintable* p1 = Add(band, "P1", 0, 0, 500, 200);
  TTestPrintable* p2 = Add(band, "P2", 600, 0, 500, 200);
  TTestPrintable* a = Add(p1, "A", 0, 0, 100, 20);
  TTestPrintable* s = Add(p1, "S", 0, 50, 100, 20);
  TTestPrintable* s2 = Add(p1, "S2", 200, 0, 100, 20);
};

TEST(Parenting, MovingAControlClearsEveryAnchorThatInvolvesIt) {
  TTwoContainers t;
  // One anchor for each relation to the control that will move: pointing at it, unrelated to it,
  // from it to a sibling, and from it to its parent.
  t.s->GetAnchorTop()->SetToControl(t.a);
  t.s->GetAnchorLeft()->SetToControl(t.s2);
  t.a->GetAnchorLeft()->SetToControl(t.s2);
  t.a->GetAnchorTop()->SetToParent(true);
  t.a->SetParent(t.p2);
  EXPECT_EQ(t.s->GetAnchorTop()->GetToControl(), nullptr);   // the old siblings let go of it
  EXPECT_EQ(t.s->GetAnchorLeft()->GetToControl(), t.s2);     // unrelated anchors stay
  EXPECT_EQ(t.a->GetAnchorLeft()->GetToControl(), nullptr);  // and it lets go of them
  EXPECT_TRUE(t.a->GetAnchorTop()->GetToParent());           // a parent anchor stays
}

TEST(Parenting, LeaveMessageClearsAnchorsToTheLeavingControl) {
  TTwoContainers t;
  t.s->GetAnchorBottom()->SetToControl(t.a);
  // The message carries the leaving control's address as an integer. The cast to TControl* comes
  // first because a base-class address may differ from that of the derived object. A itself stays
  // in P1, so the clearing comes from the message and not from a move.
  t.s->Perform(KZM_LEAVECONTAINER, reinterpret_cast<uintptr_t>(static_cast<TControl*>(t.a)));
  EXPECT_EQ(t.s->GetAnchorBottom()->GetToControl(), nullptr);
}

TEST(Parenting, DestroyingAControlDoesNotClearItsOwnAnchors) {
  TTwoContainers t;
  t.a->GetAnchorLeft()->SetToControl(t.s2);
  t.s->GetAnchorTop()->SetToControl(t.a);
  // A cannot be inspected once it is freed, so a counter outside it records whether its own anchor
  // changed.
  int own_changes = 0;
  t.a->GetAnchorLeft()->SetOnTargetChanged([&](TObject*) { ++own_changes; });
  t.a->Free();
  EXPECT_EQ(own_changes, 0);
  EXPECT_EQ(t.s->GetAnchorTop()->GetToControl(), nullptr);
}

TEST(Parenting, InsertedChildrenTakeTheContainersZoomUnitAndReport) {
  TReportFixture f;
  f.report->SetUnits(Inches);
  TQRBand* band = f.AddBand(rbDetail, 400);
  TTestPrintable* p = f.Add(band, "P", 0, 0, 500, 200);
  TOwned<TTestPrintable> c = MakeOwned<TTestPrintable>();
  // Starting from MM proves that the later Inches comes from the insertion and was not the
  // default.
  ASSERT_EQ(c->GetSize()->GetUnits(), MM);
  c->SetParent(p);
  EXPECT_EQ(c->GetSize()->GetUnits(), Inches);
  EXPECT_EQ(c->GetParentReport(), f.report.get());
  c->SetParent(nullptr);

  // Without a report: the zoom comes from the container alone; not while it prints.
  TOwned<TTestPrintable> free_p = MakeOwned<TTestPrintable>();
  free_p->SetZoom(150);
  TOwned<TTestPrintable> child = MakeOwned<TTestPrintable>();
  child->SetParent(free_p.get());
  EXPECT_EQ(child->GetZoom(), 150);
  child->SetParent(nullptr);
  // From here free_p is printing, so a child added now keeps its own zoom of 100 instead of taking
  // 150.
  free_p->Prepare();
  TOwned<TTestPrintable> late = MakeOwned<TTestPrintable>();
  late->SetParent(free_p.get());
  EXPECT_EQ(late->GetZoom(), 100);
  late->SetParent(nullptr);
  free_p->UnPrepare();
}

TEST(Parenting, ChildrenFollowTheReportOfTheirNewParent) {
  TReportFixture one, two;
  TQRBand* band1 = one.AddBand(rbDetail, 400);
  TQRBand* band2 = two.AddBand(rbDetail, 400);
  TOwned<TTestPrintable> p = MakeOwned<TTestPrintable>();
  TTestPrintable* c = new TTestPrintable(p.get());
  c->SetParent(p.get());
  p->SetParent(band1);
  EXPECT_EQ(c->GetParentReport(), one.report.get());
  // Only p is moved. Its child c must drop the first report and take the second without a
  // SetParent call of its own.
  p->SetParent(band2);
  EXPECT_EQ(p->GetParentReport(), two.report.get());
  EXPECT_EQ(c->GetParentReport(), two.report.get());
  // p is held by this test and not by the band, so it is taken out before it is destroyed.
  p->SetParent(nullptr);
}

// ---- Zoom and units -------------------------------------------------------------------------

TEST(Zoom, ContainerZoomReachesItsChildrenAndRunsZoomChangedOnce) {
  TOwned<TTestPrintable> p = MakeOwned<TTestPrintable>();
  TTestPrintable* c = new TTestPrintable(p.get());
  c->SetParent(p.get());
  // g is owned by p but sits inside c, so the owner and the parent differ at this level.
  TTestPrintable* g = new TTestPrintable(p.get());
  g->SetParent(c);
  p->SetZoom(200);
  EXPECT_EQ(c->GetZoom(), 200);
  EXPECT_EQ(g->GetZoom(), 200);
  EXPECT_EQ(p->ZoomChangedCalls, 1);
  // The flag is raised while the notice runs and lowered again afterwards, which the next check
  // confirms.
  EXPECT_TRUE(p->InZoomChangingSeen);
  EXPECT_FALSE(p->GetKzSize()->InZoomChanging());
  // The notice goes to controls whose children followed: p and c get one each, while g changes its
  // zoom but has no children and gets none.
  EXPECT_EQ(c->ZoomChangedCalls, 1);  // its own child followed too
  EXPECT_EQ(g->ZoomChangedCalls, 0);
  EXPECT_EQ(c->GetWidth(), 140);  // the pixel bounds follow the zoom
  p->SetZoom(200);
  EXPECT_EQ(p->ZoomChangedCalls, 1);  // no change, no notice
}

// A unit set on the outermost size passes down through c to g, two levels deep, with no report
// involved.
TEST(Zoom, UnitsReachEveryDescendantsSize) {
  TOwned<TTestPrintable> p = MakeOwned<TTestPrintable>();
  TTestPrintable* c = new TTestPrintable(p.get());
  c->SetParent(p.get());
  TTestPrintable* g = new TTestPrintable(p.get());
  g->SetParent(c);
  p->GetSize()->SetUnits(Characters);
  EXPECT_EQ(c->GetSize()->GetUnits(), Characters);
  EXPECT_EQ(g->GetSize()->GetUnits(), Characters);
}

}  // namespace
}  // namespace kiv
