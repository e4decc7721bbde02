#include "controls/RichEditVersion.h"

#include "engine/controls/WinControl.h"
#include "engine/richedit/RichEdit.h"

namespace kiv {

uint8_t REVer(TWinControl* Control) {
  if (Control == nullptr) return 0;
  Control->Handle();
  // The class the window was created with, whatever subclassing happened since.
  const std::string& created = Control->CreatedWindowClass();
  if (!IsRichEditWindowClass(created)) return 0;
  if (created == "RICHEDIT") return 1;
  TOSVersionInfo info;
  if (GetVersionEx(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 5)
    return 3;
  return 2;
}

}  // namespace kiv
