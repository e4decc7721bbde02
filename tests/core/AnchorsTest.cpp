/*
 * Checks the anchors that tie an edge of a printable to its parent or to a sibling: which targets
 * are accepted, how they are copied, cleared and reported, and what positions they yield. The
 * first group works on controls built in code, usually from a fixture with three siblings on one
 * band and a fourth control on another. The second group reads anchors from form text, where a
 * target is given by name, and saves them again. Expected errors are compared by their full
 * message, so a change of wording breaks these tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "CoreTestSupport.h"
#include "engine/persistence/FormLoader.h"
#include "engine/persistence/FormSaver.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormWriter.h"

namespace kiv {
namespace {

using test::MessageOf;
using test::TReportFixture;
using test::TTestPrintable;

// The numbers are left, top, width and height, so A covers 10..110 across and 10..50 down. The
// bands are declared before the controls because members initialize in that order and Add needs
// its parent.
struct TAnchorFixture : TReportFixture {
  TQRBand* band = AddBand(rbDetail, 200);
  TQRBand* other_band = AddBand(rbDetail, 200);
  TTestPrintable* a = Add(band, "A", 10, 10, 100, 40);
  TTestPrintable* b = Add(band, "B", 10, 60, 100, 40);
  TTestPrintable* c = Add(band, "C", 200, 10, 100, 40);
  TTestPrintable* elsewhere = Add(other_band, "Elsewhere", 10, 10, 100, 40);
};

TEST(Anchors, ToParentAndToControlExcludeEachOther) {
  TAnchorFixture f;
  TkzVertAnchor& anchor = *f.b->GetAnchorTop();
  anchor.SetToControl(f.a);
  EXPECT_EQ(anchor.GetToControl(), f.a);
  EXPECT_FALSE(anchor.GetToParent());
  EXPECT_TRUE(anchor.Anchored());
  anchor.SetToParent(true);
  EXPECT_EQ(anchor.GetToControl(), nullptr);
  EXPECT_TRUE(anchor.GetToParent());
  EXPECT_TRUE(anchor.Anchored());
  anchor.SetToControl(f.a);
  EXPECT_FALSE(anchor.GetToParent());
  // ToParent was already cleared when the control was set, so removing the control leaves no
  // target at all.
  anchor.SetToControl(nullptr);
  EXPECT_FALSE(anchor.Anchored());
}

TEST(Anchors, TargetOnAnotherParentRaisesOutsideLoadingAndIsDroppedWhileLoading) {
  TAnchorFixture f;
  TkzVertAnchor& anchor = *f.b->GetAnchorTop();
  // Starting from a parent anchor shows that a refused target is rolled back completely: setting a
  // control normally clears ToParent, and the error must restore it.
  anchor.SetToParent(true);
  EXPECT_EQ(MessageOf([&] { anchor.SetToControl(f.elsewhere); }),
            "Master control must be on the same level");
  EXPECT_TRUE(anchor.GetToParent());  // both fields back
  EXPECT_EQ(anchor.GetToControl(), nullptr);

  TkzHorAnchor& left = *f.b->GetAnchorLeft();
  left.SetToControl(f.c);
  left.SetToControl(nullptr);
  left.SetToParent(true);
  // While loading, a target on another band is ignored without an error, but ToParent still ends
  // up false. The second round below starts from C instead, and there the earlier control survives
  // the refused one.
  f.b->BeginLoading();
  left.SetToControl(f.elsewhere);  // dropped without an error
  f.b->EndLoading();
  EXPECT_FALSE(left.GetToParent());
  EXPECT_EQ(left.GetToControl(), nullptr);
  left.SetToControl(f.c);
  f.b->BeginLoading();
  left.SetToControl(f.elsewhere);
  f.b->EndLoading();
  EXPECT_EQ(left.GetToControl(), f.c);  // unchanged
}

TEST(Anchors, ParentAnchorsNeedAParentThatCanBeFollowed) {
  TReportFixture f;
  auto* panel = new TCustomControl(f.report.get());
  // The style flag lets a plain custom control act as a parent. It is not a band, so there is
  // nothing an anchor could follow.
  panel->SetControlStyle(panel->GetControlStyle() | csAcceptsControls);
  panel->SetParent(f.report.get());
  TTestPrintable* x = f.Add(panel, "X", 0, 0, 100, 40);
  x->GetAnchorTop()->SetToParent(true);
  EXPECT_TRUE(x->GetAnchorTop()->GetToParent());
  // ToParent keeps the requested value, while Anchored also asks whether the parent can be
  // followed. Code that needs a position must therefore test Anchored, since the target queries
  // raise here.
  EXPECT_FALSE(x->GetAnchorTop()->Anchored());
  EXPECT_EQ(MessageOf([&] { x->GetAnchorTop()->CheckAnchored(); }), "Not anchored");
  EXPECT_EQ(MessageOf([&] { x->GetAnchorTop()->TargetDesignPos(); }), "Not anchored");
  EXPECT_EQ(MessageOf([&] { x->GetAnchorTop()->TargetPrintPos(); }), "Not anchored");
  // Such a parent gives zero rectangles.
  EXPECT_EQ(x->GetParentPrintRect(), TkzFloatRect{});
  EXPECT_EQ(x->GetParentDesignRect(), TkzFloatRect{});
  EXPECT_EQ(x->GetParentAbsPrintRect(), TkzFloatRect{});
}

TEST(Anchors, AssignCopiesTargetsAndEdgeOnlyBetweenAnchorsOfOneKind) {
  TAnchorFixture f;
  f.a->GetAnchorLeft()->SetToControl(f.c);
  f.a->GetAnchorLeft()->SetEdge(edRight);
  f.b->SetAnchorTop(f.b->GetAnchorTop());  // assigning an anchor to itself changes nothing
  EXPECT_FALSE(f.b->GetAnchorTop()->Anchored());

  // Horizontal onto vertical: targets, not Edge.
  f.b->GetAnchorBottom()->Assign(f.a->GetAnchorLeft());
  EXPECT_EQ(f.b->GetAnchorBottom()->GetToControl(), f.c);
  EXPECT_EQ(f.b->GetAnchorBottom()->GetEdge(), edTop);
  // Horizontal onto horizontal: Edge as well, through the property setter.
  f.b->SetAnchorRight(f.a->GetAnchorLeft());
  EXPECT_EQ(f.b->GetAnchorRight()->GetToControl(), f.c);
  EXPECT_EQ(f.b->GetAnchorRight()->GetEdge(), edRight);
  // A parent anchor copies as one.
  f.a->GetAnchorTop()->SetToParent(true);
  // The source is a parent anchor, so the copy also has to remove C as the control target.
  f.b->GetAnchorRight()->Assign(f.a->GetAnchorTop());
  EXPECT_TRUE(f.b->GetAnchorRight()->GetToParent());
  EXPECT_EQ(f.b->GetAnchorRight()->GetToControl(), nullptr);
  EXPECT_EQ(f.b->GetAnchorRight()->GetEdge(), edRight);  // not copied from a vertical anchor

  // A font is no anchor, and Assign reports the unsupported source as a conversion error.
  TFont font;
  EXPECT_THROW(f.b->GetAnchorTop()->Assign(&font), EConvertError);
}

TEST(Anchors, DestroyingATargetClearsOnlyTheAnchorsThatPointedAtIt) {
  TAnchorFixture f;
  f.b->GetAnchorTop()->SetToControl(f.a);
  f.b->GetAnchorLeft()->SetToControl(f.c);
  f.c->GetAnchorRight()->SetToControl(f.a);
  f.c->GetAnchorBottom()->SetToParent(true);
  // Two anchors on different controls point at A and both must be cleared, or they would keep a
  // dangling pointer. The sibling anchor to C and the parent anchor have to survive.
  f.a->Free();
  EXPECT_EQ(f.b->GetAnchorTop()->GetToControl(), nullptr);
  EXPECT_EQ(f.b->GetAnchorLeft()->GetToControl(), f.c);
  EXPECT_EQ(f.c->GetAnchorRight()->GetToControl(), nullptr);
  EXPECT_TRUE(f.c->GetAnchorBottom()->GetToParent());
}

TEST(Anchors, TargetOfAnotherOwnerIsClearedWhenItIsDestroyed) {
  TAnchorFixture f;
  // It shares the band with B, which makes it a valid target, but not the owner. Its destruction
  // must reach the anchor without the help of a common owner.
  auto* stranger = new TTestPrintable(nullptr);  // owned by no one: freed below
  stranger->SetParent(f.band);
  f.b->GetAnchorTop()->SetToControl(stranger);
  stranger->Free();
  EXPECT_EQ(f.b->GetAnchorTop()->GetToControl(), nullptr);
}

TEST(Anchors, EdgeChangesNotifyNobodyTargetChangesNotifyOnce) {
  // An anchor works without an owner control, which lets the test watch the callback in isolation.
  TkzHorAnchor anchor(nullptr);
  int calls = 0;
  anchor.SetOnTargetChanged([&](TObject* sender) {
    EXPECT_EQ(sender, &anchor);
    ++calls;
  });
  anchor.SetEdge(edRight);
  EXPECT_EQ(calls, 0);
  anchor.SetToParent(true);
  // Repeating the same value is no change, so the count stays at 1. Switching to false makes it 2,
  // and setting a null control over a null one adds nothing.
  anchor.SetToParent(true);
  EXPECT_EQ(calls, 1);
  anchor.SetToParent(false);
  EXPECT_EQ(calls, 2);
  anchor.SetToControl(nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(anchor.GetOwner(), nullptr);
}

TEST(Anchors, TargetPositionsComeFromTheSiblingOrTheParent) {
  TAnchorFixture f;
  // Native units make the design positions come out in the numbers of the fixture: left edge 10,
  // right edge 10 + 100 = 110, bottom edge 10 + 40 = 50.
  f.a->GetSize()->SetUnits(Native);
  f.b->GetSize()->SetUnits(Native);
  f.band->GetBandSize()->SetUnits(Native);
  TkzHorAnchor& left = *f.b->GetAnchorLeft();
  left.SetToControl(f.a);
  EXPECT_EQ(left.TargetDesignPos(), 10);
  left.SetEdge(edRight);
  EXPECT_EQ(left.TargetDesignPos(), 110);
  TkzVertAnchor& top = *f.b->GetAnchorTop();
  top.SetToControl(f.a);
  top.SetEdge(edBottom);
  EXPECT_EQ(top.TargetDesignPos(), 50);
  // The print position comes from these print-time values, not from the design size: the data
  // bottom 75 plus the frame's 2 gives 77. DataTop plays no part for a bottom edge.
  f.a->Positions().DataTop = 5;
  f.a->Positions().DataBottom = 75;
  f.a->Positions().FrameBottom = 2;
  EXPECT_EQ(top.TargetPrintPos(), 77);
  top.SetToParent(true);
  // Nothing is printed in this test, so the band's design height is supplied by hand. Edge is
  // still edBottom from above.
  f.b->Positions().BandDesignHeight = 200;
  EXPECT_EQ(top.TargetDesignPos(), 200);
  EXPECT_EQ(top.TargetPrintPos(), 200);  // the band has not grown
  EXPECT_EQ(f.b->GetAnchorBottom()->GetOwnerControl(), f.b);
  EXPECT_EQ(f.b->GetAnchorBottom()->GetOwner(), f.b);
}

TEST(Anchors, VerticalMasterQueries) {
  TAnchorFixture f;
  EXPECT_FALSE(f.b->VerticalMasterDefined());
  EXPECT_EQ(f.b->VerticalMasterControl(), nullptr);
  // An anchor on the bottom edge alone is enough to define a vertical master. When the target is
  // the parent, the control query returns null, so callers must ask VerticalMasterIsParent to tell
  // that from no master.
  f.b->GetAnchorBottom()->SetToControl(f.a);
  EXPECT_TRUE(f.b->VerticalMasterDefined());
  EXPECT_EQ(f.b->VerticalMasterControl(), f.a);
  EXPECT_FALSE(f.b->VerticalMasterIsParent());
  f.b->GetAnchorBottom()->SetToParent(true);
  EXPECT_TRUE(f.b->VerticalMasterIsParent());
  EXPECT_EQ(f.b->VerticalMasterControl(), nullptr);
  f.b->GetAnchorLeft()->SetToControl(f.c);
  // The call isn't limited to vertical anchors: the left one is cleared too.
  f.b->ClearAnchorsToControl(f.c);
  EXPECT_EQ(f.b->GetAnchorLeft()->GetToControl(), nullptr);
}

// ---- Form files ---------------------------------------------------------------------------

const char kAnchoredReport[] = R"(object Report: TQuickRep
  object Detail: TQRBand
    BandType = rbDetail
    Size.Values = (200.0 1900.0)
    object Upper: TTestPrintable
      Size.Values = (
        50.0
        10.0
        0.0
        300.0)
    end
    object Lower: TTestPrintable
      AnchorTop.ToControl = Upper
      AnchorTop.Edge = edBottom
      AnchorLeft.ToParent = True
      Size.Values = (
        20.0
        10.0
        60.0
        300.0)
    end
  end
end
)";

// Parses the text and then builds the components, which the returned root owns. The file name
// appears in error messages, as the cycle test below shows.
TOwned<TComponent> Load(const std::string& text, const std::string& file = "report.dfm") {
  const form::TFormSource source{file};
  return LoadForm(form::ReadForm(text, source), source, test::TestClasses());
}

TEST(AnchorsInFormFiles, LoadAsSubPropertiesAndWriteBackTheSame) {
  TOwned<TComponent> root = Load(kAnchoredReport);
  auto* upper = static_cast<TTestPrintable*>(root->FindComponent("Upper"));
  auto* lower = static_cast<TTestPrintable*>(root->FindComponent("Lower"));
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->GetAnchorTop()->GetToControl(), upper);
  EXPECT_EQ(lower->GetAnchorTop()->GetEdge(), edBottom);
  EXPECT_TRUE(lower->GetAnchorLeft()->GetToParent());
  EXPECT_FALSE(lower->GetAnchorBottom()->Anchored());

  const std::string text = form::WriteTextForm(SaveForm(*root, test::TestClasses()));
  EXPECT_NE(text.find("AnchorTop.ToControl = Upper"), std::string::npos) << text;
  EXPECT_NE(text.find("AnchorTop.Edge = edBottom"), std::string::npos) << text;
  EXPECT_NE(text.find("AnchorLeft.ToParent = True"), std::string::npos) << text;
  // Searching for the name with its dot catches any sub-property of the anchor, whether target or
  // edge.
  EXPECT_EQ(text.find("AnchorBottom."), std::string::npos) << text;  // defaults are not written
  EXPECT_EQ(text.find("AnchorRight."), std::string::npos) << text;

  // Reading the written file gives the same anchors again.
  TOwned<TComponent> again = Load(text, "again.dfm");
  // The reloaded anchor must point at the Upper of the new tree, so the lookup goes through again
  // and not through root.
  auto* lower2 = static_cast<TTestPrintable*>(again->FindComponent("Lower"));
  EXPECT_EQ(lower2->GetAnchorTop()->GetToControl(), again->FindComponent("Upper"));
  EXPECT_EQ(lower2->GetAnchorTop()->GetEdge(), edBottom);
}

TEST(AnchorsInFormFiles, ACycleFailsTheLoadWithOneClearError) {
  std::string text = kAnchoredReport;
  const std::string upper_props = "    object Upper: TTestPrintable\n";
  text.insert(text.find(upper_props) + upper_props.size(), "      AnchorTop.ToControl = Lower\n");
  // Upper's top follows Lower, and Lower's top follows Upper: the second reference closes it.
  EXPECT_EQ(MessageOf([&] { Load(text, "cycle.dfm"); }),
            "cycle.dfm(14): Lower.AnchorTop.ToControl: Control Lower: Cyclic relations detected");
}

TEST(AnchorsInFormFiles, AReferenceToAControlOnAnotherBandIsDropped) {
  std::string text = kAnchoredReport;
  const std::string tail = "  end\nend\n";
  // The last two end lines close Detail and the report. The replacement closes Detail, adds a
  // second band holding Far and closes the report again, so Far and Upper have different parents.
  // The load must still succeed, with the reference left null.
  text.replace(text.rfind(tail), tail.size(),
               "  end\n  object Other: TQRBand\n    object Far: TTestPrintable\n"
               "      AnchorLeft.ToControl = Upper\n    end\n  end\nend\n");
  TOwned<TComponent> root = Load(text);
  auto* far = static_cast<TTestPrintable*>(root->FindComponent("Far"));
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->GetAnchorLeft()->GetToControl(), nullptr);
}

}  // namespace
}  // namespace kiv
