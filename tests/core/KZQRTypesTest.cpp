/*
 * Checks the small value types and helpers that the printing code shares: rectangles, minimum and
 * maximum, conversion between native lengths and report units, the test for a permitted print
 * parent, print positions and fixed enum ordinals. Conversions and positions run through tables of
 * cases, with SCOPED_TRACE identifying the row that fails. A native unit is a tenth of a
 * millimetre, so 254 of them make an inch. Zoom and font size come from a report object, or from
 * defaults when the report pointer is null. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CoreTestSupport.h"
#include "core/KZQRTypes.h"
#include "core/PrintPositions.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace kiv {
namespace {

// A rectangle is non-empty when Right exceeds Left and Bottom exceeds Top, with no tolerance: a
// width of 1e-9 passes, 0 or -1e-9 does not. Position plays no part, so (-5, -5, -4, -4), one unit
// wide and high, counts as non-empty.
TEST(FloatRect, HoldsItsValuesInOrderAndIsEmptyUnlessBothExtentsArePositive) {
  const TkzFloatRect r = FloatRect(1, 2, 3, 4);
  EXPECT_EQ(r.Left, 1);
  EXPECT_EQ(r.Top, 2);
  EXPECT_EQ(r.Right, 3);
  EXPECT_EQ(r.Bottom, 4);
  struct Case {
    TkzFloatRect rect;
    bool not_empty;
  } cases[] = {
      {FloatRect(0, 0, 10, 10), true},   {FloatRect(0, 0, 0, 10), false},
      {FloatRect(0, 0, 10, 0), false},   {FloatRect(10, 0, 0, 10), false},
      {FloatRect(0, 10, 10, 0), false},  {FloatRect(-5, -5, -4, -4), true},
      {FloatRect(0, 0, 1e-9L, 1), true}, {FloatRect(0, 0, -1e-9L, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.Left << "," << c.rect.Top << "," << c.rect.Right
                                    << "," << c.rect.Bottom);
    EXPECT_EQ(FloatRectNotEmpty(c.rect), c.not_empty);
  }
}

TEST(MinMax, FollowTheirTieRules) {
  EXPECT_EQ(MaxInteger(3, 3), 3);
  EXPECT_EQ(MinInteger(3, 3), 3);
  EXPECT_EQ(MaxInteger(-2, 5), 5);
  EXPECT_EQ(MinInteger(-2, 5), -2);
  EXPECT_EQ(MaxExt(2, 1), 2);
  EXPECT_EQ(MaxExt(1, 2), 2);
  // Equal values give the second argument: +0 here, not -0.
  EXPECT_FALSE(std::signbit(MaxExt(-0.0L, 0.0L)));
  // The two zeros compare equal, so EXPECT_EQ could not tell which argument came back; the sign
  // bit can.
  EXPECT_TRUE(std::signbit(MaxExt(0.0L, -0.0L)));
}

TEST(UnitConversion, TableOfUnitsZoomAndFont) {
  TOwned<TQuickRep> zoomed = MakeOwned<TQuickRep>();
  zoomed->SetZoom(200);
  TOwned<TQuickRep> font12 = MakeOwned<TQuickRep>();
  font12->GetFont()->SetSize(12);
  TOwned<TQuickRep> negative = MakeOwned<TQuickRep>();
  negative->GetFont()->SetHeight(12 * 96 / 72);  // a cell height: GetSize reports -12
  // The row for size -12 rests on this. It expects the same 80 / 12 factor as size 12, so the
  // conversion has to use the magnitude of the font size.
  ASSERT_EQ(negative->GetFont()->GetSize(), -12);
  struct Case {
    const char* what;
    Extended native;
    TQRUnit unit;
    // Selects the character factor: 80 across, 145.3 down. For 100 native units at size 10 that
    // gives 100 / 3.1496 / 10 = 3.175 characters across and about 1.748 down.
    bool horizontal;
    // Null stands for zoom 100 and font size 10; otherwise the report supplies both.
    const TCustomQuickRep* report;
    Extended units;
  } cases[] = {
      {"inches", 254, Inches, false, nullptr, 1},
      {"millimetres", 254, MM, false, nullptr, 25.4L},
      {"pixels, no report, 96 ppi", 254, Pixels, false, nullptr, 96},
      {"pixels at 200 %", 254, Pixels, true, zoomed.get(), 192},
      {"characters across, size 10", 100, Characters, true, nullptr,
       100 / (80.0L / 10 / 2.54L) / 10},
      {"characters down, size 10", 100, Characters, false, nullptr,
       100 / (145.3L / 10 / 2.54L) / 10},
      {"characters across, size 12", 100, Characters, true, font12.get(),
       100 / (80.0L / 12 / 2.54L) / 10},
      {"characters across, size -12", 100, Characters, true, negative.get(),
       100 / (80.0L / 12 / 2.54L) / 10},
      {"native", 123.5L, Native, false, nullptr, 123.5L},
      {"ordinal 7", 123.5L, static_cast<TQRUnit>(7), false, nullptr, 123.5L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(static_cast<double>(NativeToUnits(c.native, c.unit, c.horizontal, c.report)),
                static_cast<double>(c.units), 1e-12);
    // The same row backwards. Ordinal 7, outside the range the round-trip test walks, has to pass
    // values through unchanged in both directions, just as Native does.
    EXPECT_NEAR(static_cast<double>(UnitsToNative(c.units, c.unit, c.horizontal, c.report)),
                static_cast<double>(c.native), 1e-9);
  }
  // Zoom 200 doubles pixels one way and halves them the other.
  EXPECT_NEAR(static_cast<double>(UnitsToNative(96, Pixels, false, zoomed.get())), 127, 1e-12);
}

TEST(UnitConversion, RoundTripsInEveryUnit) {
  TOwned<TQuickRep> report = MakeOwned<TQuickRep>();
  report->SetZoom(150);
  // Units are reached by casting the ordinals 0 to 5, so a unit added after them is covered only
  // once this bound is raised.
  for (int u = 0; u <= 5; ++u) {
    for (bool horizontal : {false, true}) {
      // The casts give both list elements one type; a bare nullptr beside a TQuickRep pointer
      // would leave the loop's initializer list without a deducible type.
      for (const TCustomQuickRep* r : {static_cast<const TCustomQuickRep*>(nullptr),
                                       static_cast<const TCustomQuickRep*>(report.get())}) {
        for (Extended v : {0.0L, 1.0L, 12.345L, -250.5L, 2970.0L}) {
          SCOPED_TRACE(testing::Message() << "unit " << u << " value " << static_cast<double>(v));
          const auto unit = static_cast<TQRUnit>(u);
          // Unit, direction and report must be the same in both calls, since they pick the factor:
          // at zoom 150 a pixel is 254 / 144 native units, without a report 254 / 96.
          const Extended back =
              UnitsToNative(NativeToUnits(v, unit, horizontal, r), unit, horizontal, r);
          EXPECT_NEAR(static_cast<double>(back), static_cast<double>(v), 1e-12);
        }
      }
    }
  }
}

// The comparison is exact, so the functions have to divide in this order and in Extended;
// combining the divisors first could change the last bit.
TEST(UnitConversion, CharacterFactors) {
  EXPECT_EQ(CharWidth(10), 80.0L / 10 / 2.54L);
  EXPECT_EQ(CharHeight(10), 145.3L / 10 / 2.54L);
}

TEST(CompatiblePrintParent, OnlyBandsPrintablesAndReports) {
  TOwned<TQuickRep> report = MakeOwned<TQuickRep>();
  auto* band = new TQRBand(report.get());
  auto* printable = new test::TTestPrintable(report.get());
  auto* plain = new TCustomControl(report.get());
  // The engine's own printable type is refused although TTestPrintable is accepted, so being
  // printable is not enough to be a print parent.
  auto* engine_printable = new TQRPrintable(report.get());
  EXPECT_FALSE(CompatiblePrintParent(nullptr));
  EXPECT_TRUE(CompatiblePrintParent(report.get()));
  EXPECT_TRUE(CompatiblePrintParent(band));
  EXPECT_TRUE(CompatiblePrintParent(printable));
  EXPECT_FALSE(CompatiblePrintParent(plain));
  EXPECT_FALSE(CompatiblePrintParent(engine_printable));
}

// The frame widths push the outer edges away from the data: left and top are subtracted, right and
// bottom added. The Abs values then add the origin, and the AbsData values leave the frame out. In
// the first row GetLeft is 10 - 1 = 9, GetAbsLeft 109, GetAbsDataLeft 110 and GetAbsBottom 70 + 4
// + 200 = 274.
TEST(PrintPositions, DerivedValuesFollowTheFieldsForAnySign) {
  struct Case {
    Extended data_left, data_top, data_right, data_bottom;
    Extended frame_left, frame_top, frame_right, frame_bottom;
    Extended origin_x, origin_y;
  } cases[] = {
      {10, 20, 110, 70, 1, 2, 3, 4, 100, 200},
      {-10, -20, -5, -1, 0.5L, 0.25L, 0, 1, -300, -7.5L},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.data_left));
    TKZQRPrintPositionsInfo p;
    p.DataLeft = c.data_left;
    p.DataTop = c.data_top;
    p.DataRight = c.data_right;
    p.DataBottom = c.data_bottom;
    p.FrameLeft = c.frame_left;
    p.FrameTop = c.frame_top;
    p.FrameRight = c.frame_right;
    p.FrameBottom = c.frame_bottom;
    p.OriginX = c.origin_x;
    p.OriginY = c.origin_y;
    EXPECT_EQ(p.GetLeft(), c.data_left - c.frame_left);
    EXPECT_EQ(p.GetTop(), c.data_top - c.frame_top);
    EXPECT_EQ(p.GetRight(), c.data_right + c.frame_right);
    EXPECT_EQ(p.GetBottom(), c.data_bottom + c.frame_bottom);
    EXPECT_EQ(p.GetAbsLeft(), c.data_left - c.frame_left + c.origin_x);
    EXPECT_EQ(p.GetAbsTop(), c.data_top - c.frame_top + c.origin_y);
    EXPECT_EQ(p.GetAbsRight(), c.data_right + c.frame_right + c.origin_x);
    EXPECT_EQ(p.GetAbsBottom(), c.data_bottom + c.frame_bottom + c.origin_y);
    EXPECT_EQ(p.GetAbsDataLeft(), c.origin_x + c.data_left);
    EXPECT_EQ(p.GetAbsDataTop(), c.origin_y + c.data_top);
    EXPECT_EQ(p.GetAbsDataRight(), c.origin_x + c.data_right);
    EXPECT_EQ(p.GetAbsDataBottom(), c.origin_y + c.data_bottom);
  }
}

// Growth is stored per horizontal edge and may be negative. Setting one edge must not disturb the
// other, in either order.
TEST(PrintPositions, SidewaysGrowthIsKeptPerEdge) {
  TKZQRPrintPositionsInfo p;
  EXPECT_EQ(p.Expanded, 0);
  EXPECT_EQ(p.GetExpandedHor(edLeft), 0);
  p.SetExpandedHor(edRight, 7);
  EXPECT_EQ(p.GetExpandedHor(edRight), 7);
  EXPECT_EQ(p.GetExpandedHor(edLeft), 0);
  p.SetExpandedHor(edLeft, -3);
  EXPECT_EQ(p.GetExpandedHor(edLeft), -3);
  EXPECT_EQ(p.GetExpandedHor(edRight), 7);
}

// Inserting or reordering a state shifts the numbers after it and fails here.
TEST(SharedTypes, OrdinalsAreFixed) {
  EXPECT_EQ(static_cast<int>(psNotPrinted), 0);
  EXPECT_EQ(static_cast<int>(psDeferred), 1);
  EXPECT_EQ(static_cast<int>(psMakeOutput), 2);
  EXPECT_EQ(static_cast<int>(psNotFinished), 3);
  EXPECT_EQ(static_cast<int>(psComplited), 4);
  EXPECT_EQ(static_cast<int>(psWaitReprint), 5);
  EXPECT_EQ(static_cast<int>(psBandNotFinished), 6);
  EXPECT_EQ(static_cast<int>(psBandPortionFinished), 7);
  EXPECT_EQ(sizeof(TkzQRPrintState), 1u);
  // edRight and edBottom share the value 1, so an edge's number alone does not tell a horizontal
  // edge from a vertical one.
  EXPECT_EQ(static_cast<int>(edRight), 1);
  EXPECT_EQ(static_cast<int>(edBottom), 1);
  EXPECT_EQ(static_cast<int>(lapAboveAxis), 2);
  EXPECT_EQ(KZM_LEAVECONTAINER, 0x8800u);
}

}  // namespace
}  // namespace kiv
