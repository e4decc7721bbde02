#pragma once
// The screen and the graphics environment of a thread.
//
// There is no global mutable state on the print path: the default environment is immutable
// (a 96-dpi screen, the process's default font engine), and a thread that needs another one
// (a report run with its own font engine, a test with a TTestFontModel, a screen of another
// resolution) installs it with a TGraphicsScope for as long as the scope lives. GetDC(0),
// new bitmaps and CreateInfoDC without a font model use the calling thread's environment.
// Public header.

#include <memory>

#include "engine/graphics/FontModel.h"

namespace kiv {

class TScreen {
 public:
  explicit TScreen(int pixels_per_inch = 96, int width = 1920, int height = 1080)
      : pixels_per_inch_(pixels_per_inch > 0 ? pixels_per_inch : 96),
        width_(width),
        height_(height) {}
  int PixelsPerInch() const { return pixels_per_inch_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int pixels_per_inch_;
  int width_;
  int height_;
};

struct TGraphicsEnvironment {
  TScreen screen;
  /// Null: DefaultFontModel().
  std::shared_ptr<TFontModel> fonts;
};

/// The calling thread's environment: that of its innermost TGraphicsScope, else the default.
const TGraphicsEnvironment& CurrentGraphics();
/// CurrentGraphics().screen.
const TScreen& Screen();
/// CurrentGraphics().fonts, or the default font model.
std::shared_ptr<TFontModel> CurrentFontModel();

/// Installs an environment for the calling thread until destroyed; scopes nest.
class TGraphicsScope {
 public:
  explicit TGraphicsScope(TGraphicsEnvironment environment);
  ~TGraphicsScope();
  TGraphicsScope(const TGraphicsScope&) = delete;
  TGraphicsScope& operator=(const TGraphicsScope&) = delete;

 private:
  TGraphicsEnvironment environment_;
  const TGraphicsEnvironment* previous_;
};

}  // namespace kiv
