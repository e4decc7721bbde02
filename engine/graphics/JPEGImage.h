#pragma once
// A JPEG picture: the file's bytes, decoded on load into a bitmap that draws it. PDF output
// embeds the bytes themselves. Public header.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/Bitmap.h"

namespace kiv {

enum TJPEGPixelFormat : uint8_t { jf24Bit, jf8Bit };

class TJPEGImage : public TGraphic {
  KIV_CLASS(TJPEGImage, TGraphic)
 public:
  TJPEGImage();
  ~TJPEGImage() override;

  /// Copies another JPEG image (the bytes and the pixel format).
  void Assign(const TPersistent* source) override;

  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  /// A JPEG has the size its file gives: both are ignored.
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  bool GetEmpty() const override { return bytes_ == nullptr || bytes_->empty(); }

  /// The bitmap the picture decodes to: 24-bit colour, or 8-bit (a 6x6x6 colour cube, grey for
  /// greyscale files). Changing it decodes again.
  TJPEGPixelFormat GetPixelFormat() const { return pixel_format_; }
  void SetPixelFormat(TJPEGPixelFormat value);
  /// A one-component (greyscale) file.
  bool GetGrayscale() const { return grayscale_; }

  void Draw(TCanvas& canvas, const TRect& rect) override;
  /// Raises EInvalidGraphic "JPEG image is not valid: <reason>" for data libjpeg refuses; a
  /// file cut short loads with its missing rows grey, as libjpeg decodes it.
  void LoadFromStream(std::istream& stream) override;
  /// The file's bytes as loaded.
  void SaveToStream(std::ostream& stream) const override;
  /// A 4-byte size, then the file.
  void ReadData(std::istream& stream) override;
  void WriteData(std::ostream& stream) const override;

  /// The decoded pixels (decoded on first use); carries the file as its OriginalJpeg.
  const TBitmap& Bitmap() const;

 protected:
  /// A bitmap receives the decoded pixels with the JPEG bytes.
  void AssignTo(TPersistent* Dest) const override;

 private:
  void LoadBytes(std::shared_ptr<const std::vector<uint8_t>> bytes);
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
  int width_ = 0;
  int height_ = 0;
  bool grayscale_ = false;
  TJPEGPixelFormat pixel_format_ = jf24Bit;
  mutable std::unique_ptr<TBitmap> bitmap_;
};

}  // namespace kiv
