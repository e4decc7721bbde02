// The shapes as `kivqr render` prints them (the JSON page dump) and as `kivqr design` paints
// them, from report files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShapeTestSupport.h"
#include "app/Commands.h"

namespace kiv {
namespace {

using test::DumpOps;
using test::OpsOf;
using test::TDumpOp;

// A report whose title band starts at (100, 100) native on the page: printed at 254 dpi, one
// pixel is one native unit.
std::string Report(const std::string& controls) {
  // A control's place on the page is its own left and top plus 100 each, for the margins. The
  // controls go in before the band's end, so each has to be a complete object with its own end and
  // a closing line break.
  return R"(object Shapes: TQuickRep
  Page.Values = (
    100.0
    2970.0
    100.0
    2100.0
    100.0
    100.0
    0.0)
  Units = MM
  object Title: TQRBand
    BandType = rbTitle
    Size.Values = (
      600.0
      1900.0)
)" + controls +
         R"(  end
end
)";
}

// A control at native (left, top), width x height, with its own lines of properties.
std::string Control(const std::string& name, const std::string& cls, int left, int top, int width,
                    int height, const std::string& props) {
  // Size.Values lists height, left, top and width, not the order of the parameters. The properties
  // are pasted in as they are, so each line needs its indent and its line break.
  return "    object " + name + ": " + cls + "\n      Size.Values = (\n        " +
         std::to_string(height) + ".0\n        " + std::to_string(left) + ".0\n        " +
         std::to_string(top) + ".0\n        " + std::to_string(width) + ".0)\n" + props +
         "    end\n";
}

std::vector<TDumpOp> Render(const test::TShapeScratch& dir, const std::string& report, int dpi) {
  const std::string in = dir.Write("report.dfm", report);
  // The names are the same on each call, so a test that renders several times overwrites its last
  // dump; the ops are read before that can happen.
  const std::string out = dir.path + "/report.json";
  EXPECT_EQ(kivqr::Render({in, "-o", out, "--dpi", std::to_string(dpi)}, {}), 0);
  return DumpOps(test::ReadWhole(out));
}

// A line op cut down to its two ends, so that a test can compare a whole list of lines at once.
struct TSegment {
  TPoint from, to;
  friend bool operator==(const TSegment&, const TSegment&) = default;
};
// GoogleTest uses this to print the segments when a comparison fails. It has to stay in the
// namespace of TSegment to be found.
std::ostream& operator<<(std::ostream& os, const TSegment& s) {
  return os << "(" << s.from.X << ", " << s.from.Y << ")->(" << s.to.X << ", " << s.to.Y << ")";
}

// Picks the lines of one colour in the order they were printed and checks the pen width of each on
// the way. Tests give each control its own colour, since the dump lines are told apart by that
// alone.
std::vector<TSegment> Segments(const std::vector<TDumpOp>& ops, const std::string& color,
                               int width) {
  std::vector<TSegment> out;
  for (const TDumpOp& op : OpsOf(ops, "line", color)) {
    EXPECT_EQ(op.width, width);
    out.push_back({op.from, op.to});
  }
  return out;
}

// The expected segments follow this order: left, right, top, bottom, falling, rising.
const char kAllTypes[] =
    "      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]\n";

TEST(LineCommand, TheLineTableAtPenWidthsOneAndFour) {
  // Data rectangles (200, 150, 400, 250) and (600, 150, 800, 250) on the page. A pen of width 4
  // keeps its edge lines inside: left and top 2 pixels in, right and bottom 1; width 1 lies on
  // the sides. Every segment ends a pixel past the side it reaches (LineTo leaves out its end),
  // the diagonals one beyond the right and the bottom (falling) or the top (rising).
  test::TShapeScratch dir;
  const std::vector<TDumpOp> ops = Render(
      dir,
      Report(Control("Thin", "TKivQRLine", 100, 50, 200, 100,
                     std::string(kAllTypes) + "      Pen.Color = clRed\n") +
             Control("Thick", "TKivQRLine", 500, 50, 200, 100,
                     std::string(kAllTypes) + "      Pen.Color = clBlue\n      Pen.Width = 4\n")),
      254);
  // The control at (100, 50) lands at (200, 150) with the margins added. Its left side runs from
  // 150 to 250 and so ends at 251.
  EXPECT_EQ(Segments(ops, "#ff0000", 1), (std::vector<TSegment>{{{200, 150}, {200, 251}},
                                                                {{400, 150}, {400, 251}},
                                                                {{200, 150}, {401, 150}},
                                                                {{200, 250}, {401, 250}},
                                                                {{200, 150}, {401, 251}},
                                                                {{200, 250}, {401, 149}}}));
  // Only the four edges move in for the wide pen: left 600 + 2, right 800 - 1, top 150 + 2, bottom
  // 250 - 1. The diagonals still start in the corners of the data rectangle.
  EXPECT_EQ(Segments(ops, "#0000ff", 4), (std::vector<TSegment>{{{602, 150}, {602, 251}},
                                                                {{799, 150}, {799, 251}},
                                                                {{600, 152}, {801, 152}},
                                                                {{600, 249}, {801, 249}},
                                                                {{600, 150}, {801, 251}},
                                                                {{600, 250}, {801, 149}}}));
}

