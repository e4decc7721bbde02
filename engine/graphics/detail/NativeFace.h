#pragma once
// Internal: the cairo face behind a real font instance. Never included by a public header.

#include <cairo-ft.h>
#include <cairo.h>

namespace kiv::detail {

/// Owns one reference to a cairo font face made from a fontconfig pattern (file and index), so
/// cairo opens and locks its own FreeType face, apart from the one the engine measures with.
class TNativeFace {
 public:
  explicit TNativeFace(cairo_font_face_t* face) : face_(face) {}
  ~TNativeFace() { cairo_font_face_destroy(face_); }
  TNativeFace(const TNativeFace&) = delete;
  TNativeFace& operator=(const TNativeFace&) = delete;
  cairo_font_face_t* Face() const { return face_; }

 private:
  cairo_font_face_t* face_;
};

}  // namespace kiv::detail
