// The picture readers over the shared corpus, the graphic-class registry, blob signatures and
// Picture.Data as form files hold it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Document.h"
#include "engine/graphics/Icon.h"
#include "engine/graphics/JPEGImage.h"
#include "engine/graphics/Metafile.h"
#include "engine/graphics/Picture.h"
#include "engine/graphics/PngImage.h"
#include "engine/streaming/FormFile.h"
#include "tests/engine/graphics/GraphicsTestSupport.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;
const std::string kImages = std::string(KIV_SHARED_DIR) + "/corpus/images/";

std::string Slurp(const std::string& path) {
  return test::ReadFile(path);
}

TColor PngPixel(const TPngImage& png, int x, int y) {
  const uint8_t* p = &png.Pixels()[(static_cast<size_t>(y) * png.Width() + x) * 4];
  return RGB(p[2], p[1], p[0]);
}

int ChannelDiff(TColor a, TColor b) {
  return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                   std::abs(GetBValue(a) - GetBValue(b))});
}

// Every BMP of the suite's good set against the reference rendering the suite ships.
TEST(BmpSuite, GoodFilesMatchTheirReferences) {
  const struct {
    const char* bmp;
    const char* ref;  // "" where the suite has no reference of the same size
  } cases[] = {
      {"pal1", "pal1"},         {"pal1wb", "pal1"},         {"pal1bg", "pal1bg"},
      {"pal4", "pal4"},         {"pal4rle", "pal4"},        {"pal8", "pal8"},
      {"pal8-0", "pal8"},       {"pal8os2", "pal8"},        {"pal8rle", "pal8"},
      {"pal8topdown", "pal8"},  {"pal8v4", "pal8"},         {"pal8v5", "pal8"},
      {"pal8w124", "pal8w124"}, {"pal8w125", "pal8w125"},   {"pal8w126", "pal8w126"},
      {"rgb16", "rgb16"},       {"rgb16-565", "rgb16-565"}, {"rgb16-565pal", "rgb16-565"},
      {"rgb24", "rgb24"},       {"rgb24pal", "rgb24"},      {"rgb32", "rgb24"},
      {"rgb32bf", "rgb24"},     {"pal8nonsquare", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bmp);
    TBitmap bmp;
    ASSERT_NO_THROW(bmp.LoadFromFile(kImages + "bmpsuite/g/" + c.bmp + ".bmp"));
    if (*c.ref == 0) continue;
    TPngImage ref;
    ref.LoadFromFile(kImages + "bmpsuite/html/" + c.ref + ".png");
    ASSERT_EQ(bmp.Width(), ref.Width());
    ASSERT_EQ(bmp.Height(), ref.Height());
    int worst = 0, distinct = 0;
    const TColor first = bmp.GetPixel(0, 0);
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) {
        worst = std::max(worst, ChannelDiff(bmp.GetPixel(x, y), PngPixel(ref, x, y)));
        distinct += bmp.GetPixel(x, y) != first;
      }
    // 16-bit channels widen to 8 bits with rounding, the reference by bit copying.
    EXPECT_LE(worst, 4);
    EXPECT_GT(distinct, 0);
  }
}

