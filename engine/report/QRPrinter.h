#pragma once
// The report printer: the canvas of the page being printed and the mapping from native units
// (tenths of a millimetre) on the page to device pixels.

#include "engine/base/Object.h"
#include "engine/base/Rounding.h"

namespace kiv {

class TCanvas;

class TQRPrinter : public TObject {
  KIV_CLASS(TQRPrinter, TObject)
 public:
  TQRPrinter(int dpi_x, int dpi_y);

  /// The canvas of the current page; nullptr between pages. Not owned.
  TCanvas* Canvas() const { return canvas_; }
  void SetCanvas(TCanvas* canvas) { canvas_ = canvas; }

  /// Device pixels per native unit.
  Extended XFactor() const { return x_factor_; }
  Extended YFactor() const { return y_factor_; }
  int DpiX() const { return dpi_x_; }
  int DpiY() const { return dpi_y_; }
  /// Device positions and lengths stay within this far of 0: far off any page a backend takes,
  /// and near enough that the sum or difference of two, or half of three, still fits in an int.
  static constexpr int kMaxDevice = 1 << 29;
  /// A native position on the page to a device pixel (rounded, halves to even).
  int XPos(Extended native) const { return ToDevice(native * x_factor_); }
  int YPos(Extended native) const { return ToDevice(native * y_factor_); }
  /// A native length to device pixels.
  int XSize(Extended native) const { return ToDevice(native * x_factor_); }
  int YSize(Extended native) const { return ToDevice(native * y_factor_); }
  /// Device pixels, limited to +-kMaxDevice (NaN raises, as Round does).
  static int ToDevice(Extended px) {
    if (px > kMaxDevice) return kMaxDevice;
    if (px < -kMaxDevice) return -kMaxDevice;
    return static_cast<int>(Round(px));
  }

  int PageNumber() const { return page_number_; }
  void SetPageNumber(int n) { page_number_ = n; }

 private:
  TCanvas* canvas_ = nullptr;
  int dpi_x_, dpi_y_;
  Extended x_factor_, y_factor_;
  int page_number_ = 0;
};

}  // namespace kiv
