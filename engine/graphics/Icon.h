#pragma once
// An icon (or cursor) file: of the images it holds, the largest with the most colours is the
// one drawn; its AND mask or alpha makes the background transparent. Public header.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/Graphic.h"

namespace kiv {

class TIcon : public TGraphic {
  KIV_CLASS(TIcon, TGraphic)
 public:
  TIcon();
  ~TIcon() override;

  void Assign(const TPersistent* source) override;

  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  /// An icon has the size of its chosen image: both are ignored.
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  bool GetEmpty() const override { return width_ <= 0 || height_ <= 0; }
  bool GetTransparent() const override { return true; }

  void Draw(TCanvas& canvas, const TRect& rect) override;
  /// Raises EInvalidGraphic "Icon image is not valid: <reason>" when no image of the file can
  /// be read; an image that cannot be read is passed over for the next best.
  void LoadFromStream(std::istream& stream) override;
  /// The file as loaded, every image included.
  void SaveToStream(std::ostream& stream) const override;

  /// How many images the file holds, and which one (0-based, directory order) is drawn.
  int ImageCount() const { return count_; }
  int ChosenImage() const { return chosen_; }
  /// The chosen image's bits per pixel.
  int BitCount() const { return bpp_; }
  /// B G R A, top-down, premultiplied.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 protected:
  /// A bitmap receives the icon drawn over white.
  void AssignTo(TPersistent* Dest) const override;

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  int bpp_ = 0;
  int count_ = 0;
  int chosen_ = -1;
};

}  // namespace kiv
