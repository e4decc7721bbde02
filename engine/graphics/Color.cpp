/*
 * Turns TColor values into plain RGB, hex text and names, and names back into values. ColorToRGB
 * resolves system colours through a fixed table, and ColorToHex builds on it. The two name
 * functions search one shared list and work on the unresolved value, so a system colour keeps its
 * identity when written as a name and read back.
 */
#include "engine/graphics/Color.h"

#include <cstdio>

#include "engine/base/String.h"

namespace kiv {

namespace {
struct ColorIdent {
  TColor color;
  const char* name;
};
constexpr ColorIdent kColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    // Aliases accepted on reading only; the first name of a value is the one written.
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"}};

// Classic system palette, indexed by system colour number.
constexpr TColor kSystemColors[] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
    0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
    0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF};
}  // namespace

TColor ColorToRGB(TColor color) {
  if ((color & clSystemColor) != 0) {
    // The low byte is the table index: a flagged colour with index 13 yields 0xD77800. The table
    // has 25 entries, 0 to 24, and a higher index falls back to black.
    int index = color & 0xFF;
    if (index < static_cast<int>(std::size(kSystemColors))) return kSystemColors[index];
    return clBlack;
  }
  if (color == clNone) return clWhite;
  if (color == clDefault) return clBlack;
  return color & 0xFFFFFF;
}

std::string ColorToHex(TColor color) {
  TColor c = ColorToRGB(color);
  char buf[8];
  // Red sits in the low byte, so 0xD77800 prints as "#0078d7". The buffer fits exactly: the hash,
  // six digits and the terminating zero.
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

// Scans from the top and stops at the first equal value, so table order decides which name wins.
// Without a match, ident is left untouched.
bool ColorToIdent(TColor color, std::string& ident) {
  for (const auto& e : kColorIdents) {
    if (e.color == color) {
      ident = e.name;
      return true;
    }
  }
  return false;
}

// The result may still be a system colour or clNone, so pass it through ColorToRGB before using
// its channels. An unknown name leaves color unchanged.
bool IdentToColor(std::string_view ident, TColor& color) {
  for (const auto& e : kColorIdents) {
    if (SameText(ident, std::string_view(e.name))) {
      color = e.color;
      return true;
    }
  }
  return false;
}

}  // namespace kiv
