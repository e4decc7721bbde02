#pragma once
// A picture that is part of the report layout (stored in the form file), drawn in the
// designer with the same placement as on paper.

#include "controls/CustomImage.h"

namespace kiv {

class TKivQRImage : public TKivQRCustomImage {
  KIV_CLASS(TKivQRImage, TKivQRCustomImage)
 public:
  using TKivQRCustomImage::TKivQRCustomImage;

  /// The palette of the picture's graphic; nullptr without one.
  HPALETTE GetPalette() const;

 protected:
  /// The designer's drawing: nothing while the report prints; otherwise the printable's
  /// background and corner marks, then the picture placed as CalcSourDestRects says for the
  /// control's size, scaled to its pixels and cut at its edges.
  void Paint() override;
  /// Repaints.
  void PictureChanged(TObject* Sender) override;
};

}  // namespace kiv
