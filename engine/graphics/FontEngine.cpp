/*
 * Finds a font file for a requested name and style and measures text with it at the requested size
 * and resolution. Resolve looks for a cached instance, otherwise Choose tries the candidate
 * families in fontconfig, then a face of the same kind, then whatever sans-serif there is;
 * OpenFace reads the file and TFtInstance scales its measures. A character the chosen face lacks
 * is passed by FaceFor to TCharFallbacks, which looks for another face. The engine's caches are
 * guarded by one mutex, and the fallback notice is called after it is released. Faces share
 * ownership of the FreeType library, so instances can outlive the engine.
 */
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
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/base/Exception.h"
#include "engine/graphics/detail/NativeFace.h"

namespace kiv {

namespace {

// First choice in Fallback for a name that is neither fixed pitch nor serif.
constexpr const char* kLastResort = "DejaVu Sans";

// Names of the platform and the families that replace them. Metric-compatible replacements:
// Arial, Helvetica (Liberation Sans), Arial Narrow (Liberation Sans Narrow), Times New Roman,
// Times (Liberation Serif), Courier New, Courier (Liberation Mono), Calibri (Carlito),
// Cambria (Caladea). The others have no metric-compatible free face and take the nearest
// design: MS Sans Serif, Microsoft Sans Serif, MS Shell Dlg, Tahoma, Verdana, Segoe UI and
// System become Liberation Sans (text set in them runs a little narrower than on the
// platform); Lucida Console and Consolas become Liberation Mono.
struct TFamilyAlias {
  // Must be in lower case, because CandidateFamilies compares it with the lowered request.
  const char* name;
  // In order of preference; unused places are null and are skipped.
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

// Looks for substrings, not whole words, so "cpi" is found in "roman 10cpi". The words must be in
// lower case, as the text is.
bool HasAny(const std::string& lower, std::initializer_list<const char*> words) {
  for (const char* w : words) {
    if (lower.find(w) != std::string::npos) return true;
  }
  return false;
}

// The languages fontconfig knows a script by, for the platform's character sets.
const char* CharsetLang(TFontCharset charset) {
  // One language stands for each script. The default and ANSI character sets end in the empty
  // string, which lets KindOf go on to judge by the name.
  switch (charset) {
    case 128:
      return "ja";
    case 129:
    case 130:
      return "ko";
    case 134:
      return "zh-cn";
    case 136:
      return "zh-tw";
    case 161:
      return "el";
    case 162:
      return "tr";
    case 163:
      return "vi";
    case 177:
      return "he";
    case 178:
      return "ar";
    case 186:
      return "lt";
    case 204:
      return "ru";
    case 222:
      return "th";
    case 238:
      return "pl";
    default:
      return "";
  }
}

// The script of a name written in it (a Chinese family name, say).
const char* NameLang(const String& name) {
  // Chinese characters alone do not settle the language, because Japanese names mix them with
  // kana. They are only remembered, and the scan goes on: one kana further along still gives "ja",
  // and "zh-cn" is returned when no other script turned up.
  bool han = false;
  for (Char c : name) {
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF)) return "ja";  // kana
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF)) return "ko";
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) han = true;
    if (c >= 0x0400 && c <= 0x04FF) return "ru";
    if (c >= 0x0370 && c <= 0x03FF) return "el";
    if (c >= 0x0590 && c <= 0x05FF) return "he";
    if (c >= 0x0600 && c <= 0x06FF) return "ar";
    if (c >= 0x0E00 && c <= 0x0E7F) return "th";
  }
  return han ? "zh-cn" : "";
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
  // The measures below are in design units, of which upem make one em. Descents differ in sign:
  // win_descent is positive below the baseline, hhea_descent is normally negative.
  int upem = 2048;
  int win_ascent = 0, win_descent = 0;
  int hhea_ascent = 0, hhea_descent = 0, line_gap = 0;
  int avg_width = 0, weight = FW_NORMAL, bbox_width = 0;
  int underline_position = 0, underline_thickness = 0;
  int strikeout_position = 0, strikeout_size = 0;
  bool fixed_pitch = false, italic = false;
  uint8_t family_bits = FF_DONTCARE;
  // Defaults that stay when the file has no usable OS/2 table.
  Char first_char = 0x20, last_char = 0xFFFD, default_char = 0x1F, break_char = 0x20;

  // Glyph and advance of the first kFastChars characters. OpenFace fills both tables before the
  // face is shared and nothing changes them later, so Lookup reads them without a lock.
  std::array<uint32_t, TFontInstance::kFastChars> fast_glyph{};
  std::array<int32_t, TFontInstance::kFastChars> fast_units{};

  // Guards ft and slow.
  mutable std::mutex mutex;
  FT_Face ft = nullptr;
  mutable std::unordered_map<Char, std::pair<uint32_t, int32_t>> slow;

  // Cairo faces by synthesis (bit 0 bold, bit 1 oblique), made on first use.
  std::shared_ptr<detail::TNativeFace> native[4];
  std::shared_ptr<TFtLibrary> library;

  // The face is closed under the library's lock. The library member is released after this body,
  // so FreeType is still running here even when this is its last user.
  ~TFace() {
    if (ft != nullptr) {
      std::lock_guard<std::mutex> lock(library->mutex);
      FT_Done_Face(ft);
    }
  }

  // The caller holds the mutex, or is the sole owner as in OpenFace. A character the face lacks
  // gives glyph 0 with the advance of the missing-glyph box. FT_LOAD_NO_SCALE makes the advance
  // come in design units.
  std::pair<uint32_t, int32_t> LoadLocked(Char c) const {
    uint32_t g = FT_Get_Char_Index(ft, c);
    FT_Fixed adv = 0;
    if (FT_Get_Advance(ft, g, FT_LOAD_NO_SCALE, &adv) != 0) adv = 0;
    return {g, static_cast<int32_t>(adv)};
  }
  std::pair<uint32_t, int32_t> Lookup(Char c) const {
    if (c < TFontInstance::kFastChars) return {fast_glyph[c], fast_units[c]};
    std::lock_guard<std::mutex> lock(mutex);
    // A missing character is stored with glyph 0 like any other, so it is looked up in FreeType
    // once.
    auto it = slow.find(c);
    if (it != slow.end()) return it->second;
    auto v = LoadLocked(c);
    slow.emplace(c, v);
    return v;
  }
};

