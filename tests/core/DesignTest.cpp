// The report as its designer shows it: PaintReportDesign on reports built in code, and the
// `kivqr design` command on a report file.

#include <gtest/gtest.h>

#include <filesystem>

#include "CoreTestSupport.h"
#include "app/Commands.h"
#include "core/ReportDesign.h"
#include "engine/graphics/Bitmap.h"
#include "engine/library/Library.h"
#include "engine/report/QRBand.h"
#include "engine/report/ReportFile.h"

namespace kiv {
namespace {

using test::TReportFixture;
using test::TTestPrintable;

// Converts native units (254 to the inch) to pixels at 96 dpi and the given zoom, rounding once at
// the end. The page width 2100 gives 794 at 100 percent and 1587 at 200, not twice 794, so
// expected values must be computed per zoom and not scaled from another result.
int Px(Extended native, int zoom) {
  return static_cast<int>(Round(native * 96 / 254 * zoom / 100));
}

TEST(ReportDesign, BandsAndControlsAtEveryZoom) {
  for (int zoom : {50, 100, 200}) {
    SCOPED_TRACE(zoom);
    TReportFixture f;
    TQRBand* title = f.AddBand(rbTitle, 200);
    title->SetColor(clAqua);
    TQRBand* detail = f.AddBand(rbDetail, 400);
    detail->SetColor(clYellow);
    TTestPrintable* a = f.Add(detail, "A", 300, 100, 500, 200);
    a->SetColor(clRed);
    TTestPrintable* inner = f.Add(a, "Inner", 100, 50, 200, 100);
    inner->SetColor(clBlue);
    // The zoom changes after all sizes are set in native units, so the pixel bounds checked below
    // have to follow it.
    f.report->SetZoom(zoom);
    std::unique_ptr<TBitmap> page = PaintReportDesign(*f.report);
    ASSERT_EQ(page->GetWidth(), Px(2100, zoom));
    ASSERT_EQ(page->GetHeight(), Px(2970, zoom));
    EXPECT_EQ(DesignPageSize(*f.report), (TSize{page->GetWidth(), page->GetHeight()}));
    const int left = Px(100, zoom), top = Px(100, zoom);
    // Adds the title's own pixel height instead of converting the sum, since the parts are rounded
    // separately: at 100 percent 38 + 76 is 114, while Px(300) is 113.
    const int detail_top = top + title->GetHeight();
    EXPECT_EQ(title->GetHeight(), Px(200, zoom));
    // Outside the margins the page is white; the bands fill their own rectangles.
    EXPECT_EQ(page->GetPixel(left / 2, top / 2), clWhite);
    EXPECT_EQ(page->GetPixel(left + title->GetWidth() - 5, top + title->GetHeight() / 2), clAqua);
    EXPECT_EQ(page->GetPixel(left + 3, detail_top + detail->GetHeight() - 4), clYellow);
    // A paints its background where its design bounds put it, the child inside it.
    const int ax = left + Px(300, zoom), ay = detail_top + Px(100, zoom);
    // Inner covers 100 to 300 of A's 500 units, so a probe near A's right edge meets A's own
    // background. The next probe, two pixels left of A, must show the band again.
    EXPECT_EQ(page->GetPixel(ax + a->GetWidth() - 6, ay + a->GetHeight() / 2), clRed);
    EXPECT_EQ(page->GetPixel(ax - 2, ay + a->GetHeight() / 2), clYellow);
    // Inner's position is relative to A, so its offset is added to A's corner and not to the
    // band's.
    const int ix = ax + Px(100, zoom), iy = ay + Px(50, zoom);
    EXPECT_EQ(page->GetPixel(ix + inner->GetWidth() / 2, iy + inner->GetHeight() / 2), clBlue);
    EXPECT_EQ(page->GetPixel(ix - 3, iy + inner->GetHeight() / 2), clRed);
    // The corner marks of A (black) at its top-left pixel.
    EXPECT_EQ(page->GetPixel(ax, ay), clBlack);
  }
}

TEST(ReportDesign, APageTooLargeToDrawIsRefused) {
  TReportFixture f;
  // A width of 1e9 native units would need about 378 million pixels per row at 100 percent. The
  // expected result is an exception, not an attempt to allocate the bitmap.
  f.report->GetPage()->SetNative(TQRPage::Width, 1e9);
  EXPECT_THROW(PaintReportDesign(*f.report), Exception);
}

// Box's four values are height, left, top and width, so it covers 500 to 900 across and 50 to 150
// down within the title band. The probes in DrawsTheReportAtTheGivenZoom depend on these numbers.
const char kReport[] = R"(object Sample: TQuickRep
  ReportTitle = 'Sample'
  object Title: TQRBand
    BandType = rbTitle
    Color = clAqua
    Size.Values = (
      200.0
      1900.0)
    object Box: TQRShape
      Brush.Color = clRed
      Size.Values = (
        100.0
        500.0
        50.0
        400.0)
    end
  end
end
)";

// Bands stored out of order: the designer's stack goes by type, then by stored top; children
// follow their parents, a child without one follows the band stored above it.
const char kScrambled[] = R"(object Scrambled: TQuickRep
  object Detail: TQRBand
    Top = 300
    Width = 718
    Height = 20
    BandType = rbDetail
  end
  object Footer: TQRBand
    Top = 0
    Width = 718
    Height = 20
    BandType = rbPageFooter
  end
  object Title: TQRBand
    Top = 500
    Width = 718
    Height = 20
    BandType = rbTitle
  end
  object Inner: TQRGroup
    Top = 200
    Width = 718
    Height = 20
  end
  object Outer: TQRGroup
    Top = 100
    Width = 718
    Height = 20
  end
  object DetailChild2: TQRChildBand
    Top = 10
    Width = 718
    Height = 20
    ParentBand = DetailChild
  end
  object DetailChild: TQRChildBand
    Top = 20
    Width = 718
    Height = 20
    ParentBand = Detail
  end
  object Summary: TQRBand
    Width = 718
    Height = 20
    BandType = rbSummary
  end
  object Header: TQRBand
    Top = 900
    Width = 718
    Height = 20
    BandType = rbPageHeader
  end
  object Columns: TQRBand
    Width = 718
    Height = 20
    BandType = rbColumnHeader
  end
  object Sub: TQRSubDetail
    Width = 718
    Height = 20
  end
  object GroupFooter: TQRBand
    Width = 718
    Height = 20
    BandType = rbGroupFooter
  end
  object Lost: TQRChildBand
    Top = 210
    Width = 718
    Height = 20
  end
end
)";

