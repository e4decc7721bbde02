// Measuring and drawing text to the PDF backend through TCanvas, against a plain cairo loop
// that draws the same glyph runs at precomputed positions with the same font and pages.
//
// Workload: 100,000 lines of 80 characters of seeded pseudo-text (KIV_BENCH_LINES overrides
// the count), Liberation Sans ("Arial") 10 pt on A4 pages at 600 dpi, 60 lines a page, every
// other line right-aligned by its measured width. Our side measures each line with
// GetTextExtentPoint32 and draws it with TextOut; the plain loop only calls cairo_show_glyphs.
// Both write their PDF to a file in the temporary folder.
//
// BM_CanvasVsCairo runs the two one after the other in each iteration and reports both times
// and their ratio (target: at most 1.5).

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/graphics/Document.h"
#include "engine/graphics/FontEngine.h"

namespace kiv {
namespace {

constexpr int kDpi = 600;
constexpr int kPageWidth = 4961;
constexpr int kPageHeight = 7016;
constexpr int kLinesPerPage = 60;
constexpr int kLeft = 236;  // 10 mm
constexpr int kRight = 4725;
constexpr int kTop = 236;
constexpr int kPitch = 110;  // pixels from line to line

int LineCount() {
  const char* env = std::getenv("KIV_BENCH_LINES");
  return env != nullptr ? std::max(1, std::atoi(env)) : 100000;
}

uint64_t SplitMix(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Lines of words: lower-case letters with some capitals, digits and punctuation.
const std::vector<String>& Lines() {
  static const std::vector<String> lines = [] {
    std::vector<String> out;
    uint64_t seed = 20240521;
    const int n = LineCount();
    out.reserve(n);
    static const char32_t kPunct[] = U".,;:!?-";
    for (int i = 0; i < n; ++i) {
      String line;
      while (line.size() < 80) {
        const int len = 1 + static_cast<int>(SplitMix(seed) % 9);
        const uint64_t kind = SplitMix(seed) % 20;
        for (int k = 0; k < len && line.size() < 80; ++k) {
          const uint64_t r = SplitMix(seed);
          if (kind == 0) {
            line += static_cast<char32_t>(U'0' + r % 10);
          } else if (k == 0 && kind < 4) {
            line += static_cast<char32_t>(U'A' + r % 26);
          } else {
            line += static_cast<char32_t>(U'a' + r % 26);
          }
        }
        if (line.size() < 80 && SplitMix(seed) % 6 == 0) line += kPunct[SplitMix(seed) % 7];
        if (line.size() < 80) line += U' ';
      }
      out.push_back(std::move(line));
    }
    return out;
  }();
  return lines;
}

std::string TempPdf(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr ? tmp : "/tmp") + "/kiv-bench-" + std::to_string(getpid()) +
         "-" + name + ".pdf";
}

std::shared_ptr<TFontEngine> Engine() {
  static const auto engine = std::make_shared<TFontEngine>();
  return engine;
}

// ---- Our side -------------------------------------------------------------------------------

void DrawWithCanvas(const std::string& path) {
  TDocumentOptions options;
  options.fonts = Engine();
  auto doc = TPageDocument::Open(TOutputFormat::Pdf, path, options);
  const auto& lines = Lines();
  TCanvas* canvas = nullptr;
  HDC dc = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = static_cast<int>(i % kLinesPerPage);
    if (row == 0) {
      if (canvas != nullptr) doc->EndPage();
      canvas = &doc->BeginPage(kPageWidth, kPageHeight, kDpi, kDpi);
      canvas->Font().SetName(U"Arial");
      canvas->Font().SetSize(10);
      canvas->Brush().SetStyle(bsClear);
      dc = canvas->Handle();
    }
    const String& line = lines[i];
    TSize size;
    GetTextExtentPoint32(dc, line.data(), static_cast<int>(line.size()), &size);
    const int x = (i & 1) ? kRight - size.cx : kLeft;
    canvas->TextOut(x, kTop + row * kPitch, line);
  }
  doc->EndPage();
  doc->Commit();
}

// ---- The plain cairo loop -------------------------------------------------------------------

struct TPreparedLine {
  int y;
  std::vector<cairo_glyph_t> glyphs;
};

// Glyphs and positions computed beforehand with the same integer advances.
const std::vector<TPreparedLine>& Prepared() {
  static const std::vector<TPreparedLine> prepared = [] {
    TFontRequest req;
    req.name = U"Arial";
    req.height = -MulDiv(10, kDpi, 72);
    req.dpi_x = req.dpi_y = kDpi;
    auto font = Engine()->Resolve(req);
    const int ascent = font->Metrics().tmAscent;
    std::vector<TPreparedLine> out;
    const auto& lines = Lines();
    out.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      TPreparedLine p;
      const int row = static_cast<int>(i % kLinesPerPage);
      p.y = kTop + row * kPitch + ascent;
      int width = 0;
      for (Char c : lines[i])
        width += font->Advance(c);
      int x = (i & 1) ? kRight - width : kLeft;
      for (Char c : lines[i]) {
        p.glyphs.push_back(
            cairo_glyph_t{font->GlyphIndex(c), static_cast<double>(x), static_cast<double>(p.y)});
        x += font->Advance(c);
      }
      out.push_back(std::move(p));
    }
    return out;
  }();
  return prepared;
}

