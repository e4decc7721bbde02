// The PDF backend: its files pass qpdf's check, look like cairo's rendering of the same page,
// give back their text, embed each face and each picture once, place glyphs where the layout
// put them, and come out byte for byte the same for the same drawing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/base/Exception.h"
#include "engine/graphics/Document.h"
#include "engine/graphics/FontModel.h"
#include "engine/graphics/detail/NativeFace.h"
#include "engine/graphics/detail/PdfBackend.h"
#include "engine/graphics/detail/PdfWriter.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace kiv {
namespace {

using namespace kiv::test;

// A page of every kind of drawing the backend does, at the given resolution.
void DrawScene(TCanvas& c, int dpi, TBitmap& picture, TBitmap& masked) {
  // Converts millimetres to device pixels and truncates: at 300 dpi, 10 mm is 118.11, so 118.
  // Every position in the scene goes through it, so both backends get the same integer
  // coordinates.
  auto px = [dpi](double mm) { return static_cast<int>(mm * dpi / 25.4); };
  c.Font().SetName(U"Arial");
  c.Font().SetSize(11);
  c.Font().SetColor(clBlack);
  c.TextOut(px(10), px(10),
            U"Quarterly report: caf\u00e9 na\u00efve \u0416\u0443\u0440\u043d\u0430\u043b");
  c.Font().SetName(U"Times New Roman");
  c.Font().SetStyle(FontStyleBit(fsBold));
  c.TextOut(px(10), px(18), U"Bold serif line with some width to it, 1,234.56");
  c.Font().SetStyle(0);
  c.Font().SetName(U"Arial");
  const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
  // Width follows the parity of i: the solid, dotted and dash-dot-dot lines are 1 wide, the dashed
  // and dash-dot ones 3, so patterns are drawn with both thin and thick pens.
  for (int i = 0; i < 5; ++i) {
    c.Pen().SetStyle(styles[i]);
    c.Pen().SetWidth(i % 2 == 0 ? 1 : 3);
    c.Pen().SetColor(i == 2 ? clNavy : clBlack);
    c.MoveTo(px(10), px(30 + i * 4));
    c.LineTo(px(90), px(30 + i * 4));
  }
  c.Pen().SetStyle(psSolid);
  c.Pen().SetWidth(2);
  const TBrushStyle brushes[] = {bsSolid,     bsHorizontal, bsVertical,  bsFDiagonal,
                                 bsBDiagonal, bsCross,      bsDiagCross, bsClear};
  // Eight brushes cycle through three shapes by i % 3: solid falls on a rectangle (i = 0),
  // bsDiagCross on another (i = 6), and bsClear on an ellipse (i = 7) that shows its outline only.
  for (int i = 0; i < 8; ++i) {
    c.Brush().SetStyle(brushes[i]);
    c.Brush().SetColor(i % 2 == 0 ? clTeal : clRed);
    const int x = px(10 + i * 24);
    if (i % 3 == 0) c.Rectangle(x, px(55), x + px(20), px(75));
    if (i % 3 == 1) c.Ellipse(x, px(55), x + px(20), px(75));
    if (i % 3 == 2) c.RoundRect(x, px(55), x + px(20), px(75), px(6), px(4));
  }
  // The loop above ends on bsClear, which would leave the star unfilled.
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clYellow);
  // The points are joined in an order that makes the edges cross, so the fill rule decides whether
  // the middle of the star is painted.
  const TPoint star[] = {{px(110), px(80)},
                         {px(120), px(110)},
                         {px(95), px(92)},
                         {px(125), px(92)},
                         {px(100), px(110)}};
  c.Polygon(star);
  // Clipped: only the left half of the text and the box shows.
  c.SaveDC();
  // The clip ends at 40 mm. The box from 10 to 70 mm is cut there, while "Hidden" starts at 45 mm
  // and lies wholly outside, which the text extraction check relies on.
  c.IntersectClipRect(px(10), px(80), px(40), px(100));
  c.Brush().SetColor(clSilver);
  c.FillRect(Rect(px(10), px(85), px(70), px(95)));
  c.Brush().SetStyle(bsClear);
  c.TextOut(px(12), px(86), U"Clipped text that runs on");
  c.TextOut(px(45), px(90), U"Hidden");
  // -1 goes back to the state saved last, which lifts the clip; the pictures below would otherwise
  // be cut away.
  c.RestoreDC(-1);
  c.StretchDraw(Rect(px(130), px(80), px(170), px(110)), picture);
  c.StretchDraw(Rect(px(175), px(80), px(195), px(100)), masked);
  c.StretchDraw(Rect(px(130), px(115), px(150), px(135)), picture);
  // Mirrored, and a part of the picture through StretchDIBits as the image controls print.
  c.StretchDraw(Rect(px(190), px(115), px(160), px(135)), picture);
  // Both StretchDIBits calls point into this vector, so it has to stay alive and unchanged until
  // the second one returns.
  const std::vector<uint8_t> info = picture.BitmapInfo();
  c.StretchDIBits(Rect(px(10), px(115), px(40), px(145)), Rect(16, 8, 48, 40), picture.Bits(),
                  reinterpret_cast<const BITMAPINFO*>(info.data()));
  // The whole picture through StretchDIBits: the same pixels as the canvas draws, one picture.
  c.StretchDIBits(Rect(px(45), px(115), px(77), px(139)), Rect(0, 0, 64, 48), picture.Bits(),
                  reinterpret_cast<const BITMAPINFO*>(info.data()));
}

