/*
 * Copies one frame's look onto another in a single step: the fields are written directly, so
 * OnChange fires once and not per setting.
 */
#include "engine/report/QRFrame.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRFrame, TPersistent)

void TQRFrame::Assign(const TPersistent* Source) {
  if (auto* f = dynamic_cast<const TQRFrame*>(Source)) {
    color_ = f->color_;
    top_ = f->top_;
    bottom_ = f->bottom_;
    left_ = f->left_;
    right_ = f->right_;
    style_ = f->style_;
    width_ = f->width_;
    if (OnChange) OnChange(this);
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace kiv