cairo_status_t WriteFile(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

void DrawWithCairo(const std::string& path) {
  const auto& lines = Prepared();
  auto info = Engine()->FindFace(U"Arial", 0);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const double s = 72.0 / kDpi;
  cairo_surface_t* pdf =
      cairo_pdf_surface_create_for_stream(WriteFile, f, kPageWidth * s, kPageHeight * s);
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FILE, reinterpret_cast<const FcChar8*>(info.file.c_str()));
  FcPatternAddInteger(pat, FC_INDEX, info.index);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pat);
  FcPatternDestroy(pat);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_t* cr = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i % kLinesPerPage == 0) {
      if (cr != nullptr) {
        cairo_destroy(cr);
        cairo_surface_show_page(pdf);
      }
      cairo_pdf_surface_set_size(pdf, kPageWidth * s, kPageHeight * s);
      cr = cairo_create(pdf);
      cairo_scale(cr, s, s);
      cairo_set_font_face(cr, face);
      cairo_set_font_size(cr, MulDiv(10, kDpi, 72));
      cairo_set_font_options(cr, options);
      cairo_set_source_rgb(cr, 0, 0, 0);
    }
    cairo_show_glyphs(cr, lines[i].glyphs.data(), static_cast<int>(lines[i].glyphs.size()));
  }
  cairo_destroy(cr);
  cairo_surface_show_page(pdf);
  cairo_surface_finish(pdf);
  cairo_surface_destroy(pdf);
  cairo_font_face_destroy(face);
  cairo_font_options_destroy(options);
  std::fclose(f);
}

double Seconds(void (*run)(const std::string&), const char* name) {
  const std::string path = TempPdf(name);
  const auto t0 = std::chrono::steady_clock::now();
  run(path);
  const auto t1 = std::chrono::steady_clock::now();
  std::remove(path.c_str());
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_CanvasPdf(benchmark::State& state) {
  Lines();
  for (auto _ : state)
    state.SetIterationTime(Seconds(DrawWithCanvas, "canvas"));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Lines().size()));
}

void BM_PlainCairoPdf(benchmark::State& state) {
  Prepared();
  for (auto _ : state)
    state.SetIterationTime(Seconds(DrawWithCairo, "cairo"));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Lines().size()));
}

// Both in each iteration, interleaved, so that a noisy machine affects them alike.
void BM_CanvasVsCairo(benchmark::State& state) {
  Prepared();
  double canvas = 0, cairo = 0;
  for (auto _ : state) {
    const double c0 = Seconds(DrawWithCairo, "cairo");
    const double c1 = Seconds(DrawWithCanvas, "canvas");
    cairo += c0;
    canvas += c1;
    state.SetIterationTime(c1);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["canvas_s"] = canvas / n;
  state.counters["cairo_s"] = cairo / n;
  state.counters["ratio"] = canvas / cairo;
}

BENCHMARK(BM_PlainCairoPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CanvasPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CanvasVsCairo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kiv

BENCHMARK_MAIN();
