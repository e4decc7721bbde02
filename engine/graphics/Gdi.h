#pragma once
// The device-context functions of the platform's graphics device interface (GDI), with its
// constants and structures, as the controls call them: GetDeviceCaps, GetTextMetrics,
// GetTextExtentPoint32, ExtTextOut, DrawTextEx, SetBkMode and the rest.
//
// Every coordinate is an integer device pixel of the device context; rectangles exclude their
// right and bottom edges. A device context (HDC) comes from GetDC(0) (the screen), from a page
// of a TPageDocument (TCanvas::Handle), from a TBitmap's canvas or from CreateInfoDC. All
// functions accept a null HDC and then fail the way the platform does (0 / false / GDI_ERROR).
// Public header: includes no cairo, FreeType or fontconfig header.

#include <cstdint>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/base/String.h"
#include "engine/graphics/Color.h"

namespace kiv {

class TDeviceContext;
class TFontModel;
/// A device context: the drawing state (selected pen, brush and font, colours, alignment,
/// clip, current position) of one drawing surface.
using HDC = TDeviceContext*;

/// A logical palette. Every device here is true colour; palettes only carry colour tables of
/// 1- and 8-bit bitmaps.
struct TLogPaletteEntry {
  uint8_t peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
};
struct TPaletteObject;
using HPALETTE = const TPaletteObject*;
/// Creates a palette of the given colours; the caller frees it with DeleteObject.
HPALETTE CreatePalette(const TLogPaletteEntry* entries, int count);
/// The platform's default palette (the 20 static colours); never freed.
HPALETTE DefaultPalette();
int GetPaletteEntries(HPALETTE palette, int start, int count, TLogPaletteEntry* entries);

/// A rectangular clipping region.
struct TRegionObject;
using HRGN = TRegionObject*;
HRGN CreateRectRgn(int left, int top, int right, int bottom);
/// Frees a palette or a region made by CreatePalette or CreateRectRgn. Returns false for null
/// and for the default palette.
bool DeleteObject(HPALETTE palette);
bool DeleteObject(HRGN region);

// ---- Constants ------------------------------------------------------------------------------

constexpr uint32_t GDI_ERROR = 0xFFFFFFFFu;
constexpr TColor CLR_INVALID = static_cast<TColor>(0xFFFFFFFFu);

// GetDeviceCaps indexes.
constexpr int DRIVERVERSION = 0, TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8,
              VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMBRUSHES = 16, NUMPENS = 18,
              NUMMARKERS = 20, NUMFONTS = 22, NUMCOLORS = 24, PDEVICESIZE = 26, CURVECAPS = 28,
              LINECAPS = 30, POLYGONALCAPS = 32, TEXTCAPS = 34, CLIPCAPS = 36, RASTERCAPS = 38,
              ASPECTX = 40, ASPECTY = 42, ASPECTXY = 44, LOGPIXELSX = 88, LOGPIXELSY = 90,
              SIZEPALETTE = 104, NUMRESERVED = 106, COLORRES = 108, PHYSICALWIDTH = 110,
              PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113,
              SCALINGFACTORX = 114, SCALINGFACTORY = 115;
// TECHNOLOGY values.
constexpr int DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2, DT_RASCAMERA = 3,
              DT_CHARSTREAM = 4, DT_METAFILE = 5, DT_DISPFILE = 6;
// RASTERCAPS bits.
constexpr int RC_BITBLT = 0x1, RC_BANDING = 0x2, RC_SCALING = 0x4, RC_BITMAP64 = 0x8,
              RC_GDI20_OUTPUT = 0x10, RC_GDI20_STATE = 0x20, RC_SAVEBITMAP = 0x40,
              RC_DI_BITMAP = 0x80, RC_PALETTE = 0x100, RC_DIBTODEV = 0x200, RC_BIGFONT = 0x400,
              RC_STRETCHBLT = 0x800, RC_FLOODFILL = 0x1000, RC_STRETCHDIB = 0x2000;

// Background modes.
constexpr int TRANSPARENT = 1, OPAQUE = 2;

// Text alignment (SetTextAlign).
constexpr uint32_t TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
                   TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24, TA_RTLREADING = 256;

// ExtTextOut options.
constexpr uint32_t ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_GLYPH_INDEX = 0x10,
                   ETO_RTLREADING = 0x80, ETO_IGNORELANGUAGE = 0x1000, ETO_PDY = 0x2000;

// DrawText / DrawTextEx formats.
constexpr uint32_t DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200,
                   DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000,
                   DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000,
                   DT_MODIFYSTRING = 0x10000, DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000,
                   DT_NOFULLWIDTHCHARBREAK = 0x80000, DT_HIDEPREFIX = 0x100000,
                   DT_PREFIXONLY = 0x200000;

// Stretch modes (SetStretchBltMode).
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4,
              STRETCH_ANDSCANS = BLACKONWHITE, STRETCH_ORSCANS = WHITEONBLACK,
              STRETCH_DELETESCANS = COLORONCOLOR, STRETCH_HALFTONE = HALFTONE;

// DIB colour usage, raster operations, compressions.
constexpr uint32_t DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1;
constexpr uint32_t SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                   SRCINVERT = 0x00660046, NOTSRCCOPY = 0x00330008, BLACKNESS = 0x00000042,
                   WHITENESS = 0x00FF0062;
constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5;

// Region kinds returned by the clipping functions.
constexpr int RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;

// tmPitchAndFamily bits. TMPF_FIXED_PITCH is set for a VARIABLE-pitch font, as on the platform.
constexpr uint8_t TMPF_FIXED_PITCH = 0x01, TMPF_VECTOR = 0x02, TMPF_TRUETYPE = 0x04,
                  TMPF_DEVICE = 0x08;
constexpr uint8_t FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30,
                  FF_SCRIPT = 0x40, FF_DECORATIVE = 0x50;
constexpr int FW_NORMAL = 400, FW_BOLD = 700;

// ---- Structures -----------------------------------------------------------------------------

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
  int tmOverhang = 0;
  int tmDigitizedAspectX = 0;
  int tmDigitizedAspectY = 0;
  Char tmFirstChar = 0;
  Char tmLastChar = 0;
  Char tmDefaultChar = 0;
  Char tmBreakChar = 0;
  uint8_t tmItalic = 0;
  uint8_t tmUnderlined = 0;
  uint8_t tmStruckOut = 0;
  uint8_t tmPitchAndFamily = 0;
  uint8_t tmCharSet = 0;
};

