// Page-break continuation: the after-break margins (their units and form-file entries) and
// continued portions of sibling groups and containers through the engine's print loop.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/persistence/FormLoader.h"
#include "engine/persistence/FormSaver.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormWriter.h"

namespace kiv {
namespace {

using test::TReportFixture;
using test::TTestPrintable;

std::string Save(TComponent& root, TComponent* ancestor = nullptr) {
  return form::WriteTextForm(SaveForm(root, test::TestClasses(), ancestor));
}

TOwned<TComponent> Load(const std::string& text) {
  const form::TFormSource source{"margins.dfm"};
  return LoadForm(form::ReadForm(text, source), source, test::TestClasses());
}

TEST(AfterBreakMargins, AreShownInTheSizeUnitAndStoredNative) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* a = f.Add(band, "A", 0, 0, 100, 20);
  ASSERT_EQ(f.report->GetUnits(), MM);
  a->SetAfterBreakTop(5);
  a->SetAfterBreakBottom(1.5L);
  const std::string text = Save(*f.report);
  EXPECT_NE(text.find("AfterBreakTopNative = 50.0"), std::string::npos) << text;
  EXPECT_NE(text.find("AfterBreakBottomNative = 15.0"), std::string::npos) << text;
  EXPECT_LT(text.find("AfterBreakBottomNative"), text.find("AfterBreakTopNative"));
  EXPECT_EQ(text.find("AfterBreakTop ="), std::string::npos);  // the property is not stored
  f.report->SetUnits(Inches);
  EXPECT_NATIVE_EQ(a->GetAfterBreakTop(), 50 / 254.0L);
  f.report->SetUnits(Native);
  EXPECT_EQ(a->GetAfterBreakTop(), 50);
  EXPECT_EQ(a->GetAfterBreakBottom(), 15);
}

TEST(AfterBreakMargins, SurviveAFormFileRoundTripInEveryUnit) {
  for (TQRUnit unit : {MM, Inches, Pixels, Characters, Native}) {
    SCOPED_TRACE(static_cast<int>(unit));
    TReportFixture f;
    f.report->SetUnits(unit);
    f.report->SetZoom(150);  // pixels follow the zoom; the native value stays
    TQRBand* band = f.AddBand(rbDetail, 100);
    TTestPrintable* a = f.Add(band, "A", 0, 0, 100, 20);
    a->SetAfterBreakTop(3.25L);
    a->SetAfterBreakBottom(0.75L);
    TOwned<TComponent> root = Load(Save(*f.report));
    auto* loaded = static_cast<TTestPrintable*>(root->FindComponent("A"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(static_cast<TCustomQuickRep*>(root.get())->GetUnits(), unit);
    EXPECT_NATIVE_EQ(loaded->GetAfterBreakTop(), 3.25L);
    EXPECT_NATIVE_EQ(loaded->GetAfterBreakBottom(), 0.75L);
  }
}

TEST(AfterBreakMargins, AreWrittenWithoutAnAncestorAndOnlyWhenTheyDifferFromIt) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  f.Add(band, "A", 0, 0, 100, 20);
  const std::string plain = Save(*f.report);
  EXPECT_NE(plain.find("AfterBreakBottomNative = 0.0"), std::string::npos) << plain;
  EXPECT_NE(plain.find("AfterBreakTopNative = 0.0"), std::string::npos) << plain;

  TOwned<TComponent> ancestor = Load(plain);
  TOwned<TComponent> heir = Load(plain);
  const std::string same = Save(*heir, ancestor.get());
  EXPECT_EQ(same.find("AfterBreak"), std::string::npos) << same;
  auto* a = static_cast<TTestPrintable*>(heir->FindComponent("A"));
  a->SetAfterBreakTop(2);
  const std::string differs = Save(*heir, ancestor.get());
  EXPECT_NE(differs.find("AfterBreakTopNative = 20.0"), std::string::npos) << differs;
  EXPECT_EQ(differs.find("AfterBreakBottomNative"), std::string::npos) << differs;
}

TEST(Continuation, AfterBreakBottomKeepsItsMarginInTheContinuedBand) {
  // V reprints on page 2 at its design place (0..54); U continues below a page break, ending
  // at 50 there: 4 units are left below U in the band.
  struct Case {
    Extended margin_mm;
    int next_record_top;
  } cases[] = {{0, 100 + 54}, {1, 100 + 60}, {0.3L, 100 + 54}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.margin_mm));
    TReportFixture f;
    TQRLoopBand* band = f.AddLoopBand(2, 100);
    TTestPrintable* v = f.Add(band, "V", 400, 0, 300, 54);
    v->SetReprintAfterBreak(true);
    TTestPrintable* u = f.Add(band, "U", 10, 0, 300, 50);
    u->GetAnchorLeft()->SetToControl(v);  // keeps U after V in the print order
    u->SetAutoStretch(true);
    u->Content = 2770;  // 2720 fit page 1, 50 follow
    u->SetAfterBreakBottom(c.margin_mm);
    f.Run();
    ASSERT_EQ(test::PortionText(*u), "1 2c 2 3c");  // record 2 needs two pages as well
    EXPECT_EQ(u->Portions[1].abs_data_bottom, 100 + 50);
    EXPECT_EQ(u->Portions[2].abs_data_top, c.next_record_top);
  }
}