// Returns null when FreeType cannot open the file. The library lock covers just the opening; the
// rest works on a face that no other thread can see yet.
std::shared_ptr<TFace> OpenFace(const std::shared_ptr<TFtLibrary>& library, const std::string& file,
                                int index) {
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
  // FreeType reports 0 units for a face that is not scalable; the default avoids a division by
  // zero in TFtInstance.
  face->upem = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
  face->hhea_ascent = ft->ascender;
  face->hhea_descent = ft->descender;
  // The gap is what the line height leaves over: height 2355, ascender 1854 and descender -434
  // give 2355 - 2288 = 67.
  face->line_gap = ft->height - (ft->ascender - ft->descender);
  face->bbox_width = static_cast<int>(ft->bbox.xMax - ft->bbox.xMin);
  face->underline_position = ft->underline_position;
  face->underline_thickness = ft->underline_thickness;
  face->fixed_pitch = FT_IS_FIXED_WIDTH(ft);
  face->italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  face->weight = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
  // Where the file has this table, its values replace the general ones taken above.
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA))) {
    face->hhea_ascent = hhea->Ascender;
    face->hhea_descent = hhea->Descender;
    face->line_gap = hhea->Line_Gap;
  }
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF, so the pointer alone is not enough.
  if (os2 != nullptr && os2->version != 0xFFFF) {
    face->win_ascent = os2->usWinAscent;
    face->win_descent = os2->usWinDescent;
    face->avg_width = os2->xAvgCharWidth;
    if (os2->usWeightClass > 0) face->weight = os2->usWeightClass;
    face->strikeout_position = os2->yStrikeoutPosition;
    face->strikeout_size = os2->yStrikeoutSize;
    face->first_char = os2->usFirstCharIndex;
    face->last_char = os2->usLastCharIndex;
    // These two fields exist from version 2 of the table on. Zero means not given and keeps the
    // default.
    if (os2->version >= 2) {
      if (os2->usDefaultChar != 0) face->default_char = os2->usDefaultChar;
      if (os2->usBreakChar != 0) face->break_char = os2->usBreakChar;
    }
    // PANOSE: family kind 2 is Latin text; serif styles 11 to 13 are sans serif,
    // proportion 9 is monospaced.
    const uint8_t* p = os2->panose;
    if (p[0] == 2) {
      // Tested before the serif style, so that a monospaced face with serifs is still FF_MODERN.
      if (p[3] == 9) {
        face->family_bits = FF_MODERN;
      } else if (p[1] >= 11 && p[1] <= 13) {
        face->family_bits = FF_SWISS;
      } else {
        face->family_bits = FF_ROMAN;
      }
    }
  }
  // Without Windows measures the hhea ones serve, with the descent turned positive: -434 becomes
  // 434.
  if (face->win_ascent + face->win_descent <= 0) {
    face->win_ascent = face->hhea_ascent;
    face->win_descent = -face->hhea_descent;
  }
  // Covers fixed-pitch faces whose PANOSE bytes said nothing about the family.
  if (face->fixed_pitch && face->family_bits == FF_DONTCARE) face->family_bits = FF_MODERN;
  if (face->strikeout_size <= 0) face->strikeout_size = face->underline_thickness;
  // A quarter of the em above the baseline, 512 units for an em of 2048.
  if (face->strikeout_position <= 0) face->strikeout_position = face->upem / 4;
  // The width of the letter x stands in for a missing average.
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
  return face;
}

