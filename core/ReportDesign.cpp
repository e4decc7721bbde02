#include "core/ReportDesign.h"

#include <algorithm>
#include <string>

#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Canvas.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace kiv {

namespace {

// Larger pages are refused rather than allocated (about 400 MB of pixels).
constexpr int64_t kMaxPagePixels = int64_t{100} * 1000 * 1000;

Extended PixelsPerNative(const TCustomQuickRep& report) {
  return static_cast<Extended>(DesignPixelsPerInch()) / kNativePerInch * report.GetZoom() / 100;
}

int ToPixels(Extended native, Extended factor) {
  const int64_t v = Round(native * factor);
  return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
}

class TDesignPainter {
 public:
  explicit TDesignPainter(TBitmap& page) : page_(page) {}

  // Paints a control through its own Paint on a bitmap that starts as a copy of what lies
  // below it, so that transparent painting shows the page; then its children on top.
  void Paint(TControl& control, int x, int y) {
    if (auto* custom = dynamic_cast<TCustomControl*>(&control)) PaintOne(*custom, x, y);
    if (auto* parent = dynamic_cast<TWinControl*>(&control)) {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);
        Paint(*child, x + child->GetLeft(), y + child->GetTop());
      }
    }
  }

 private:
  void PaintOne(TCustomControl& control, int x, int y) {
    const int64_t w = control.GetWidth(), h = control.GetHeight();
    const int64_t page_w = page_.GetWidth(), page_h = page_.GetHeight();
    if (w <= 0 || h <= 0 || x >= page_w || y >= page_h || x + w <= 0 || y + h <= 0) return;
    // The bitmap starts at the control's origin and ends where the page does.
    const int64_t bw = std::min(w, page_w - x), bh = std::min(h, page_h - y);
    if (bw * bh > 4 * page_w * page_h) return;  // a control far outside the page
    TBitmap bitmap(static_cast<int>(bw), static_cast<int>(bh), pf32bit);
    bitmap.Canvas().Draw(-x, -y, page_);
    control.PaintTo(bitmap.Canvas());
    page_.Canvas().Draw(x, y, bitmap);
  }

  TBitmap& page_;
};

}  // namespace

TSize DesignPageSize(const TCustomQuickRep& report) {
  const Extended f = PixelsPerNative(report);
  const TQRPage& page = *report.GetPage();
  return TSize{ToPixels(page.WidthNative(), f), ToPixels(page.LengthNative(), f)};
}

std::unique_ptr<TBitmap> PaintReportDesign(TCustomQuickRep& report) {
  const TSize size = DesignPageSize(report);
  if (size.cx <= 0 || size.cy <= 0 || int64_t{size.cx} * size.cy > kMaxPagePixels) {
    throw Exception("Report " + report.GetName() + ": a page of " + std::to_string(size.cx) +
                    " x " + std::to_string(size.cy) + " pixels cannot be drawn");
  }
  auto page = std::make_unique<TBitmap>(size.cx, size.cy, pf32bit);
  TCanvas& canvas = page->Canvas();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clWhite);
  canvas.FillRect(Rect(0, 0, size.cx, size.cy));

  const Extended f = PixelsPerNative(report);
  const TQRPage& qr_page = *report.GetPage();
  const int left = ToPixels(qr_page.Margin(TQRPage::LeftMargin), f);
  const int top = ToPixels(qr_page.Margin(TQRPage::TopMargin), f);
  const int right = size.cx - 1 - ToPixels(qr_page.Margin(TQRPage::RightMargin), f);
  const int bottom = size.cy - 1 - ToPixels(qr_page.Margin(TQRPage::BottomMargin), f);
  // The margins as the designer marks them.
  canvas.Pen().SetColor(clSilver);
  canvas.Pen().SetStyle(psDot);
  canvas.Pen().SetWidth(1);
  canvas.MoveTo(left, top);
  canvas.LineTo(right, top);
  canvas.LineTo(right, bottom);
  canvas.LineTo(left, bottom);
  canvas.LineTo(left, top);

  TDesignPainter painter(*page);
  int y = top;
  for (int i = 0; i < report.ControlCount(); ++i) {
    auto* band = dynamic_cast<TQRCustomBand*>(report.Controls(i));
    if (band == nullptr) continue;
    painter.Paint(*band, left, y);
    y += std::max(0, band->GetHeight());
  }
  for (int i = 0; i < report.ControlCount(); ++i) {
    TControl* c = report.Controls(i);
    if (dynamic_cast<TQRCustomBand*>(c) == nullptr) painter.Paint(*c, c->GetLeft(), c->GetTop());
  }
  return page;
}

}  // namespace kiv
