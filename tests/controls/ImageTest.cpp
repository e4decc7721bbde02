// The image controls: the placement table, printing through the DIB transfer (position,
// source part, auto size, JPEG), the alignment check, the designer's drawing and pictures from
// SQLite blobs.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/data/DataSource.h"
#include "engine/data/SQLiteQuery.h"
#include "engine/graphics/JPEGImage.h"
#include "engine/graphics/Metafile.h"
#include "engine/graphics/PngImage.h"
#include "engine/persistence/FormSaver.h"
#include "engine/report/DocumentPageSink.h"
#include "engine/report/QRImage.h"
#include "engine/report/ReportFile.h"
#include "engine/streaming/BinaryFormWriter.h"
#include "engine/streaming/FormFile.h"
#include "engine/streaming/TextFormWriter.h"
#include "tests/engine/data/DataTestSupport.h"

namespace kiv {
namespace {

using test::TTextReport;

const std::string kImages = std::string(KIV_SHARED_DIR) + "/corpus/images/";

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct TPlacementCase {
  const char* name;
  bool hor, vert, aspect, auto_hor;
  TAlignment align;
  Extended avail_w, avail_h;
  int pic_w, pic_h;
  TRect sour;         // origin and extent
  TkzFloatRect dest;  // origin and extent
};

// Pictures of 96 pixels are 254 native units at their natural size.
TEST(ImagePlacement, CalcSourDestRects) {
  const TPlacementCase cases[] = {
      {"natural, left",
       false,
       false,
       true,
       false,
       taLeftJustify,
       1000,
       1000,
       96,
       48,
       {0, 0, 96, 48},
       {0, 0, 254, 127}},
      {"natural, right",
       false,
       false,
       true,
       false,
       taRightJustify,
       1000,
       1000,
       96,
       48,
       {0, 0, 96, 48},
       {746, 0, 254, 127}},
      {"natural, centre",
       false,
       false,
       true,
       false,
       taCenter,
       1000,
       1000,
       96,
       48,
       {0, 0, 96, 48},
       {373, 0, 254, 127}},
      {"larger, cut at the top left",
       false,
       false,
       true,
       false,
       taLeftJustify,
       254,
       127,
       192,
       96,
       {0, 0, 96, 48},
       {0, 0, 254, 127}},
      {"larger, right part",
       false,
       false,
       true,
       false,
       taRightJustify,
       254,
       127,
       192,
       96,
       {96, 0, 96, 48},
       {0, 0, 254, 127}},
      {"larger, middle part",
       false,
       false,
       true,
       false,
       taCenter,
       254,
       127,
       193,
       96,
       {48, 0, 96, 48},
       {0, 0, 254, 127}},
      {"auto size, wider, left",
       false,
       false,
       true,
       true,
       taLeftJustify,
       254,
       127,
       192,
       48,
       {0, 0, 192, 48},
       {0, 0, 508, 127}},
      {"auto size, wider, right",
       false,
       false,
       true,
       true,
       taRightJustify,
       254,
       127,
       192,
       48,
       {0, 0, 192, 48},
       {-254, 0, 508, 127}},
      {"auto size, wider, centre",
       false,
       false,
       true,
       true,
       taCenter,
       254,
       127,
       192,
       48,
       {0, 0, 192, 48},
       {-127, 0, 508, 127}},
      {"auto size, narrower, centre",
       false,
       false,
       true,
       true,
       taCenter,
       1000,
       127,
       96,
       48,
       {0, 0, 96, 48},
       {373, 0, 254, 127}},
      {"both axes, aspect kept",
       true,
       true,
       true,
       false,
       taLeftJustify,
       1000,
       1000,
       200,
       100,
       {0, 0, 200, 100},
       {0, 0, 1000, 500}},
      {"both axes, aspect kept, tall",
       true,
       true,
       true,
       false,
       taCenter,
       1000,
       1000,
       100,
       200,
       {0, 0, 100, 200},
       {250, 0, 500, 1000}},
      {"both axes, distorted",
       true,
       true,
       false,
       false,
       taRightJustify,
       1000,
       300,
       200,
       100,
       {0, 0, 200, 100},
       {0, 0, 1000, 300}},
      {"width stretched, height follows",
       true,
       false,
       true,
       false,
       taLeftJustify,
       1000,
       800,
       200,
       100,
       {0, 0, 200, 100},
       {0, 0, 1000, 500}},
      {"width stretched, height cut",
       true,
       false,
       true,
       false,
       taLeftJustify,
       1000,
       300,
       200,
       100,
       {0, 0, 200, 60},
       {0, 0, 1000, 300}},
      {"height stretched, width cut",
       false,
       true,
       true,
       false,
       taLeftJustify,
       300,
       1000,
       100,
       200,
       {0, 0, 60, 200},
       {0, 0, 300, 1000}},
      {"height stretched, width cut, right",
       false,
       true,
       true,
       false,
       taRightJustify,
       300,
       1000,
       100,
       200,
       {40, 0, 60, 200},
       {0, 0, 300, 1000}},
      {"width stretched, height natural",
       true,
       false,
       false,
       false,
       taLeftJustify,
       1000,
       1000,
       200,
       96,
       {0, 0, 200, 96},
       {0, 0, 1000, 254}},
  };
  TKivQRImage img(nullptr);
  for (const TPlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    img.SetStretchToFitHor(c.hor);
    img.SetStretchToFitVert(c.vert);
    img.SetKeepAspectRatio(c.aspect);
    img.SetAlignment(c.align);
    TRect sour;
    TkzFloatRect dest;
    img.CalcSourDestRects(c.auto_hor, false, c.avail_w, c.avail_h, c.pic_w, c.pic_h, sour, dest);
    EXPECT_EQ(sour.Left, c.sour.Left);
    EXPECT_EQ(sour.Top, 0);
    EXPECT_EQ(sour.Right, c.sour.Right);
    EXPECT_EQ(sour.Bottom, c.sour.Bottom);
    EXPECT_NEAR(static_cast<double>(dest.Left), static_cast<double>(c.dest.Left), 1e-9);
    EXPECT_EQ(dest.Top, 0);
    EXPECT_NEAR(static_cast<double>(dest.Right), static_cast<double>(c.dest.Right), 1e-9);
    EXPECT_NEAR(static_cast<double>(dest.Bottom), static_cast<double>(c.dest.Bottom), 1e-9);
  }
}

std::unique_ptr<TBitmap> Checker(int w, int h) {
  auto bmp = std::make_unique<TBitmap>(w, h, pf24bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bmp->SetPixel(x, y, (x + y) % 2 ? clRed : clBlue);
  return bmp;
}

template <class T>
T* AddImage(TTextReport& r, TWinControl* parent, Extended left, Extended top, Extended width,
            Extended height) {
  auto* c = new T(r.report.get());
  c->SetParent(parent);
  TQRPrintableSize& size = *c->GetSize();
  size.SetNative(1, left);
  size.SetNative(2, top);
  size.SetNative(3, width);
  size.SetNative(0, height);
  return c;
}

std::vector<TRecordedOp> Images(const TTextReport& r) {
  std::vector<TRecordedOp> out;
  for (const TRecordedPage& page : r.doc.Pages())
    for (const TRecordedOp& op : page.ops)
      if (op.op == "image") out.push_back(op);
  return out;
}

// At 254 dpi one native unit is one device pixel. The available extent counts both edges of
// the data rectangle (1001 for a control 1000 wide), the drawn extent one less than the
// destination's.
TEST(ImagePrint, PlacesThePictureAndSendsTheShownPart) {
  struct TCase {
    TAlignment align;
    bool auto_size;
    int pic_w;
    int dx;     // picture left minus the control's data left
    int width;  // destination width (X2 - X1)
    int src_left, src_width;
  } cases[] = {
      {taLeftJustify, false, 96, 0, 253, 0, 96},
      {taRightJustify, false, 96, 747, 253, 0, 96},
      {taCenter, false, 96, 374, 253, 0, 96},
      {taLeftJustify, false, 768, 0, 1000, 0, 378},
      {taRightJustify, false, 768, 0, 1000, 390, 378},
      {taCenter, false, 768, 0, 1000, 195, 378},
      {taLeftJustify, true, 768, 0, 2031, 0, 768},
      {taRightJustify, true, 768, -1031, 2031, 0, 768},
      {taCenter, true, 96, 374, 253, 0, 96},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.align << " " << c.auto_size << " " << c.pic_w);
    TTextReport r;
    TQRBand* band = r.AddBand(rbTitle, 600);
    auto* marker = AddImage<TKivQRImage>(r, band, 300, 0, 1000, 500);
    marker->GetPicture()->Assign(Checker(10, 10).get());
    auto* img = AddImage<TKivQRImage>(r, band, 300, 0, 1000, 500);
    img->SetAlignment(c.align);
    img->SetAutoSize(c.auto_size);
    img->GetPicture()->Assign(Checker(c.pic_w, 48).get());
    r.Run();
    auto ops = Images(r);
    ASSERT_EQ(ops.size(), 2u);
    // The marker (a 10-pixel bitmap at the natural size) shows the data rectangle's corner.
    if (ops[1].width == 10) std::swap(ops[0], ops[1]);
    const int data_left = ops[0].rect.Left;
    EXPECT_EQ(ops[1].rect.Left - data_left, c.dx);
    EXPECT_EQ(ops[1].rect.Width(), c.width);
    EXPECT_EQ(ops[1].rect.Height(), 126);
    EXPECT_EQ(ops[1].rect.Top, ops[0].rect.Top);
    EXPECT_EQ(ops[1].src.Left, c.src_left);
    EXPECT_EQ(ops[1].src.Width(), c.src_width);
    EXPECT_EQ(ops[1].src.Height(), 48);
    EXPECT_EQ(ops[1].mode, "smooth");
    // Auto size moved the floating edges to the picture's.
    const TKZQRPrintPositionsInfo& pi = img->PositionsInfo();
    const Extended w = pi.GetAbsDataRight() - pi.GetAbsDataLeft();
    if (c.auto_size)
      EXPECT_NEAR(static_cast<double>(w), c.width, 1e-6);
    else
      EXPECT_NEAR(static_cast<double>(w), 1000, 1e-6);
  }
}

TEST(ImagePrint, EmptyPictureNothingAndJpegThrough24Bits) {
  TTextReport r;
  TQRBand* band = r.AddBand(rbTitle, 600);
  AddImage<TKivQRImage>(r, band, 0, 0, 500, 500);  // no picture
  auto* empty = AddImage<TKivQRImage>(r, band, 0, 0, 500, 500);
  empty->GetPicture()->Assign(std::make_unique<TBitmap>().get());
  auto* jpg = AddImage<TKivQRImage>(r, band, 0, 0, 500, 500);
  jpg->GetPicture()->LoadFromFile(kImages + "jpeg/hopper.jpg");
  static_cast<TJPEGImage*>(jpg->GetPicture()->GetGraphic())->SetPixelFormat(jf8Bit);
  r.Run();
  const auto ops = Images(r);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_TRUE(ops[0].jpeg);
  EXPECT_EQ(static_cast<TJPEGImage*>(jpg->GetPicture()->GetGraphic())->GetPixelFormat(), jf24Bit);
}

TEST(ImageProperties, AlignmentThatWouldFloatAnAnchoredEdgeIsRefused) {
  TTextReport r;
  TQRBand* band = r.AddBand(rbTitle, 600);
  auto* img = AddImage<TKivQRImage>(r, band, 0, 0, 500, 500);
  img->SetAlignment(taRightJustify);
  img->SetAutoSize(true);
  img->GetAnchorRight()->SetToParent(true);
  try {
    img->SetAlignment(taLeftJustify);
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Floating edge can't be at anchor");
  }
  EXPECT_EQ(img->GetAlignment(), taRightJustify);
}

// A picture changed at design time repaints at once, at its natural size and cut at the
// control's edges; while printing nothing is drawn.
TEST(ImagePaint, DesignerShowsThePicture) {
  TTextReport r;
  TQRBand* band = r.AddBand(rbTitle, 600);
  auto* img = AddImage<TKivQRImage>(r, band, 0, 0, 254, 254);
  const int before = img->InvalidateCount();
  img->GetPicture()->Assign(Checker(200, 50).get());
  EXPECT_GT(img->InvalidateCount(), before);
  TBitmap surface(img->GetWidth(), img->GetHeight(), pf32bit);
  img->PaintTo(surface.Canvas());
  // The screen is at 254 dpi here: a picture pixel is 254/96 pixels.
  EXPECT_EQ(ColorToRGB(surface.GetPixel(1, 1)), ColorToRGB(clBlue));
  EXPECT_EQ(ColorToRGB(surface.GetPixel(4, 1)), ColorToRGB(clRed));
  // Below the picture's 50 rows (132 pixels) the background shows.
  EXPECT_NE(ColorToRGB(surface.GetPixel(10, 200)), ColorToRGB(clBlue));
  EXPECT_NE(ColorToRGB(surface.GetPixel(10, 200)), ColorToRGB(clRed));
}

struct TMetafileRun {
  int images = 0, polygons = 0;
  bool data_clip = false;  // a clip of exactly the data rectangle
  TRect image;
};

// The van (318 x 116 pixels) in a control 2000 x 1000 native units, natural size: whole when
// wide enough, its left part when the control is narrower than the picture.
TMetafileRun RunMetafile(Extended width, int technology) {
  TTextReport r;
  TDocumentOptions options;
  options.fonts = r.printer_fonts;
  options.technology = technology;
  TRecordingDocument doc(options);
  TQRBand* band = r.AddBand(rbTitle, 1200);
  auto* img = AddImage<TKivQRImage>(r, band, 100, 0, width, 1000);
  img->GetPicture()->LoadFromFile(kImages + "wmf/2doorvan.wmf");
  r.Run(nullptr, &doc);
  TMetafileRun out;
  const TKZQRPrintPositionsInfo& pi = img->PositionsInfo();
  const TRect data{static_cast<int>(Round(pi.GetAbsDataLeft())),
                   static_cast<int>(Round(pi.GetAbsDataTop())),
                   static_cast<int>(Round(pi.GetAbsDataRight())),
                   static_cast<int>(Round(pi.GetAbsDataBottom()))};
  for (const TRecordedOp& op : doc.Pages().at(0).ops) {
    if (op.op == "image") {
      ++out.images;
      out.image = op.rect;
    }
    if (op.op == "polygon") ++out.polygons;
    if (op.op == "clip" && op.action == "push" && op.rect == data) out.data_clip = true;
  }
  return out;
}

TEST(ImagePrint, MetafilePaths) {
  // Whole: played, no clip of the data rectangle, on a raster printer and on a metafile.
  for (int technology : {DT_RASPRINTER, DT_METAFILE}) {
    const TMetafileRun whole = RunMetafile(2000, technology);
    EXPECT_GT(whole.polygons, 20);
    EXPECT_EQ(whole.images, 0);
    EXPECT_FALSE(whole.data_clip);
  }
  // Partly shown on a raster printer: played enlarged and clipped to the data rectangle.
  const TMetafileRun clipped = RunMetafile(400, DT_RASPRINTER);
  EXPECT_GT(clipped.polygons, 20);
  EXPECT_EQ(clipped.images, 0);
  EXPECT_TRUE(clipped.data_clip);
  // Partly shown on another device: one bitmap of the destination's size.
  const TMetafileRun raster = RunMetafile(400, DT_METAFILE);
  EXPECT_EQ(raster.polygons, 0);
  ASSERT_EQ(raster.images, 1);
  EXPECT_EQ(raster.image.Width(), 400);
  EXPECT_EQ(raster.image.Height(), 306);  // 116 pixels at 96 dpi, one unit less
}

// A logo in the page header of a 1,000-page report is embedded once: the PDF grows by about
// the picture, not by a copy per page.
TEST(ImagePdf, PageHeaderLogoIsEmbeddedOnce) {
  // 50 KB of pixels that do not compress.
  auto logo = std::make_unique<TBitmap>(130, 130, pf24bit);
  uint32_t seed = 12345;
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 130; ++x) {
      seed = seed * 1103515245u + 12345u;
      logo->SetPixel(x, y, static_cast<TColor>((seed >> 8) & 0xFFFFFF));
    }
  std::ostringstream bmp;
  logo->SaveToStream(bmp);
  ASSERT_GE(bmp.str().size(), 50000u);
  testing::TTempDir dir;
  auto render = [&](bool with_logo) {
    TTextReport r;
    TQRBand* header = r.AddBand(rbPageHeader, 200);
    auto* img = AddImage<TKivQRImage>(r, header, 0, 0, 400, 200);
    if (with_logo) img->GetPicture()->Assign(logo.get());
    r.AddLoopBand(1000, 2000);
    const std::string path = dir.File(with_logo ? "logo.pdf" : "plain.pdf");
    TDocumentOptions options;
    options.fonts = r.printer_fonts;
    auto doc = TPageDocument::Open(TOutputFormat::Pdf, path, options);
    TDocumentPageSink sink(*doc);
    TReportRunOptions run;
    run.DpiX = run.DpiY = 150;
    EXPECT_EQ(r.report->Print(sink, run), 1000);
    doc->Commit();
    return std::filesystem::file_size(path);
  };
  const auto plain = render(false), with_logo = render(true);
  RecordProperty("plain_bytes", std::to_string(plain));
  RecordProperty("logo_bytes", std::to_string(with_logo));
  EXPECT_LT(with_logo, plain + 1000000) << plain << " " << with_logo;
  EXPECT_GT(with_logo, plain + 40000) << plain << " " << with_logo;
}

std::vector<std::vector<uint8_t>> PictureData(const form::TFormObject& o) {
  std::vector<std::vector<uint8_t>> out;
  for (const auto& p : o.Properties)
    if (p.Name == "Picture.Data") out.push_back(p.Value.Bytes);
  for (const auto& c : o.Children)
    for (auto& d : PictureData(c))
      out.push_back(std::move(d));
  return out;
}

// Report files with pictures (TQRImage with a bitmap, a JPEG and another library's class),
// loaded into components and saved again in their own syntax: Picture.Data as it was.
TEST(ImageForms, PictureDataSurvivesLoadAndSave) {
  const std::string dfm = std::string(KIV_SHARED_DIR) + "/corpus/dfm/";
  for (const char* file : {"unQRNotasSRT.dfm", "Labels.dfm", "binary/unRptPlantillaRGRL.dfm"}) {
    SCOPED_TRACE(file);
    const std::string path = dfm + file;
    const auto original = PictureData(form::ReadFormFile(path));
    ASSERT_FALSE(original.empty());
    TReportFileOptions options;
    options.Lenient = true;
    options.Warn = [](const std::string&) {};
    TLoadedReport loaded = LoadReportFile(path, test::TextClasses(), options);
    const form::TFormObject saved = SaveForm(*loaded.Root, test::TextClasses());
    const std::string bytes =
        form::IsBinaryForm(Slurp(path)) ? form::WriteBinaryForm(saved) : form::WriteTextForm(saved);
    EXPECT_EQ(PictureData(form::ReadForm(bytes, form::TFormSource{"<saved>"})), original);
  }
}

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
}