// The cairo face of a face and synthesis; the caller guards face.native.
std::shared_ptr<detail::TNativeFace> NativeOf(TFace& face, bool bold, bool italic) {
  // Slot 0 is the plain face, 1 emboldened, 2 slanted, 3 both. The engine and TCharFallbacks keep
  // separate face maps, so a face's slots are guarded by one lock: the engine's mutex or that of
  // TCharFallbacks.
  int slot = (bold ? 1 : 0) | (italic ? 2 : 0);
  if (face.native[slot]) return face.native[slot];
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FILE, reinterpret_cast<const FcChar8*>(face.file.c_str()));
  FcPatternAddInteger(pat, FC_INDEX, face.index);
  // Emboldening is asked for in the pattern, slanting on the finished cairo face, so the two can
  // be combined.
  if (bold) FcPatternAddBool(pat, FC_EMBOLDEN, FcTrue);
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_pattern(pat);
  FcPatternDestroy(pat);
  if (italic) cairo_ft_font_face_set_synthesize(cf, CAIRO_FT_SYNTHESIZE_OBLIQUE);
  face.native[slot] = std::make_shared<detail::TNativeFace>(cf);
  return face.native[slot];
}

// Faces for the characters an instance's own face lacks: fontconfig's choice among the faces
// that have the character, in the generic family of the face's kind. Shared by an engine and
// its instances (which may outlive it); its own lock guards its caches.
class TCharFallbacks {
 public:
  // Takes its own reference on the configuration, which the destructor gives back; an instance
  // that outlives the engine can therefore still search.
  TCharFallbacks(FcConfig* config, std::shared_ptr<TFtLibrary> library)
      : config_(config), library_(std::move(library)) {
    FcConfigReference(config_);
  }
  ~TCharFallbacks() {
    // The character sets are counted copies made in Ask and have to be released by hand; the faces
    // release themselves.
    for (auto& [key, list] : found_) {
      for (TFound& f : list)
        FcCharSetDestroy(f.charset);
    }
    found_.clear();
    by_char_.clear();
    faces_.clear();
    FcConfigDestroy(config_);
  }
  TCharFallbacks(const TCharFallbacks&) = delete;
  TCharFallbacks& operator=(const TCharFallbacks&) = delete;

