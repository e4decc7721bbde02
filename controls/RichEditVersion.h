#pragma once
// Which rich edit a windowed control is, from the window class it was created with.

#include <cstdint>

namespace kiv {

class TWinControl;

/// 0: not a rich edit window (or none); 1: a version 1 rich edit ("RICHEDIT"); 2: version 2
/// ("RichEdit20A" or "RichEdit20W"); 3: version 2 on an NT platform of major version 5 or
/// later. Takes the control's handle (made on demand).
uint8_t REVer(TWinControl* Control);

}  // namespace kiv
