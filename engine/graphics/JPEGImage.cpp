/*
 * Keeps a JPEG file's bytes as the real content of the picture and a decoded bitmap as a cache
 * beside them. Loading first reads the header alone, then decodes fully through Bitmap(), which
 * also serves drawing and assignment to a bitmap. Changing the bytes or the pixel format drops the
 * cache, and the next call of Bitmap() rebuilds it. Saving writes the stored bytes, never newly
 * compressed pixels.
 */
#include "engine/graphics/JPEGImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include <jpeglib.h>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/detail/GraphicData.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TJPEGImage, TGraphic)

namespace {

// The libjpeg error manager extended with a jump target and a text. The manager must stay the
// first member, because ErrorExit casts the pointer libjpeg holds back to this struct.
struct TJpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler never returns. The text is formatted before the jump, while
// the error's details are still at hand in cinfo.
void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<TJpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}

// Warnings (a file cut short, a corrupt marker) are not printed: the picture loads as libjpeg
// recovers it.
void OutputMessage(j_common_ptr) {}

struct TDecoded {
  int width = 0;
  int height = 0;
  int components = 0;
  bool cmyk = false;
  bool inverted = false;      // Adobe CMYK files store the inks inverted
  std::vector<uint8_t> rows;  // components bytes per pixel, top-down, no padding
  char message[JMSG_LENGTH_MAX] = {};
};

