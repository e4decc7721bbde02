#pragma once
// An in-memory device-independent bitmap with a canvas of its own.
//
// Storage by pixel format (one row every Stride() bytes, rows padded to 4 bytes):
// - pf32bit: B G R X per pixel, rows top-down (biHeight < 0). The canvas draws straight into
//   these bytes through the raster backend.
// - pf24bit: B G R per pixel, rows bottom-up (biHeight > 0), as the platform stores DIBs. The
//   canvas draws on a 32-bit copy that reaches the bits when they are next read (ScanLine,
//   Bits, BitmapInfo, drawing the bitmap) or at GdiFlush.
// - pf1bit, pf4bit, pf8bit: palette indexes, rows bottom-up, with a colour table. Formats to
//   read pictures into and convert from; using the canvas converts the bitmap to pf24bit.
// pfDevice means pf32bit; pf15bit and pf16bit mean pf24bit (16-bit DIBs load into pf24bit).
// Public header.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/Graphic.h"

namespace kiv {

enum TPixelFormat : uint8_t {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};

class TBitmap : public TGraphic {
  KIV_CLASS(TBitmap, TGraphic)
 public:
  TBitmap();
  TBitmap(int width, int height, TPixelFormat format = pf24bit);
  ~TBitmap() override;

  /// Copies another bitmap (pixels, format, palette, transparency, JPEG bytes); other graphics
  /// assign themselves through their AssignTo.
  void Assign(const TPersistent* source) override;

  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  void SetWidth(int width) override { SetSize(width, height_); }
  void SetHeight(int height) override { SetSize(width_, height); }
  /// Keeps the pixels that remain inside; new pixels are white.
  void SetSize(int width, int height);
  bool GetEmpty() const override { return width_ <= 0 || height_ <= 0; }

  TPixelFormat GetPixelFormat() const { return format_; }
  /// Converts the pixels: to pf1bit by brightness, to pf4bit to the 16 standard colours, to
  /// pf8bit to a 6x6x6 colour cube, between the others exactly.
  void SetPixelFormat(TPixelFormat format);
  /// A 1-bit black-and-white bitmap.
  bool GetMonochrome() const;
  void SetMonochrome(bool value) { SetPixelFormat(value ? pf1bit : pf24bit); }
  /// The colour table as a palette for 1-, 4- and 8-bit bitmaps; null otherwise. Owned by the
  /// bitmap.
  HPALETTE GetPalette() const override;
  /// Replaces the colour table of a palette bitmap (as many entries as fit).
  void SetPalette(HPALETTE palette) override;
  /// clDefault: the bottom-left pixel, as on the platform.
  TColor GetTransparentColor() const;
  void SetTransparentColor(TColor color);

  /// The bitmap's own canvas (96 dpi, DT_RASDISPLAY).
  TCanvas& Canvas();

  /// Row y, counted from the top, in the storage layout above. The non-const form counts as a
  /// change of the pixels.
  void* ScanLine(int y);
  const void* ScanLine(int y) const;
  int Stride() const { return stride_; }
  /// The whole pixel block in the header's row order, for StretchDIBits.
  const void* Bits() const;
  void* Bits();
  const BITMAPINFOHEADER& InfoHeader() const { return header_; }
  /// Header and colour table as one block (a BITMAPINFO), for StretchDIBits.
  std::vector<uint8_t> BitmapInfo() const;
  /// Replaces the picture with a device-independent bitmap (1, 4, 8, 16, 24 or 32 bits,
  /// BI_RGB or BI_BITFIELDS, either row order). Raises EInvalidGraphic for other layouts.
  void LoadDIB(const BITMAPINFO* info, const void* bits);

  /// One pixel's colour (0x00BBGGRR); (x, y) from the top left.
  TColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  void Draw(TCanvas& canvas, const TRect& rect) override;
  /// Windows BMP files; reading accepts what LoadDIB accepts.
  void LoadFromStream(std::istream& stream) override;
  void SaveToStream(std::ostream& stream) const override;
  /// A device-independent bitmap without the BMP file header (a clipboard DIB): the header,
  /// the colour table, the pixels. Raises EInvalidGraphic like LoadFromStream.
  void LoadFromDIBBytes(const uint8_t* data, size_t size);
  /// A 4-byte size, then the BMP file (size 0: an empty bitmap).
  void ReadData(std::istream& stream) override;
  void WriteData(std::ostream& stream) const override;

  /// Changes whenever the pixels change; equal ids mean equal pixels.
  uint64_t Generation() const;

  /// Internal: the bitmap whose pixel block starts at bits, if any (for StretchDIBits).
  static const TBitmap* FromBits(const void* bits);

  struct TImpl;

 protected:
  void Changed() override;

 private:
  friend struct TImpl;
  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = pf24bit;
  int stride_ = 0;
  BITMAPINFOHEADER header_;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace kiv
