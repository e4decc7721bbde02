#include "controls/SymmetricRect.h"

#include <cstdint>

namespace kiv {

void MakeSymmRect(TRect& Rect) {
  // In 64 bits: the sides of a rectangle far off the page may not fit an int.
  const int64_t w = int64_t{Rect.Right} - Rect.Left;
  const int64_t h = int64_t{Rect.Bottom} - Rect.Top;
  if (h < w) {
    const int64_t left = Rect.Left + (w - h) / 2;
    Rect.Left = static_cast<int>(left);
    Rect.Right = static_cast<int>(left + h - 1);
  } else if (h > w) {
    const int64_t top = Rect.Top + (h - w) / 2;
    Rect.Top = static_cast<int>(top);
    Rect.Bottom = static_cast<int>(top + w - 1);
  }
}

void MakeSymmFloatRect(TkzFloatRect& Rect) {
  const Extended w = Rect.Right - Rect.Left;
  const Extended h = Rect.Bottom - Rect.Top;
  if (h < w) {
    Rect.Left += (w - h) / 2;
    Rect.Right = Rect.Left + h;
  } else if (h > w) {
    Rect.Top += (h - w) / 2;
    Rect.Bottom = Rect.Top + w;
  }
}

}  // namespace kiv