// Only trivially destructible locals live between setjmp and longjmp.
bool Decode(const uint8_t* data, size_t size, bool header_only, TDecoded& out) {
  jpeg_decompress_struct cinfo;
  TJpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = ErrorExit;
  err.mgr.output_message = OutputMessage;
  err.message[0] = 0;
  // Reached a second time, with a nonzero value, when ErrorExit jumps. It is set before
  // jpeg_create_decompress because even that call can report an error.
  if (setjmp(err.jump)) {
    std::memcpy(out.message, err.message, sizeof out.message);
    out.message[sizeof out.message - 1] = 0;
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // Checked from the header, before memory for the rows is taken. The product is formed in 64
  // bits, as 65500 x 65500 is 4,290,250,000 and does not fit an int.
  if (static_cast<int64_t>(cinfo.image_width) * cinfo.image_height > detail::kMaxPicturePixels) {
    std::strcpy(out.message, "the picture is too large");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  out.width = static_cast<int>(cinfo.image_width);
  out.height = static_cast<int>(cinfo.image_height);
  // YCCK is CMYK in another encoding; libjpeg turns it into CMYK while decoding, so both take the
  // same path.
  out.cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  out.inverted = out.cmyk && cinfo.saw_Adobe_marker;
  out.components = cinfo.num_components == 1 ? 1 : out.cmyk ? 4 : 3;
  if (header_only) {
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  // libjpeg does not convert CMYK to RGB, so four-ink files come out as CMYK and Bitmap() does the
  // conversion.
  cinfo.out_color_space = out.components == 1 ? JCS_GRAYSCALE : out.cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  // output_components is valid only after jpeg_start_decompress. A row of 100 RGB pixels takes 300
  // bytes.
  const size_t row = static_cast<size_t>(out.width) * cinfo.output_components;
  out.components = cinfo.output_components;
  out.rows.resize(row * out.height);
  // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
  // row.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW line = out.rows.data() + row * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(const TPersistent* source) {
  auto* src = dynamic_cast<const TJPEGImage*>(source);
  if (src == nullptr) {
    TGraphic::Assign(source);
    return;
  }
  if (src == this) return;
  pixel_format_ = src->pixel_format_;
  // The bytes are shared, not copied, which is sound because they are const. The cached bitmap is
  // not taken over; this picture decodes its own when first asked.
  bytes_ = src->bytes_;
  width_ = src->width_;
  height_ = src->height_;
  grayscale_ = src->grayscale_;
  bitmap_.reset();
  Changed();
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat value) {
  if (value == pixel_format_) return;
  pixel_format_ = value;
  bitmap_.reset();
  Changed();
}

void TJPEGImage::LoadBytes(std::shared_ptr<const std::vector<uint8_t>> bytes) {
  TDecoded d;
  // The header is tried before any member changes, so data that fails here leaves the old picture
  // in place.
  if (!Decode(bytes->data(), bytes->size(), true, d))
    throw EInvalidGraphic(std::string("JPEG image is not valid: ") + d.message);
  bytes_ = std::move(bytes);
  width_ = d.width;
  height_ = d.height;
  grayscale_ = d.components == 1;
  bitmap_.reset();
  // Decoded now, so that a damaged file fails here and not while a page prints.
  Bitmap();
  Changed();
}

const TBitmap& TJPEGImage::Bitmap() const {
  // The cache makes repeated drawing cheap. The returned reference holds only until the picture is
  // loaded, assigned or given another pixel format, as each of these resets the bitmap.
  if (bitmap_) return *bitmap_;
  auto bmp = std::make_unique<TBitmap>();
  if (!GetEmpty()) {
    TDecoded d;
    if (!Decode(bytes_->data(), bytes_->size(), false, d))
      throw EInvalidGraphic(std::string("JPEG image is not valid: ") + d.message);
    bmp->SetSize(d.width, d.height);
    // Filled at 32 bits, so that every pixel takes four bytes whatever the source, and converted
    // to the wanted format afterwards.
    bmp->SetPixelFormat(pf32bit);
    for (int y = 0; y < d.height; ++y) {
      auto* dst = static_cast<uint8_t*>(bmp->ScanLine(y));
      const uint8_t* src = d.rows.data() + static_cast<size_t>(y) * d.width * d.components;
      for (int x = 0; x < d.width; ++x, dst += 4) {
        uint8_t r, g, b;
        if (d.components == 1) {
          r = g = b = src[x];
        } else if (d.components == 4) {
          unsigned c = src[x * 4], m = src[x * 4 + 1], yy = src[x * 4 + 2], k = src[x * 4 + 3];
          // Plain inks are turned into the inverted form, so one formula serves both. Cyan 55 and
          // black 127 become 200 and 128, and red is 200 * 128 / 255 = 100.
          if (!d.inverted) {
            c = 255 - c;
            m = 255 - m;
            yy = 255 - yy;
            k = 255 - k;
          }
          // Inverted inks: the value is what remains of white.
          r = static_cast<uint8_t>(c * k / 255);
          g = static_cast<uint8_t>(m * k / 255);
          b = static_cast<uint8_t>(yy * k / 255);
        } else {
          r = src[x * 3];
          g = src[x * 3 + 1];
          b = src[x * 3 + 2];
        }
        dst[0] = b;
        dst[1] = g;
        dst[2] = r;
        dst[3] = 0xFF;
      }
    }
    // The conversion comes before the JPEG bytes are attached, because a graphic drops those when
    // its pixels change.
    bmp->SetPixelFormat(pixel_format_ == jf8Bit ? pf8bit : pf24bit);
    // Only colour pictures keep their bytes for PDF: an 8-bit decoding shows other colours.
    if (pixel_format_ == jf24Bit) bmp->SetOriginalJpeg(bytes_);
  }
  // Stored only after everything succeeded, so a decoding error leaves no half-filled bitmap in
  // the cache.
  bitmap_ = std::move(bmp);
  return *bitmap_;
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) {
  if (GetEmpty()) return;
  canvas.StretchDraw(rect, const_cast<TBitmap&>(Bitmap()));
}

void TJPEGImage::LoadFromStream(std::istream& stream) {
  const std::string data = detail::ReadAll(stream);
  LoadBytes(std::make_shared<const std::vector<uint8_t>>(data.begin(), data.end()));
}

void TJPEGImage::SaveToStream(std::ostream& stream) const {
  if (GetEmpty()) return;
  stream.write(reinterpret_cast<const char*>(bytes_->data()),
               static_cast<std::streamsize>(bytes_->size()));
}

void TJPEGImage::ReadData(std::istream& stream) {
  const std::string data = detail::ReadSizedBlock(stream, "JPEG image is not valid");
  // WriteData stores an empty picture as an empty block. It must read back as an empty picture
  // here, since libjpeg would refuse data without a header.
  if (data.empty()) {
    bytes_.reset();
    width_ = height_ = 0;
    bitmap_.reset();
    Changed();
    return;
  }
  LoadBytes(std::make_shared<const std::vector<uint8_t>>(data.begin(), data.end()));
}

void TJPEGImage::WriteData(std::ostream& stream) const {
  // Collected in memory first, because the size goes before the data.
  std::ostringstream out;
  SaveToStream(out);
  detail::WriteSizedBlock(stream, out.str());
}

void TJPEGImage::AssignTo(TPersistent* Dest) const {
  if (auto* bmp = dynamic_cast<TBitmap*>(Dest)) {
    if (GetEmpty()) {
      bmp->SetSize(0, 0);
      return;
    }
    // Assigned from the cached bitmap, so the target also gets the JPEG bytes when the format is
    // 24-bit.
    bmp->Assign(&Bitmap());
    return;
  }
  TGraphic::AssignTo(Dest);
}

}  // namespace kiv
