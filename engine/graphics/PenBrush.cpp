/*
 * Implements the change rule shared by pens and brushes: a setter or Assign that alters nothing
 * stays silent, and one that does stores first and calls Changed() afterwards.
 */
#include "engine/graphics/Brush.h"
#include "engine/graphics/Pen.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TPen, TGraphicsObject)
KIV_IMPLEMENT_CLASS(TBrush, TGraphicsObject)

void TPen::Assign(const TPersistent* Source) {
  if (auto* p = dynamic_cast<const TPen*>(Source)) {
    if (p->color_ == color_ && p->width_ == width_ && p->style_ == style_ && p->mode_ == mode_)
      return;
    // All four fields are copied before the single Changed(), so a listener never sees a
    // half-assigned pen.
    color_ = p->color_;
    width_ = p->width_;
    style_ = p->style_;
    mode_ = p->mode_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TPen::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Changed();
}
void TPen::SetWidth(int w) {
  if (w == width_) return;
  width_ = w;
  Changed();
}
void TPen::SetStyle(TPenStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed();
}
void TPen::SetMode(TPenMode m) {
  if (m == mode_) return;
  mode_ = m;
  Changed();
}

void TBrush::Assign(const TPersistent* Source) {
  if (auto* b = dynamic_cast<const TBrush*>(Source)) {
    if (b->color_ == color_ && b->style_ == style_) return;
    color_ = b->color_;
    style_ = b->style_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TBrush::SetColor(TColor c) {
  // A clear brush is not skipped even for an equal colour, because setting a colour also turns it
  // solid. To end up clear, call SetStyle(bsClear) after SetColor.
  if (c == color_ && style_ != bsClear) return;
  color_ = c;
  if (style_ == bsClear) style_ = bsSolid;
  Changed();
}
void TBrush::SetStyle(TBrushStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed();
}

}  // namespace kiv
