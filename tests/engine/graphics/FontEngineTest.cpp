// Real fonts through fontconfig and FreeType.

#include "engine/graphics/FontEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Gdi.h"

namespace kiv {
namespace {

TFontEngine& Engine() {
  static TFontEngine engine;
  return engine;
}

struct TFaceCase {
  const char* name;
  TFontStyles style;
  const char* family;
  const char* face_style;
};

TEST(FontEngine, PlatformNamesResolveToMetricCompatibleFamilies) {
  const TFontStyles b = FontStyleBit(fsBold), i = FontStyleBit(fsItalic);
  const TFaceCase cases[] = {
      {"Arial", 0, "Liberation Sans", "Regular"},
      {"arial", b, "Liberation Sans", "Bold"},
      {"Arial", i, "Liberation Sans", "Italic"},
      {"Arial", b | i, "Liberation Sans", "Bold Italic"},
      {"Helvetica", 0, "Liberation Sans", "Regular"},
      {"MS Sans Serif", 0, "Liberation Sans", "Regular"},
      {"Tahoma", b, "Liberation Sans", "Bold"},
      {"Verdana", 0, "Liberation Sans", "Regular"},
      {"Times New Roman", 0, "Liberation Serif", "Regular"},
      {"Times", i, "Liberation Serif", "Italic"},
      {"Courier New", 0, "Liberation Mono", "Regular"},
      {"Courier", b, "Liberation Mono", "Bold"},
      {"Arial Narrow", 0, "Liberation Sans Narrow", "Regular"},
      {"DejaVu Serif", 0, "DejaVu Serif", "Book"},
      {"No Such Font Anywhere", 0, "DejaVu Sans", "Book"},
      {"No Such Font Anywhere", b, "DejaVu Sans", "Bold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.style));
    const auto info = Engine().FindFace(FromUtf8(c.name), c.style);
    EXPECT_EQ(info.family, c.family);
    EXPECT_EQ(info.style, c.face_style);
    EXPECT_FALSE(info.synthetic_bold);
    EXPECT_FALSE(info.synthetic_italic);
  }
}

// Whether a face with Chinese characters is installed (the cases of that script need one).
bool SomeChineseFaceInstalled() {
  TFontRequest r;
  r.name = U"No Such Font Anywhere";
  r.charset = 134;  // GB2312_CHARSET
  TFontEngine engine;
  auto f = engine.Resolve(r);
  return f->GlyphIndex(0x5B8B) != 0;
}

TEST(FontEngine, AMissingFaceFallsBackToOneOfTheSameKind) {
  struct TCase {
    const char* name;
    TFontPitch pitch;
    TFontCharset charset;
    const char* family;  // nullptr: any family that has the glyph below
    Char glyph;
  };
  const TCase cases[] = {
      {"Draft", fpDefault, 1, "Liberation Mono", 'A'},             // a printer's font
      {"Roman 10cpi", fpDefault, 1, "Liberation Mono", 'A'},       // a printer's font too
      {"Sans Serif 12cpi", fpDefault, 1, "Liberation Mono", 'A'},  //
      {"Strange Face", fpFixed, 1, "Liberation Mono", 'A'},        // asked as fixed pitch
      {"Garamond", fpDefault, 1, "Liberation Serif", 'A'},
      {"Goudy Old Style Serif", fpDefault, 1, "Liberation Serif", 'A'},
      {"Futura Display", fpDefault, 1, "DejaVu Sans", 'A'},
      {"Futura Display", fpDefault, 204, "DejaVu Sans", 0x0416},  // Cyrillic: covered
      {"\u5B8B\u4F53", fpDefault, 1, nullptr, 0x5B8B},            // named in Chinese
      {"SimSun", fpDefault, 1, nullptr, 0x5B8B},                  // a Chinese family's name
      {"Some Face", fpDefault, 134, nullptr, 0x5B8B},             // a Chinese character set
      {"Arial", fpDefault, 134, "Liberation Sans", 'A'},          // installed: no fallback
  };
  const bool cjk = SomeChineseFaceInstalled();
  TFontEngine engine;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.family == nullptr && !cjk) continue;  // no face of that script is installed
    TFontRequest r;
    r.name = FromUtf8(c.name);
    r.pitch = c.pitch;
    r.charset = c.charset;
    r.height = -16;
    auto f = engine.Resolve(r);
    if (c.family != nullptr) {
      EXPECT_EQ(f->FamilyName(), c.family);
    }
    EXPECT_NE(f->GlyphIndex(c.glyph), 0u) << f->FamilyName();
    EXPECT_EQ(engine.FindFace(r).family, f->FamilyName());
  }
}

TEST(FontEngine, AFallbackIsToldOncePerNameWhateverTheThreadsSizesAndStyles) {
  TFontEngine engine;
  std::mutex mutex;
  std::vector<std::string> notices;
  engine.SetFallbackNotice([&](const std::string& n) {
    std::lock_guard<std::mutex> lock(mutex);
    notices.push_back(n);
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&engine, t] {
      for (const char* name : {"Draft", "Arial", "", "draft", "Garamond"}) {
        TFontRequest r;
        r.name = FromUtf8(name);
        r.height = -10 - t;
        r.style = t % 2 ? FontStyleBit(fsBold) : 0;
        engine.Resolve(r);
      }
    });
  }
  for (auto& th : threads)
    th.join();
  std::sort(notices.begin(), notices.end());
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "font \"Draft\" is not installed; \"Liberation Mono\" is used instead",
                         "font \"Garamond\" is not installed; \"Liberation Serif\" is used instead",
                     }));
  // Another engine tells its own.
  TFontEngine other;
  int told = 0;
  other.SetFallbackNotice([&](const std::string&) { ++told; });
  other.FindFace(U"Draft", 0);
  other.FindFace(U"Draft", 0);
  EXPECT_EQ(told, 1);
}