void MakePictures(TBitmap& picture, TBitmap& masked) {
  picture.SetSize(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      // Gives each pixel its own colour, so a shifted, flipped or wrongly cut picture shows up.
      // The largest values are 63 * 4 = 252 and 47 * 5 = 235, so no channel overflows.
      picture.Canvas().Brush().SetColor(RGB(x * 4, y * 5, 128));
      picture.Canvas().FillRect(Rect(x, y, x + 1, y + 1));
    }
  masked.SetSize(32, 32);
  masked.Canvas().Brush().SetColor(clWhite);
  masked.Canvas().FillRect(Rect(0, 0, 32, 32));
  masked.Canvas().Brush().SetColor(clRed);
  masked.Canvas().Ellipse(4, 4, 28, 28);
  // White becomes the transparent colour, leaving only the red disc visible. This is the one
  // bitmap here that needs a mask in the PDF.
  masked.SetTransparentColor(clWhite);
  masked.SetTransparent(true);
}

// Draws the same scene on every page and returns the bytes of the finished file. The pictures are
// made once and passed to each page, so the backend has the chance to share them across the
// document.
std::string Render(const std::string& path, int pages, bool cairo = false) {
  TBitmap picture, masked;
  MakePictures(picture, masked);
  // The variable is set around Open alone, so the backend has to be chosen there. Left set, it
  // would switch the later documents of this process to cairo too.
  if (cairo) ::setenv("KIVQR_PDF_BACKEND", "cairo", 1);
  auto doc = TPageDocument::Open(TOutputFormat::Pdf, path);
  if (cairo) ::unsetenv("KIVQR_PDF_BACKEND");
  for (int p = 0; p < pages; ++p) {
    // 2480 x 3508 pixels at 300 dpi is an A4 page: 210 mm * 300 / 25.4 is about 2480.
    DrawScene(doc->BeginPage(2480, 3508, 300, 300), 300, picture, masked);
    doc->EndPage();
  }
  doc->Commit();
  return ReadFile(path);
}

// One page as a binary PPM holds it: rgb has three bytes a pixel, row after row without padding,
// so pixel (x, y) starts at (y * width + x) * 3.
struct TPpm {
  int width = 0, height = 0;
  std::string rgb;
};

