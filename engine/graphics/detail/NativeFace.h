#pragma once
// Internal: the cairo face behind a real font instance. Never included by a public header.

#include <cairo-ft.h>
#include <cairo.h>

#include <string>
#include <utility>

namespace kiv::detail {

/// Owns one reference to a cairo font face made from a fontconfig pattern (file and index), so
/// cairo opens and locks its own FreeType face, apart from the one the engine measures with.
/// The file and face index are what the PDF backend embeds.
class TNativeFace {
 public:
  explicit TNativeFace(cairo_font_face_t* face, std::string file = {}, int index = 0)
      : face_(face), file_(std::move(file)), index_(index) {}
  ~TNativeFace() { cairo_font_face_destroy(face_); }
  TNativeFace(const TNativeFace&) = delete;
  TNativeFace& operator=(const TNativeFace&) = delete;
  cairo_font_face_t* Face() const { return face_; }
  const std::string& File() const { return file_; }
  int Index() const { return index_; }

 private:
  cairo_font_face_t* face_;
  std::string file_;
  int index_;
};

}  // namespace kiv::detail
