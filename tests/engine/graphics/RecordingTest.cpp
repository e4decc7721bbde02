// The recording backend: canvas calls as structures and as JSON.

#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Document.h"

namespace kiv {
namespace {

// The fixed test fonts keep recorded text positions independent of the fonts installed on the
// machine.
TDocumentOptions TestOptions() {
  TDocumentOptions o;
  o.fonts = test::TestFonts();
  return o;
}

// One of every recorded kind.
void DrawSample(TCanvas& c) {
  // The order of the calls below matters: pen, brush and font settings stay in force until
  // changed, and the expected JSON lists the operations in this order.
  c.Brush().SetColor(clRed);
  c.FillRect(Rect(1, 2, 3, 4));
  c.Pen().SetColor(clBlue);
  c.MoveTo(0, 0);
  c.LineTo(10, 0);
  c.Pen().SetStyle(psDash);
  c.LineTo(10, 10);  // solid brush: the gaps take its colour
  // With a clear brush the next dashed line is recorded without a "gaps" entry.
  c.Brush().SetStyle(bsClear);
  c.Pen().SetWidth(3);
  // Recorded as "dash" although the raster backend paints a wide dashed pen solid; the record
  // keeps the pen as it was set.
  c.LineTo(0, 10);
  c.Font().SetName(U"Arial");
  c.Font().SetSize(10);
  c.Font().SetStyle(FontStyleBit(fsBold) | FontStyleBit(fsItalic));
  c.Font().SetColor(clGreen);
  // The quotes must come out escaped in the JSON, while the accented letter is written as plain
  // UTF-8.
  c.TextOut(5, 6, U"Hi \"x\"\u00e9");
  c.Pen().SetWidth(1);
  c.Pen().SetStyle(psSolid);
  // The clear brush still carries its red colour, and the record shows both.
  c.Rectangle(1, 1, 9, 9);
  // Setting a colour also turns the clear brush solid, which is why the ellipse is recorded with a
  // solid yellow brush.
  c.Brush().SetColor(clYellow);
  c.Ellipse(0, 0, 4, 4);
  c.RoundRect(0, 0, 8, 8, 4, 2);
  const TPoint pts[] = {{0, 0}, {3, 4}};
  c.Polyline(pts);
  c.Brush().SetStyle(bsCross);
  c.Polygon(pts);
  // With a hatched brush the same call is recorded as "hatch_rect" instead of "fill_rect". The
  // frame that follows keeps only the colour.
  c.FillRect(Rect(0, 0, 2, 2));
  c.FrameRect(Rect(0, 0, 2, 2));
  c.IntersectClipRect(0, 0, 20, 20);
  // Recorded as the "pop" that matches the "push" of the clip above, so the sample leaves the page
  // with balanced clips.
  c.SelectClipRgn(nullptr);
  // Lives only until this function returns, while the page is serialised later. The JSON holds its
  // size, not its pixels.
  TBitmap bmp(4, 3, pf24bit);
  c.StretchDraw(Rect(10, 10, 18, 16), bmp);
}

// The whole dump is compared as text, so key order, spacing and the final newline are part of the
// format. Changing any of them means changing the expected string.
TEST(Recording, JsonDumpOfEveryKind) {
  TRecordingDocument doc(TestOptions());
  DrawSample(doc.BeginPage(100, 50, 254, 254));
  doc.EndPage();
  // A page without drawing must still appear, with an empty "ops" list. Its unequal dpi values
  // show that x and y are not swapped.
  doc.BeginPage(30, 20, 600, 300);
  doc.EndPage();
  doc.Commit();
  const char* expected = R"({"pages": [
{"number": 1, "width": 100, "height": 50, "dpi": [254, 254], "ops": [
{"op": "fill_rect", "rect": [1, 2, 3, 4], "color": "#ff0000"},
{"op": "line", "from": [0, 0], "to": [10, 0], "color": "#0000ff", "width": 1, "style": "solid"},
{"op": "line", "from": [10, 0], "to": [10, 10], "color": "#0000ff", "width": 1, "style": "dash", "gaps": "#ff0000"},
{"op": "line", "from": [10, 10], "to": [0, 10], "color": "#0000ff", "width": 3, "style": "dash"},
{"op": "text", "x": 5, "y": 6, "text": "Hi \"x\"é", "font": "Arial", "size": 10, "style": "bold italic", "color": "#008000"},
{"op": "rectangle", "rect": [1, 1, 9, 9], "pen": {"color": "#0000ff", "width": 1, "style": "solid"}, "brush": {"color": "#ff0000", "style": "clear"}},
{"op": "ellipse", "rect": [0, 0, 4, 4], "pen": {"color": "#0000ff", "width": 1, "style": "solid"}, "brush": {"color": "#ffff00", "style": "solid"}},
{"op": "round_rect", "rect": [0, 0, 8, 8], "corner": [4, 2], "pen": {"color": "#0000ff", "width": 1, "style": "solid"}, "brush": {"color": "#ffff00", "style": "solid"}},
{"op": "polyline", "points": [[0, 0], [3, 4]], "pen": {"color": "#0000ff", "width": 1, "style": "solid"}},
{"op": "polygon", "points": [[0, 0], [3, 4]], "pen": {"color": "#0000ff", "width": 1, "style": "solid"}, "brush": {"color": "#ffff00", "style": "cross"}},
{"op": "hatch_rect", "rect": [0, 0, 2, 2], "color": "#ffff00", "style": "cross", "background": null},
{"op": "frame_rect", "rect": [0, 0, 2, 2], "color": "#ffff00"},
{"op": "clip", "action": "push", "rect": [0, 0, 20, 20]},
{"op": "clip", "action": "pop"},
{"op": "image", "dest": [10, 10, 18, 16], "src": [0, 0, 4, 3], "size": [4, 3], "mode": "nearest", "jpeg": false}
]},
{"number": 2, "width": 30, "height": 20, "dpi": [600, 300], "ops": []}
]}
)";
  EXPECT_EQ(doc.Json(), expected);
  // Stops the test here if a page is missing, since the lines below index into the list.
  ASSERT_EQ(doc.Pages().size(), 2u);
  EXPECT_EQ(doc.Pages()[0].number, 1);
  EXPECT_EQ(doc.Pages()[1].dpi_y, 300);
}