TEST(LineCommand, AnEmptySetPrintsNothingAndStillFinishes) {
  // After is anchored below Empty: it prints only once Empty has completed.
  test::TShapeScratch dir;
  const std::vector<TDumpOp> ops =
      Render(dir,
             Report(Control("Empty", "TKivQRLine", 100, 300, 200, 100,
                            "      LineTypes = []\n      Pen.Color = clLime\n") +
                    Control("After", "TKivQRLine", 100, 420, 200, 50,
                            "      AnchorTop.ToControl = Empty\n      AnchorTop.Edge = edBottom\n"
                            "      LineTypes = [ltTop]\n      Pen.Color = clFuchsia\n")),
             254);
  EXPECT_TRUE(OpsOf(ops, "line", "#00ff00").empty());
  // After keeps its designed place: 420 and the margin of 100 give 520, which is 20 below the
  // bottom of Empty at 500.
  EXPECT_EQ(Segments(ops, "#ff00ff", 1), (std::vector<TSegment>{{{200, 520}, {401, 520}}}));
}

TEST(ShapeCommand, ShapesPrintNoFrameAndNoBackground) {
  test::TShapeScratch dir;
  const std::vector<TDumpOp> ops =
      Render(dir,
             Report(Control("Framed", "TKivQRRectangle", 100, 50, 200, 100,
                            "      Frame.Color = clGreen\n      Frame.DrawTop = True\n"
                            "      Frame.DrawBottom = True\n      Frame.DrawLeft = True\n"
                            "      Frame.DrawRight = True\n      Brush.Color = clYellow\n") +
                    Control("Line", "TKivQRLine", 500, 50, 200, 100, "")),
             254);
  // Looks at each op whatever its colour, as a background in an unexpected colour would be just as
  // wrong.
  for (const TDumpOp& op : ops) {
    SCOPED_TRACE(op.op);
    EXPECT_NE(op.op, "fill_rect");
    EXPECT_NE(op.op, "hatch_rect");
  }
  // The yellow brush belongs to the rectangle's own op. Finding it also shows that the loop above
  // did not pass on an empty dump.
  ASSERT_EQ(OpsOf(ops, "round_rect", "#ffff00").size(), 1u);
}