  struct TResult {
    std::shared_ptr<TFace> face;
    std::shared_ptr<detail::TNativeFace> native;
  };
  // kind: 0 sans serif, 1 serif, 2 monospace. An empty result: no installed face has c.
  TResult Find(Char c, int kind, bool bold, bool italic) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Kind and style packed into one number: serif, bold and italic is 1 * 4 + 1 + 2 = 7.
    const int key = kind * 4 + (bold ? 1 : 0) + (italic ? 2 : 0);
    auto cached = by_char_.find({key, c});
    std::shared_ptr<TFace> face;
    // A null face in the cache is an answer too: no installed face has the character, and
    // fontconfig is not asked again.
    if (cached != by_char_.end()) {
      face = cached->second;
    } else {
      // A face found for an earlier character usually has this one too (a CJK face has them
      // all): fontconfig is asked only when none of them does.
      for (const TFound& f : found_[key]) {
        if (FcCharSetHasChar(f.charset, c)) {
          face = f.face;
          break;
        }
      }
      if (!face) face = Ask(c, key, kind, bold, italic);
      by_char_.emplace(std::make_pair(key, c), face);
    }
    if (!face) return {};
    // A face is altered only where it lacks the style. From weight 600 up it counts as bold
    // already, so a 700 face is not emboldened twice. The lock still held here guards the face's
    // native slots.
    return {face, NativeOf(*face, bold && face->weight < 600, italic && !face->italic)};
  }

 private:
  struct TFound {
    std::shared_ptr<TFace> face;
    FcCharSet* charset;
  };

  std::shared_ptr<TFace> Ask(Char c, int key, int kind, bool bold, bool italic) {
    FcPattern* pat = FcPatternCreate();
    const char* generic = kind == 2 ? "monospace" : kind == 1 ? "serif" : "sans-serif";
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcCharSet* want = FcCharSetCreate();
    FcCharSetAddChar(want, c);
    FcPatternAddCharSet(pat, FC_CHARSET, want);
    // The pattern keeps its own reference to the set.
    FcCharSetDestroy(want);
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config_, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // FcFalse asks for the untrimmed list, nearest face first, so the loop below can go on past
    // candidates that fail.
    FcFontSet* set = FcFontSort(config_, pat, FcFalse, nullptr, &result);
    FcPatternDestroy(pat);
    std::shared_ptr<TFace> face;
    for (int i = 0; set != nullptr && i < set->nfont && !face; ++i) {
      FcPattern* font = set->fonts[i];
      FcCharSet* charset = nullptr;
      FcChar8* path = nullptr;
      FcBool scalable = FcFalse;
      // charset and path belong to the font set. The path is copied into a string and the charset
      // through FcCharSetCopy, because the set is destroyed at the end.
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
          !FcCharSetHasChar(charset, c) ||
          FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch)
        continue;
      // Skips a face only when it says it is not scalable; one that does not say is let through.
      if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
      int index = 0;
      if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      const std::string file = reinterpret_cast<const char*>(path);
      const std::string id = file + "#" + std::to_string(index);
      auto it = faces_.find(id);
      std::shared_ptr<TFace> candidate =
          it != faces_.end() ? it->second : OpenFace(library_, file, index);
      if (!candidate) continue;
      // Kept even if the next test rejects it, so a later search does not open the file again.
      faces_.emplace(id, candidate);
      {
        // The face may already be in use by an instance on another thread, and FreeType faces must
        // not be used by two threads at once. The test itself guards against a file whose
        // character map lacks what fontconfig listed.
        std::lock_guard<std::mutex> face_lock(candidate->mutex);
        if (FT_Get_Char_Index(candidate->ft, c) == 0) continue;
      }
      face = candidate;
      found_[key].push_back({face, FcCharSetCopy(charset)});
    }
    if (set != nullptr) FcFontSetDestroy(set);
    return face;
  }

  std::mutex mutex_;
  FcConfig* config_;
  std::shared_ptr<TFtLibrary> library_;
  std::map<std::string, std::shared_ptr<TFace>> faces_;  // by "file#index"
  std::map<int, std::vector<TFound>> found_;             // by kind and style
  std::map<std::pair<int, Char>, std::shared_ptr<TFace>> by_char_;
};

// 65536 pixels.
constexpr int64_t kMaxEmPixels = 1 << 16;

// One face scaled to one request. The metrics are fixed in the constructor; later changes are
// confined to the fallback maps, which have their own mutex, and the face's cache of slow
// characters.
class TFtInstance : public TFontInstance {
 public:
  // fallbacks: where the characters the face lacks come from; null for a fallback instance.
  TFtInstance(std::shared_ptr<TFace> face, std::shared_ptr<detail::TNativeFace> native,
              const TFontRequest& req, bool synthetic_bold,
              std::shared_ptr<TCharFallbacks> fallbacks)
      : face_(std::move(face)),
        native_(std::move(native)),
        fallbacks_(std::move(fallbacks)),
        request_(req) {
    const TFace& f = *face_;
    int dpi_x = req.dpi_x > 0 ? req.dpi_x : 96;
    int dpi_y = req.dpi_y > 0 ? req.dpi_y : 96;
    // The height from the top of the ascent to the bottom of the descent, in design units. The two
    // further tries keep it positive, as it is a divisor below.
    int cell = f.win_ascent + f.win_descent;
    if (cell <= 0) cell = f.hhea_ascent - f.hhea_descent;
    if (cell <= 0) cell = f.upem;
    // In 64 bits: the height may be any 32-bit value, -2^31 included.
    int64_t em;
    // A negative height is the em itself: -11 gives 11 pixels. A positive one is the cell height:
    // 16 with upem 2048 and cell 2288 gives 2048 * 16 / 2288 = 14. Zero means 12 points, 16 pixels
    // at 96 dpi.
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
    // Width follows the ratio of the resolutions: an em of 16 at 192 x 96 dpi is 32 pixels wide
    // and 16 high.
    em_x_ = static_cast<double>(em) * dpi_x / dpi_y;
    sx_ = em_x_ / f.upem;
    const double sy = em_y_ / f.upem;
    auto ry = [sy](double v) { return static_cast<int>(std::lround(v * sy)); };
    auto rx = [this](double v) { return static_cast<int>(std::lround(v * sx_)); };

    TEXTMETRIC& tm = metrics_;
    // Each part is rounded and the height is their sum, so the three values agree. With an em of
    // 16, upem 2048, ascent 1854 and descent 434 they are 14, 3 and 17, and the internal leading
    // is 17 - 16 = 1.
    tm.tmAscent = ry(f.win_ascent);
    tm.tmDescent = ry(f.win_descent);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - static_cast<int>(em));
    // The line gap counts only as far as the Windows cell has not already used it up by being
    // taller than the hhea extent. With a gap of 67, equal extents and an em of 16 over 2048
    // units, 67 / 128 rounds to 1.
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
    // Reports the style that was asked for, whether the face has it or it is synthesised.
    tm.tmItalic = (req.style & FontStyleBit(fsItalic)) ? 255 : 0;
    tm.tmUnderlined = (req.style & FontStyleBit(fsUnderline)) ? 255 : 0;
    tm.tmStruckOut = (req.style & FontStyleBit(fsStrikeOut)) ? 255 : 0;
    // The platform's TMPF_FIXED_PITCH bit has the reverse sense of its name: it is set for
    // variable pitch and clear for fixed pitch.
    tm.tmPitchAndFamily = static_cast<uint8_t>(
        TMPF_TRUETYPE | TMPF_VECTOR | (f.fixed_pitch ? 0 : TMPF_FIXED_PITCH) | f.family_bits);
    // DEFAULT_CHARSET is meaningful in a request but is not a character set a font can report, so
    // ANSI_CHARSET is given.
    tm.tmCharSet = req.charset == DEFAULT_CHARSET ? ANSI_CHARSET : req.charset;
    family_ = f.family;

