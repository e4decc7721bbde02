#pragma once
// The rich edit messages, flags and records, as the platform defines them.

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/graphics/Gdi.h"

namespace kiv {

constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t EM_DISPLAYBAND = WM_USER + 51;      // LParam: const TRect* (twips); Result 1
constexpr uint32_t EM_FORMATRANGE = WM_USER + 57;      // WParam: draw; LParam: FORMATRANGE* or 0
constexpr uint32_t EM_GETCHARFORMAT = WM_USER + 58;    // WParam: SCF_; LParam: CHARFORMAT*
constexpr uint32_t EM_GETPARAFORMAT = WM_USER + 61;    // LParam: PARAFORMAT*
constexpr uint32_t EM_SETCHARFORMAT = WM_USER + 68;    // WParam: SCF_; LParam: const CHARFORMAT*
constexpr uint32_t EM_SETPARAFORMAT = WM_USER + 71;    // LParam: const PARAFORMAT*
constexpr uint32_t EM_GETTEXTLENGTHEX = WM_USER + 95;  // WParam: const GETTEXTLENGTHEX*

// GETTEXTLENGTHEX flags.
constexpr uint32_t GTL_DEFAULT = 0, GTL_USECRLF = 1, GTL_PRECISE = 2, GTL_CLOSE = 4,
                   GTL_NUMCHARS = 8, GTL_NUMBYTES = 16;
// EM_SETCHARFORMAT / EM_GETCHARFORMAT targets.
constexpr uint32_t SCF_DEFAULT = 0, SCF_SELECTION = 1, SCF_WORD = 2, SCF_ALL = 4;

// CHARFORMAT masks and effects.
constexpr uint32_t CFM_BOLD = 0x1, CFM_ITALIC = 0x2, CFM_UNDERLINE = 0x4, CFM_STRIKEOUT = 0x8,
                   CFM_PROTECTED = 0x10, CFM_LINK = 0x20, CFM_SIZE = 0x80000000,
                   CFM_COLOR = 0x40000000, CFM_FACE = 0x20000000, CFM_OFFSET = 0x10000000,
                   CFM_CHARSET = 0x08000000;
constexpr uint32_t CFM_ALL = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED |
                             CFM_LINK | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
constexpr uint32_t CFE_BOLD = 0x1, CFE_ITALIC = 0x2, CFE_UNDERLINE = 0x4, CFE_STRIKEOUT = 0x8,
                   CFE_PROTECTED = 0x10, CFE_LINK = 0x20, CFE_AUTOCOLOR = 0x40000000;

// PARAFORMAT masks and alignments.
constexpr uint32_t PFM_STARTINDENT = 0x1, PFM_RIGHTINDENT = 0x2, PFM_OFFSET = 0x4,
                   PFM_ALIGNMENT = 0x8, PFM_TABSTOPS = 0x10, PFM_NUMBERING = 0x20,
                   PFM_OFFSETINDENT = 0x80000000;
constexpr uint16_t PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3, PFA_JUSTIFY = 4;
constexpr int MAX_TAB_STOPS = 32;

struct CHARRANGE {
  int32_t cpMin = 0;
  /// -1: to the end of the text.
  int32_t cpMax = 0;
};

/// What to lay out where: hdc is drawn on, hdcTarget measured with; rc and rcPage in twips
/// of the device.
struct FORMATRANGE {
  HDC hdc = nullptr;
  HDC hdcTarget = nullptr;
  TRect rc;
  TRect rcPage;
  CHARRANGE chrg;
};

struct GETTEXTLENGTHEX {
  uint32_t flags = GTL_DEFAULT;
  uint32_t codepage = 0;
};

/// The 60-byte character format record (8-bit face name).
struct CHARFORMAT {
  uint32_t cbSize = sizeof(CHARFORMAT);
  uint32_t dwMask = 0;
  uint32_t dwEffects = 0;
  /// Twips.
  int32_t yHeight = 0;
  int32_t yOffset = 0;
  uint32_t crTextColor = 0;
  uint8_t bCharSet = 0;
  uint8_t bPitchAndFamily = 0;
  char szFaceName[32] = {};
};
static_assert(sizeof(CHARFORMAT) == 60);

/// The 156-byte paragraph format record.
struct PARAFORMAT {
  uint32_t cbSize = sizeof(PARAFORMAT);
  uint32_t dwMask = 0;
  uint16_t wNumbering = 0;
  uint16_t wReserved = 0;
  int32_t dxStartIndent = 0;
  int32_t dxRightIndent = 0;
  int32_t dxOffset = 0;
  uint16_t wAlignment = 0;
  int16_t cTabCount = 0;
  int32_t rgxTabs[MAX_TAB_STOPS] = {};
};
static_assert(sizeof(PARAFORMAT) == 156);

}  // namespace kiv