// Pages are read back by number until a file comes back empty, so a failed pdftoppm run yields an
// empty vector and callers must check the count. pdftoppm pads page numbers to equal width, so
// these names fit documents of up to nine pages.
std::vector<TPpm> Rasterise(const std::string& pdf, const std::string& prefix) {
  Capture("pdftoppm -r 100 '" + pdf + "' '" + prefix + "'");
  std::vector<TPpm> pages;
  for (int n = 1;; ++n) {
    std::string data = ReadFile(prefix + "-" + std::to_string(n) + ".ppm");
    if (data.empty()) break;
    std::istringstream in(data);
    std::string magic;
    TPpm p;
    int max = 0;
    in >> magic >> p.width >> p.height >> max;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would eat
    // pixel bytes that happen to look like whitespace.
    in.get();
    p.rgb = data.substr(static_cast<size_t>(in.tellg()));
    pages.push_back(std::move(p));
  }
  return pages;
}

// The share of pixels of a that no pixel within one pixel in b matches within 64 on every
// channel, nor the other way round (antialiasing and sub-pixel placement move edges a little).
double Differing(const TPpm& a, const TPpm& b) {
  // The bytes are widened as unsigned before subtracting, because char may be signed: 0xFF against
  // 0x00 must differ by 255, not by 1.
  auto near = [](const std::string& x, size_t i, const std::string& y, size_t j) {
    for (int k = 0; k < 3; ++k)
      if (std::abs(static_cast<uint8_t>(x[i + k]) - static_cast<uint8_t>(y[j + k])) > 64)
        return false;
    return true;
  };
  long long count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
      if (near(a.rgb, i, b.rgb, i)) continue;
      // Both directions are needed. A thin line found only in a leaves ab false, since b has
      // nothing dark nearby; a line found only in b leaves ba false. Either one counts the pixel
      // as different.
      bool ab = false, ba = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= a.width || yy >= a.height) continue;
          const size_t j = (static_cast<size_t>(yy) * a.width + xx) * 3;
          ab = ab || near(a.rgb, i, b.rgb, j);
          ba = ba || near(b.rgb, i, a.rgb, j);
        }
      count += !(ab && ba);
    }
  // The result is a percentage, not a fraction: a limit of 1.5 on an A4 page at 100 dpi allows
  // roughly 14,500 pixels.
  return 100.0 * count / (static_cast<double>(a.width) * a.height);
}

// A multiset ignores the order in which pdftotext meets the words but still counts repeats, so a
// word lost on one of two pages is noticed.
std::multiset<std::string> Words(const std::string& pdf) {
  std::istringstream in(Capture("pdftotext -enc UTF-8 '" + pdf + "' -"));
  std::multiset<std::string> words;
  std::string w;
  while (in >> w)
    words.insert(w);
  return words;
}

bool HavePoppler() {
  return HaveTool("pdftoppm") && HaveTool("pdftotext") && HaveTool("pdffonts") && HaveTool("qpdf");
}

