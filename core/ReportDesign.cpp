#include "core/ReportDesign.h"

#include <algorithm>
#include <string>

#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Canvas.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"
#include "engine/report/ReportClasses.h"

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

// Where a band type stands in the designer's stack.
int TypeRank(TQRBandType type) {
  switch (type) {
    case rbPageHeader:
      return 0;
    case rbTitle:
      return 1;
    case rbColumnHeader:
      return 2;
    case rbGroupHeader:
      return 3;
    case rbDetail:
      return 4;
    case rbSubDetail:
      return 5;
    case rbGroupFooter:
      return 6;
    case rbSummary:
      return 7;
    case rbPageFooter:
      return 8;
    case rbOverlay:
    case rbChild:
      break;
  }
  return 9;
}

String CaptionText(const TQRCustomBand& band) {
  std::string type = BandTypeInfo().NameOf(band.GetBandType());
  if (type.size() > 2) type = type.substr(2);
  return FromUtf8(band.GetName() + " (" + type + ")");
}

// Where in the band the caption covers the least of its controls: the first free place, top
// row before bottom row and left to right; `covers` tells whether it still covers some.
struct TCaptionPlace {
  TPoint at;
  bool covers = false;
};

TCaptionPlace PlaceCaption(const TQRCustomBand& band, TSize caption) {
  constexpr int kGap = 2;
  std::vector<TRect> taken;
  std::vector<int> xs{kGap, band.GetWidth() - caption.cx - kGap};
  for (int i = 0; i < band.ControlCount(); ++i) {
    const TControl* c = band.Controls(i);
    if (c->GetWidth() <= 0 || c->GetHeight() <= 0) continue;
    taken.push_back(c->BoundsRect());
    xs.push_back(c->GetLeft() + c->GetWidth() + kGap);
  }
  std::sort(xs.begin(), xs.end());
  const int w = band.GetWidth(), h = band.GetHeight();
  TCaptionPlace best{TPoint{kGap, kGap}, true};
  int64_t best_area = -1;
  for (int y : {kGap, h - caption.cy - kGap}) {
    if (y < 0) continue;
    for (int x : xs) {
      const TRect r = Bounds(x, y, caption.cx, caption.cy);
      if (x < 0 || r.Right > w || r.Bottom > h) continue;
      int64_t area = 0;
      for (const TRect& t : taken) {
        const int64_t ow = std::min(r.Right, t.Right) - std::max(r.Left, t.Left);
        const int64_t oh = std::min(r.Bottom, t.Bottom) - std::max(r.Top, t.Top);
        if (ow > 0 && oh > 0) area += ow * oh;
      }
      if (area == 0) return TCaptionPlace{TPoint{x, y}, false};
      if (best_area < 0 || area < best_area) {
        best = TCaptionPlace{TPoint{x, y}, true};
        best_area = area;
      }
    }
  }
  return best;
}

// Draws the caption of a band whose top-left corner is at (x, y) on the page.
void PaintCaption(TCanvas& canvas, const TQRCustomBand& band, int x, int y) {
  TFont saved;
  saved.Assign(&canvas.Font());
  canvas.Font().SetName(U"Arial");
  canvas.Font().SetHeight(-11);
  canvas.Font().SetColor(clGray);
  canvas.Font().SetStyle(0);
  const String text = CaptionText(band);
  const TSize size = canvas.TextExtent(text);
  const TCaptionPlace place = PlaceCaption(band, size);
  const TPoint at = place.at;
  const int save = canvas.SaveDC();
  canvas.IntersectClipRect(x, y, x + band.GetWidth(), y + band.GetHeight());
  if (!place.covers) {
    canvas.SetBkMode(TRANSPARENT);
  } else {
    // Over the controls: on a backdrop of its own, so that it reads.
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(Bounds(x + at.X, y + at.Y, size.cx, size.cy));
    canvas.SetBkMode(TRANSPARENT);
  }
  canvas.TextOut(x + at.X, y + at.Y, text);
  canvas.RestoreDC(save);
  canvas.Font().Assign(&saved);
}

}  // namespace

std::vector<TQRCustomBand*> DesignBandOrder(const TCustomQuickRep& report) {
  std::vector<TQRCustomBand*> bands, orphans, children;
  for (int i = 0; i < report.ControlCount(); ++i) {
    auto* band = dynamic_cast<TQRCustomBand*>(report.Controls(i));
    if (band == nullptr) continue;
    auto* child = dynamic_cast<TQRChildBand*>(band);
    if (child == nullptr) {
      bands.push_back(band);
    } else if (child->GetParentBand() != nullptr &&
               child->GetParentBand()->GetParent() == &report) {
      children.push_back(band);
    } else {
      orphans.push_back(band);
    }
  }
  std::stable_sort(bands.begin(), bands.end(), [](TQRCustomBand* a, TQRCustomBand* b) {
    const int ra = TypeRank(a->GetBandType()), rb = TypeRank(b->GetBandType());
    return ra != rb ? ra < rb : a->GetTop() < b->GetTop();
  });
  std::stable_sort(orphans.begin(), orphans.end(),
                   [](TQRCustomBand* a, TQRCustomBand* b) { return a->GetTop() < b->GetTop(); });

  std::vector<TQRCustomBand*> out;
  auto placed = [&out](const TQRCustomBand* b) {
    return std::find(out.begin(), out.end(), b) != out.end();
  };
  // A band and its chain of children; a loop of children ends where it comes round.
  auto chain_of = [&](TQRCustomBand* band) {
    std::vector<TQRCustomBand*> chain{band};
    for (TQRCustomBand* c = band->GetChildBand(); c != nullptr; c = c->GetChildBand()) {
      if (placed(c) || std::find(chain.begin(), chain.end(), c) != chain.end() ||
          std::find(children.begin(), children.end(), c) == children.end())
        break;
      chain.push_back(c);
    }
    return chain;
  };
  for (TQRCustomBand* band : bands) {
    const std::vector<TQRCustomBand*> chain = chain_of(band);
    out.insert(out.end(), chain.begin(), chain.end());
  }
  for (TQRCustomBand* orphan : orphans) {
    // After the band stored nearest above it and that band's children.
    size_t at = 0;
    const TQRCustomBand* above = nullptr;
    for (size_t i = 0; i < out.size(); ++i) {
      if (dynamic_cast<TQRChildBand*>(out[i]) != nullptr || out[i]->GetTop() > orphan->GetTop())
        continue;
      if (above == nullptr || out[i]->GetTop() >= above->GetTop()) {
        above = out[i];
        at = i + 1;
      }
    }
    while (at > 0 && at < out.size() && dynamic_cast<TQRChildBand*>(out[at]) != nullptr)
      ++at;
    const std::vector<TQRCustomBand*> chain = chain_of(orphan);
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), chain.begin(), chain.end());
  }
  // Children their parents' chains did not reach (below a loop of children, say).
  for (TQRCustomBand* c : children) {
    if (!placed(c)) out.push_back(c);
  }
  return out;
}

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
  for (TQRCustomBand* band : DesignBandOrder(report)) {
    painter.Paint(*band, left, y);
    PaintCaption(canvas, *band, left, y);
    y += std::max(0, band->GetHeight());
  }
  for (int i = 0; i < report.ControlCount(); ++i) {
    TControl* c = report.Controls(i);
    if (dynamic_cast<TQRCustomBand*>(c) == nullptr) painter.Paint(*c, c->GetLeft(), c->GetTop());
  }
  return page;
}

}  // namespace kiv