TEST(BmpSuite, BadFilesFailWithTheReason) {
  const struct {
    const char* file;
    const char* reason;  // nullptr: tolerated, the damage is in a field a reader may ignore
  } cases[] = {
      {"badbitcount", "unsupported bit count"},
      {"badheadersize", "unknown header size"},
      {"badpalettesize", "colour table size"},
      {"badplanes", "plane count"},
      {"badwidth", "width or the height"},
      {"reallybig", "too large"},
      {"rletopdown", "top-down"},
      {"shortfile", "cut short"},
      {"badbitssize", nullptr},  // biSizeImage is not needed for the layout
      {"baddens1", nullptr},     // resolution fields
      {"baddens2", nullptr},
      {"badfilesize", nullptr},   // bfSize
      {"badrle", nullptr},        // runs past the row end are cut
      {"pal8badindex", nullptr},  // indexes past the table show black
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TBitmap bmp;
    const std::string path = kImages + "bmpsuite/b/" + c.file + ".bmp";
    if (c.reason == nullptr) {
      EXPECT_NO_THROW(bmp.LoadFromFile(path));
      continue;
    }
    try {
      bmp.LoadFromFile(path);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(std::string(e.what()).find("Bitmap image is not valid"), std::string::npos);
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// Every picture file of the corpus either loads as the class its signature names, with a
// size, or fails with EInvalidGraphic naming the file.
TEST(PictureCorpus, EveryFileLoadsOrFailsCleanly) {
  const std::map<std::string, std::string> fails = {
      {"png/broken.png", "PNG image is not valid"},
      {"wmf/text.wmf", "Metafile is not valid: the picture has no size"},
  };
  int loaded = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kImages)) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = fs::relative(entry.path(), kImages).string();
    if (rel.rfind("bmpsuite/html", 0) == 0) continue;
    const std::string ext = entry.path().extension().string();
    SCOPED_TRACE(rel);
    TPicture pic;
    auto it = fails.find(rel);
    // The damaged files of the suite have their own test.
    const bool may_fail = rel.rfind("bmpsuite/b/", 0) == 0;
    try {
      pic.LoadFromFile(entry.path().string());
      EXPECT_TRUE(it == fails.end()) << "loaded";
      if (may_fail) continue;
      ASSERT_NE(pic.GetGraphic(), nullptr);
      EXPECT_GT(pic.Width(), 0);
      EXPECT_GT(pic.Height(), 0);
      ++loaded;
    } catch (const EInvalidGraphic& e) {
      ASSERT_TRUE(may_fail || it != fails.end()) << e.what();
      if (!may_fail) {
        EXPECT_NE(std::string(e.what()).find(it->second), std::string::npos) << e.what();
      }
      EXPECT_NE(std::string(e.what()).find(rel), std::string::npos) << e.what();
      EXPECT_EQ(pic.GetGraphic(), nullptr);
    }
  }
  EXPECT_GT(loaded, 95);
}

