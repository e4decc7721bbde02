#include "engine/graphics/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <cairo-ft.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/base/Exception.h"
#include "engine/graphics/detail/NativeFace.h"

namespace kiv {

namespace {

constexpr const char* kLastResort = "DejaVu Sans";

// Names of the platform and the families that replace them. Metric-compatible replacements:
// Arial, Helvetica (Liberation Sans), Arial Narrow (Liberation Sans Narrow), Times New Roman,
// Times (Liberation Serif), Courier New, Courier (Liberation Mono), Calibri (Carlito),
// Cambria (Caladea). The others have no metric-compatible free face and take the nearest
// design: MS Sans Serif, Microsoft Sans Serif, MS Shell Dlg, Tahoma, Verdana, Segoe UI and
// System become Liberation Sans (text set in them runs a little narrower than on the
// platform); Lucida Console and Consolas become Liberation Mono.
struct TFamilyAlias {
  const char* name;
  const char* families[3];
};
constexpr TFamilyAlias kAliases[] = {
    {"arial", {"Liberation Sans"}},
    {"helvetica", {"Liberation Sans"}},
    {"helv", {"Liberation Sans"}},
    {"ms sans serif", {"Liberation Sans"}},
    {"microsoft sans serif", {"Liberation Sans"}},
    {"ms shell dlg", {"Liberation Sans"}},
    {"ms shell dlg 2", {"Liberation Sans"}},
    {"tahoma", {"Liberation Sans"}},
    {"verdana", {"Liberation Sans"}},
    {"segoe ui", {"Liberation Sans"}},
    {"system", {"Liberation Sans"}},
    {"arial unicode ms", {"Liberation Sans"}},
    {"arial narrow", {"Liberation Sans Narrow", "Liberation Sans"}},
    {"helvetica narrow", {"Liberation Sans Narrow", "Liberation Sans"}},
    {"times new roman", {"Liberation Serif"}},
    {"times", {"Liberation Serif"}},
    {"tms rmn", {"Liberation Serif"}},
    {"ms serif", {"Liberation Serif"}},
    {"courier new", {"Liberation Mono"}},
    {"courier", {"Liberation Mono"}},
    {"lucida console", {"Liberation Mono"}},
    {"consolas", {"Liberation Mono"}},
    {"calibri", {"Carlito", "Liberation Sans"}},
    {"cambria", {"Caladea", "Liberation Serif"}},
};

std::string LowerUtf8(const String& s) {
  return ToUtf8(LowerCase(s));
}

// The FreeType library of an engine. Faces keep it alive, so that a font instance may outlive
// its engine; opening and closing faces is serialised on it, as FreeType requires.
struct TFtLibrary {
  FT_Library library = nullptr;
  std::mutex mutex;
  TFtLibrary() {
    if (FT_Init_FreeType(&library) != 0) throw Exception("FreeType cannot start");
  }
  ~TFtLibrary() { FT_Done_FreeType(library); }
};

// One font file (and face index), measured through the engine's own FreeType face.
struct TFace {
  std::string family, style, file;
  int index = 0;
  int upem = 2048;
  int win_ascent = 0, win_descent = 0;
  int hhea_ascent = 0, hhea_descent = 0, line_gap = 0;
  int avg_width = 0, weight = FW_NORMAL, bbox_width = 0;
  int underline_position = 0, underline_thickness = 0;
  int strikeout_position = 0, strikeout_size = 0;
  bool fixed_pitch = false, italic = false;
  uint8_t family_bits = FF_DONTCARE;
  Char first_char = 0x20, last_char = 0xFFFD, default_char = 0x1F, break_char = 0x20;

  std::array<uint32_t, TFontInstance::kFastChars> fast_glyph{};
  std::array<int32_t, TFontInstance::kFastChars> fast_units{};

  // Guards ft and slow.
  mutable std::mutex mutex;
  FT_Face ft = nullptr;
  mutable std::unordered_map<Char, std::pair<uint32_t, int32_t>> slow;

  // Cairo faces by synthesis (bit 0 bold, bit 1 oblique), made on first use.
  std::shared_ptr<detail::TNativeFace> native[4];
  std::shared_ptr<TFtLibrary> library;

  ~TFace() {
    if (ft != nullptr) {
      std::lock_guard<std::mutex> lock(library->mutex);
      FT_Done_Face(ft);
    }
  }