    // Strokes are at least one pixel thick. The position is negative below the baseline, so it is
    // negated and half the thickness taken off to reach the top edge: position -217 and thickness
    // 150 at 1/32 pixel per unit give 7 - 5 / 2 = 5.
    underline_thickness_ = std::max(1, ry(f.underline_thickness));
    // FreeType gives the centre of the underline stroke.
    underline_offset_ = std::max(0, ry(-f.underline_position) - underline_thickness_ / 2);
    strikeout_thickness_ = std::max(1, ry(f.strikeout_size));
    strikeout_offset_ = std::max(1, ry(f.strikeout_position));
    FillFastTables();
  }

  const detail::TNativeFace* NativeFace() const override { return native_.get(); }
  // The unrounded counterpart of SlowAdvance: 1139 units at 11 pixels over 2048 units are 6.12
  // here and 6 there.
  double ExactAdvance(Char c) const override {
    const auto [glyph, units] = face_->Lookup(c);
    if (glyph == 0) {
      const TFontInstance& other = FaceFor(c);
      // FaceFor returns this instance when nothing better exists; without the comparison the call
      // would recurse without end. A fallback instance has no fallbacks of its own, so the chain
      // is one step long.
      if (&other != this) return other.ExactAdvance(c);
    }
    return units * sx_;
  }

  const TFontInstance& FaceFor(Char c) const override {
    // Control characters draw nothing anywhere; the face's own missing-glyph box stays for
    // what no installed face has.
    if (!fallbacks_ || c < 0x20 || (c >= 0x7F && c < 0xA0) || face_->Lookup(c).first != 0)
      return *this;
    // Taken after the face has been asked, so characters the face has do not need this lock.
    std::lock_guard<std::mutex> lock(fallback_mutex_);
    auto it = by_char_.find(c);
    // A null entry records that the search found nothing.
    if (it != by_char_.end()) return it->second != nullptr ? *it->second : *this;
    const bool bold = (request_.style & FontStyleBit(fsBold)) != 0;
    const bool italic = (request_.style & FontStyleBit(fsItalic)) != 0;
    // The kinds TCharFallbacks expects: 2 monospace, 1 serif, 0 sans serif. Fixed pitch is tested
    // first.
    const int kind = face_->fixed_pitch ? 2 : face_->family_bits == FF_ROMAN ? 1 : 0;
    TCharFallbacks::TResult found = fallbacks_->Find(c, kind, bold, italic);
    const TFtInstance* instance = nullptr;
    if (found.face) {
      // Characters found in the same face share one instance.
      auto& slot = instances_[found.face.get()];
      if (!slot) {
        // The same em as this one, so that the fallback's glyphs sit in this font's size.
        TFontRequest request = request_;
        // A negative height is taken as the em by the constructor, so the two fonts match in em
        // and not in cell height.
        request.height = -static_cast<int>(em_y_);
        slot = std::make_unique<TFtInstance>(found.face, found.native, request,
                                             bold && found.face->weight < 600, nullptr);
      }
      // The plain pointer and the reference returned stay valid for the life of this instance:
      // instances_ owns the object and no entry is removed earlier.
      instance = slot.get();
    }
    by_char_.emplace(c, instance);
    return instance != nullptr ? *instance : *this;
  }

 protected:
  // Rounds each character to whole pixels, so a sum over a string can differ from the sum of
  // ExactAdvance. The width of a missing character is that of the fallback face.
  int SlowAdvance(Char c) const override {
    const auto [glyph, units] = face_->Lookup(c);
    if (glyph == 0) {
      const TFontInstance& other = FaceFor(c);
      if (&other != this) return other.Advance(c);
    }
    return static_cast<int>(std::lround(units * sx_));
  }
  // Returns 0 for a character this face lacks, without going to a fallback; the glyph number of
  // another face would mean nothing here, so a caller has to take the face from FaceFor.
  uint32_t SlowGlyph(Char c) const override { return face_->Lookup(c).first; }

 private:
  std::shared_ptr<TFace> face_;
  std::shared_ptr<detail::TNativeFace> native_;
  std::shared_ptr<TCharFallbacks> fallbacks_;
  TFontRequest request_;
  double sx_ = 1;
  // Per-character fallbacks, made on first use.
  mutable std::mutex fallback_mutex_;
  mutable std::unordered_map<Char, const TFtInstance*> by_char_;
  mutable std::map<const TFace*, std::unique_ptr<TFtInstance>> instances_;
};

