/*
 * Resolves the calling thread's graphics environment through a thread-local pointer, falling back
 * to a shared constant default.
 */
#include "engine/graphics/Screen.h"

namespace kiv {

namespace {
const TGraphicsEnvironment& DefaultEnvironment() {
  static const TGraphicsEnvironment env{TScreen(), nullptr};
  return env;
}
thread_local const TGraphicsEnvironment* t_current = nullptr;
}  // namespace

const TGraphicsEnvironment& CurrentGraphics() {
  return t_current != nullptr ? *t_current : DefaultEnvironment();
}

const TScreen& Screen() {
  return CurrentGraphics().screen;
}

std::shared_ptr<TFontModel> CurrentFontModel() {
  const auto& fonts = CurrentGraphics().fonts;
  return fonts ? fonts : DefaultFontModel();
}

TGraphicsScope::TGraphicsScope(TGraphicsEnvironment environment)
    : environment_(std::move(environment)), previous_(t_current) {
  // Points into this object and remembers the outer scope, so scopes must end in reverse order on
  // the thread that created them.
  t_current = &environment_;
}

TGraphicsScope::~TGraphicsScope() {
  t_current = previous_;
}

}  // namespace kiv