  std::pair<uint32_t, int32_t> LoadLocked(Char c) const {
    uint32_t g = FT_Get_Char_Index(ft, c);
    FT_Fixed adv = 0;
    if (FT_Get_Advance(ft, g, FT_LOAD_NO_SCALE, &adv) != 0) adv = 0;
    return {g, static_cast<int32_t>(adv)};
  }
  std::pair<uint32_t, int32_t> Lookup(Char c) const {
    if (c < TFontInstance::kFastChars) return {fast_glyph[c], fast_units[c]};
    std::lock_guard<std::mutex> lock(mutex);
    auto it = slow.find(c);
    if (it != slow.end()) return it->second;
    auto v = LoadLocked(c);
    slow.emplace(c, v);
    return v;
  }
};

constexpr int64_t kMaxEmPixels = 1 << 16;

class TFtInstance : public TFontInstance {
 public:
  TFtInstance(std::shared_ptr<TFace> face, std::shared_ptr<detail::TNativeFace> native,
              const TFontRequest& req, bool synthetic_bold)
      : face_(std::move(face)), native_(std::move(native)) {
    const TFace& f = *face_;
    int dpi_x = req.dpi_x > 0 ? req.dpi_x : 96;
    int dpi_y = req.dpi_y > 0 ? req.dpi_y : 96;
    int cell = f.win_ascent + f.win_descent;
    if (cell <= 0) cell = f.hhea_ascent - f.hhea_descent;
    if (cell <= 0) cell = f.upem;
    // In 64 bits: the height may be any 32-bit value, -2^31 included.
    int64_t em;
    if (req.height < 0) {
      em = -static_cast<int64_t>(req.height);
    } else if (req.height > 0) {
      em = MulDiv(f.upem, req.height, cell);
    } else {
      em = MulDiv(12, dpi_y, 72);
    }
    // No device draws a glyph taller than this; beyond it the metrics would overflow.
    em = std::clamp<int64_t>(em, 1, kMaxEmPixels);
    em_y_ = static_cast<int>(em);
    em_x_ = static_cast<double>(em) * dpi_x / dpi_y;
    sx_ = em_x_ / f.upem;
    const double sy = em_y_ / f.upem;
    auto ry = [sy](double v) { return static_cast<int>(std::lround(v * sy)); };
    auto rx = [this](double v) { return static_cast<int>(std::lround(v * sx_)); };

    TEXTMETRIC& tm = metrics_;
    tm.tmAscent = ry(f.win_ascent);
    tm.tmDescent = ry(f.win_descent);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - static_cast<int>(em));
    tm.tmExternalLeading = std::max(0, ry(f.line_gap - (cell - (f.hhea_ascent - f.hhea_descent))));
    tm.tmAveCharWidth = std::max(1, rx(f.avg_width));
    tm.tmMaxCharWidth = std::max(1, rx(f.bbox_width));
    tm.tmWeight = synthetic_bold ? FW_BOLD : f.weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = dpi_x;
    tm.tmDigitizedAspectY = dpi_y;
    tm.tmFirstChar = f.first_char;
    tm.tmLastChar = f.last_char;
    tm.tmDefaultChar = f.default_char;
    tm.tmBreakChar = f.break_char;
    tm.tmItalic = (req.style & FontStyleBit(fsItalic)) ? 255 : 0;
    tm.tmUnderlined = (req.style & FontStyleBit(fsUnderline)) ? 255 : 0;
    tm.tmStruckOut = (req.style & FontStyleBit(fsStrikeOut)) ? 255 : 0;
    tm.tmPitchAndFamily = static_cast<uint8_t>(
        TMPF_TRUETYPE | TMPF_VECTOR | (f.fixed_pitch ? 0 : TMPF_FIXED_PITCH) | f.family_bits);
    tm.tmCharSet = req.charset == DEFAULT_CHARSET ? ANSI_CHARSET : req.charset;
    family_ = f.family;

    underline_thickness_ = std::max(1, ry(f.underline_thickness));
    // FreeType gives the centre of the underline stroke.
    underline_offset_ = std::max(0, ry(-f.underline_position) - underline_thickness_ / 2);
    strikeout_thickness_ = std::max(1, ry(f.strikeout_size));
    strikeout_offset_ = std::max(1, ry(f.strikeout_position));
    FillFastTables();
  }

  const detail::TNativeFace* NativeFace() const override { return native_.get(); }
  double ExactAdvance(Char c) const override { return face_->Lookup(c).second * sx_; }

 protected:
  int SlowAdvance(Char c) const override {
    return static_cast<int>(std::lround(face_->Lookup(c).second * sx_));
  }
  uint32_t SlowGlyph(Char c) const override { return face_->Lookup(c).first; }

