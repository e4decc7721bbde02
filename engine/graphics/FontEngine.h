#pragma once
// Real fonts: fontconfig finds the files, FreeType reads the metrics, cairo draws the glyphs.
//
// Metrics follow the platform's TrueType rules at the device resolution: the em is the
// requested character height in device pixels (or the cell height scaled by
// upem / (winAscent + winDescent)); tmAscent and tmDescent are the OS/2 winAscent and
// winDescent scaled and rounded; each glyph's advance is its unhinted advance scaled to the
// em and rounded to whole device pixels, so widths scale linearly with size and resolution
// (a 10 pt font on a 600-dpi printer is measured at 83 pixels per em). No kerning and no
// shaping, as ExtTextOut does not apply them either.
//
// Family names of the platform map to installed, where possible metric-compatible, families
// (MapFamily); bold and italic pick the real styled faces, and cairo synthesises a style only
// when the family has no such face. A name with no installed match (a printer's own font, a
// family of another script) falls back to a face of the same kind: fixed pitch, serif or sans
// serif, covering the script its character set or its name asks for; the engine says so once
// per name through its fallback notice.
//
// Thread-safe: one mutex guards the caches; instances handed out are immutable. Faces, glyph
// advances and instances are cached per engine (faces per file; instances per face, pixel size
// and resolution), so fontconfig is asked once per family and style.
// Public header: includes no cairo, FreeType or fontconfig header.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/FontModel.h"

namespace kiv {

class TFontEngine : public TFontModel {
 public:
  TFontEngine();
  ~TFontEngine() override;
  TFontEngine(const TFontEngine&) = delete;
  TFontEngine& operator=(const TFontEngine&) = delete;

  std::shared_ptr<const TFontInstance> Resolve(const TFontRequest& request) override;

  /// The installed families tried for a font name, best first: the metric-compatible family
  /// for the platform's names ("Arial" -> "Liberation Sans"), else the name itself; the last
  /// resort "DejaVu Sans" is not listed.
  static std::vector<std::string> CandidateFamilies(const String& name);

  /// The face a name and style resolve to.
  struct TFaceInfo {
    std::string family;
    std::string style;
    std::string file;
    int index = 0;
    bool synthetic_bold = false;
    bool synthetic_italic = false;
  };
  TFaceInfo FindFace(const String& name, TFontStyles style);
  /// The same, with the request's pitch and character set, which choose a fallback's kind.
  TFaceInfo FindFace(const TFontRequest& request);

  /// Receives one line the first time a font name falls back to another family, e.g.
  /// `font "Draft" is not installed; "Liberation Mono" is used instead`. Called outside the
  /// engine's lock, on the thread that resolved the font; may be empty.
  using TFallbackNotice = std::function<void(const std::string&)>;
  void SetFallbackNotice(TFallbackNotice notice);

  /// What a font name and request ask of a fallback face, from the name's words and script and
  /// the request's pitch and character set.
  struct TFaceKind {
    bool fixed_pitch = false;
    bool serif = false;
    std::string lang;  // a fontconfig language ("zh-cn", "ja", "ru", ...), or "" for Latin
  };
  static TFaceKind KindOf(const TFontRequest& request);

  /// Cache sizes, for tests and diagnostics.
  size_t FaceCount() const;
  size_t InstanceCount() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace kiv