TEST(PdfBackend, AgreesWithCairoAndPassesTheChecks) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils or qpdf missing";
  const std::string dir = ScratchDir();
  Render(dir + "/own.pdf", 2);
  Render(dir + "/cairo.pdf", 2, /*cairo=*/true);
  // 2>&1 joins both output streams, so the phrase is found whichever one qpdf prints it on.
  EXPECT_NE(Capture("qpdf --check '" + dir + "/own.pdf' 2>&1").find("No syntax or stream"),
            std::string::npos);
  EXPECT_EQ(Words(dir + "/own.pdf"), Words(dir + "/cairo.pdf"));
  const std::string text = Capture("pdftotext -enc UTF-8 '" + dir + "/own.pdf' -");
  EXPECT_NE(text.find("caf\u00e9 na\u00efve \u0416\u0443\u0440\u043d\u0430\u043b"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Hidden"), std::string::npos) << "clipped-away text is extracted";
  const auto own = Rasterise(dir + "/own.pdf", dir + "/own");
  const auto ref = Rasterise(dir + "/cairo.pdf", dir + "/cairo");
  ASSERT_EQ(own.size(), 2u);
  ASSERT_EQ(ref.size(), 2u);
  for (size_t i = 0; i < own.size(); ++i) {
    // Differing indexes b with the dimensions of a, so images of unequal size must stop the test
    // before it is called.
    ASSERT_EQ(own[i].rgb.size(), ref[i].rgb.size());
    // cairo paints hatches from a sampled picture, which 100 dpi aliases: 1.5 % leeway.
    EXPECT_LT(Differing(own[i], ref[i]), 1.5) << "page " << i + 1;
  }
  // Each face once for the document, embedded as a subset with a ToUnicode map.
  const std::string fonts = Capture("pdffonts '" + dir + "/own.pdf'");
  std::istringstream lines(fonts);
  std::string line;
  std::set<std::string> names;
  int rows = 0;
  while (std::getline(lines, line)) {
    // Skips the two heading lines of pdffonts and any font of another type.
    if (line.find("CID TrueType") == std::string::npos) continue;
    ++rows;
    // The three yes columns are embedded, subset and Unicode map. The run of spaces is pdffonts'
    // own column padding and has to match exactly.
    EXPECT_NE(line.find("Identity-H       yes yes yes"), std::string::npos) << line;
    // A subset name is six letters, '+' and the face name, so the name starts at index 7. For
    // "ABCDEF+LiberationSans" the first space is at 21, which gives 21 - 7 = 14 characters.
    EXPECT_EQ(line[6], '+') << line;
    names.insert(line.substr(7, line.find(' ') - 7));
  }
  EXPECT_EQ(names, (std::set<std::string>{"LiberationSans", "LiberationSerif-Bold"})) << fonts;
  // The set above hides a face embedded twice under different tags; the row count does not.
  EXPECT_EQ(rows, 2) << fonts;
}

// The two files are written under different names, so neither the path nor the time of the run may
// reach the output.
TEST(PdfBackend, TheSameDrawingGivesTheSameBytes) {
  const std::string dir = ScratchDir();
  const std::string a = Render(dir + "/a.pdf", 3);
  const std::string b = Render(dir + "/b.pdf", 3);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "two runs differ";
  EXPECT_EQ(a.find("CreationDate"), std::string::npos);
  // The ID follows the content.
  const std::string c = Render(dir + "/c.pdf", 2);
  std::smatch ma, mc;
  // Captures the first of the two ID strings, 16 bytes as 32 uppercase hex digits.
  const std::regex id("/ID\\[<([0-9A-F]{32})>");
  ASSERT_TRUE(std::regex_search(a, ma, id));
  ASSERT_TRUE(std::regex_search(c, mc, id));
  EXPECT_NE(ma[1].str(), mc[1].str());
}

TEST(PdfBackend, TheDocumentInformationComesFromTheOptions) {
  if (!HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
  const std::string dir = ScratchDir();
  TDocumentOptions options;
  // Holds a letter outside ASCII, parentheses and a backslash, the characters that need encoding
  // or escaping in a PDF string.
  options.title = "Relev\u00e9 (2026) \\ draft";
  options.creator = "unit test";
  auto doc = TPageDocument::Open(TOutputFormat::Pdf, dir + "/i.pdf", options);
  // At 72 dpi a pixel is one point, so the page size pdfinfo reports is again 600 x 600.
  doc->BeginPage(600, 600, 72, 72);
  doc->EndPage();
  doc->Commit();
  const std::string info = Capture("pdfinfo -enc UTF-8 '" + dir + "/i.pdf'");
  // Looks for a line that begins with the name and a colon, and drops the padding before the
  // value. An empty value gives "", a missing line "(none)", so an absent date can be told from a
  // blank one.
  auto field = [&info](const std::string& name) {
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line))
      if (line.rfind(name + ":", 0) == 0) {
        const size_t v = line.find_first_not_of(' ', name.size() + 1);
        return v == std::string::npos ? std::string() : line.substr(v);
      }
    return std::string("(none)");
  };
  EXPECT_EQ(field("Title"), "Relev\u00e9 (2026) \\ draft") << info;
  EXPECT_EQ(field("Creator"), "unit test") << info;
  EXPECT_EQ(field("Pages"), "1") << info;
  EXPECT_EQ(field("Page size").rfind("600 x 600 pts", 0), 0u) << info;
  EXPECT_EQ(field("CreationDate"), "(none)") << info;
}