TEST(Continuation, AContinuedContainerContinuesItsUnfinishedChild) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* p = f.Add(band, "P", 0, 0, 500, 100);
  p->PrintsChildren = true;
  TTestPrintable* done = f.Add(p, "Done", 300, 0, 100, 20);
  TTestPrintable* c = f.Add(p, "C", 10, 10, 200, 50);
  c->SetAutoStretch(true);
  c->Content = 5000;
  c->SetAfterBreakTop(2);  // mm: 20 below the continued container's top
  EXPECT_EQ(f.Run(), 2);
  EXPECT_EQ(test::PortionText(*p), "1 2c");
  EXPECT_EQ(test::PortionText(*c), "1 2c");
  EXPECT_EQ(test::PortionText(*done), "1");  // finished children are skipped
  // Page 1: C grows with P and the band until the page ends (2670).
  EXPECT_EQ(c->Portions[0].expanded, 2670);
  // Page 2: P restarts one unit high and grows to hold C, which starts at 20 in it and grows to
  // its rest (2280). The unit P started with counts as occupied, so P ends where C ends.
  EXPECT_EQ(c->Portions[1].abs_data_top, 100 + 20);
  EXPECT_EQ(c->Portions[1].abs_data_bottom, 100 + 20 + 2280);
  EXPECT_EQ(p->Portions[1].abs_data_bottom, 100 + 20 + 2280);
  EXPECT_EQ(p->Portions[1].band_expanded, 20 + 2280);
}

// Every level of continued containers ends where the child inside it ends, with or without
// frames, instead of one unit lower per level.
TEST(Continuation, NestedContinuedContainersEndWhereTheirChildEnds) {
  for (bool framed : {false, true}) {
    SCOPED_TRACE(framed);
    TReportFixture f;
    TQRBand* band = f.AddBand(rbDetail, 100);
    TTestPrintable* outer = f.Add(band, "Outer", 0, 0, 600, 100);
    TTestPrintable* inner = f.Add(outer, "Inner", 10, 10, 500, 80);
    TTestPrintable* c = f.Add(inner, "C", 10, 10, 200, 50);
    for (TTestPrintable* p : {outer, inner}) {
      p->PrintsChildren = true;
      if (framed) {
        p->GetFrame()->SetDrawTop(true);
        p->GetFrame()->SetDrawBottom(true);
      }
    }
    c->SetAutoStretch(true);
    c->Content = 5000;
    EXPECT_EQ(f.Run(), 2);
    ASSERT_EQ(test::PortionText(*c), "1 2c");
    ASSERT_EQ(test::PortionText(*inner), "1 2c");
    ASSERT_EQ(test::PortionText(*outer), "1 2c");
    // PrintData sees the data rectangle; the control rectangle adds the bottom frame.
    const Extended frame = framed ? inner->PositionsInfo().FrameBottom : 0;
    const Extended c_bottom = c->Portions[1].abs_data_bottom;
    EXPECT_NATIVE_EQ(inner->Portions[1].abs_data_bottom + frame, c_bottom);
    EXPECT_NATIVE_EQ(outer->Portions[1].abs_data_bottom + frame, c_bottom);
    EXPECT_NATIVE_EQ(outer->Portions[1].band_expanded + 100, c_bottom);
  }
}

TEST(Continuation, ContinuedParentPrintingQuery) {
  TReportFixture f;
  TQRBand* band = f.AddBand(rbDetail, 100);
  TTestPrintable* p = f.Add(band, "P", 0, 0, 500, 100);
  TTestPrintable* c = f.Add(p, "C", 0, 0, 100, 20);
  struct Case {
    TkzQRPrintState parent_state, parent_prev, state, prev;
    bool continued;
  } cases[] = {
      {psMakeOutput, psNotPrinted, psMakeOutput, psNotPrinted, false},
      {psNotFinished, psMakeOutput, psMakeOutput, psNotPrinted, true},
      {psMakeOutput, psNotFinished, psNotPrinted, psComplited, true},
      {psMakeOutput, psNotPrinted, psMakeOutput, psDeferred, true},
      {psMakeOutput, psNotPrinted, psMakeOutput, psWaitReprint, true},
      {psMakeOutput, psBandNotFinished, psComplited, psMakeOutput, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << int(k.parent_state) << int(k.parent_prev) << int(k.state) << int(k.prev));
    p->ForceStates(k.parent_state, k.parent_prev);
    c->ForceStates(k.state, k.prev);
    EXPECT_EQ(c->GetContinuedParentPrinting(), k.continued);
  }
}

}  // namespace
}  // namespace kiv
