#pragma once
// Internal: the PDF backend. It writes the PDF file itself, front to back: each page's content
// stream and page object at EndPage (then freed), every distinct picture and hatch once when
// first drawn, the fonts (subsets of the glyphs used) and the page tree at Finish. User space
// is device pixels, y down; the page's matrix scales it to points. The output depends only on
// what is drawn: no clock, and the document ID is a digest of the file's bytes.
// Never included by a public header.

#include <cairo.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/graphics/detail/Backend.h"
#include "engine/graphics/detail/FontSubset.h"
#include "engine/graphics/detail/PageMarks.h"
#include "engine/graphics/detail/PdfWriter.h"

namespace kiv::detail {

class TNativeFace;

struct TPdfInfo {
  std::string title;
  std::string creator;
  std::string producer = "KIVQR4";
};

class TPdfBackend final : public TBackend {
 public:
  /// sink receives the file's bytes in order and returns false when a write failed. threads:
  /// worker threads that deflate finished pages (the file is the same whatever the number).
  TPdfBackend(std::function<bool(const void*, size_t)> sink, TPdfInfo info, int level = 6,
              int threads = 0);
  ~TPdfBackend() override;
  TPdfBackend(const TPdfBackend&) = delete;
  TPdfBackend& operator=(const TPdfBackend&) = delete;

  void BeginPage(const TPageSetup& page) override;
  void EndPage() override;
  void FillPath(const TPath& path, const TFill& fill) override;
  void StrokePath(const TPath& path, const TStroke& stroke) override;
  void DrawGlyphs(const TGlyphRun& run) override;
  void DrawImage(const TImage& image, const TRect& src, const TRect& dest, bool smooth) override;
  void PushClip(const TRect& rect) override;
  void PopClip() override;

  /// Writes the fonts, the page tree, the catalog, the cross-reference table and the trailer.
  void Finish();
  bool Failed() const { return writer_.Failed(); }

 private:
  // What the content stream has set so far; -1 / NaN: unknown.
  struct TState {
    long long fill = -1;
    long long stroke = -1;
    double width = -1;
    int cap = -1;
    int join = -1;
    int dash_count = -1;
    std::array<double, 6> dash{};
    int font = -1;
    double font_size = -1;
    int render = 0;
    bool difference = false;
  };
  struct TClip {
    TRect rect;
    bool applied = false;
    TState saved;
  };
  struct TFontEntry {
    // Null for a face that cannot be embedded: its glyphs are drawn as outlines.
    std::unique_ptr<TPdfFont> font;
    int page = -1;
  };
  struct TImageKey {
    TDigest digest;
    int width, height;
    bool alpha;
    bool smooth;
    friend bool operator==(const TImageKey&, const TImageKey&) = default;
  };
  struct TInkFont {
    cairo_font_face_t* face;
    double em_x;
    double em_y;
    cairo_scaled_font_t* font;
  };

  bool Visible(const TRect& r) const;
  bool Inside(const TRect& r) const;
  /// Where a run's glyphs put ink (for runs that reach outside the clip).
  TRect InkBounds(const TGlyphRun& run);
  /// cairo's unhinted font of a run's face and size (made once).
  cairo_scaled_font_t* CairoFont(const TGlyphRun& run);
  /// Fills the run's glyph outlines: text of a face that cannot be embedded.
  void OutlineGlyphs(const TGlyphRun& run);
  void ClipFor(const TRect& bounds);
  void Touch(const TRect& bounds);
  void FlushFills();
  /// Closes the open text object, before anything that is not text.
  void EndText();
  void SetFill(TColor rgb);
  void SetStroke(TColor rgb);
  void SetDifference(bool on);
  void SetLine(double width, int cap, int join, const double* dash, int dash_count);
  void AppendPath(const TPath& path);
  void HairlinePath(const TPath& path);
  void Rect(const TRect& r);
  int HatchPattern(const TFill& fill);
  int Image(const TImage& image, bool smooth);
  void UseResource(std::vector<int>& list, int object);
  TFontEntry& Font(const TFontInstance& font);

  TPdfWriter writer_;
  TPdfInfo info_;
  int pages_object_;
  std::vector<int> page_objects_;
  bool in_page_ = false;
  TPageSetup page_;
  TPdfBuffer content_;
  // What a fresh page's buffer starts with: about what the last pages needed.
  size_t page_reserve_ = 1 << 14;
  TState state_;
  // The open text object and where its last line started.
  bool in_text_ = false;
  bool text_set_ = false;
  double text_a_ = 1, text_c_ = 0;
  long long text_x_ = 0, text_y_ = 0;
  std::vector<TClip> clips_;
  size_t applied_clips_ = 0;
  double snap_ = 1;
  std::vector<TRect> fills_;
  TColor fills_rgb_ = 0;
  TPageMarks marks_;

  std::unordered_map<std::string, TFontEntry> fonts_;
  std::string font_key_;
  const TNativeFace* last_native_ = nullptr;
  std::string last_file_;
  int last_index_ = 0;
  TFontEntry* last_font_ = nullptr;
  std::vector<std::pair<TImageKey, int>> images_;
  std::unordered_map<std::string, int> patterns_;
  int gs_difference_ = 0;
  int gs_normal_ = 0;
  // Resources of the open page.
  std::vector<int> page_fonts_, page_images_, page_patterns_;
  bool page_gs_ = false;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> mask_;
  std::vector<TInkFont> ink_fonts_;
};

}  // namespace kiv::detail