TEST(ShapeCommand, SymmetricalShapesPrintSquaresCentredInReportUnits) {
  // 200 x 100 native: a 100 x 100 square 50 units right of the data left; 100 x 200: 50 units
  // below the data top.
  test::TShapeScratch dir;
  const std::vector<TDumpOp> ops = Render(
      dir,
      Report(Control("Rect", "TKivQRRectangle", 100, 50, 200, 100,
                     "      Symmetrical = True\n      Brush.Color = clRed\n") +
             Control("Ellipse", "TKivQREllipse", 400, 50, 200, 100,
                     "      Symmetrical = True\n      Brush.Color = clBlue\n") +
             Control("Tall", "TKivQREllipse", 700, 50, 100, 200,
                     "      Symmetrical = True\n      Brush.Color = clLime\n") +
             Control("Plain", "TKivQREllipse", 900, 50, 200, 100, "      Brush.Color = clAqua\n")),
      254);
  const std::vector<TDumpOp> rect = OpsOf(ops, "round_rect", "#ff0000");
  ASSERT_EQ(rect.size(), 1u);
  // The side is the smaller of 200 and 100. Half of the 100 left over goes on each side, so the
  // square runs from 200 + 50 to 350.
  EXPECT_EQ(rect[0].rect, Rect(250, 150, 350, 250));
  const std::vector<TDumpOp> ellipse = OpsOf(ops, "ellipse", "#0000ff");
  ASSERT_EQ(ellipse.size(), 1u);
  EXPECT_EQ(ellipse[0].rect, Rect(550, 150, 650, 250));
  const std::vector<TDumpOp> tall = OpsOf(ops, "ellipse", "#00ff00");
  ASSERT_EQ(tall.size(), 1u);
  // The taller shape is centred the other way: its top moves from 150 to 200, and its left stays
  // at 800.
  EXPECT_EQ(tall[0].rect, Rect(800, 200, 900, 300));
  const std::vector<TDumpOp> plain = OpsOf(ops, "ellipse", "#00ffff");
  ASSERT_EQ(plain.size(), 1u);
  // Without Symmetrical the same size of 200 x 100 fills its whole rectangle.
  EXPECT_EQ(plain[0].rect, Rect(1000, 150, 1200, 250));
}

TEST(RectangleCommand, CornerSizesFollowEachResolution) {
  // 5 mm corners (50 native) are round(dpi * 50 / 254) pixels: 118 at 600 dpi, 19 at 96.
  // Loading "ArcXNative" 10 and then "ArcYNative" 20 with ArcSymmetrical leaves both at 20; a
  // negative size is 0; without ArcSymmetrical the two sizes stay apart.
  const std::string report = Report(
      Control("Five", "TKivQRRectangle", 100, 50, 200, 100,
              "      Brush.Color = clRed\n      ArcXNative = 50.0\n") +
      Control("LoadOrder", "TKivQRRectangle", 400, 50, 200, 100,
              "      Brush.Color = clBlue\n      ArcXNative = 10.0\n      ArcYNative = 20.0\n") +
      Control("Negative", "TKivQRRectangle", 700, 50, 200, 100,
              "      Brush.Color = clLime\n      ArcXNative = -5.0\n      ArcYNative = -5.0\n") +
      Control("Apart", "TKivQRRectangle", 1000, 50, 200, 100,
              "      ArcSymmetrical = False\n      Brush.Color = clAqua\n"
              "      ArcXNative = 40.0\n      ArcYNative = 20.0\n"));
  // The negative corners have no column, because they are expected to be 0 at each resolution.
  struct TCase {
    int dpi;
    TSize five, load_order, apart;
  };
  // The other sizes follow the same rule: at 600 dpi 20 units are 47.2 and 40 are 94.5 pixels,
  // giving 47 and 94 (94.49 rounds down); at 96 dpi they are 7.6 and 15.1, giving 8 and 15.
  const TCase cases[] = {
      {254, {50, 50}, {20, 20}, {40, 20}},
      {600, {118, 118}, {47, 47}, {94, 47}},
      {96, {19, 19}, {8, 8}, {15, 8}},
  };
  test::TShapeScratch dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.dpi);
    const std::vector<TDumpOp> ops = Render(dir, report, c.dpi);
    // Finds a rectangle by its colour. When there is none it returns -1, which no case expects, so
    // the test fails without indexing an empty vector.
    auto corner = [&](const char* color) {
      const std::vector<TDumpOp> r = OpsOf(ops, "round_rect", color);
      EXPECT_EQ(r.size(), 1u);
      return r.empty() ? TSize{-1, -1} : r[0].corner;
    };
    EXPECT_EQ(corner("#ff0000"), c.five);
    EXPECT_EQ(corner("#0000ff"), c.load_order);
    EXPECT_EQ(corner("#00ff00"), (TSize{0, 0}));
    EXPECT_EQ(corner("#00ffff"), c.apart);
  }
}