TEST(ReportDesign, BandsStackByTypeThenStoredPositionWithChildrenAfterTheirParents) {
  test::TScratchDir dir;
  const std::string report = dir.path + "/scrambled.dfm";
  test::WriteText(report, kScrambled);
  TLoadedReport loaded = LoadReportFile(report, RuntimeClasses());
  std::vector<std::string> names;
  for (TQRCustomBand* band : DesignBandOrder(*loaded.Report))
    names.push_back(band->GetName());
  // Outer (top 100) comes before Inner (top 200) although it is stored later, and Footer comes
  // last in spite of its top of 0. Lost names no parent band; its top of 210 puts it just below
  // Inner, so it follows that group. DetailChild2 refers to DetailChild before the file defines
  // it, and still has to end up behind it.
  EXPECT_EQ(names, (std::vector<std::string>{"Header", "Title", "Columns", "Outer", "Inner", "Lost",
                                             "Detail", "DetailChild", "DetailChild2", "Sub",
                                             "GroupFooter", "Summary", "Footer"}));
  // Drawn in that order: the title's caption is on the second band from the top margin.
  const std::string out = dir.path + "/scrambled.png";
  ASSERT_EQ(kivqr::Design({report, "-o", out}, {}), 0);
  const test::TPngImage png = test::ReadPng(out);
  const int left = Px(100, 100), top = Px(100, 100);
  // Looks for caption ink in a half-open pixel rectangle: a colour other than white and 0xC0C0C0
  // counts.
  auto grey_in_row = [&](int y0, int y1, int x0, int x1) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (png.At(x, y) != 0xFFFFFFu && png.At(x, y) != 0xC0C0C0u) return true;
      }
    }
    return false;
  };
  // Each band is 20 pixels high, and rows 2 to 14 of it are scanned, which keeps neighbouring
  // bands out. For band 1 that is rows 60 to 72, with the margin at 38. The scan proves that a
  // caption is there; which band it belongs to rests on the order checked above.
  for (int band = 0; band < 13; ++band) {
    SCOPED_TRACE(names[band]);
    EXPECT_TRUE(grey_in_row(top + band * 20 + 2, top + band * 20 + 15, left, left + 200));
  }
}

TEST(ReportDesign, ChildBandsThatAreEachOthersParentsAreStackedOnce) {
  TReportFixture f;
  TQRBand* detail = f.AddBand(rbDetail, 100);
  auto* a = new TQRChildBand(f.report.get());
  auto* b = new TQRChildBand(f.report.get());
  a->SetName("A");
  b->SetName("B");
  a->SetParent(f.report.get());
  b->SetParent(f.report.get());
  // The two bands form a loop that Detail does not lead into, so following parents from the detail
  // band finds neither. Both must still appear, once each, and the drawing below must come to an
  // end as well.
  a->SetParentBand(b);
  b->SetParentBand(a);
  const std::vector<TQRCustomBand*> order = DesignBandOrder(*f.report);
  EXPECT_EQ(order, (std::vector<TQRCustomBand*>{detail, a, b}));
  EXPECT_NE(PaintReportDesign(*f.report), nullptr);
}