TEST(PdfBackend, EachPictureOnceWithItsMask) {
  if (!HaveTool("pdfimages")) GTEST_SKIP() << "poppler-utils missing";
  const std::string dir = ScratchDir();
  Render(dir + "/p.pdf", 3);
  std::istringstream in(Capture("pdfimages -list '" + dir + "/p.pdf'"));
  std::string line;
  std::set<std::string> images, masks;
  int shown = 0;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    // All columns are read as text. The line of dashes is a single token and fails to parse; the
    // heading line parses, but its type column reads "type" and matches neither branch.
    std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
    if (!(f >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >>
          object))
      continue;
    if (type == "image") {
      ++shown;
      // The object number identifies the embedded picture, so the set counts distinct pictures
      // while shown counts every use of them.
      images.insert(object);
    } else if (type == "smask") {
      masks.insert(object);
      EXPECT_EQ(width, "32");
    }
  }
  // Six drawings a page on three pages: the picture four times (by the canvas, mirrored and
  // through StretchDIBits), the masked one, and a part of the picture.
  EXPECT_EQ(shown, 18);
  // Scaling and mirroring must not create new objects: the whole picture, its 32 x 32 part and the
  // masked bitmap are all there is, over all three pages.
  EXPECT_EQ(images.size(), 3u);
  EXPECT_EQ(masks.size(), 1u);
}

TEST(PdfBackend, GlyphsStandWhereTheLayoutPutThem) {
  if (!HaveTool("pdftotext") || !HaveTool("qpdf")) GTEST_SKIP() << "poppler-utils or qpdf missing";
  const std::string dir = ScratchDir();
  const String line = U"The quick brown fox jumps over the lazy dog 0123456789 times twelve";
  std::vector<int> starts;
  {
    auto doc = TPageDocument::Open(TOutputFormat::Pdf, dir + "/t.pdf");
    TCanvas& c = doc->BeginPage(4961, 1000, 600, 600);
    c.Font().SetName(U"Arial");
    c.Font().SetSize(10);
    c.TextOut(100, 100, line);
    // Where each word starts in the layout.
    int x = 100;
    bool word = false;
    for (Char ch : line) {
      // A word starts at a non-space that follows a space or the beginning. x sums the widths of
      // single characters, spaces included, which matches the drawn run as long as no pair of
      // letters is kerned.
      if (ch != U' ' && !word) starts.push_back(x);
      word = ch != U' ';
      x += c.TextWidth(String(1, ch));
    }
    doc->EndPage();
    doc->Commit();
  }
  const std::string bbox = Capture("pdftotext -bbox '" + dir + "/t.pdf' -");
  std::regex re("<word xMin=\"([0-9.]+)\"");
  std::vector<double> got;
  // The iterator refers to both bbox and re, so neither may be a temporary.
  for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), re); it != std::sregex_iterator();
       ++it)
    got.push_back(std::stod((*it)[1]));
  ASSERT_EQ(got.size(), starts.size()) << bbox;
  for (size_t i = 0; i < got.size(); ++i) {
    // Words start at their glyph's origin plus its left side bearing (under a point here).
    const double want = starts[i] * 72.0 / 600;
    // Accepts a start from 0.25 points before the origin to 1.05 after it. The first word has its
    // origin at 100 * 72 / 600 = 12 points, so 11.75 to 13.05 passes.
    EXPECT_NEAR(got[i], want + 0.4, 0.65) << "word " << i;
  }
  // The face's own advances carry the run: few positioning adjustments.
  Capture("qpdf --qdf --object-streams=disable '" + dir + "/t.pdf' '" + dir + "/q.pdf'");
  const std::string q = ReadFile(dir + "/q.pdf");
  const size_t tj = q.find("]TJ");
  ASSERT_NE(tj, std::string::npos);
  // Takes the text from the nearest '[' before the first "]TJ", which is the array of strings and
  // adjustments of the first such operator.
  const std::string array = q.substr(q.rfind('[', tj), tj - q.rfind('[', tj));
  int adjustments = 0;
  for (size_t i = 1; i < array.size(); ++i)
    adjustments += array[i - 1] == ')' && array[i] != ']';
  // The line has 67 characters, and 67 / 6 is 11 in integers, so at most 10 adjustments pass.
  EXPECT_LT(adjustments, static_cast<int>(line.size()) / 6) << array;
}