TEST(ShapeCommand, ShapesFarLargerThanAnyPageStillRender) {
  // Sizes, pens and corners no page holds: the run completes and every shape draws once.
  test::TShapeScratch dir;
  // Written out by hand because Control takes int sizes, and 9000000000000 does not fit in 32
  // bits. The pen width is the largest signed 32-bit value, so adding even 1 to it in that type
  // would overflow.
  const std::string report = Report(R"(    object Line: TKivQRLine
      Size.Values = (
        100.0
        100.0
        50.0
        9000000000000.0)
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Width = 2147483647
    end
    object Box: TKivQRRectangle
      Size.Values = (
        9000000000000.0
        100.0
        50.0
        9000000000000.0)
      Symmetrical = True
      Pen.Width = 2147483647
      Brush.Color = clRed
      ArcXNative = 1e300
    end
)");
  for (int dpi : {254, 96}) {
    SCOPED_TRACE(dpi);
    const std::vector<TDumpOp> ops = Render(dir, report, dpi);
    // One line control with all six types gives six ops. They are black because no pen colour is
    // set. Only the counts are checked, not where the shapes end up.
    EXPECT_EQ(OpsOf(ops, "line", "#000000").size(), 6u);
    EXPECT_EQ(OpsOf(ops, "round_rect", "#ff0000").size(), 1u);
  }
}

TEST(ShapeDesignCommand, ASymmetricalShapeIsDrawnIntoItsCentredSquareInPixels) {
  // 100 x 50 pixels, painted into (0, 0, 99, 49): the square is (25, 0, 73, 49), whose outline
  // covers columns 25 and 72 and rows 0 and 48.
  test::TShapeScratch dir;
  // The design view is given bounds in pixels, so Left, Top, Width and Height replace Size.Values
  // here.
  const std::string in = dir.Write("design.dfm", R"(object Design: TQuickRep
  Page.Values = (
    100.0
    2970.0
    100.0
    2100.0
    100.0
    100.0
    0.0)
  Units = MM
  object Title: TQRBand
    Left = 38
    Top = 38
    Width = 718
    Height = 100
    BandType = rbTitle
    object Square: TKivQRRectangle
      Left = 100
      Top = 10
      Width = 100
      Height = 50
      Symmetrical = True
      Pen.Color = clRed
      Brush.Style = bsClear
    end
  end
end
)");
  const std::string out = dir.path + "/design.png";
  ASSERT_EQ(kivqr::Design({in, "-o", out, "--zoom", "100"}, {}), 0);
  const test::TPngPixels png = test::ReadPngPixels(out);
  // The band lies at the margins (38, 38); the shape 100 and 10 pixels into it.
  const int x0 = 38 + 100, y0 = 38 + 10;
  constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF;
  // Rows between the top and bottom outlines, so that they cross just the two upright sides.
  for (int y : {y0 + 10, y0 + 24, y0 + 40}) {
    SCOPED_TRACE(y - y0);
    // A white pixel on both sides of each red one shows that the outline is one pixel wide, that
    // the square does not spread over the shape's full width, and that the clear brush leaves the
    // inside alone.
    EXPECT_EQ(png.At(x0 + 24, y), kWhite);
    EXPECT_EQ(png.At(x0 + 25, y), kRed);
    EXPECT_EQ(png.At(x0 + 26, y), kWhite);
    EXPECT_EQ(png.At(x0 + 71, y), kWhite);
    EXPECT_EQ(png.At(x0 + 72, y), kRed);
    EXPECT_EQ(png.At(x0 + 73, y), kWhite);
  }
  // Columns between the two upright sides, which cross just the top and bottom outlines.
  for (int x : {x0 + 30, x0 + 48, x0 + 65}) {
    SCOPED_TRACE(x - x0);
    EXPECT_EQ(png.At(x, y0), kRed);
    EXPECT_EQ(png.At(x, y0 + 1), kWhite);
    EXPECT_EQ(png.At(x, y0 + 47), kWhite);
    EXPECT_EQ(png.At(x, y0 + 48), kRed);
    // Row 49 is the last of the shape's 50 and stays empty, as the outline ends at row 48.
    EXPECT_EQ(png.At(x, y0 + 49), kWhite);
  }
}