TEST(ReportDesign, CaptionsGoWhereTheControlsLeaveRoom) {
  struct TCase {
    const char* what;
    Extended left, width;  // of the one control, native units
    bool caption_over_control;
  };
  // The first control takes 300 of the band's 1900 units and leaves room beside it; the second
  // leaves none, so the caption has to go over it.
  const TCase cases[] = {
      {"control at the top left", 0, 300, false},
      {"control across the band", 0, 1900, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TReportFixture f;
    TQRBand* band = f.AddBand(rbDetail, 200);
    band->SetName("DetailBand");
    band->SetColor(clYellow);
    TTestPrintable* box = f.Add(band, "Box", c.left, 0, c.width, 200);
    box->SetColor(clRed);
    std::unique_ptr<TBitmap> page = PaintReportDesign(*f.report);
    const int left = Px(100, 100), top = Px(100, 100);
    // Pixels neither red nor the corner marks' black inside the control; grey text outside it.
    int inside = 0, outside = 0;
    for (int y = top + 3; y < top + band->GetHeight() - 3; ++y) {
      for (int x = left; x < left + band->GetWidth(); ++x) {
        const TColor p = page->GetPixel(x, y);
        // The box is narrowed by 3 pixels on each side to keep its edges out of the inside count.
        // Pixels in that rim fall under the outside test, which ignores red and black and so does
        // not take them for text.
        const bool in_box =
            x >= left + box->GetLeft() + 3 && x < left + box->GetLeft() + box->GetWidth() - 3;
        if (in_box && p != clRed && p != clBlack) ++inside;
        if (!in_box && p != clYellow && p != clRed && p != clBlack && p != clSilver) ++outside;
      }
    }
    // The outside count is not checked for the full-width control, because it covers the band and
    // leaves no free area for text.
    if (c.caption_over_control) {
      EXPECT_GT(inside, 0);
    } else {
      EXPECT_EQ(inside, 0);
      EXPECT_GT(outside, 0);
    }
  }
}

TEST(DesignCommand, DrawsTheReportAtTheGivenZoom) {
  test::TScratchDir dir;
  const std::string report = dir.path + "/sample.dfm";
  test::WriteText(report, kReport);
  for (int zoom : {50, 100, 200}) {
    SCOPED_TRACE(zoom);
    const std::string out = dir.path + "/design-" + std::to_string(zoom) + ".png";
    ASSERT_EQ(kivqr::Design({report, "-o", out, "--zoom", std::to_string(zoom)}, {}), 0);
    const test::TPngImage png = test::ReadPng(out);
    EXPECT_EQ(png.width, Px(2100, zoom));
    EXPECT_EQ(png.height, Px(2970, zoom));
    const int left = Px(100, zoom), top = Px(100, zoom);
    EXPECT_EQ(png.At(left / 2, top / 2), 0xFFFFFFu);
    // The probe at 1850, 150 lies in the title band, to the right of the shape, which ends at 900;
    // the next one hits the middle of the shape. PNG pixels are 0xRRGGBB, so aqua reads 0x00FFFF.
    EXPECT_EQ(png.At(left + Px(1850, zoom), top + Px(150, zoom)), 0x00FFFFu);  // the band
    EXPECT_EQ(png.At(left + Px(700, zoom), top + Px(100, zoom)), 0xFF0000u);   // the shape
  }
  // Nothing else is left in the folder: no numbered pages, no temporary folders.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    (void)entry;
    ++files;
  }
  // The report file and one PNG for each of the three zooms; a leftover subfolder would count as
  // an entry too.
  EXPECT_EQ(files, 4);
}

TEST(DesignCommand, RefusesBadCommandLines) {
  test::TScratchDir dir;
  const std::string report = dir.path + "/sample.dfm";
  test::WriteText(report, kReport);
  // In order: no report, a zoom that is too small, one that is not a number, one without a value,
  // an unknown option, and two report files.
  const std::vector<std::vector<std::string>> bad = {{},
                                                     {report, "--zoom", "5"},
                                                     {report, "--zoom", "x"},
                                                     {report, "--zoom"},
                                                     {report, "--frobnicate"},
                                                     {report, report}};
  for (const auto& args : bad) {
    SCOPED_TRACE(args.size());
    EXPECT_THROW(kivqr::Design(args, {}), kivqr::UsageError);
  }
  // This command line is well formed, so the failure comes from loading the missing file and is
  // expected as Exception.
  EXPECT_THROW(kivqr::Design({dir.path + "/missing.dfm", "-o", dir.path + "/x.png"}, {}),
               Exception);
}

}  // namespace
}  // namespace kiv