// Draws the same three pages twice into two files. Each file must equal its own document's
// in-memory dump, and the second must equal the first, so nothing that varies between runs may
// enter the output.
TEST(Recording, FileOutputIsByteIdenticalAcrossRunsAndEqualsTheInMemoryDump) {
  const std::string dir = test::ScratchDir();
  std::string first;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const std::string path = dir + "/run" + std::to_string(run) + ".json";
    TDocumentOptions o = TestOptions();
    // Without this a document that writes to a file drops its pages, and Json() would have nothing
    // to compare with the file.
    o.keep_pages = true;
    auto doc = TPageDocument::Open(TOutputFormat::Recording, path, o);
    for (int p = 0; p < 3; ++p) {
      DrawSample(doc->BeginPage(100, 50, 254, 254));
      doc->EndPage();
    }
    doc->Commit();
    const std::string bytes = test::ReadFile(path);
    EXPECT_EQ(bytes, static_cast<TRecordingDocument&>(*doc).Json());
    // The unchecked cast relies on Open() having been asked for the Recording format.
    if (run == 0) first = bytes;
    EXPECT_EQ(bytes, first);
  }
}

// Without keep_pages the operations exist only between BeginPage and EndPage, so memory does not
// grow with the page count. CurrentPage() may still be called after EndPage and is then empty.
// Finding page 5 in the file shows that the pages were written before being dropped.
TEST(Recording, PagesWrittenToAFileAreFreed) {
  const std::string path = test::ScratchDir() + "/out.json";
  TRecordingDocument doc(path, TestOptions());
  for (int p = 0; p < 5; ++p) {
    DrawSample(doc.BeginPage(100, 50, 96, 96));
    EXPECT_FALSE(doc.CurrentPage().ops.empty());
    doc.EndPage();
    EXPECT_TRUE(doc.CurrentPage().ops.empty());
  }
  doc.Commit();
  EXPECT_TRUE(doc.Pages().empty());
  EXPECT_NE(test::ReadFile(path).find("\"number\": 5"), std::string::npos);
}

// A pen setting and the exact JSON of the one line drawn with it.
struct TLineRecordCase {
  const char* name;
  TPenStyle style;
  int width;
  const char* json;
};