TEST(FontEngine, LiberationSans10PointAt600DpiHasArialMetrics) {
  TFontRequest r;
  r.name = U"Arial";
  r.height = -MulDiv(10, 600, 72);  // -83
  r.dpi_x = r.dpi_y = 600;
  auto f = Engine().Resolve(r);
  EXPECT_EQ(f->FamilyName(), "Liberation Sans");
  const TEXTMETRIC& tm = f->Metrics();
  // winAscent 1854, winDescent 434, upem 2048: 75.1 and 17.6 pixels.
  EXPECT_EQ(tm.tmAscent, 75);
  EXPECT_EQ(tm.tmDescent, 18);
  EXPECT_EQ(tm.tmHeight, 93);
  EXPECT_EQ(tm.tmInternalLeading, 10);
  EXPECT_EQ(tm.tmExternalLeading, 3);
  EXPECT_EQ(tm.tmBreakChar, U' ');
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set for variable pitch
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
  // Arial's advances in font units, scaled to 83 pixels per em and rounded.
  struct Adv {
    Char c;
    int px;
  };
  for (const Adv a : {Adv{U'a', 46}, Adv{U' ', 23}, Adv{U'W', 78}, Adv{U'H', 60}, Adv{U'l', 18},
                      Adv{U'\u00e9', 46}, Adv{U'\u20ac', 46}}) {
    SCOPED_TRACE(static_cast<int>(a.c));
    EXPECT_EQ(f->Advance(a.c), a.px);
  }
  // A device context measures with these advances.
  HDC dc = CreateInfoDC(TDeviceCaps{}, DefaultFontModel());
  {
    TCanvas c(dc);
    c.Font().SetPixelsPerInch(600);
    c.Font().SetName(U"Arial");
    c.Font().SetSize(10);
    EXPECT_EQ(c.Font().GetHeight(), -83);
    EXPECT_EQ(c.TextWidth(U"Hello"), 60 + 46 + 18 + 18 + 46);
    EXPECT_EQ(c.TextHeight(U"Hello"), 93);
  }
  DeleteDC(dc);
}

TEST(FontEngine, AdvancesScaleLinearlyWithResolution) {
  for (int dpi : {96, 300, 600, 1200, 2400}) {
    SCOPED_TRACE(dpi);
    TFontRequest r;
    r.name = U"Times New Roman";
    r.height = -MulDiv(12, dpi, 72);
    r.dpi_x = r.dpi_y = dpi;
    auto f = Engine().Resolve(r);
    // 'M' is 1821 units in Times New Roman: 0.889 em.
    EXPECT_NEAR(f->Advance(U'M'), 1821.0 * -r.height / 2048, 0.5);
    EXPECT_EQ(f->Metrics().tmHeight - f->Metrics().tmInternalLeading, -r.height);
  }
}

TEST(FontEngine, CellHeightAndAnisotropicResolutions) {
  TFontRequest r;
  r.name = U"Arial";
  r.height = 2288;  // cell height: the em is upem
  r.dpi_x = r.dpi_y = 600;
  auto cell = Engine().Resolve(r);
  EXPECT_EQ(cell->EmY(), 2048);
  EXPECT_EQ(cell->Metrics().tmHeight, 2288);
  EXPECT_EQ(cell->Advance(U'a'), 1139);
  // A 600 x 300 dpi device: the same em in rows is twice as wide in columns.
  r.height = -100;
  r.dpi_y = 300;
  auto wide = Engine().Resolve(r);
  EXPECT_EQ(wide->EmX(), 200);
  EXPECT_EQ(wide->Advance(U'a'), 111);  // 1139 * 200 / 2048 = 111.2
}

