/*
 * Holds change notices back while updates are nested and sends a single one when the outermost
 * update ends.
 */
#include "engine/graphics/GraphicsObject.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TGraphicsObject, TPersistent)

void TGraphicsObject::Changed() {
  if (updating_ > 0) {
    pending_ = true;
    return;
  }
  if (OnChange) OnChange(this);
}

void TGraphicsObject::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0 && pending_) {
    pending_ = false;
    Changed();
  }
}

}  // namespace kiv