TEST(PdfWriter, NumbersAreShortAndExact) {
  struct Case {
    double v;
    int digits;
    const char* want;
  } cases[] = {{0, 3, "0"},       {12, 3, "12"},      {-3, 3, "-3"},
               {0.5, 3, "0.5"},   {0.125, 2, "0.12"}, {1.0005, 3, "1"},
               {-0.0001, 3, "0"}, {2.54, 6, "2.54"},  {1e20, 3, "100000000000000000000"},
               {0.12, 6, "0.12"}, {-7.25, 1, "-7.2"}};
  for (const Case& c : cases) {
    detail::TPdfBuffer b;
    b.Num(c.v, c.digits);
    EXPECT_EQ(b.Str(), c.want) << c.v;
  }
  detail::TPdfBuffer s;
  // Parentheses and the backslash are escaped, and so is the carriage return, because a PDF reader
  // takes a raw one inside a string for a line feed.
  s.Literal("a(b)c\\d\re");
  EXPECT_EQ(s.Str(), "(a\\(b\\)c\\\\d\\re)");
  detail::TPdfBuffer t;
  // UTF-8 goes in and UTF-16BE hex with a leading FEFF comes out: the bytes C3 A9 are U+00E9,
  // written 00E9.
  t.Text("Caf\xC3\xA9");
  EXPECT_EQ(t.Str(), "<FEFF00430061006600E9>");
}

TEST(PdfBackend, WorkerThreadsChangeNoByte) {
  // The same pages through the backend with no, one and three deflating threads.
  std::string out[3];
  const int threads[3] = {0, 1, 3};
  for (int k = 0; k < 3; ++k) {
    detail::TPdfBackend backend(
        [&out, k](const void* data, size_t size) {
          out[k].append(static_cast<const char*>(data), size);
          return true;
        },
        detail::TPdfInfo{}, 6, threads[k]);
    for (int page = 0; page < 40; ++page) {
      detail::TPageSetup setup;
      setup.number = page + 1;
      setup.width = 1000;
      setup.height = 1000;
      backend.BeginPage(setup);
      // Pages grow from 50 shapes to 50 + 39 * 7 = 323, so they take different times to deflate
      // and workers may finish them out of order; the output must still follow page order.
      for (int i = 0; i < 50 + page * 7; ++i) {
        detail::TPath path;
        path.AddRect(i, page, i + 10 + page, 100 + i);
        detail::TFill fill;
        fill.rgb = static_cast<TColor>(i * 977 + page);
        fill.style = i % 5 == 0 ? bsCross : bsSolid;
        backend.FillPath(path, fill);
      }
      backend.EndPage();
    }
    backend.Finish();
  }
  // Three empty or stunted outputs would also be equal, so the size is checked first.
  ASSERT_GT(out[0].size(), 10000u);
  EXPECT_TRUE(out[0] == out[1]);
  EXPECT_TRUE(out[0] == out[2]);
}

// A real face under a file name that cannot be embedded (as a Type 1 or bitmap face would be).
class TUnembeddable final : public TFontInstance {
 public:
  // native_ is built from real_, not from the moved-from parameter, which works because real_ is
  // declared first. The cairo face gets a reference of its own, as real_ keeps using it too.
  explicit TUnembeddable(std::shared_ptr<const TFontInstance> real)
      : real_(std::move(real)),
        native_(cairo_font_face_reference(real_->NativeFace()->Face()), "/nonexistent/face.pfb",
                0) {
    metrics_ = real_->Metrics();
    em_x_ = real_->EmX();
    em_y_ = real_->EmY();
    // Runs last, when real_, the metrics and the em sizes are set. The base constructor could not
    // have reached the overrides below.
    FillFastTables();
  }
  const detail::TNativeFace* NativeFace() const override { return &native_; }

