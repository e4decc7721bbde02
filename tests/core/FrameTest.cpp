// Frames in exact device pixels: PrintFatLine on its own, and DrawFrame through real runs on
// the recording document (at 254 dpi one pixel is one native unit) and on PNG pages of paper
// and screen devices.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/FatLine.h"
#include "engine/graphics/Canvas.h"

namespace kiv {
namespace {

using test::TReportFixture;
using test::TTestPrintable;

// The endpoints of one recorded line. The defaulted equality lets EXPECT_EQ compare whole vectors
// of lines, so their order counts as well as their coordinates.
struct TLine {
  TPoint from, to;
  friend bool operator==(const TLine&, const TLine&) = default;
};

// Keeps the order in which the fills were recorded, so a test that compares the result also pins
// the order in which the sides are painted.
std::vector<TRect> FillsOf(const TRecordedPage& page, TColor color) {
  std::vector<TRect> out;
  for (const TRecordedOp& op : page.ops) {
    if (op.op == "fill_rect" && op.color == test::ColorText(color)) out.push_back(op.rect);
  }
  return out;
}

std::vector<TLine> LinesOf(const TRecordedPage& page, TColor color, const std::string& style) {
  std::vector<TLine> out;
  for (const TRecordedOp& op : page.ops) {
    // Lines of another pen width are dropped on purpose: a thick line has to arrive as several
    // parallel one-pixel lines, and a single wide stroke would leave the result short and fail the
    // comparison.
    if (op.op == "line" && op.color == test::ColorText(color) && op.style == style && op.width == 1)
      out.push_back({op.from, op.to});
  }
  return out;
}

// ---- PrintFatLine ---------------------------------------------------------------------------

TEST(FatLine, PlacementDecidesTheRowsOrColumnsCovered) {
  // The axis lies at 10, and lo and hi are both inclusive. A centred line starts at 10 - (width -
  // 1) / 2 in integer division: width 4 gives 9 .. 12 and width 2 gives 10 .. 11, so an even width
  // has its extra pixel on the higher side. "Below" ends at the axis and "above" starts there, in
  // terms of growing coordinates.
  struct Case {
    TKZLineAxisPlacement placement;
    int width;
    int lo, hi;
  } cases[] = {
      {lapCenter, 4, 9, 12},     {lapCenter, 3, 9, 11},     {lapCenter, 1, 10, 10},
      {lapCenter, 2, 10, 11},    {lapBelowAxis, 3, 8, 10},  {lapAboveAxis, 3, 10, 12},
      {lapBelowAxis, 1, 10, 10}, {lapAboveAxis, 1, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "placement " << int(c.placement) << " width " << c.width);
    TRecordingDocument doc;
    TCanvas& canvas = doc.BeginPage(100, 100, 254, 254);
    TPen pen;
    pen.SetColor(clRed);
    // The arguments are the start point, the length, the thickness and whether the line is
    // horizontal. Here the axis is row 10; in the vertical call further down it is column 10, so
    // the same lo and hi serve for both directions.
    PrintFatLine(canvas, pen, 20, 10, 30, c.width, true, c.placement);
    pen.SetStyle(psDot);
    PrintFatLine(canvas, pen, 10, 40, 30, c.width, false, c.placement);
    doc.EndPage();
    const TRecordedPage& page = doc.Pages().at(0);
    // Solid: one filled band, columns 20 .. 49.
    EXPECT_EQ(FillsOf(page, clRed), std::vector<TRect>{Rect(20, c.lo, 50, c.hi + 1)});
    // Dotted: one line per column, from row 40 to 70 with the end point excluded.
    std::vector<TLine> want;
    for (int x = c.lo; x <= c.hi; ++x)
      want.push_back({Point(x, 40), Point(x, 70)});
    EXPECT_EQ(LinesOf(page, clRed, "dot"), want);
  }
}

// PrintFatLine does not restore the canvas. The pen ends with width 1 although 5 was asked for,
// because the thickness comes from the argument and not from the pen, and the brush tells which
// way was taken: clear after drawing lines, solid in the pen's colour after filling a band.
TEST(FatLine, LeavesItsPenAndBrushOnTheCanvas) {
  TRecordingDocument doc;
  TCanvas& canvas = doc.BeginPage(100, 100, 254, 254);
  TPen pen;
  pen.SetColor(clBlue);
  pen.SetWidth(5);
  pen.SetStyle(psDash);
  PrintFatLine(canvas, pen, 0, 0, 10, 2, true, lapCenter);
  EXPECT_EQ(canvas.Pen().GetWidth(), 1);
  EXPECT_EQ(canvas.Pen().GetColor(), clBlue);
  EXPECT_EQ(canvas.Pen().GetStyle(), psDash);
  EXPECT_EQ(canvas.Brush().GetStyle(), bsClear);
  // psInsideFrame is handled like a solid pen and takes the filling path.
  pen.SetStyle(psInsideFrame);
  PrintFatLine(canvas, pen, 0, 0, 10, 2, false, lapCenter);
  EXPECT_EQ(canvas.Brush().GetStyle(), bsSolid);
  EXPECT_EQ(canvas.Brush().GetColor(), clBlue);
  doc.EndPage();
  // A filled vertical band ends one row before its length: length 10 from row 0 covers rows 0 ..
  // 8. Width 2 centred on column 0 covers columns 0 and 1. The dashed call before it adds no fill,
  // so this is the sole blue rectangle.
  EXPECT_EQ(FillsOf(doc.Pages()[0], clBlue), std::vector<TRect>{Rect(0, 0, 2, 9)});
}

TEST(FatLine, AnAbsurdThicknessDrawsOnlyWhatCanBeSeen) {
  TRecordingDocument doc;
  TCanvas& canvas = doc.BeginPage(50, 50, 254, 254);
  TPen pen;
  pen.SetStyle(psDash);
  // A dashed thick line is drawn row by row, so without a limit at the page edge this would record
  // about a billion operations. The page has 50 rows; the bound of 60 leaves a little slack.
  PrintFatLine(canvas, pen, 0, 0, 10, 1 << 30, true, lapAboveAxis);
  doc.EndPage();
  EXPECT_LE(doc.Pages()[0].ops.size(), 60u);
}

// ---- DrawFrame through real runs -------------------------------------------------------------

// A 400 x 300 native page without margins; the band starts at row 0, and A's rectangle is
// (100, 50) - (200, 80) in native units.
struct TFramePage : TReportFixture {
  TQRBand* band;
  TTestPrintable* a;
  TFramePage() {
    TQRPage& page = *report->GetPage();
    page.SetPaperSize(Custom);
    page.SetNative(TQRPage::Width, 400);
    page.SetNative(TQRPage::Length, 300);
    for (auto m :
         {TQRPage::LeftMargin, TQRPage::TopMargin, TQRPage::RightMargin, TQRPage::BottomMargin})
      page.SetNative(m, 0);
    // 150 is high enough for A, which ends at 50 + 30 = 80, so the band has no need to grow.
    band = AddBand(rbDetail, 150);
    a = Add(band, "A", 100, 50, 100, 30);
    // The control paints its data rectangle in the marker colour. Lime keeps that apart from the
    // red frame, so a test can ask for either by colour.
    a->Marker = clLime;
    TQRFrame& frame = *a->GetFrame();
    frame.SetColor(clRed);
    frame.SetDrawTop(true);
    frame.SetDrawBottom(true);
    frame.SetDrawLeft(true);
    frame.SetDrawRight(true);
  }
};

TEST(Frame, OnePixelFrameLiesInsideColumns100To199AndRows51To80) {
  TFramePage f;
  // A width of -1 stands for one device pixel at whatever resolution the run uses.
  f.a->GetFrame()->SetWidth(-1);
  ASSERT_EQ(f.Run(), 1);
  // The expected order is top, bottom, left, right. A covers rows 50 .. 79 by its native
  // rectangle, but the frame sits one row lower, on 51 .. 80, while the columns are not shifted.
  // The side bands stop before row 80, where the bottom band supplies the corners.
  EXPECT_EQ(f.Fills(1, clRed),
            (std::vector<TRect>{Rect(100, 51, 200, 52), Rect(100, 80, 200, 81),
                                Rect(100, 51, 101, 80), Rect(199, 51, 200, 80)}));
  // The JSON dump carries the same device pixels.
  const std::string json = f.doc.Json();
  for (const char* line :
       {R"({"op": "fill_rect", "rect": [100, 51, 200, 52], "color": "#ff0000"})",
        R"({"op": "fill_rect", "rect": [199, 51, 200, 80], "color": "#ff0000"})"}) {
    EXPECT_NE(json.find(line), std::string::npos) << line;
  }
  TFramePage g;
  g.a->GetFrame()->SetWidth(-1);
  g.a->GetFrame()->SetStyle(psDash);
  g.Run();
  // Dashed sides are lines with an excluded end point, so the vertical ones run to 81 to reach row
  // 80. Unlike the filled side bands, they cover the bottom corners themselves.
  EXPECT_EQ(LinesOf(g.doc.Pages()[0], clRed, "dash"),
            (std::vector<TLine>{{Point(100, 51), Point(200, 51)},
                                {Point(100, 80), Point(200, 80)},
                                {Point(100, 51), Point(100, 81)},
                                {Point(199, 51), Point(199, 81)}}));
}

TEST(Frame, ThickFramesAreFilledBandsOrParallelLines) {
  // Width 1 is one design dot, 254/96 native: 3 pixels at 254 dpi.
  TFramePage f;
  f.a->GetFrame()->SetWidth(1);
  f.Run();
  // 254 / 96 = 2.65 rounds to 3. The outer edges are those of the one-pixel frame and the
  // thickness grows inwards: rows 51 .. 53 and 78 .. 80, columns 100 .. 102 and 197 .. 199.
  EXPECT_EQ(f.Fills(1, clRed),
            (std::vector<TRect>{Rect(100, 51, 200, 54), Rect(100, 78, 200, 81),
                                Rect(100, 51, 103, 80), Rect(197, 51, 200, 80)}));
  TFramePage g;
  g.a->GetFrame()->SetWidth(1);
  g.a->GetFrame()->SetStyle(psDot);
  // With the top side alone left on, the three lines expected below must all come from it.
  g.a->GetFrame()->SetDrawLeft(false);
  g.a->GetFrame()->SetDrawRight(false);
  g.a->GetFrame()->SetDrawBottom(false);
  g.Run();
  EXPECT_EQ(LinesOf(g.doc.Pages()[0], clRed, "dot"),
            (std::vector<TLine>{{Point(100, 51), Point(200, 51)},
                                {Point(100, 52), Point(200, 52)},
                                {Point(100, 53), Point(200, 53)}}));
}

TEST(Frame, AThicknessThatRoundsToZeroIsStillOnePixel) {
  TFramePage f;
  f.a->GetFrame()->SetWidth(0);
  f.a->GetFrame()->SetDrawLeft(false);
  f.a->GetFrame()->SetDrawRight(false);
  f.Run();
  EXPECT_EQ(f.Fills(1, clRed),
            (std::vector<TRect>{Rect(100, 51, 200, 52), Rect(100, 80, 200, 81)}));
  // No thickness: the data rectangle is the whole control.
  EXPECT_EQ(f.Fills(1, clLime), std::vector<TRect>{Rect(100, 50, 200, 80)});
}

TEST(Frame, NoSideNoFrame) {
  TFramePage f;
  TQRFrame& frame = *f.a->GetFrame();
  frame.SetDrawTop(false);
  frame.SetDrawBottom(false);
  frame.SetDrawLeft(false);
  frame.SetDrawRight(false);
  // Colour, style and width are still set, so an empty result can come from nothing but the four
  // switches.
  f.Run();
  EXPECT_TRUE(f.Fills(1, clRed).empty());
  EXPECT_TRUE(LinesOf(f.doc.Pages()[0], clRed, "solid").empty());
}

// One output device: the control's rectangle in native units, and the pixels it must map to at
// that resolution.
struct TPngCase {
  const char* what;
  int dpi;
  int technology;
  Extended left, top, width, height;     // native
  int x_left, x_right, y_top, y_bottom;  // the device rectangle
  int page_width, page_height;
};

TEST(Frame, PixelExactOnPngPagesOfPaperAndScreen) {
  // 254 native units are one inch. On the screen, left 254 becomes 96 and the right edge 254 + 254
  // = 508 becomes 192. The page width 800 * 96 / 254 = 302.4 rounds down to 302, and the length
  // 600 gives 226.8, rounded up to 227.
  const TPngCase cases[] = {
      {"paper at 254 dpi", 254, DT_RASPRINTER, 100, 50, 100, 30, 100, 200, 50, 80, 800, 600},
      {"screen at 96 ppi", 96, DT_RASDISPLAY, 254, 127, 254, 127, 96, 192, 48, 96, 302, 227},
  };
  for (const TPngCase& c : cases) {
    for (TPenStyle style : {psSolid, psDash}) {
      SCOPED_TRACE(testing::Message() << c.what << (style == psSolid ? ", solid" : ", dashed"));
      TFramePage f;
      TQRPage& page = *f.report->GetPage();
      // The fixture's 400 x 300 page is too small here: in the screen case the control reaches to
      // 508 native.
      page.SetNative(TQRPage::Width, 800);
      page.SetNative(TQRPage::Length, 600);
      // The size indices do not follow reading order: 1 is left, 2 top, 3 width and 0 height. The
      // band's height below uses index 0 too.
      f.a->GetSize()->SetNative(1, c.left);
      f.a->GetSize()->SetNative(2, c.top);
      f.a->GetSize()->SetNative(3, c.width);
      f.a->GetSize()->SetNative(0, c.height);
      f.band->GetBandSize()->SetNative(0, 500);
      f.a->GetFrame()->SetWidth(-1);
      f.a->GetFrame()->SetStyle(style);
      f.a->Marker = clWhite;  // only the frame shows
      test::TScratchDir dir;
      const std::string path = dir.path + "/frame.png";
      TDocumentOptions options;
      options.technology = c.technology;
      {
        // The inner scope ends the document's life after Commit, before the file is read back. The
        // page number goes into the file name, so frame.png is written as frame-1.png.
        std::unique_ptr<TPageDocument> doc = TPageDocument::Open(TOutputFormat::Png, path, options);
        TDocumentPageSink sink(*doc);
        TReportRunOptions run;
        run.DpiX = run.DpiY = c.dpi;
        f.report->Print(sink, run);
        doc->Commit();
      }
      const test::TPngImage png = test::ReadPng(dir.path + "/frame-1.png");
      ASSERT_EQ(png.width, c.page_width);
      ASSERT_EQ(png.height, c.page_height);
      const uint32_t red = 0xFF0000, white = 0xFFFFFF;
      // The inclusive frame pixels, with the same shift of one row down as on the recording
      // document: columns 100 .. 199 and rows 51 .. 80 on paper, columns 96 .. 191 and rows 49 ..
      // 96 on the screen.
      const int xl = c.x_left, xr = c.x_right - 1, yt = c.y_top + 1, yb = c.y_bottom;
      // Every red pixel lies on a side of the rectangle spanning xl..xr and yt..yb; each side
      // has some.
      int top = 0, bottom = 0, left = 0, right = 0, stray = 0;
      for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
          if (png.At(x, y) != red) continue;
          const bool inside = x >= xl && x <= xr && y >= yt && y <= yb;
          // Each condition adds 0 or 1. A corner pixel counts for both sides it belongs to, which
          // is why the full lengths expected of a solid frame include the corners: 100 across and
          // 30 down on paper.
          top += inside && y == yt;
          bottom += inside && y == yb;
          left += inside && x == xl;
          right += inside && x == xr;
          stray += !inside || (y != yt && y != yb && x != xl && x != xr);
        }
      }
      EXPECT_EQ(stray, 0);
      EXPECT_GT(top, 0);
      EXPECT_GT(bottom, 0);
      EXPECT_GT(left, 0);
      EXPECT_GT(right, 0);
      if (style == psSolid) {
        // Filled side bands cover every pixel of the sides, corners included.
        EXPECT_EQ(top, xr - xl + 1);
        EXPECT_EQ(bottom, xr - xl + 1);
        EXPECT_EQ(left, yb - yt + 1);
        EXPECT_EQ(right, yb - yt + 1);
      } else {
        // Dashes leave gaps on every side.
        EXPECT_LT(top, xr - xl + 1);
        EXPECT_LT(left, yb - yt + 1);
      }
      // The control's own first row, just above the frame, must stay blank; this catches a frame
      // drawn without the shift.
      EXPECT_EQ(png.At(xl, yt - 1), white);
    }
  }
}

}  // namespace
}  // namespace kiv