 private:
  std::shared_ptr<TFace> face_;
  std::shared_ptr<detail::TNativeFace> native_;
  double sx_ = 1;
};

struct TChoice {
  std::shared_ptr<TFace> face;
  bool synthetic_bold = false;
  bool synthetic_italic = false;
};

struct TRequestHash {
  size_t operator()(const TFontRequest& r) const {
    size_t h = std::hash<String>()(r.name);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(static_cast<size_t>(r.height));
    mix(r.style);
    mix(r.pitch);
    mix(r.charset);
    mix(static_cast<size_t>(r.dpi_x));
    mix(static_cast<size_t>(r.dpi_y));
    return h;
  }
};

}  // namespace

struct TFontEngine::TImpl {
  mutable std::mutex mutex;
  std::shared_ptr<TFtLibrary> library = std::make_shared<TFtLibrary>();
  FcConfig* config = nullptr;
  std::map<std::string, std::shared_ptr<TFace>> faces;     // by "file#index"
  std::map<std::pair<std::string, int>, TChoice> choices;  // by (lower name, style)
  std::unordered_map<TFontRequest, std::shared_ptr<const TFontInstance>, TRequestHash> instances;

  ~TImpl() {
    instances.clear();
    choices.clear();
    faces.clear();
    if (config != nullptr) FcConfigDestroy(config);
  }

  // Fontconfig's best match for a family and style, only when it really is that family.
  bool Match(const std::string& family, bool bold, bool italic, std::string& file, int& index) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pat, &result);
    FcPatternDestroy(pat);
    if (match == nullptr) return false;
    bool same = false;
    FcChar8* fam = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
      if (SameText(std::string_view(reinterpret_cast<const char*>(fam)), family)) same = true;
    }
    FcChar8* path = nullptr;
    if (same && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      file = reinterpret_cast<const char*>(path);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    } else {
      same = false;
    }
    FcPatternDestroy(match);
    return same;
  }

  std::shared_ptr<TFace> LoadFace(const std::string& file, int index) {
    std::string key = file + "#" + std::to_string(index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    auto face = std::make_shared<TFace>();
    face->library = library;
    {
      std::lock_guard<std::mutex> lock(library->mutex);
      if (FT_New_Face(library->library, file.c_str(), index, &face->ft) != 0) {
        face->ft = nullptr;
        return nullptr;
      }
    }
    FT_Face ft = face->ft;
    face->file = file;
    face->index = index;
    face->family = ft->family_name != nullptr ? ft->family_name : "";
    face->style = ft->style_name != nullptr ? ft->style_name : "";
    face->upem = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
    face->hhea_ascent = ft->ascender;
    face->hhea_descent = ft->descender;
    face->line_gap = ft->height - (ft->ascender - ft->descender);
    face->bbox_width = static_cast<int>(ft->bbox.xMax - ft->bbox.xMin);
    face->underline_position = ft->underline_position;
    face->underline_thickness = ft->underline_thickness;
    face->fixed_pitch = FT_IS_FIXED_WIDTH(ft);
    face->italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    face->weight = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA))) {
      face->hhea_ascent = hhea->Ascender;
      face->hhea_descent = hhea->Descender;
      face->line_gap = hhea->Line_Gap;
    }
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF) {
      face->win_ascent = os2->usWinAscent;
      face->win_descent = os2->usWinDescent;
      face->avg_width = os2->xAvgCharWidth;
      if (os2->usWeightClass > 0) face->weight = os2->usWeightClass;
      face->strikeout_position = os2->yStrikeoutPosition;
      face->strikeout_size = os2->yStrikeoutSize;
      face->first_char = os2->usFirstCharIndex;
      face->last_char = os2->usLastCharIndex;
      if (os2->version >= 2) {
        if (os2->usDefaultChar != 0) face->default_char = os2->usDefaultChar;
        if (os2->usBreakChar != 0) face->break_char = os2->usBreakChar;
      }
      // PANOSE: family kind 2 is Latin text; serif styles 11 to 13 are sans serif,
      // proportion 9 is monospaced.
      const uint8_t* p = os2->panose;
      if (p[0] == 2) {
        if (p[3] == 9) {
          face->family_bits = FF_MODERN;
        } else if (p[1] >= 11 && p[1] <= 13) {
          face->family_bits = FF_SWISS;
        } else {
          face->family_bits = FF_ROMAN;
        }
      }
    }
    if (face->win_ascent + face->win_descent <= 0) {
      face->win_ascent = face->hhea_ascent;
      face->win_descent = -face->hhea_descent;
    }
    if (face->fixed_pitch && face->family_bits == FF_DONTCARE) face->family_bits = FF_MODERN;
    if (face->strikeout_size <= 0) face->strikeout_size = face->underline_thickness;
    if (face->strikeout_position <= 0) face->strikeout_position = face->upem / 4;
    if (face->avg_width <= 0) {
      FT_Fixed adv = 0;
      FT_Get_Advance(ft, FT_Get_Char_Index(ft, 'x'), FT_LOAD_NO_SCALE, &adv);
      face->avg_width = static_cast<int>(adv);
    }
    for (Char c = 0; c < TFontInstance::kFastChars; ++c) {
      auto v = face->LoadLocked(c);
      face->fast_glyph[c] = v.first;
      face->fast_units[c] = v.second;
    }
    faces.emplace(key, face);
    return face;
  }

  std::shared_ptr<detail::TNativeFace> Native(TFace& face, bool bold, bool italic) {
    int slot = (bold ? 1 : 0) | (italic ? 2 : 0);
    if (face.native[slot]) return face.native[slot];
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FILE, reinterpret_cast<const FcChar8*>(face.file.c_str()));
    FcPatternAddInteger(pat, FC_INDEX, face.index);
    if (bold) FcPatternAddBool(pat, FC_EMBOLDEN, FcTrue);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_pattern(pat);
    FcPatternDestroy(pat);
    if (italic) cairo_ft_font_face_set_synthesize(cf, CAIRO_FT_SYNTHESIZE_OBLIQUE);
    face.native[slot] = std::make_shared<detail::TNativeFace>(cf);
    return face.native[slot];
  }

  TChoice Choose(const String& name, TFontStyles style) {
    bool bold = (style & FontStyleBit(fsBold)) != 0;
    bool italic = (style & FontStyleBit(fsItalic)) != 0;
    auto key = std::make_pair(LowerUtf8(name), (bold ? 1 : 0) | (italic ? 2 : 0));
    auto it = choices.find(key);
    if (it != choices.end()) return it->second;
    std::vector<std::string> families = CandidateFamilies(name);
    families.push_back(kLastResort);
    TChoice choice;
    for (const auto& fam : families) {
      std::string file;
      int index = 0;
      if (!Match(fam, bold, italic, file, index)) continue;
      choice.face = LoadFace(file, index);
      if (choice.face) break;
    }
    if (!choice.face) {
      // Nothing of ours is installed: take whatever fontconfig offers for sans-serif.
      FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
      FcConfigSubstitute(config, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult result;
      FcPattern* match = FcFontMatch(config, pat, &result);
      FcPatternDestroy(pat);
      FcChar8* path = nullptr;
      int index = 0;
      if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        choice.face = LoadFace(reinterpret_cast<const char*>(path), index);
      }
      if (match != nullptr) FcPatternDestroy(match);
      if (!choice.face) throw Exception(std::string("No font file found for ") + ToUtf8(name));
    }
    choice.synthetic_bold = bold && choice.face->weight < 600;
    choice.synthetic_italic = italic && !choice.face->italic;
    choices.emplace(key, choice);
    return choice;
  }
};