TEST(FontEngine, CachesFacesAndInstances) {
  TFontEngine engine;
  TFontRequest r;
  r.name = U"Arial";
  r.height = -20;
  auto a = engine.Resolve(r);
  auto b = engine.Resolve(r);
  EXPECT_EQ(a, b);
  r.name = U"Helvetica";  // another name of the same face
  engine.Resolve(r);
  EXPECT_EQ(engine.FaceCount(), 1u);
  EXPECT_EQ(engine.InstanceCount(), 2u);
}

TEST(FontEngine, InstancesOutliveTheirEngine) {
  std::shared_ptr<const TFontInstance> f;
  {
    TFontEngine engine;
    TFontRequest r;
    r.name = U"Arial";
    r.height = -83;
    f = engine.Resolve(r);
  }
  EXPECT_EQ(f->Advance(U'a'), 46);
  EXPECT_EQ(f->Advance(U'\u0160'), 55);  // beyond the precomputed table: read from the face
}

TEST(FontEngine, MeasuresFromSeveralThreadsAtOnce) {
  TFontEngine engine;
  const String text =
      U"Grumpy wizards make toxic brew for the evil queen and jack \u0160\u0110\u0106";
  std::vector<int> widths(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        TFontRequest r;
        r.name = (t % 2 == 0) ? U"Arial" : U"Times New Roman";
        r.height = -(10 + i % 7);
        auto f = engine.Resolve(r);
        int w = 0;
        for (Char c : text)
          w += f->Advance(c);
        if (i == 199) widths[t] = w;
      }
    });
  }
  for (auto& th : threads)
    th.join();
  for (int t = 2; t < 8; ++t)
    EXPECT_EQ(widths[t], widths[t % 2]);
}

// A character the face lacks is measured and drawn by an installed face that has it, at the same
// em; characters no face has keep the face's own box, and control characters stay as they are.
TEST(FontEngine, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
  TFontEngine engine;
  TFontRequest r;
  r.name = U"Arial";
  r.height = -83;
  r.dpi_x = r.dpi_y = 600;
  auto f = engine.Resolve(r);
  ASSERT_EQ(f->GlyphIndex(U'\u6771'), 0u);  // 東: not in Liberation Sans
  const TFontInstance& cjk = f->FaceFor(U'\u6771');
  if (&cjk == f.get()) GTEST_SKIP() << "no installed face has U+6771";
  EXPECT_NE(cjk.GlyphIndex(U'\u6771'), 0u);
  EXPECT_NE(cjk.FamilyName(), f->FamilyName());
  EXPECT_EQ(cjk.EmY(), f->EmY());
  EXPECT_EQ(f->Advance(U'\u6771'), cjk.Advance(U'\u6771'));
  EXPECT_EQ(f->ExactAdvance(U'\u4EAC'), cjk.ExactAdvance(U'\u4EAC'));
  // Han characters are a full em wide in a CJK face, Liberation's missing-glyph box is not.
  EXPECT_NEAR(f->Advance(U'\u6771'), 83, 2);
  // The next character of the script reuses the face found.
  EXPECT_EQ(&f->FaceFor(U'\u4EAC'), &cjk);
  EXPECT_EQ(&f->FaceFor(U'a'), f.get());
  EXPECT_EQ(&f->FaceFor(U'\u0001'), f.get());
  EXPECT_EQ(&f->FaceFor(U'\U0010FFFD'), f.get());  // private use: nothing has it
  // A bold request gets a bold (or emboldened) fallback at its own em.
  r.style = FontStyleBit(fsBold);
  r.height = -40;
  auto b = engine.Resolve(r);
  EXPECT_GE(b->FaceFor(U'\u6771').Metrics().tmWeight, 600);
  EXPECT_EQ(b->FaceFor(U'\u6771').EmY(), 40);
}

TEST(FontEngine, FallbacksFromSeveralThreadsAtOnceAndAfterTheEngine) {
  std::shared_ptr<const TFontInstance> kept;
  std::vector<int> widths(8);
  {
    TFontEngine engine;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        TFontRequest r;
        r.name = U"Arial";
        r.height = -20;
        auto f = engine.Resolve(r);
        int w = 0;
        // Each thread walks the characters in its own order.
        for (int i = 0; i < 64; ++i) {
          const Char c = static_cast<Char>(0x4E00 + (i * (t + 1) * 7) % 64);
          w += f->Advance(c) + (f->FaceFor(c).GlyphIndex(c) != 0 ? 0 : 1000);
        }
        widths[t] = w;
      });
    }
    for (auto& th : threads)
      th.join();
    TFontRequest r;
    r.name = U"Arial";
    r.height = -20;
    kept = engine.Resolve(r);
  }
  for (int t = 1; t < 8; ++t)
    EXPECT_EQ(widths[t], widths[0]);
  // Made before the engine went, used after it.
  EXPECT_GT(kept->Advance(U'\u4E8B'), 0);
  EXPECT_EQ(&kept->FaceFor(U'\u4E8B'), &kept->FaceFor(U'\u4E8C'));
}

}  // namespace
}  // namespace kiv