// The face picked for a name and style, with the styles it lacks and which have to be synthesised.
struct TChoice {
  std::shared_ptr<TFace> face;
  bool synthetic_bold = false;
  bool synthetic_italic = false;
};

struct TRequestHash {
  size_t operator()(const TFontRequest& r) const {
    size_t h = std::hash<String>()(r.name);
    // Mixing depends on order, so swapped values, such as a different dpi_x and dpi_y, hash
    // differently. Requests that compare equal must give the same hash, so no field that equality
    // ignores may be added here.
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
  // Guards the caches and the notice. The methods below do not lock; their callers in TFontEngine
  // hold it.
  mutable std::mutex mutex;
  std::shared_ptr<TFtLibrary> library = std::make_shared<TFtLibrary>();
  FcConfig* config = nullptr;
  std::shared_ptr<TCharFallbacks> char_fallbacks;
  std::map<std::string, std::shared_ptr<TFace>> faces;  // by "file#index"
  // By lower name, style bits, pitch and character set.
  std::map<std::tuple<std::string, int, int, int>, TChoice> choices;
  std::set<std::string> noticed;  // lower names whose fallback was told
  TFontEngine::TFallbackNotice notice;
  std::unordered_map<TFontRequest, std::shared_ptr<const TFontInstance>, TRequestHash> instances;

  ~TImpl() {
    // Drops the engine's share of instances and faces before its reference to the configuration.
    // Those still in use elsewhere live on, together with the TCharFallbacks they hold.
    instances.clear();
    choices.clear();
    faces.clear();
    char_fallbacks.reset();
    // Null when the constructor failed to load a configuration.
    if (config != nullptr) FcConfigDestroy(config);
  }

  // Fontconfig's best match for a family and style, only when it really is that family (and,
  // with a language, covers it).
  bool Match(const std::string& family, bool bold, bool italic, std::string& file, int& index,
             const std::string& lang = "") {
    // Fontconfig answers with its nearest font even when the family is not installed, so the
    // answer's own family names are compared with the request. file and index are written only on
    // success.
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
    // A font can list several family names, for instance in different languages; one match is
    // enough.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
      if (SameText(std::string_view(reinterpret_cast<const char*>(fam)), family)) same = true;
    }
    if (same && !lang.empty()) same = Covers(match, lang);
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

  // A font without a language list counts as not covering. The same language for another territory
  // is accepted, as only FcLangDifferentLang is refused. The list belongs to the pattern and is
  // not freed.
  static bool Covers(FcPattern* match, const std::string& lang) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &langs) != FcResultMatch) return false;
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang.c_str())) !=
           FcLangDifferentLang;
  }

  // Fontconfig's choice of any face of a kind that covers a language.
  std::shared_ptr<TFace> MatchKind(const TFontEngine::TFaceKind& kind, bool bold, bool italic) {
    FcPattern* pat = FcPatternCreate();
    const char* generic = kind.fixed_pitch ? "monospace" : kind.serif ? "serif" : "sans-serif";
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(kind.lang.c_str()));
    if (kind.fixed_pitch) FcPatternAddInteger(pat, FC_SPACING, FC_MONO);
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pat, &result);
    FcPatternDestroy(pat);
    if (match == nullptr) return nullptr;
    std::shared_ptr<TFace> face;
    FcChar8* path = nullptr;
    int index = 0;
    // The language in the pattern is a preference and not a condition, so the result is checked
    // and null returned when it does not cover the script.
    if (Covers(match, kind.lang) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      face = LoadFace(reinterpret_cast<const char*>(path), index);
    }
    FcPatternDestroy(match);
    return face;
  }

  // A face of the kind the request asks for, for a name nothing is installed for: ours by
  // kind first (their metrics are the platform's), covering the script where one is asked.
  std::shared_ptr<TFace> Fallback(const TFontEngine::TFaceKind& kind, bool bold, bool italic) {
    std::vector<std::string> families;
    if (kind.fixed_pitch) {
      families = {"Liberation Mono", "DejaVu Sans Mono"};
    } else if (kind.serif) {
      families = {"Liberation Serif", "DejaVu Serif"};
    } else {
      families = {kLastResort, "Liberation Sans"};
    }
    // Without a language, pass 0 is skipped. For a sans-serif "ja" request, pass 0 tries DejaVu
    // Sans and Liberation Sans for Japanese and then any installed face that covers it; pass 1
    // takes the first of the two that is installed.
    for (int pass = kind.lang.empty() ? 1 : 0; pass < 2; ++pass) {
      // Pass 0 insists on the script; pass 1 takes the kind alone.
      const std::string lang = pass == 0 ? kind.lang : "";
      for (const auto& fam : families) {
        std::string file;
        int index = 0;
        if (!Match(fam, bold, italic, file, index, lang)) continue;
        if (auto face = LoadFace(file, index)) return face;
      }
      if (pass == 0) {
        if (auto face = MatchKind(kind, bold, italic)) return face;
      }
    }
    // None of the listed families is installed; Choose then asks for plain sans-serif.
    return nullptr;
  }

  // Returns the same face for a file and index each time, so instances of different sizes share
  // one. A failed open is not remembered and will be tried again.
  std::shared_ptr<TFace> LoadFace(const std::string& file, int index) {
    std::string key = file + "#" + std::to_string(index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    auto face = OpenFace(library, file, index);
    if (face) faces.emplace(key, face);
    return face;
  }

  std::shared_ptr<detail::TNativeFace> Native(TFace& face, bool bold, bool italic) {
    return NativeOf(face, bold, italic);
  }

  // `told` receives the fallback notice to give, once per name.
  TChoice Choose(const TFontRequest& request, std::string* told) {
    const String& name = request.name;
    const TFontStyles style = request.style;
    bool bold = (style & FontStyleBit(fsBold)) != 0;
    bool italic = (style & FontStyleBit(fsItalic)) != 0;
    const std::string lower = LowerUtf8(name);
    // Height, resolution, underline and strikeout are left out, because they do not affect which
    // file is chosen.
    auto key = std::make_tuple(lower, (bold ? 1 : 0) | (italic ? 2 : 0),
                               static_cast<int>(request.pitch), static_cast<int>(request.charset));
    auto it = choices.find(key);
    if (it != choices.end()) return it->second;
    TChoice choice;
    // The first family that is installed and opens wins: "Calibri" tries Carlito and then
    // Liberation Sans.
    for (const auto& fam : CandidateFamilies(name)) {
      std::string file;
      int index = 0;
      if (!Match(fam, bold, italic, file, index)) continue;
      choice.face = LoadFace(file, index);
      if (choice.face) break;
    }
    if (!choice.face) {
      choice.face = Fallback(TFontEngine::KindOf(request), bold, italic);
      // A replacement from the alias table gives no notice, as it was found among the candidates.
      // An empty name is not reported either, and noticed limits the rest to one message per name,
      // whatever the style.
      if (choice.face && !lower.empty() && noticed.insert(lower).second && told != nullptr) {
        *told = "font \"" + ToUtf8(name) + "\" is not installed; \"" + choice.face->family +
                "\" is used instead";
      }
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
      // Nothing has been cached at this point, so a later request searches again.
      if (!choice.face) throw Exception(std::string("No font file found for ") + ToUtf8(name));
    }
    // Weight 600 and up passes as bold, the same limit TCharFallbacks uses.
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
  impl_->char_fallbacks = std::make_shared<TCharFallbacks>(impl_->config, impl_->library);
}

TFontEngine::~TFontEngine() = default;

// For a name in the alias table just the replacements are returned, not the name itself, so the
// replacement is used even where the named font is installed. An empty name gives no candidates
// and leads straight to Fallback.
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
  TFontRequest request;
  request.name = name;
  request.style = style;
  return FindFace(request);
}

