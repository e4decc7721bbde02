#pragma once
// Helpers of the container and micro-band tests, on top of the text report fixture (one pixel
// per native unit, 10 pixels per character, lines 10 high).

#include <string>
#include <vector>

#include "TextTestSupport.h"

namespace kiv::test {

/// A printable that fills its data rectangle in Marker and grows by the amounts given, at once,
/// each time it prints a fresh portion. Sideways growth needs AutoSize.
class TGrowProbe : public TkzQRPrintable {
  KIV_CLASS(TGrowProbe, TkzQRPrintable)
 public:
  explicit TGrowProbe(TComponent* AOwner) : TkzQRPrintable(AOwner) {}
  TColor Marker = clBlack;
  Extended GrowDown = 0;
  Extended GrowLeft = 0;
  Extended GrowRight = 0;
  using TkzQRPrintable::SetAutoSize;
  using TkzQRPrintable::SetAutoStretch;

 protected:
  void PrintData(bool& Finished) override;
};

/// A client of a micro-band: registers itself in Prepare with Master (when set), as an
/// expression does, and counts the notices it gets.
class TNoticeProbe : public TkzQRPrintable {
  KIV_CLASS(TNoticeProbe, TkzQRPrintable)
 public:
  explicit TNoticeProbe(TComponent* AOwner) : TkzQRPrintable(AOwner) {}
  TKivQRCustomMicroBand* Master = nullptr;
  std::vector<std::string>* Log = nullptr;  // gets "notice" per notice
  int Notices = 0;
  void Prepare() override;
  void QRNotification(TObject* Sender, int Operation) override;
};

/// A non-text control on parent at native left, top, width, height.
template <class T>
T* AddAt(TTextReport& r, TWinControl* parent, Extended left, Extended top, Extended width,
         Extended height) {
  auto* c = new T(r.report.get());
  c->SetParent(parent);
  TQRPrintableSize& size = *c->GetSize();
  size.SetNative(1, left);
  size.SetNative(2, top);
  size.SetNative(3, width);
  size.SetNative(0, height);
  return c;
}

/// The page's drawing as short lines: "fill #rrggbb l,t,r,b", "text <text> x,y", other ops by
/// name; clip ops left out.
std::vector<std::string> OpLines(const TTextReport& r, int page);
/// The fill_rect rectangles of a page in one colour, as "l,t,r,b".
std::vector<std::string> FillsIn(const TTextReport& r, int page, TColor color);
/// "#rrggbb".
std::string ColorText(TColor color);
/// The page's top-left corner of the printable area (native = pixels here).
TPoint PageOrigin(const TTextReport& r);
/// The message of what f raises, or "(nothing raised)".
std::string MessageOf(const std::function<void()>& f);

}  // namespace kiv::test
