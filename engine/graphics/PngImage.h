#pragma once
// A PNG picture: the file's bytes and their pixels with alpha. Form files name the class
// TPngImage (older ones TPNGObject, read the same). Public header.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/Graphic.h"

namespace kiv {

class TPngImage : public TGraphic {
  KIV_CLASS(TPngImage, TGraphic)
 public:
  TPngImage();
  ~TPngImage() override;

  /// Copies another PNG image.
  void Assign(const TPersistent* source) override;

  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  /// A PNG has the size its file gives: both are ignored.
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  bool GetEmpty() const override { return width_ <= 0 || height_ <= 0; }
  /// True when any pixel is not opaque.
  bool GetTransparent() const override { return has_alpha_; }

  /// Drawn with its alpha over what the canvas holds.
  void Draw(TCanvas& canvas, const TRect& rect) override;
  /// Raises EInvalidGraphic "PNG image is not valid: <libpng's reason>".
  void LoadFromStream(std::istream& stream) override;
  void SaveToStream(std::ostream& stream) const override;

  /// B G R A, top-down, premultiplied.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 protected:
  /// A bitmap receives the picture drawn over white.
  void AssignTo(TPersistent* Dest) const override;

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  bool has_alpha_ = false;
};

}  // namespace kiv
