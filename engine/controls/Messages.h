#pragma once
// Control message numbers and the layouts of their parameters.

#include <cstdint>

#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace kiv {

class TControl;

// Window messages.
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_SETTEXT = 0x000C;        // LParam: const String*; Result 1
constexpr uint32_t WM_GETTEXT = 0x000D;        // WParam: max characters incl. terminator;
                                               // LParam: String* to fill; Result: length
constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;  // Result: length in characters
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;  // LParam: const TWindowPos*

// Control messages of the component platform.
constexpr uint32_t CM_BASE = 0xB000;
constexpr uint32_t CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr uint32_t CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 11;
constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr uint32_t CM_COLORCHANGED = CM_BASE + 13;
constexpr uint32_t CM_FONTCHANGED = CM_BASE + 14;
constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 18;
constexpr uint32_t CM_CONTROLLISTCHANGE = CM_BASE + 44;  // WParam: TControl*; LParam: inserting
constexpr uint32_t CM_GETDATALINK = CM_BASE + 45;        // 0xB02D; Result: the control's link
constexpr uint32_t CM_CONTROLCHANGE = CM_BASE + 54;      // WParam: TControl*; LParam: inserting
constexpr uint32_t CM_BIDIMODECHANGED = CM_BASE + 60;
constexpr uint32_t CM_PARENTBIDIMODECHANGED = CM_BASE + 61;

// Messages of the printable controls.
constexpr uint32_t KZM_LEAVECONTAINER = 0x8800;   // WParam: the TControl* that leaves
constexpr uint32_t KZM_GETDUALDATALINK = 0x8801;  // Result: the control's dual data link

struct TWindowPos {
  int x = 0, y = 0, cx = 0, cy = 0;
  uint32_t flags = 0;
};

constexpr uint32_t SIZE_RESTORED = 0;

inline intptr_t MakeLong(int lo, int hi) {
  return static_cast<intptr_t>((static_cast<uint32_t>(hi) << 16) |
                               (static_cast<uint32_t>(lo) & 0xFFFF));
}

/// Typed views of message parameters.
inline TControl* ControlChangeControl(const TMessage& m) {
  return reinterpret_cast<TControl*>(m.WParam);
}
inline bool ControlChangeInserting(const TMessage& m) {
  return m.LParam != 0;
}

}  // namespace kiv