// Chooses a face as Resolve does, sharing its caches and its notice, but makes no instance.
TFontEngine::TFaceInfo TFontEngine::FindFace(const TFontRequest& request) {
  std::string told;
  TFallbackNotice notice;
  TFaceInfo info;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    TChoice c = impl_->Choose(request, &told);
    info.family = c.face->family;
    info.style = c.face->style;
    info.file = c.face->file;
    info.index = c.face->index;
    info.synthetic_bold = c.synthetic_bold;
    info.synthetic_italic = c.synthetic_italic;
    // The callback is copied under the lock and called after it is released, so that it may call
    // the engine again without a deadlock.
    if (!told.empty()) notice = impl_->notice;
  }
  if (notice) notice(told);
  return info;
}

// Names that have already fallen back count as told and are not reported to a callback set later,
// so it belongs before the first request.
void TFontEngine::SetFallbackNotice(TFallbackNotice notice) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->notice = std::move(notice);
}

std::shared_ptr<const TFontInstance> TFontEngine::Resolve(const TFontRequest& request) {
  std::string told;
  TFallbackNotice notice;
  std::shared_ptr<const TFontInstance> result;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->instances.find(request);
    // The key is the whole request, so each size and resolution has its own instance. A hit needs
    // no notice: the name was dealt with when the instance was made.
    if (it != impl_->instances.end()) return it->second;
    TChoice c = impl_->Choose(request, &told);
    // Made while the engine's mutex is held, which NativeOf relies on for the face's slots.
    auto native = impl_->Native(*c.face, c.synthetic_bold, c.synthetic_italic);
    auto inst = std::make_shared<TFtInstance>(c.face, native, request, c.synthetic_bold,
                                              impl_->char_fallbacks);
    impl_->instances.emplace(request, inst);
    result = inst;
    if (!told.empty()) notice = impl_->notice;
  }
  if (notice) notice(told);
  return result;
}