TEST(ShapeDesignCommand, PenWidthsAreScreenPixelsAtEveryZoom) {
  // A 1-pixel pen stays one pixel wide when the designer zooms; a 3-pixel one three.
  test::TShapeScratch dir;
  // Neither control sets LineTypes, so the test relies on the default drawing a line at the left
  // side, where the width is measured.
  const std::string in = dir.Write("zoom.dfm", R"(object Design: TQuickRep
  Page.Values = (
    100.0
    2970.0
    100.0
    2100.0
    100.0
    100.0
    0.0)
  Units = MM
  object Title: TQRBand
    Left = 38
    Top = 38
    Width = 718
    Height = 100
    BandType = rbTitle
    object Thin: TKivQRLine
      Left = 100
      Top = 10
      Width = 40
      Height = 40
      Pen.Color = clRed
    end
    object Thick: TKivQRLine
      Left = 200
      Top = 10
      Width = 40
      Height = 40
      Pen.Color = clBlue
      Pen.Width = 3
    end
  end
end
)");
  for (int zoom : {100, 200}) {
    SCOPED_TRACE(zoom);
    const std::string out = dir.path + "/zoom.png";
    ASSERT_EQ(kivqr::Design({in, "-o", out, "--zoom", std::to_string(zoom)}, {}), 0);
    const test::TPngPixels png = test::ReadPngPixels(out);
    // The band at the zoomed margin, the lines at their zoomed bounds, half-way down.
    const int margin = zoom == 100 ? 38 : 76;
    // The margin of 10 mm is 37.8 pixels at 96 dpi and 75.6 at twice that, hence 38 and 76. The
    // lines run from 10 to 50 down the band, so 30 is their middle, away from both ends.
    const int y = margin + 30 * zoom / 100;
    // Counts the pixels of one colour in the 15 columns from 5 before the expected place to 9
    // after it. A wide pen may lie on both sides of its line, so the exact column is left open.
    auto width_of = [&](int from, uint32_t color) {
      int n = 0;
      for (int x = from - 5; x < from + 10; ++x)
        n += png.At(x, y) == color;
      return n;
    };
    // The places scale with the zoom, 138 at 100 and 276 at 200, while the expected widths stay
    // the same.
    EXPECT_EQ(width_of(margin + 100 * zoom / 100, 0xFF0000), 1);
    EXPECT_EQ(width_of(margin + 200 * zoom / 100, 0x0000FF), 3);
  }
}

TEST(ShapeExample, EveryPenAndBrushStyleOnOnePageThatRoundTrips) {
  test::TShapeScratch dir;
  const std::string example = std::string(KIV_SOURCE_DIR) + "/examples/shapes/shapes.dfm";
  const std::string json = dir.path + "/shapes.json";
  ASSERT_EQ(kivqr::Render({example, "-o", json}, {}), 0);
  const std::string dump = test::ReadWhole(json);
  EXPECT_EQ(dump.find("\"number\": 2"), std::string::npos) << "more than one page";
  for (const char* pen :
       {"solid", "dash", "dot", "dashdot", "dashdotdot", "clear", "insideframe"}) {
    SCOPED_TRACE(pen);
    const std::string style = std::string("\"style\": \"") + pen + "\"";
    for (const char* op : {"\"op\": \"line\"", "\"op\": \"ellipse\"", "\"op\": \"round_rect\""}) {
      bool found = false;
      // Goes through each op of this kind and searches only up to the end of its line. The dump
      // has one op a line, so a style found there belongs to that op and not to the next.
      for (size_t at = dump.find(op); at != std::string::npos && !found; at = dump.find(op, at + 1))
        found = dump.substr(at, dump.find('\n', at) - at).find(style) != std::string::npos;
      EXPECT_TRUE(found) << op;
    }
  }
  for (const char* brush : {"solid", "clear", "horizontal", "vertical", "fdiagonal", "bdiagonal",
                            "cross", "diagcross"}) {
    SCOPED_TRACE(brush);
    // Pens and brushes share names such as solid and clear, so the whole brush entry with its
    // colour is searched for; a pen's style cannot match it.
    const std::string style =
        std::string("\"brush\": {\"color\": \"#008080\", \"style\": \"") + brush + "\"}";
    EXPECT_NE(dump.find(style), std::string::npos);
  }
  const std::string again = dir.path + "/again.dfm";
  ASSERT_EQ(kivqr::Convert({example, again}, {}), 0);
  // The comparison is byte for byte, so the example has to be kept just as Convert writes it. A
  // change by hand in spacing or property order fails here even if it loads the same.
  EXPECT_EQ(test::ReadWhole(again), test::ReadWhole(example));
}

}  // namespace
}  // namespace kiv
