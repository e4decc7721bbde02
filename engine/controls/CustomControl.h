#pragma once
// Windowed controls that paint themselves on a canvas.

#include "engine/controls/WinControl.h"

namespace kiv {

class TCanvas;

class TCustomControl : public TWinControl {
  KIV_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

  /// Paints the control on a surface whose origin is the control's top-left corner. The
  /// canvas is borrowed for the call only.
  void PaintTo(TCanvas& canvas);
  /// The canvas being painted on; nullptr outside PaintTo.
  TCanvas* GetCanvas() const { return canvas_; }

 protected:
  virtual void Paint() {}

 private:
  TCanvas* canvas_ = nullptr;
};

}  // namespace kiv