TFontEngine::TFontEngine() : impl_(std::make_unique<TImpl>()) {
  // A configuration of the engine's own (not fontconfig's process-wide default, which is never
  // freed), so that the engine releases everything it took.
  impl_->config = FcInitLoadConfigAndFonts();
  if (impl_->config == nullptr) throw Exception("fontconfig cannot start");
}

TFontEngine::~TFontEngine() = default;

std::vector<std::string> TFontEngine::CandidateFamilies(const String& name) {
  std::string lower = LowerUtf8(name);
  for (const auto& a : kAliases) {
    if (lower == a.name) {
      std::vector<std::string> out;
      for (const char* f : a.families) {
        if (f != nullptr) out.emplace_back(f);
      }
      return out;
    }
  }
  if (name.empty()) return {};
  return {ToUtf8(name)};
}

TFontEngine::TFaceInfo TFontEngine::FindFace(const String& name, TFontStyles style) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  TChoice c = impl_->Choose(name, style);
  TFaceInfo info;
  info.family = c.face->family;
  info.style = c.face->style;
  info.file = c.face->file;
  info.index = c.face->index;
  info.synthetic_bold = c.synthetic_bold;
  info.synthetic_italic = c.synthetic_italic;
  return info;
}

std::shared_ptr<const TFontInstance> TFontEngine::Resolve(const TFontRequest& request) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->instances.find(request);
  if (it != impl_->instances.end()) return it->second;
  TChoice c = impl_->Choose(request.name, request.style);
  auto native = impl_->Native(*c.face, c.synthetic_bold, c.synthetic_italic);
  auto inst = std::make_shared<TFtInstance>(c.face, native, request, c.synthetic_bold);
  impl_->instances.emplace(request, inst);
  return inst;
}

size_t TFontEngine::FaceCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->faces.size();
}

size_t TFontEngine::InstanceCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->instances.size();
}

}  // namespace kiv