 protected:
  int SlowAdvance(Char c) const override { return real_->Advance(c); }
  uint32_t SlowGlyph(Char c) const override { return real_->GlyphIndex(c); }

 private:
  std::shared_ptr<const TFontInstance> real_;
  detail::TNativeFace native_;
};

TEST(PdfBackend, AFaceThatCannotBeEmbeddedIsDrawnAsOutlines) {
  if (!HaveTool("pdftoppm") || !HaveTool("qpdf")) GTEST_SKIP() << "poppler-utils or qpdf missing";
  TFontRequest request;
  request.name = U"Arial";
  request.height = -200;
  request.dpi_x = request.dpi_y = 300;
  // The backend is handed a raw pointer to this font, so it is declared outside the block and
  // outlives the backend.
  TUnembeddable font(DefaultFontModel()->Resolve(request));
  const std::string dir = ScratchDir();
  std::string pdf;
  {
    detail::TPdfBackend backend(
        [&pdf](const void* data, size_t size) {
          pdf.append(static_cast<const char*>(data), size);
          return true;
        },
        detail::TPdfInfo{});
    detail::TPageSetup page;
    page.number = 1;
    page.width = 1200;
    page.height = 400;
    page.dpi_x = page.dpi_y = 300;
    backend.BeginPage(page);
    std::vector<detail::TGlyphPos> glyphs;
    int x = 100;
    for (Char c : String(U"HHHH")) {
      // Each glyph carries its absolute x on the page, not an offset from the one before.
      glyphs.push_back({font.GlyphIndex(c), x, c});
      x += font.Advance(c);
    }
    detail::TGlyphRun run;
    run.font = &font;
    run.top = 100;
    run.baseline = 100 + font.Metrics().tmAscent;
    // The run only points into the vector, so it is filled in after the last push_back, which
    // could move the elements.
    run.glyphs = glyphs.data();
    run.count = glyphs.size();
    backend.DrawGlyphs(run);
    backend.EndPage();
    backend.Finish();
  }
  // This prefix also matches /FontFile2 and /FontFile3, so it covers every key under which a PDF
  // embeds a font program.
  EXPECT_EQ(pdf.find("/FontFile"), std::string::npos);
  WriteFile(dir + "/o.pdf", pdf);
  EXPECT_NE(Capture("qpdf --check '" + dir + "/o.pdf' 2>&1").find("No syntax or stream"),
            std::string::npos);
  const auto pages = Rasterise(dir + "/o.pdf", dir + "/o");
  ASSERT_EQ(pages.size(), 1u);
  int dark = 0;
  for (size_t i = 0; i < pages[0].rgb.size(); i += 3)
    dark += static_cast<uint8_t>(pages[0].rgb[i]) < 128;
  // Four H's of a 67-pixel em: thousands of dark pixels, none without the outlines.
  EXPECT_GT(dark, 2000);
  // The page is about 400 x 133 pixels at 100 dpi, some 53,000 in all, so a page flooded with
  // black fails here.
  EXPECT_LT(dark, 20000);
}

TEST(PdfBackend, AFailedWriteIsReported) {
  int calls = 0;
  // The sink accepts the first write and refuses from the second on. The failure has to show after
  // EndPage, without Finish being called, so at least two writes must have happened by then.
  detail::TPdfBackend backend([&calls](const void*, size_t) { return ++calls < 2; },
                              detail::TPdfInfo{});
  detail::TPageSetup page;
  page.width = page.height = 100;
  backend.BeginPage(page);
  backend.EndPage();
  EXPECT_TRUE(backend.Failed());
}

}  // namespace
}  // namespace kiv
