/*
 * Decodes a PNG with libpng's simplified API into premultiplied BGRA pixels and keeps the file's
 * bytes next to them. Drawing uses the pixels, while saving writes the bytes back unaltered, so
 * nothing is encoded again. Both must therefore be replaced together.
 */
#include "engine/graphics/PngImage.h"

#include <png.h>

#include <ostream>

#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/detail/GraphicData.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TPngImage, TGraphic)

TPngImage::TPngImage() = default;
TPngImage::~TPngImage() = default;

void TPngImage::Assign(const TPersistent* source) {
  auto* src = dynamic_cast<const TPngImage*>(source);
  if (src == nullptr) {
    TGraphic::Assign(source);
    return;
  }
  if (src == this) return;
  // The encoded bytes are shared, as they are const; the pixels are copied.
  bytes_ = src->bytes_;
  pixels_ = src->pixels_;
  width_ = src->width_;
  height_ = src->height_;
  has_alpha_ = src->has_alpha_;
  Changed();
}

void TPngImage::LoadFromStream(std::istream& stream) {
  const std::string data = detail::ReadAll(stream);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
    throw EInvalidGraphic(std::string("PNG image is not valid: ") + image.message);
  // Checked before the pixel buffer is allocated, as the header alone can claim a huge size. The
  // 64-bit product avoids overflow.
  if (static_cast<int64_t>(image.width) * image.height > detail::kMaxPicturePixels) {
    png_image_free(&image);
    throw EInvalidGraphic("PNG image is not valid: the picture is too large");
  }
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
    // The message lives in the image structure, so it is copied before the cleanup.
    const std::string why = image.message;
    png_image_free(&image);
    throw EInvalidGraphic("PNG image is not valid: " + why);
  }
  bool alpha = false;
  // Alpha is the fourth byte of a pixel, at 3, 7, 11 and so on; one value below 255 makes the
  // image transparent.
  for (size_t i = 3; i < px.size(); i += 4)
    if (px[i] != 255) {
      alpha = true;
      break;
    }
  detail::Premultiply(px);
  // Members are touched only from here on, so a failed load keeps the previous picture.
  bytes_ = std::make_shared<const std::vector<uint8_t>>(data.begin(), data.end());
  pixels_ = std::move(px);
  width_ = static_cast<int>(image.width);
  height_ = static_cast<int>(image.height);
  has_alpha_ = alpha;
  Changed();
}

void TPngImage::SaveToStream(std::ostream& stream) const {
  if (bytes_ == nullptr) return;
  stream.write(reinterpret_cast<const char*>(bytes_->data()),
               static_cast<std::streamsize>(bytes_->size()));
}

void TPngImage::Draw(TCanvas& canvas, const TRect& rect) {
  detail::DrawPixels(canvas, rect, width_, height_, pixels_, has_alpha_);
}

void TPngImage::AssignTo(TPersistent* Dest) const {
  if (auto* bmp = dynamic_cast<TBitmap*>(Dest)) {
    // Emptying the bitmap first discards its old pixels, which would otherwise show through
    // transparent parts.
    bmp->SetSize(0, 0);
    bmp->SetPixelFormat(pf24bit);
    bmp->SetSize(width_, height_);
    if (!GetEmpty())
      const_cast<TPngImage*>(this)->Draw(bmp->Canvas(), TRect{0, 0, width_, height_});
    return;
  }
  TGraphic::AssignTo(Dest);
}

}  // namespace kiv
