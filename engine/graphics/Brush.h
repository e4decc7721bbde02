#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/GraphicsObject.h"

namespace kiv {

enum TBrushStyle : uint8_t {
  bsSolid = 0,
  bsClear = 1,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

class TBrush : public TGraphicsObject {
  KIV_CLASS(TBrush, TGraphicsObject)
 public:
  void Assign(const TPersistent* Source) override;
  TColor GetColor() const { return color_; }
  /// Setting a colour on a clear brush makes it solid, as on the platform.
  void SetColor(TColor c);
  TBrushStyle GetStyle() const { return style_; }
  void SetStyle(TBrushStyle s);

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

}  // namespace kiv