struct DRAWTEXTPARAMS {
  uint32_t cbSize = sizeof(DRAWTEXTPARAMS);
  int iTabLength = 0;
  int iLeftMargin = 0;
  int iRightMargin = 0;
  uint32_t uiLengthDrawn = 0;
};

/// The 40-byte header of a device-independent bitmap, field for field as on the platform.
struct BITMAPINFOHEADER {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  /// Positive: rows stored bottom-up; negative: top-down.
  int32_t biHeight = 0;
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = BI_RGB;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};

/// A header followed by its colour table (biClrUsed entries, or 2^biBitCount when 0 for 1-,
/// 4- and 8-bit bitmaps). Allocate header + table as one block, as on the platform.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// ---- Device contexts ------------------------------------------------------------------------

/// A screen device context (window 0 is the whole screen), with the resolution and font model
/// of the calling thread's graphics environment (Screen.h). Free it with ReleaseDC.
HDC GetDC(uintptr_t window);
int ReleaseDC(uintptr_t window, HDC dc);

/// What a device is: its resolution, size and kind.
struct TDeviceCaps {
  int dpi_x = 600;
  int dpi_y = 600;
  /// Printable area in device pixels (the whole page: no unprintable margins).
  int width = 0;
  int height = 0;
  /// DT_RASPRINTER, DT_RASDISPLAY or DT_METAFILE.
  int technology = DT_RASPRINTER;
  int bits_per_pixel = 24;
};
/// An information context: measures like the device but draws nothing. Free it with DeleteDC.
HDC CreateInfoDC(const TDeviceCaps& caps, std::shared_ptr<TFontModel> fonts = nullptr);
bool DeleteDC(HDC dc);
/// Replaces the font model a device context measures and draws with (a TTestFontModel in
/// tests); the selected font is resolved again. Null restores the default engine.
void SelectFontModel(HDC dc, std::shared_ptr<TFontModel> fonts);

int GetDeviceCaps(HDC dc, int index);

// ---- State ----------------------------------------------------------------------------------

