#pragma once
// The frame a report control or band draws around itself.

#include "engine/components/Persistent.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Pen.h"

namespace kiv {

class TQRFrame : public TPersistent {
  KIV_CLASS(TQRFrame, TPersistent)
 public:
  TColor GetColor() const { return color_; }
  void SetColor(TColor c) { Set(color_, c); }
  bool GetDrawTop() const { return top_; }
  void SetDrawTop(bool v) { Set(top_, v); }
  bool GetDrawBottom() const { return bottom_; }
  void SetDrawBottom(bool v) { Set(bottom_, v); }
  bool GetDrawLeft() const { return left_; }
  void SetDrawLeft(bool v) { Set(left_, v); }
  bool GetDrawRight() const { return right_; }
  void SetDrawRight(bool v) { Set(right_, v); }
  TPenStyle GetStyle() const { return style_; }
  void SetStyle(TPenStyle s) { Set(style_, s); }
  /// Pen width in dots of the design resolution; negative means one device pixel.
  int GetWidth() const { return width_; }
  void SetWidth(int w) { Set(width_, w); }
  /// True when any side is drawn.
  bool AnyFrame() const { return top_ || bottom_ || left_ || right_; }

  void Assign(const TPersistent* Source) override;
  TNotifyEvent OnChange;

 private:
  template <class V>
  void Set(V& field, V value) {
    if (field == value) return;
    field = value;
    if (OnChange) OnChange(this);
  }
  TColor color_ = clBlack;
  bool top_ = false, bottom_ = false, left_ = false, right_ = false;
  TPenStyle style_ = psSolid;
  int width_ = 1;
};

}  // namespace kiv