// The record keeps what the pen was told rather than what would be painted: even a psClear line
// gives an operation. The one value adjusted is the width, where 0 becomes 1.
TEST(Recording, LineConventions) {
  const TLineRecordCase cases[] = {
      {"solid", psSolid, 1,
       R"({"op": "line", "from": [1, 2], "to": [8, 2], "color": "#000000", "width": 1, "style": "solid"})"},
      {"dot", psDot, 1,
       R"({"op": "line", "from": [1, 2], "to": [8, 2], "color": "#000000", "width": 1, "style": "dot"})"},
      {"dashdotdot", psDashDotDot, 1,
       R"({"op": "line", "from": [1, 2], "to": [8, 2], "color": "#000000", "width": 1, "style": "dashdotdot"})"},
      {"clearIsRecorded", psClear, 1,
       R"({"op": "line", "from": [1, 2], "to": [8, 2], "color": "#000000", "width": 1, "style": "clear"})"},
      {"insideframe", psInsideFrame, 4,
       R"({"op": "line", "from": [1, 2], "to": [8, 2], "color": "#000000", "width": 4, "style": "insideframe"})"},
      {"widthBelowOneIsOne", psSolid, 0,
       R"({"op": "line", "from": [1, 2], "to": [8, 2], "color": "#000000", "width": 1, "style": "solid"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRecordingDocument doc(TestOptions());
    TCanvas& cv = doc.BeginPage(20, 20, 96, 96);
    // Keeps the "gaps" entry out of the dotted and dashed cases, so all rows share one shape.
    cv.Brush().SetStyle(bsClear);
    cv.Pen().SetStyle(c.style);
    cv.Pen().SetWidth(c.width);
    cv.MoveTo(1, 2);
    cv.LineTo(8, 2);
    // MoveTo must not add an operation of its own; the line carries its start point instead.
    ASSERT_EQ(doc.CurrentPage().ops.size(), 1u);
    const TRecordedOp& op = doc.CurrentPage().ops[0];
    EXPECT_EQ(RecordedOpToJson(op), c.json);
    // The end point is recorded as given; LineTo does not paint it (see the raster tests).
    EXPECT_EQ(op.to, Point(8, 2));
    EXPECT_EQ(cv.PenPos(), Point(8, 2));
  }
}

// Separates two kinds of state. Pen, brush and font belong to the canvas object, which is reused
// for every page here, while settings made directly on the device context are reset by BeginPage.
TEST(Recording, CanvasReselectsChangedObjectsAndEachPageStartsFresh) {
  TRecordingDocument doc(TestOptions());
  TCanvas& c = doc.BeginPage(20, 20, 96, 96);
  HDC dc = c.Handle();
  SetTextAlign(dc, TA_RIGHT);
  c.Brush().SetColor(clRed);
  c.FillRect(Rect(0, 0, 1, 1));
  c.Brush().SetColor(clBlue);  // re-selected before the next fill
  c.FillRect(Rect(0, 0, 1, 1));
  // Right-aligned at 50 with two characters of 10 pixels, so the recorded left edge is 30.
  c.TextOut(50, 0, U"ab");
  doc.EndPage();
  TCanvas& c2 = doc.BeginPage(20, 20, 96, 96);
  EXPECT_EQ(&c2, &c);
  c2.FillRect(Rect(0, 0, 1, 1));  // the canvas brush carries over
  c2.TextOut(50, 0, U"ab");       // the alignment does not
  doc.EndPage();
  // The text is read with back() because opaque text also records a background fill, so its index
  // is not simply 2.
  const auto& p1 = doc.Pages()[0].ops;
  EXPECT_EQ(p1[0].color, "#ff0000");
  EXPECT_EQ(p1[1].color, "#0000ff");
  EXPECT_EQ(p1.back().x, 30);
  const auto& p2 = doc.Pages()[1].ops;
  EXPECT_EQ(p2[0].color, "#0000ff");
  EXPECT_EQ(p2.back().x, 50);
}

// RestoreDC brings back the selections of the saved state; the canvas selects its own again.
TEST(Recording, CanvasReselectsAfterRestoreDC) {
  TRecordingDocument doc(TestOptions());
  TCanvas& c = doc.BeginPage(20, 20, 96, 96);
  c.Font().SetName(U"Arial");
  c.Brush().SetColor(clRed);
  c.FillRect(Rect(0, 0, 1, 1));
  const int level = c.SaveDC();
  c.Font().SetName(U"Courier New");
  c.Brush().SetColor(clBlue);
  c.FillRect(Rect(0, 0, 1, 1));
  // The device context goes back to the red brush, but the canvas objects still say Courier New
  // and blue. The next calls must select those again, or they would draw with the restored ones.
  c.RestoreDC(level);
  c.TextOut(0, 0, U"x");
  c.FillRect(Rect(0, 0, 1, 1));
  doc.EndPage();
  const auto& ops = doc.Pages()[0].ops;
  // The text is the last operation but one, followed by the fill.
  EXPECT_EQ(ops[ops.size() - 2].font, "Courier New");
  EXPECT_EQ(ops.back().color, "#0000ff");
}

}  // namespace
}  // namespace kiv