int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
TColor SetBkColor(HDC dc, TColor color);
TColor GetBkColor(HDC dc);
TColor SetTextColor(HDC dc, TColor color);
TColor GetTextColor(HDC dc);
uint32_t SetTextAlign(HDC dc, uint32_t align);
uint32_t GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
/// The next text outputs and measurements add BreakExtra pixels over BreakCount break
/// characters: BreakExtra div BreakCount each, one more for the first BreakExtra mod
/// BreakCount of them in each call. SetTextJustification(dc, 0, 0) ends it.
bool SetTextJustification(HDC dc, int break_extra, int break_count);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
/// Saves the whole state; returns the new save level (1 for the first), 0 on failure.
int SaveDC(HDC dc);
/// Restores a saved state: a negative level counts back from the latest (-1: the latest).
bool RestoreDC(HDC dc, int saved);
bool MoveToEx(HDC dc, int x, int y, TPoint* previous);
bool GetCurrentPositionEx(HDC dc, TPoint* position);

// ---- Clipping -------------------------------------------------------------------------------

/// Intersects the clip with a rectangle; returns the resulting region kind.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
/// Sets the clip to a copy of the region; null removes the clip.
int SelectClipRgn(HDC dc, HRGN region);
/// The clip's bounding box (the whole device when there is no clip).
int GetClipBox(HDC dc, TRect* rect);

// ---- Palettes -------------------------------------------------------------------------------

/// Selects a palette and returns the previous one; null fails and returns null. Every device
/// is true colour, so the palette changes no drawing.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool force_background);
/// The number of entries mapped into the system palette: 0 on these true-colour devices.
uint32_t RealizePalette(HDC dc);
/// Pending drawing reaches bitmap memory: every TBitmap of this thread with canvas drawing not
/// yet in its bits is brought up to date.
bool GdiFlush();

// ---- Text -----------------------------------------------------------------------------------

bool GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
/// Width (advances plus character extra and justification) and height (tmHeight) of count
/// characters.
bool GetTextExtentPoint32(HDC dc, const Char* text, int count, TSize* size);
bool GetTextExtentPoint32(HDC dc, StringView text, TSize* size);
/// As GetTextExtentPoint32; with fit non-null, *fit is the number of characters whose
/// cumulative extent is at most max_extent. With extents non-null, extents[i] is the extent of
/// the first i + 1 characters, for all count characters.
bool GetTextExtentExPoint(HDC dc, const Char* text, int count, int max_extent, int* fit,
                          int* extents, TSize* size);
/// Draws text at (x, y) by the text alignment. options: ETO_OPAQUE fills rect with the
/// background colour, ETO_CLIPPED clips to rect. advances, when given, holds count distances
/// from each character's origin to the next.
bool ExtTextOut(HDC dc, int x, int y, uint32_t options, const TRect* rect, const Char* text,
                int count, const int* advances);
bool TextOut(HDC dc, int x, int y, const Char* text, int count);
/// Formats text in a rectangle (see DT_ flags). count -1 means the whole zero-terminated text.
/// Returns the text height (with DT_VCENTER or DT_BOTTOM: from rect->top to the bottom of the
/// last line); with DT_CALCRECT draws nothing and adjusts rect. DT_MODIFYSTRING and the
/// ellipsis flags are not supported and are ignored.
int DrawTextEx(HDC dc, const Char* text, int count, TRect* rect, uint32_t format,
               DRAWTEXTPARAMS* params);
int DrawTextEx(HDC dc, StringView text, TRect* rect, uint32_t format, DRAWTEXTPARAMS* params);
int DrawText(HDC dc, StringView text, TRect* rect, uint32_t format);

// ---- Bitmaps --------------------------------------------------------------------------------

/// Stretches the source rectangle of a device-independent bitmap into the destination
/// rectangle. For a bottom-up bitmap (biHeight > 0) y_src counts from the bottom row, as on the
/// platform. Supports 1-, 4-, 8-, 24- and 32-bit BI_RGB bitmaps (and 16/32-bit BI_BITFIELDS
/// with the standard masks); COLORONCOLOR (and the other non-halftone modes) sample the
/// nearest pixel, HALFTONE filters. Negative destination extents mirror. Returns the number
/// of scan lines copied, 0 on failure. When bits are those of a TBitmap that carries its
/// original JPEG bytes, vector backends embed the JPEG as is.
int StretchDIBits(HDC dc, int x_dest, int y_dest, int dest_width, int dest_height, int x_src,
                  int y_src, int src_width, int src_height, const void* bits,
                  const BITMAPINFO* info, uint32_t usage, uint32_t rop);

}  // namespace kiv