// Rows of PNG, JPEG, BMP (with the graphic field header), empty and garbage blobs: each good
// one prints, the others print nothing without a message, and a good row after them prints.
TEST(DBImage, PicturesFromSQLiteBlobs) {
  testing::TTempDir dir;
  const std::string path = dir.File("pictures.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Exec(db, "CREATE TABLE p(id INTEGER PRIMARY KEY, photo GRAPHIC)");
  const std::string bmp = Slurp(kImages + "bmp/hopper.bmp");
  std::string headed("\x01\x00\x00\x01", 4);
  for (int i = 0; i < 4; ++i)
    headed += static_cast<char>((bmp.size() >> (8 * i)) & 0xFF);
  const std::vector<std::pair<int, std::string>> rows = {{1, Slurp(kImages + "png/tiny.png")},
                                                         {2, Slurp(kImages + "jpeg/hopper.jpg")},
                                                         {3, headed + bmp},
                                                         {4, ""},
                                                         {5, "not a picture at all"},
                                                         {6, Slurp(kImages + "png/broken.png")},
                                                         {7, bmp}};
  for (const auto& [id, blob] : rows) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO p VALUES (?, ?)", -1, &st, nullptr), SQLITE_OK);
    sqlite3_bind_int(st, 1, id);
    if (blob.empty())
      sqlite3_bind_null(st, 2);
    else
      sqlite3_bind_blob(st, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);

  TTextReport r;
  auto* q = new TSQLiteQuery(r.report.get());
  q->SetDatabaseName(FromUtf8(path));
  q->GetSQL()->SetText(U"SELECT id, photo FROM p ORDER BY id");
  r.report->SetDataSet(q);
  TQRBand* band = r.AddBand(rbDetail, 100);
  auto* img = AddImage<TKivQRDBImage>(r, band, 0, 0, 300, 90);
  img->SetDataSet(q);
  img->SetDataField(U"photo");
  img->SetStretchToFitHor(true);
  img->SetStretchToFitVert(true);
  auto* by_id = AddImage<TKivQRDBImage>(r, band, 400, 0, 300, 90);
  by_id->SetDataSet(q);
  by_id->SetDataField(U"id");  // not a blob: never a picture
  // The engine's own control on the same rows, to the right.
  auto* engine = new TQRDBImage(r.report.get());
  engine->SetParent(band);
  engine->GetSize()->SetNative(1, 800);
  engine->GetSize()->SetNative(3, 300);
  engine->GetSize()->SetNative(0, 90);
  engine->SetDataSet(q);
  engine->SetDataField(U"photo");
  engine->SetStretch(true);
  r.Run();
  std::vector<TRecordedOp> ops, engine_ops;
  for (const TRecordedOp& op : Images(r))
    (op.rect.Left >= engine->GetSize()->GetNative(1) ? engine_ops : ops).push_back(op);
  ASSERT_EQ(engine_ops.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(engine_ops[i].rect.Width(), 300);
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[0].width, 4);  // tiny.png
  EXPECT_FALSE(ops[0].jpeg);
  EXPECT_EQ(ops[1].width, 128);
  EXPECT_TRUE(ops[1].jpeg);
  EXPECT_EQ(ops[2].width, 128);
  EXPECT_EQ(ops[3].width, 128);
  // One band per row, 100 pixels apart: rows 1, 2, 3 and 7.
  EXPECT_EQ(ops[1].rect.Top - ops[0].rect.Top, 100);
  EXPECT_EQ(ops[3].rect.Top - ops[0].rect.Top, 600);
  // Between records the picture keeps the last one; the data binding answers its messages.
  EXPECT_EQ(img->GetPicture()->Width(), 128);
  EXPECT_EQ(img->GetDataField(), U"photo");
}

TEST(QRImage, CenterStretchAndNaturalSize) {
  TTextReport r;
  auto* img = new TQRImage(r.report.get());
  img->GetPicture()->Assign(Checker(96, 48).get());
  // At 192 dpi the picture is twice its pixels.
  EXPECT_EQ(img->PictureRect(500, 300, 192, 192), (TRect{0, 0, 192, 96}));
  img->SetCenter(true);
  EXPECT_EQ(img->PictureRect(500, 300, 192, 192), (TRect{154, 102, 346, 198}));
  img->SetStretch(true);
  EXPECT_EQ(img->PictureRect(500, 300, 192, 192), (TRect{0, 0, 500, 300}));
  // AutoSize takes the picture's size in design pixels.
  img->SetAutoSize(true);
  EXPECT_EQ(img->GetWidth(), 96);
  EXPECT_EQ(img->GetHeight(), 48);
}

TEST(DBImage, StreamsDataSourceRatherThanDataSet) {
  TTextReport r;
  auto* q = new TSQLiteQuery(r.report.get());
  q->SetName("Q");
  auto* src = new TDataSource(r.report.get());
  src->SetName("S");
  src->SetDataSet(q);
  auto* img = new TKivQRDBImage(r.report.get());
  img->SetDataSet(q);
  EXPECT_TRUE(img->IsDataSetStored());
  img->SetDataSource(src);
  EXPECT_FALSE(img->IsDataSetStored());
  delete src;
  EXPECT_EQ(img->GetDataSource(), nullptr);
}

}  // namespace
}  // namespace kiv