TFontEngine::TFaceKind TFontEngine::KindOf(const TFontRequest& request) {
  // Judges the request alone, without looking at installed fonts. Fixed pitch wins over serif, so
  // "Roman 10cpi" is fixed and not serif, and "MS Sans Serif" is not serif because it contains
  // "sans".
  TFaceKind kind;
  const std::string n = LowerUtf8(request.name);
  // Printers' own fonts are fixed pitch (Draft, Roman 10cpi, Sans Serif 12cpi, ...), and so are
  // the CJK families without a P.
  kind.fixed_pitch =
      request.pitch == fpFixed ||
      HasAny(n, {"mono", "courier", "draft", "cpi", "fixed", "console", "typewriter",
                 "letter gothic", "pica", "elite", "prestige", "ocr-", "ocr ", "terminal",
                 "line printer", "lineprinter", "nsimsun", "ms gothic", "ms mincho"});
  kind.serif = !kind.fixed_pitch &&
               ((n.find("serif") != std::string::npos && n.find("sans") == std::string::npos) ||
                HasAny(n, {"roman", "times", "garamond", "georgia", "bookman", "book antiqua",
                           "century", "bodoni", "palatino", "schoolbook", "mincho", "ming", "song",
                           "sung", "batang", "\xE5\xAE\x8B", "\xE6\x98\x8E"}));  // 宋, 明
  // The language is taken from the character set first, then from the script the name is written
  // in, and last from known families with Latin names. "NSimSun" with the default character set
  // reaches the last step, matches "simsun" and gives "zh-cn".
  kind.lang = CharsetLang(request.charset);
  if (kind.lang.empty()) kind.lang = NameLang(request.name);
  if (kind.lang.empty()) {
    if (HasAny(n, {"simsun", "simhei", "yahei", "kaiti", "fangsong", "dengxian"})) {
      kind.lang = "zh-cn";
    } else if (HasAny(n, {"mingliu", "jhenghei", "dfkai"})) {
      kind.lang = "zh-tw";
    } else if (HasAny(n, {"ms gothic", "ms pgothic", "ms ui gothic", "ms mincho", "ms pmincho",
                          "yu gothic", "yu mincho", "meiryo"})) {
      kind.lang = "ja";
    } else if (HasAny(n, {"batang", "gulim", "dotum", "gungsuh", "malgun"})) {
      kind.lang = "ko";
    }
  }
  return kind;
}

// Counts the faces opened for requests; those TCharFallbacks opened for single characters are kept
// apart and not included.
size_t TFontEngine::FaceCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->faces.size();
}

// Counts one instance per distinct request; the fallback instances held inside them are not
// included.
size_t TFontEngine::InstanceCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->instances.size();
}

}  // namespace kiv
