/*
 * Holds the attributes of a pen and declares the setters, which report a real change through the
 * TGraphicsObject base so that an owner can react.
 */
#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/GraphicsObject.h"

namespace kiv {

enum TPenStyle : uint8_t {
  psSolid = 0,
  psDash = 1,
  psDot = 2,
  psDashDot = 3,
  psDashDotDot = 4,
  psClear = 5,
  psInsideFrame = 6
};
// Values follow from the order alone: pmBlack is 0, pmCopy 4, pmNotXor 15. A name inserted in the
// middle renumbers those after it.
enum TPenMode : uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

class TPen : public TGraphicsObject {
  KIV_CLASS(TPen, TGraphicsObject)
 public:
  void Assign(const TPersistent* Source) override;
  TColor GetColor() const { return color_; }
  void SetColor(TColor c);
  /// Width in device pixels; values below 1 draw as 1.
  int GetWidth() const { return width_; }
  void SetWidth(int w);
  TPenStyle GetStyle() const { return style_; }
  void SetStyle(TPenStyle s);
  TPenMode GetMode() const { return mode_; }
  void SetMode(TPenMode m);

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
};

}  // namespace kiv