TEST(PictureFormats, SignaturesPickTheClass) {
  const struct {
    const char* file;
    const char* cls;
  } cases[] = {
      {"bmp/hopper.bmp", "TBitmap"},     {"bmp/clipboard.dib", "TBitmap"},
      {"jpeg/hopper.jpg", "TJPEGImage"}, {"png/tiny.png", "TPngImage"},
      {"ico/hopper.ico", "TIcon"},       {"ico/deerstalker.cur", "TIcon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = Slurp(kImages + c.file);
    EXPECT_EQ(GraphicFromBytes(bytes)->ClassName(), c.cls);
  }
  // A graphic field's 8-byte header before a BMP.
  const std::string bmp = Slurp(kImages + "bmp/hopper.bmp");
  std::string headed("\x01\x00\x00\x01", 4);
  const uint32_t n = static_cast<uint32_t>(bmp.size());
  for (int i = 0; i < 4; ++i)
    headed += static_cast<char>((n >> (8 * i)) & 0xFF);
  auto g = GraphicFromBytes(headed + bmp);
  EXPECT_EQ(g->ClassName(), "TBitmap");
  EXPECT_EQ(g->Width(), 128);
  for (const std::string& junk :
       {std::string("hello, world"), std::string(3, '\0'), std::string("BM\x10")}) {
    TPicture pic;
    EXPECT_THROW(pic.LoadFromBytes(junk), EInvalidGraphic);
    EXPECT_EQ(pic.GetGraphic(), nullptr);
  }
  // BMP files whose pixels are a JPEG or a PNG file show the same picture as the plain one.
  TBitmap plain, jpeg_bmp, png_bmp;
  plain.LoadFromFile(kImages + "bmpsuite/g/rgb24.bmp");
  jpeg_bmp.LoadFromFile(kImages + "bmpsuite/q/rgb24jpeg.bmp");
  png_bmp.LoadFromFile(kImages + "bmpsuite/q/rgb24png.bmp");
  ASSERT_EQ(png_bmp.Width(), plain.Width());
  ASSERT_EQ(jpeg_bmp.Height(), plain.Height());
  int png_worst = 0, jpeg_worst = 0;
  for (int y = 0; y < plain.Height(); ++y)
    for (int x = 0; x < plain.Width(); ++x) {
      png_worst = std::max(png_worst, ChannelDiff(png_bmp.GetPixel(x, y), plain.GetPixel(x, y)));
      jpeg_worst = std::max(jpeg_worst, ChannelDiff(jpeg_bmp.GetPixel(x, y), plain.GetPixel(x, y)));
    }
  EXPECT_EQ(png_worst, 0);
  EXPECT_LT(jpeg_worst, 96);  // lossy
  TPicture empty;
  empty.LoadFromBytes("");
  EXPECT_EQ(empty.GetGraphic(), nullptr);
}

TEST(PictureFormats, JpegKeepsItsBytesForPdf) {
  TJPEGImage jpg;
  jpg.LoadFromFile(kImages + "jpeg/hopper.jpg");
  EXPECT_EQ(jpg.GetPixelFormat(), jf24Bit);
  TBitmap bmp;
  bmp.Assign(&jpg);
  EXPECT_EQ(bmp.Width(), 128);
  ASSERT_NE(bmp.OriginalJpeg(), nullptr);
  EXPECT_EQ(bmp.OriginalJpeg()->size(), Slurp(kImages + "jpeg/hopper.jpg").size());
  jpg.SetPixelFormat(jf8Bit);
  bmp.Assign(&jpg);
  EXPECT_EQ(bmp.GetPixelFormat(), pf8bit);
  EXPECT_EQ(bmp.OriginalJpeg(), nullptr);

  // CMYK (Adobe, inverted inks) shows colours, not a negative or black.
  TJPEGImage cmyk;
  cmyk.LoadFromFile(kImages + "jpeg/pil_sample_cmyk.jpg");
  TBitmap c;
  c.Assign(&cmyk);
  TJPEGImage gray;
  gray.LoadFromFile(kImages + "jpeg/hopper_gray.jpg");
  EXPECT_TRUE(gray.GetGrayscale());
  long sum = 0;
  for (int x = 0; x < c.Width(); ++x)
    sum +=
        GetRValue(c.GetPixel(x, 50)) + GetGValue(c.GetPixel(x, 50)) + GetBValue(c.GetPixel(x, 50));
  EXPECT_GT(sum / c.Width(), 60);
}

TEST(PictureFormats, IconChoosesItsLargestDeepestImage) {
  TIcon big;
  big.LoadFromFile(kImages + "ico/pillow.ico");
  EXPECT_EQ(big.ImageCount(), 5);
  EXPECT_EQ(big.Width(), 256);
  EXPECT_EQ(big.ChosenImage(), 0);
  // The largest image is the last in the directory here.
  TIcon py;
  py.LoadFromFile(kImages + "ico/python.ico");
  EXPECT_EQ(py.Width(), 48);
  EXPECT_EQ(py.ChosenImage(), 2);
  EXPECT_EQ(py.BitCount(), 32);
  int transparent = 0;
  for (size_t i = 3; i < py.Pixels().size(); i += 4)
    transparent += py.Pixels()[i] == 0;
  EXPECT_GT(transparent, 0);
  // Drawn on white, the transparent background stays white.
  TBitmap on_white;
  on_white.Assign(&py);
  EXPECT_EQ(on_white.Width(), 48);
  EXPECT_EQ(ColorToRGB(on_white.GetPixel(0, 0)), RGB(255, 255, 255));
  // An entry whose directory size disagrees with its bitmap takes the bitmap's size.
  TIcon odd;
  odd.LoadFromFile(kImages + "ico/hopper_unexpected.ico");
  EXPECT_EQ(odd.Width(), 16);
  EXPECT_EQ(odd.Height(), 16);
}

// Picture.Data of the corpus report files: read, written back byte for byte, and a changed
// graphic written in the class's own layout that reads back the same pixels.
TEST(PictureData, CorpusFormsRoundTrip) {
  int seen = 0;
  std::function<void(const form::TFormObject&)> walk = [&](const form::TFormObject& o) {
    for (const auto& p : o.Properties) {
      if (p.Name != "Picture.Data") continue;
      SCOPED_TRACE(o.Name);
      TPicture pic;
      pic.ReadData(p.Value.Bytes);
      ASSERT_NE(pic.GetGraphic(), nullptr);
      std::vector<uint8_t> out;
      pic.WriteData(out);
      EXPECT_EQ(out, p.Value.Bytes);
      // Rewritten from the graphic itself.
      TPicture copy;
      copy.Assign(&pic);
      copy.GetGraphic()->SetTransparent(!copy.GetGraphic()->GetTransparent());
      copy.GetGraphic()->SetTransparent(!copy.GetGraphic()->GetTransparent());
      std::vector<uint8_t> again;
      copy.WriteData(again);
      TPicture back;
      back.ReadData(again);
      EXPECT_EQ(back.GetGraphic()->ClassName(), pic.GetGraphic()->ClassName());
      EXPECT_EQ(back.Width(), pic.Width());
      EXPECT_EQ(back.Height(), pic.Height());
      ++seen;
    }
    for (const auto& c : o.Children)
      walk(c);
  };
  const std::string dfm = std::string(KIV_SHARED_DIR) + "/corpus/dfm/";
  for (const auto& entry : fs::recursive_directory_iterator(dfm)) {
    if (entry.path().extension() != ".dfm") continue;
    const std::string text = Slurp(entry.path().string());
    if (text.find("Picture.Data") == std::string::npos &&
        text.find("\x0cPicture.Data") == std::string::npos)
      continue;
    walk(form::ReadFormFile(entry.path().string()));
  }
  EXPECT_GE(seen, 4);
}

TEST(PictureData, EachClassWritesItsLayout) {
  const struct {
    const char* file;
    const char* cls;
    bool size_prefix;
  } cases[] = {
      {"bmp/hopper.bmp", "TBitmap", true},
      {"jpeg/hopper.jpg", "TJPEGImage", true},
      {"png/tiny.png", "TPngImage", false},
      {"ico/hopper.ico", "TIcon", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TPicture pic;
    pic.LoadFromFile(kImages + c.file);
    std::vector<uint8_t> data;
    pic.WriteData(data);
    const std::string name = c.cls;
    ASSERT_GT(data.size(), 1 + name.size());
    EXPECT_EQ(data[0], name.size());
    EXPECT_EQ(std::string(data.begin() + 1, data.begin() + 1 + name.size()), name);
    const size_t at = 1 + name.size() + (c.size_prefix ? 4 : 0);
    if (c.size_prefix) {
      const uint32_t n = data[at - 4] | (data[at - 3] << 8) | (data[at - 2] << 16) |
                         (static_cast<uint32_t>(data[at - 1]) << 24);
      EXPECT_EQ(n, data.size() - at);
    }
    TPicture back;
    back.ReadData(data);
    EXPECT_EQ(back.Width(), pic.Width());
    std::vector<uint8_t> again;
    back.WriteData(again);
    EXPECT_EQ(again, data);
  }
  // Bad data: unknown class, cut short.
  TPicture pic;
  const std::vector<uint8_t> unknown = {4, 'T', 'F', 'o', 'o', 1, 2, 3};
  EXPECT_THROW(pic.ReadData(unknown), EInvalidGraphic);
  const std::vector<uint8_t> cut = {7, 'T', 'B', 'i', 't', 'm', 'a', 'p', 100, 0, 0, 0, 'B'};
  EXPECT_THROW(pic.ReadData(cut), EInvalidGraphic);
  const std::vector<uint8_t> long_name = {40, 'T'};
  EXPECT_THROW(pic.ReadData(long_name), EInvalidGraphic);
}

TEST(PictureData, ChangeNoticeAndAssign) {
  TPicture pic;
  int changes = 0;
  pic.OnChange = [&](TObject*) { ++changes; };
  TBitmap bmp(10, 5);
  pic.Assign(&bmp);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(pic.GetGraphic(), &bmp);
  EXPECT_EQ(pic.Width(), 10);
  pic.Bitmap().SetPixel(1, 1, clRed);
  EXPECT_EQ(changes, 2);
  TPicture other;
  other.Assign(&pic);
  EXPECT_EQ(other.Width(), 10);
  EXPECT_EQ(static_cast<TBitmap*>(other.GetGraphic())->GetPixel(1, 1), clRed);
  pic.Assign(nullptr);
  EXPECT_EQ(pic.GetGraphic(), nullptr);
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

std::map<std::string, int> OpCounts(const TRecordedPage& page) {
  std::map<std::string, int> n;
  for (const TRecordedOp& op : page.ops)
    ++n[op.op];
  return n;
}

// Every metafile of the corpus plays onto a recording and onto pixels without a fault (the
// damaged ones stop at their first bad record), and what it draws is vector drawing.
TEST(Metafile, CorpusFilesPlayAsVectorDrawing) {
  int played = 0;
  for (const char* dir : {"emf", "wmf"}) {
    for (const auto& entry : fs::directory_iterator(kImages + dir)) {
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      TMetafile mf;
      try {
        mf.LoadFromFile(entry.path().string());
      } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(name, "text.wmf") << e.what();
        continue;
      }
      EXPECT_EQ(mf.GetEnhanced(), std::string(dir) == "emf");
      TRecordingDocument doc;
      TCanvas& c = doc.BeginPage(1000, 1000, 96, 96);
      c.StretchDraw(TRect{0, 0, 800, 600}, mf);
      doc.EndPage();
      auto ops = OpCounts(doc.Pages().back());
      // Two files draw nothing playable: one holds only selections, the other draws in EMF+
      // comments, which are not played.
      const bool draws_nothing = name == "test-030.emf" || name == "test_libuemf_p_ref.emf";
      if (name.rfind("bad_", 0) != 0 && !draws_nothing) {
        EXPECT_GT(doc.Pages().back().ops.size(), static_cast<size_t>(ops["clip"]));
      }
      auto bmp = test::WhiteBitmap(200, 150);
      bmp->Canvas().StretchDraw(TRect{0, 0, 200, 150}, mf);
      ++played;
    }
  }
  EXPECT_GE(played, 29);
}

TEST(Metafile, ShapesTextAndMapping) {
  // The van: polygons in its colours inside the target rectangle, no pixels.
  TMetafile van;
  van.LoadFromFile(kImages + "wmf/2doorvan.wmf");
  EXPECT_EQ(van.Width(), 318);
  EXPECT_EQ(van.Height(), 116);
  TRecordingDocument doc;
  TCanvas& c = doc.BeginPage(1000, 1000, 96, 96);
  c.StretchDraw(TRect{100, 200, 418, 316}, van);
  int polygons = 0, outside = 0, images = 0;
  for (const TRecordedOp& op : doc.CurrentPage().ops) {
    if (op.op == "image") ++images;
    if (op.op != "polygon") continue;
    ++polygons;
    for (const TPoint& p : op.points)
      outside += p.X < 99 || p.X > 419 || p.Y < 199 || p.Y > 317;
  }
  EXPECT_GT(polygons, 20);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(images, 0);
  doc.EndPage();

  // The libUEMF reference: its text comes out as text.
  TMetafile ref;
  ref.LoadFromFile(kImages + "emf/test_libuemf_ref.emf");
  TRecordingDocument doc2;
  TCanvas& c2 = doc2.BeginPage(1200, 900, 96, 96);
  c2.StretchDraw(TRect{0, 0, 1122, 794}, ref);
  std::string texts;
  for (const TRecordedOp& op : doc2.CurrentPage().ops)
    if (op.op == "text") texts += ToUtf8(op.text) + "|";
  EXPECT_NE(texts.find("libUEMF"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Text16 from U_EMREXTTEXTOUTW"), std::string::npos) << texts;
  doc2.EndPage();
}

TEST(Metafile, BadFilesFailCleanly) {
  const std::string emf = Slurp(kImages + "emf/drawing.emf");
  const std::string wmf = Slurp(kImages + "wmf/drawing.wmf");
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"EMF cut short", emf.substr(0, emf.size() / 2), "Metafile is not valid"},
      {"EMF header only", emf.substr(0, 108), "Metafile is not valid"},
      {"WMF cut short", wmf.substr(0, wmf.size() - 10), "Metafile is not valid"},
      {"no header", std::string(64, '\x07'), "no EMF or WMF header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMetafile mf;
    std::istringstream in(c.bytes);
    try {
      mf.LoadFromStream(in);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    EXPECT_TRUE(mf.Empty());
  }
  // Picture.Data of a metafile: no size prefix, read back byte for byte.
  TPicture pic;
  pic.LoadFromBytes(wmf);
  std::vector<uint8_t> data;
  pic.WriteData(data);
  EXPECT_EQ(std::string(data.begin() + 1, data.begin() + 10), "TMetafile");
  EXPECT_EQ(std::string(data.begin() + 10, data.end()), wmf);
}

// A WMF made here: a window of 100 x 100 and a pie from the east radial counterclockwise to
// the north one, the upper right quarter.
TEST(Metafile, PieIsTheQuarterItNames) {
  std::string w;
  auto u16 = [&](int v) {
    w += static_cast<char>(v & 0xFF);
    w += static_cast<char>((v >> 8) & 0xFF);
  };
  auto record = [&](int function, std::initializer_list<int> params) {
    const int words = 3 + static_cast<int>(params.size());
    u16(words);
    u16(0);
    u16(function);
    for (int v : params)
      u16(v);
  };
  u16(1);  // header: in memory, 9 words
  u16(9);
  u16(0x0300);
  u16(9 + 5 + 5 + 11 + 3);  // size in words
  u16(0);
  u16(0);   // objects
  u16(11);  // largest record
  u16(0);
  u16(0);
  record(0x020B, {0, 0});      // SETWINDOWORG y, x
  record(0x020C, {100, 100});  // SETWINDOWEXT y, x
  // PIE: radial2 (y, x), radial1 (y, x), bottom, right, top, left.
  record(0x081A, {0, 50, 50, 100, 100, 100, 0, 0});
  record(0, {});
  std::istringstream in(w);
  TMetafile mf;
  mf.LoadFromStream(in);
  EXPECT_EQ(mf.Width(), 100);
  TRecordingDocument doc;
  TCanvas& c = doc.BeginPage(200, 200, 96, 96);
  c.StretchDraw(TRect{0, 0, 100, 100}, mf);
  int pies = 0;
  for (const TRecordedOp& op : doc.CurrentPage().ops) {
    if (op.op != "polygon") continue;
    ++pies;
    EXPECT_GT(op.points.size(), 8u);
    for (const TPoint& p : op.points) {
      EXPECT_GE(p.X, 50);
      EXPECT_LE(p.Y, 50);
    }
  }
  EXPECT_EQ(pies, 1);
}

// In PDF a metafile stays vector: no image is embedded.
TEST(Metafile, PdfHoldsNoImage) {
  if (!test::HaveTool("pdfimages")) GTEST_SKIP() << "pdfimages not installed";
  TMetafile van;
  van.LoadFromFile(kImages + "wmf/2doorvan.wmf");
  const std::string pdf = test::ScratchDir() + "/van.pdf";
  auto doc = TPageDocument::Open(TOutputFormat::Pdf, pdf);
  TCanvas& c = doc->BeginPage(2000, 1000, 300, 300);
  c.StretchDraw(TRect{0, 0, 1590, 580}, van);
  doc->EndPage();
  doc->Commit();
  const std::string list = test::Capture("pdfimages -list " + pdf);
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2) << list;  // the two heading lines
}

}  // namespace
}  // namespace kiv
