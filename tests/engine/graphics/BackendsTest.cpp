// The same page on the four backends, checked with the files' own readers and poppler.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "GraphicsTestSupport.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Document.h"

namespace kiv {
namespace {

using test::Capture;
using test::HaveTool;
using test::ReadFile;
using test::ScratchDir;

// A 4 x 2 inch page at the given resolution.
void DrawPage(TCanvas& c, int dpi) {
  // The cast truncates, so the same inch position falls on a slightly different spot at each
  // resolution: 0.1 inch is pixel 30 at 300 dpi, and 9.6 becomes pixel 9 at 96 dpi.
  auto px = [dpi](double inch) { return static_cast<int>(inch * dpi); };
  c.Brush().SetColor(clRed);
  c.FillRect(Rect(px(0.1), px(0.1), px(0.6), px(0.4)));
  c.Pen().SetColor(clBlue);
  // Integer division gives width 3 at 300 dpi and 1 at 96 dpi; the maximum keeps it from reaching
  // 0 below 96 dpi.
  c.Pen().SetWidth(std::max(1, dpi / 96));
  c.Brush().SetColor(clYellow);
  c.Rectangle(px(0.8), px(0.1), px(1.6), px(0.4));
  c.Ellipse(px(1.8), px(0.1), px(2.6), px(0.4));
  // GDI's simple pens draw dashes only at width 1, and at 300 dpi the pen is still 3 wide here.
  c.Pen().SetWidth(1);
  c.Pen().SetStyle(psDash);
  c.Brush().SetStyle(bsClear);
  c.MoveTo(px(0.1), px(0.5));
  c.LineTo(px(3.9), px(0.5));
  c.Font().SetName(U"Arial");
  c.Font().SetSize(10);
  c.Font().SetColor(clBlack);
  c.TextOut(px(0.1), px(0.7), U"Quarterly report");
  c.Font().SetName(U"Times New Roman");
  c.Font().SetStyle(FontStyleBit(fsBold));
  // The box must stay wide enough to keep "Grand total € 1,234.56" on one line, because the SVG
  // and PDF checks search for it unbroken. The rest of the sentence may wrap.
  TRect box = Rect(px(0.1), px(1.0), px(2.0), px(1.9));
  DRAWTEXTPARAMS p;
  c.DrawTextEx(U"Grand total \u20ac 1,234.56 for the year", box,
               DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX, &p);
}

// The -layout option keeps words that share a line together, which the text searches need, and the
// final dash sends the text to standard output. The path is put between single quotes, so it must
// not contain one.
std::string PdfText(const std::string& pdf) {
  return Capture("pdftotext -layout '" + pdf + "' -");
}

// Draws one page through every backend first and then inspects the files. The poppler checks come
// last, so a machine without those tools still runs the recording, PNG and SVG checks before the
// test is skipped.
TEST(Backends, TheSamePageOnAllFourBackends) {
  const std::string dir = ScratchDir();
  struct Out {
    TOutputFormat format;
    const char* path;
    const char* file;
  };
  // PNG and SVG hold one page per file, so the page number is added to the name given to Open:
  // page.png is written as page-1.png. The recording and the PDF keep the name as given.
  const Out outs[] = {{TOutputFormat::Recording, "page.json", "page.json"},
                      {TOutputFormat::Png, "page.png", "page-1.png"},
                      {TOutputFormat::Pdf, "page.pdf", "page.pdf"},
                      {TOutputFormat::Svg, "page.svg", "page-1.svg"}};
  for (const auto& o : outs) {
    auto doc = TPageDocument::Open(o.format, dir + "/" + o.path);
    // 1200 x 600 pixels at 300 dpi make the 4 x 2 inches that DrawPage fills. The files are read
    // only after Commit.
    DrawPage(doc->BeginPage(4 * 300, 2 * 300, 300, 300), 300);
    doc->EndPage();
    doc->Commit();
  }
  // Recording: a JSON dump with the text.
  const std::string json = ReadFile(dir + "/page.json");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(json.rfind("{\"pages\": [", 0), 0u);
  EXPECT_NE(json.find("\"text\": \"Quarterly report\", \"font\": \"Arial\", \"size\": 10"),
            std::string::npos);
  // PNG: a valid image of the page's size, with the red rectangle where it was drawn.
  cairo_surface_t* png = cairo_image_surface_create_from_png((dir + "/page-1.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 1200);
  EXPECT_EQ(cairo_image_surface_get_height(png), 600);
  // Cairo stores a 32-bit pixel as one native-endian word, so copying it whole gives the same
  // value on any byte order. The mask drops the top byte, which is alpha or unused. Rows are
  // stride bytes apart, which need not equal width * 4.
  auto pixel = [png](int x, int y) {
    const uint8_t* d = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
    uint32_t v;
    std::memcpy(&v, d + x * 4, 4);
    return v & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(30, 30), 0xFF0000u);    // inside the fill (xRGB)
  EXPECT_EQ(pixel(179, 119), 0xFF0000u);  // its last pixel
  EXPECT_EQ(pixel(180, 119), 0xFFFFFFu);  // right edge excluded
  EXPECT_EQ(pixel(179, 120), 0xFFFFFFu);  // bottom edge excluded
  cairo_surface_destroy(png);
  // SVG: an XML document with the page size in points.
  const std::string svg = ReadFile(dir + "/page-1.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  // 1200 pixels * 72 / 300 = 288 points, and 600 pixels give 144.
  EXPECT_NE(svg.find("width=\"288pt\" height=\"144pt\""), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  // Its text is text, at the layout's positions (300 dpi: 0.24 points a pixel).
  EXPECT_NE(svg.find("<text xml:space=\"preserve\" font-family=\"Liberation Sans, sans-serif\" "
                     "font-size=\"10.08\" fill=\"#000000\" y=\""),
            std::string::npos);
  EXPECT_NE(svg.find(" x=\"7.2 "), std::string::npos);
  EXPECT_NE(svg.find(">Quarterly report</text>"), std::string::npos);
  EXPECT_NE(svg.find("font-weight=\"bold\""), std::string::npos);
  EXPECT_NE(svg.find(">Grand total \xE2\x82\xAC 1,234.56 "), std::string::npos);
  // A real XML parser catches broken nesting or escaping that the substring searches would miss.
  // Without python3 this step is left out and the test goes on.
  if (HaveTool("python3")) {
    EXPECT_EQ(Capture("python3 -c \"import sys, xml.dom.minidom as m; m.parse(sys.argv[1]); "
                      "print('ok')\" '" +
                      dir + "/page-1.svg'"),
              "ok\n");
  }
  // PDF: real text and embedded subset fonts.
  if (!HaveTool("pdftotext") || !HaveTool("pdffonts")) GTEST_SKIP() << "poppler-utils missing";
  const std::string text = PdfText(dir + "/page.pdf");
  EXPECT_NE(text.find("Quarterly report"), std::string::npos) << text;
  EXPECT_NE(text.find("Grand total \u20ac 1,234.56"), std::string::npos) << text;
  const std::string fonts = Capture("pdffonts '" + dir + "/page.pdf'");
  std::istringstream lines(fonts);
  std::string line;
  int embedded = 0;
  bool sans = false, serif = false;
  while (std::getline(lines, line)) {
    // This passes over the heading lines of pdffonts. Arial and Times New Roman are expected to
    // appear as their Liberation substitutes.
    if (line.find("Liberation") == std::string::npos) continue;
    sans |= line.find("LiberationSans") != std::string::npos;
    serif |= line.find("LiberationSerif-Bold") != std::string::npos;
    // name, type, encoding, then "emb sub uni": "yes yes yes".
    EXPECT_NE(line.find("yes yes"), std::string::npos) << line;
    ++embedded;
  }
  EXPECT_TRUE(sans) << fonts;
  EXPECT_TRUE(serif) << fonts;
  // One regular sans face and one bold serif face; a third entry would mean that a font was
  // embedded twice or that another style crept in.
  EXPECT_EQ(embedded, 2) << fonts;
}

// A PNG page and a bitmap canvas of the same size and resolution must agree pixel for pixel. The
// bitmap is not filled beforehand, so the match also requires a new bitmap to start out as white
// as the page.
TEST(Backends, RasterPagesAndBitmapCanvasesDrawTheSamePixels) {
  const std::string dir = ScratchDir();
  auto doc = TPageDocument::Open(TOutputFormat::Png, dir + "/p.png");
  DrawPage(doc->BeginPage(4 * 96, 2 * 96, 96, 96), 96);
  doc->EndPage();
  doc->Commit();
  TBitmap bmp(4 * 96, 2 * 96, pf32bit);
  DrawPage(bmp.Canvas(), 96);
  cairo_surface_t* png = cairo_image_surface_create_from_png((dir + "/p-1.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  // Differences are counted and checked once at the end, so a broken drawing gives one failure
  // instead of thousands.
  int differ = 0;
  for (int y = 0; y < bmp.GetHeight(); ++y) {
    const uint8_t* row =
        cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
    for (int x = 0; x < bmp.GetWidth(); ++x) {
      // On a little-endian machine the bytes of a pixel lie in the order blue, green, red, so red
      // is at offset 2.
      const TColor c = RGB(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
      if (c != bmp.GetPixel(x, y)) ++differ;
    }
  }
  cairo_surface_destroy(png);
  EXPECT_EQ(differ, 0);
}

// White fills over bare paper may be left out of a page, clips applied late and fills of
// one colour drawn together: none of it may show. What is covered stays covered.
void DrawCovered(TCanvas& c) {
  c.Brush().SetColor(clWhite);
  c.FillRect(Rect(0, 0, 192, 96));  // over bare paper
  c.Brush().SetColor(clBlack);
  c.FillRect(Rect(10, 10, 90, 50));
  c.Brush().SetColor(clWhite);
  c.FillRect(Rect(50, 10, 90, 50));  // covers the right half
  // The clip leaves x from 100 up to 150, so the black fill that runs to 190 must stop at 150.
  c.IntersectClipRect(100, 0, 150, 96);
  c.Brush().SetColor(clBlack);
  c.FillRect(Rect(100, 10, 190, 50));  // clipped at 150
  c.FillRect(Rect(110, 60, 120, 70));  // inside the clip
  // The text and the white fill after it lie left of x = 100; with the clip still in force neither
  // would be drawn, and the erasing would go untested.
  c.SelectClipRgn(nullptr);
  c.Font().SetName(U"Arial");
  c.Font().SetSize(12);
  // The brush is still black here. Transparent mode draws the glyphs alone, with no background box
  // behind them.
  c.SetBkMode(TRANSPARENT);
  c.TextOut(10, 60, U"XX");
  c.Brush().SetColor(clWhite);
  // This rectangle must enclose the whole text, because LeftOutWorkNeverShows scans exactly this
  // area of the PDF for dark pixels.
  c.FillRect(Rect(8, 58, 60, 90));  // erases the text
}

TEST(Backends, HatchesRunOnAcrossTheirTilesAtEveryResolution) {
  // Over a whole number of hatch periods every row and column of a diagonal hatch holds the
  // same number of hatch pixels, which a hatch broken where its tiles meet does not; the
  // diagonal cross is both diagonals.
  const std::string dir = ScratchDir();
  for (int dpi : {96, 300, 600}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    // The hatch period grows with the resolution: 8 pixels at 96 dpi, 25 at 300 and 50 at 600.
    // Four periods on each side make the counts below equal for an unbroken hatch.
    const int pitch = std::max(8, MulDiv(8, dpi, 96));
    const int size = 4 * pitch;
    // Draws one hatched page and returns a map of its pure black pixels, indexed y * size + x. The
    // checks inside use EXPECT because ASSERT cannot be used in a function that returns a value.
    // If the image fails to load, the map stays all false.
    auto hatch = [&](TBrushStyle style) {
      auto doc = TPageDocument::Open(TOutputFormat::Png, dir + "/h.png");
      TCanvas& c = doc->BeginPage(size, size, dpi, dpi);
      c.Brush().SetColor(clBlack);
      c.Brush().SetStyle(style);
      c.FillRect(Rect(0, 0, size, size));
      doc->EndPage();
      doc->Commit();
      cairo_surface_t* png = cairo_image_surface_create_from_png((dir + "/h-1.png").c_str());
      std::vector<bool> black(static_cast<size_t>(size) * size);
      EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
      if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        for (int y = 0; y < size; ++y) {
          const uint8_t* d =
              cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
          for (int x = 0; x < size; ++x) {
            uint32_t v;
            std::memcpy(&v, d + x * 4, 4);
            black[static_cast<size_t>(y) * size + x] = (v & 0xFFFFFF) == 0;
          }
        }
      }
      cairo_surface_destroy(png);
      return black;
    };
    const std::vector<bool> falling = hatch(bsFDiagonal);
    const std::vector<bool> rising = hatch(bsBDiagonal);
    for (const std::vector<bool>* h : {&falling, &rising}) {
      // Counts the hatch pixels of row k, or of column k when row is false.
      auto count = [&](bool row, int k) {
        int n = 0;
        for (int j = 0; j < size; ++j)
          n += (*h)[static_cast<size_t>(row ? k : j) * size + (row ? j : k)];
        return n;
      };
      // Row 0 sets the count for all rows and columns. It has to be above 0, or an empty page
      // would pass as perfectly even.
      const int expected = count(true, 0);
      EXPECT_GT(expected, 0);
      int broken = 0;
      for (int k = 0; k < size; ++k)
        broken += (count(true, k) != expected) + (count(false, k) != expected);
      EXPECT_EQ(broken, 0);
    }
    const std::vector<bool> cross = hatch(bsDiagCross);
    int differs = 0;
    // A pixel of the cross must be black exactly where at least one of the two single diagonals
    // is.
    for (size_t k = 0; k < cross.size(); ++k)
      differs += cross[k] != (falling[k] || rising[k]);
    EXPECT_EQ(differs, 0);
  }
}

// Compares a page, which may leave out hidden work, with a bitmap canvas that serves as the full
// drawing. The same page is then made as a PDF and rendered back to pixels.
TEST(Backends, LeftOutWorkNeverShows) {
  const std::string dir = ScratchDir();
  auto png = TPageDocument::Open(TOutputFormat::Png, dir + "/c.png");
  DrawCovered(png->BeginPage(192, 96, 96, 96));
  png->EndPage();
  png->Commit();
  TBitmap bmp(192, 96, pf32bit);
  // The bitmap is given its white paper explicitly, so the comparison does not rest on what a new
  // bitmap contains.
  bmp.Canvas().Brush().SetColor(clWhite);
  bmp.Canvas().FillRect(Rect(0, 0, 192, 96));
  DrawCovered(bmp.Canvas());
  cairo_surface_t* page = cairo_image_surface_create_from_png((dir + "/c-1.png").c_str());
  ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
  int differ = 0;
  for (int y = 0; y < 96; ++y) {
    const uint8_t* row =
        cairo_image_surface_get_data(page) + y * cairo_image_surface_get_stride(page);
    for (int x = 0; x < 192; ++x)
      differ += RGB(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]) != bmp.GetPixel(x, y);
  }
  cairo_surface_destroy(page);
  EXPECT_EQ(differ, 0) << "the page differs from a canvas that draws everything";
  // Fixed sample points guard against both sides being wrong in the same way: the black half, the
  // half covered with white, inside the clip, beyond the clip, and the small square.
  EXPECT_EQ(bmp.GetPixel(30, 30), clBlack);
  EXPECT_EQ(bmp.GetPixel(70, 30), clWhite);
  EXPECT_EQ(bmp.GetPixel(125, 30), clBlack);
  EXPECT_EQ(bmp.GetPixel(170, 30), clWhite);
  EXPECT_EQ(bmp.GetPixel(115, 65), clBlack);

  if (!HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  auto pdf = TPageDocument::Open(TOutputFormat::Pdf, dir + "/c.pdf");
  DrawCovered(pdf->BeginPage(192, 96, 96, 96));
  pdf->EndPage();
  pdf->Commit();
  // Rendering at 96 dpi gives one pixel for each pixel of the 96 dpi page, so the same coordinates
  // apply. With -singlefile the output is named r.png, without a page number.
  Capture("pdftoppm -r 96 -png -singlefile '" + dir + "/c.pdf' '" + dir + "/r'");
  cairo_surface_t* r = cairo_image_surface_create_from_png((dir + "/r.png").c_str());
  ASSERT_EQ(cairo_surface_status(r), CAIRO_STATUS_SUCCESS);
  // The drawing is black and white, so the green byte serves as the grey level. The limits 64 and
  // 192 leave room for smoothing by the PDF renderer.
  auto gray = [&](int x, int y) {
    const uint8_t* row = cairo_image_surface_get_data(r) + y * cairo_image_surface_get_stride(r);
    return row[x * 4 + 1];
  };
  EXPECT_LT(gray(30, 30), 64);
  EXPECT_GT(gray(70, 30), 192);
  EXPECT_LT(gray(125, 30), 64);
  EXPECT_GT(gray(170, 30), 192);
  EXPECT_LT(gray(115, 65), 64);
  // Even a faint trace of the erased text counts, since anything darker than 192 is taken as dark.
  int dark = 0;
  for (int y = 58; y < 90; ++y)
    for (int x = 8; x < 60; ++x)
      dark += gray(x, y) < 192;
  EXPECT_EQ(dark, 0) << "the erased text shows";
  cairo_surface_destroy(r);
}

// Width and height from a JPEG's start-of-frame marker.
bool JpegSize(const std::string& j, int& w, int& h) {
  // Walks the segments from offset 2, after the start-of-image marker. The loop condition keeps
  // every read up to i + 8 inside the data, so a truncated picture ends in false.
  for (size_t i = 2; i + 9 < j.size();) {
    if (static_cast<uint8_t>(j[i]) != 0xFF) return false;
    const uint8_t m = static_cast<uint8_t>(j[i + 1]);
    // The big-endian length includes its own two bytes but not the two marker bytes, hence the
    // step of 2 + len: a segment at offset 2 with length 16 is followed by one at 20. The casts
    // matter where char is signed.
    const size_t len = (static_cast<uint8_t>(j[i + 2]) << 8) | static_cast<uint8_t>(j[i + 3]);
    // Baseline, extended and progressive frames. After the length and one precision byte come the
    // height at offset 5 and the width at offset 7.
    if (m >= 0xC0 && m <= 0xC2) {
      h = (static_cast<uint8_t>(j[i + 5]) << 8) | static_cast<uint8_t>(j[i + 6]);
      w = (static_cast<uint8_t>(j[i + 7]) << 8) | static_cast<uint8_t>(j[i + 8]);
      return true;
    }
    i += 2 + len;
  }
  return false;
}

TEST(Backends, PdfEmbedsJpegPicturesAsJpeg) {
  if (!HaveTool("pdfimages")) GTEST_SKIP() << "poppler-utils missing";
  const std::string jpeg = ReadFile(std::string(KIV_SHARED_DIR) + "/corpus/images/jpeg/hopper.jpg");
  if (jpeg.empty()) GTEST_SKIP() << "picture corpus not present";
  int w = 0, h = 0;
  ASSERT_TRUE(JpegSize(jpeg, w, h));
  // The decoder is elsewhere: grey pixels of the picture's size stand in for the decoded ones.
  TBitmap picture(w, h, pf24bit);
  // The original file travels with the bitmap. The bitmap has to have the size read from the JPEG,
  // since the embedded data replaces its pixels.
  picture.SetOriginalJpeg(std::make_shared<const std::vector<uint8_t>>(jpeg.begin(), jpeg.end()));
  // A picture without JPEG data is the control: it must go into the PDF in some other encoding.
  TBitmap plain(16, 16, pf24bit);
  const std::string pdf = ScratchDir() + "/pictures.pdf";
  auto doc = TPageDocument::Open(TOutputFormat::Pdf, pdf);
  for (int page = 0; page < 2; ++page) {
    TCanvas& c = doc->BeginPage(1200, 1200, 300, 300);
    c.SetStretchBltMode(HALFTONE);
    // Through the canvas, and through StretchDIBits as the image controls print.
    c.StretchDraw(Rect(0, 0, 600, 600), picture);
    // The copy is passed on as a bare pixel pointer and header, yet it is expected to come out as
    // the JPEG. It is destroyed at the end of each pass, before Commit, so the document cannot
    // depend on its pixels by then.
    TBitmap work;
    work.Assign(&picture);
    const std::vector<uint8_t> info = work.BitmapInfo();
    c.StretchDIBits(Rect(600, 600, 1200, 1200), Rect(0, 0, w, h), work.Bits(),
                    reinterpret_cast<const BITMAPINFO*>(info.data()));
    c.StretchDraw(Rect(0, 700, 100, 800), plain);
    doc->EndPage();
  }
  doc->Commit();
  const std::string list = Capture("pdfimages -list '" + pdf + "'");
  std::istringstream lines(list);
  std::string line;
  int jpegs = 0, others = 0;
  std::set<std::string> jpeg_objects;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
    // The column titles parse but have "type" in the third column, and the ruler line has too few
    // fields, so both are passed over. Masks are listed under another type and are not counted
    // either.
    if (!(f >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >>
          object) ||
        type != "image")
      continue;
    if (enc == "jpeg") {
      ++jpegs;
      EXPECT_EQ(width, std::to_string(w));
      // The object number tells a picture that is shown again from a second copy of it.
      jpeg_objects.insert(object);
    } else {
      ++others;
    }
  }
  // Two pages, each with the JPEG drawn in two ways, make 4; the plain bitmap once per page makes
  // 2.
  EXPECT_EQ(jpegs, 4) << list;
  EXPECT_EQ(others, 2) << list;
  // One picture, embedded once and shown four times.
  EXPECT_EQ(jpeg_objects.size(), 1u) << list;
}

TEST(Backends, TwoReportsPrintAtOnceOnTwoThreads) {
  const std::string dir = ScratchDir();
  // Each thread opens its own document and file, so whatever the two share lies inside the engine.
  // The different fonts and the sizes from 9 to 12 keep both threads asking for text layouts at
  // the same time.
  auto report = [&dir](int n) {
    auto doc = TPageDocument::Open(TOutputFormat::Pdf, dir + "/r" + std::to_string(n) + ".pdf");
    for (int page = 0; page < 20; ++page) {
      TCanvas& c = doc->BeginPage(2480, 3508, 300, 300);
      c.Font().SetName(n == 0 ? U"Arial" : U"Times New Roman");
      c.Font().SetSize(9 + page % 4);
      for (int line = 0; line < 40; ++line)
        c.TextOut(100, 100 + line * 80,
                  FromUtf8("report " + std::to_string(n) + " page " + std::to_string(page + 1) +
                           " line " + std::to_string(line + 1)));
      doc->EndPage();
    }
    doc->Commit();
  };
  std::thread a(report, 0), b(report, 1);
  // Both threads must end before the files are read, and before dir, which the lambda holds by
  // reference, goes away.
  a.join();
  b.join();
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  for (int n = 0; n < 2; ++n) {
    const std::string text = PdfText(dir + "/r" + std::to_string(n) + ".pdf");
    // The last line of the last page shows that the report was written to its end.
    EXPECT_NE(text.find("report " + std::to_string(n) + " page 20 line 40"), std::string::npos);
  }
}

// SVG text: escaped, clipped where its clip cuts it, a run per face, nothing XML cannot hold.
TEST(Backends, SvgTextElementsAreEscapedClippedAndSplitPerFace) {
  const std::string dir = ScratchDir();
  auto doc = TPageDocument::Open(TOutputFormat::Svg, dir + "/t.svg");
  // At 72 dpi a pixel is one point, so the coordinates drawn here appear unchanged in the SVG.
  TCanvas& c = doc->BeginPage(720, 360, 72, 72);
  c.Font().SetName(U"Arial");
  c.Font().SetSize(12);
  // Nine characters go in and eight come out, because XML 1.0 cannot hold \x01. The step from 45
  // to 55 in the expected positions spans both the c and the place of the dropped character.
  c.TextOut(10, 10, U"a<b & c\x01>");
  // The text is wider than this 20 x 20 box, so it needs a clip path; the rectangle's edges turn
  // into x, y, width and height in the expected element.
  const TRect cut = Rect(10, 40, 30, 60);
  c.TextRect(cut, 10, 40, U"clipped text");
  // The two CJK characters need a fallback face, so the string must split into three text
  // elements: "Tokyo ", the characters themselves and "!".
  c.TextOut(10, 80, U"Tokyo \u6771\u4EAC!");
  doc->EndPage();
  doc->Commit();
  const std::string svg = ReadFile(dir + "/t-1.svg");
  EXPECT_NE(svg.find(">a&lt;b &amp; c&gt;</text>"), std::string::npos) << svg;
  // A position for each of the eight characters XML can hold.
  EXPECT_NE(svg.find("x=\"10 17 24 31 34 42 45 55\">"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<clipPath id=\"kivclip1\"><rect x=\"10\" y=\"40\" width=\"20\" "
                     "height=\"20\"/></clipPath>\n<g clip-path=\"url(#kivclip1)\"><text"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find(">Tokyo </text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">!</text>"), std::string::npos) << svg;
  const size_t cjk = svg.find(">\u6771\u4EAC</text>");
  if (cjk == std::string::npos) GTEST_SKIP() << "no installed face has U+6771";
  // Goes back from the characters to the start of their own element and looks at its attributes
  // alone, since neighbouring elements do name Liberation.
  const size_t open = svg.rfind("<text", cjk);
  EXPECT_EQ(svg.substr(open, svg.find('>', open) - open).find("Liberation"), std::string::npos);
  if (HaveTool("python3")) {
    EXPECT_EQ(Capture("python3 -c \"import sys, xml.dom.minidom as m; m.parse(sys.argv[1]); "
                      "print('ok')\" '" +
                      dir + "/t-1.svg'"),
              "ok\n");
  }
}

}  // namespace
}  // namespace kiv
