/*
 * Forwards the flat GDI-style calls to methods of a TDeviceContext, or reads and writes the state
 * it holds, after checking the handle and arguments. A setter swaps its value into that state,
 * where later calls on the same context find it. Contexts, palettes and regions are handed out as
 * raw pointers, so what a create call returns needs its matching release call. StretchDIBits does
 * the most work here: it normalises the rectangles, clips the source to the bitmap, and passes
 * either the caller's pixels or a converted copy to the context.
 */
#include "engine/graphics/Gdi.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/detail/DeviceContext.h"
#include "engine/graphics/detail/Dib.h"
#include "engine/graphics/detail/GdiObjects.h"

namespace kiv {

// ---- Palettes and regions -------------------------------------------------------------------

HPALETTE CreatePalette(const TLogPaletteEntry* entries, int count) {
  // The entries are copied, so the caller's array may go away afterwards. A null array or a count
  // of zero or less gives an empty palette, not a failure.
  auto* p = new TPaletteObject;
  if (entries != nullptr && count > 0) p->entries.assign(entries, entries + count);
  return p;
}

// The palette is built once, on the first call. Its stock flag makes DeleteObject refuse it, since
// it is a static object and not a heap one.
HPALETTE DefaultPalette() {
  static const TPaletteObject palette = [] {
    TPaletteObject p;
    p.stock = true;
    static const uint8_t colors[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (const auto& c : colors)
      p.entries.push_back(TLogPaletteEntry{c[0], c[1], c[2], 0});
    return p;
  }();
  return &palette;
}

int GetPaletteEntries(HPALETTE palette, int start, int count, TLogPaletteEntry* entries) {
  if (palette == nullptr) return 0;
  const int n = static_cast<int>(palette->entries.size());
  if (entries == nullptr) return n;
  int copied = 0;
  // Stops at the end of the palette or at count, whichever comes first: with 20 entries, start 18
  // and count 5 copy two entries and return 2.
  for (int i = start; i < n && copied < count; ++i)
    entries[copied++] = palette->entries[i];
  return copied;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return new TRegionObject{TRect{std::min(left, right), std::min(top, bottom),
                                 std::max(left, right), std::max(top, bottom)}};
}

bool DeleteObject(HPALETTE palette) {
  if (palette == nullptr || palette->stock) return false;
  delete palette;
  return true;
}

bool DeleteObject(HRGN region) {
  if (region == nullptr) return false;
  delete region;
  return true;
}

// ---- Device contexts ------------------------------------------------------------------------

HDC GetDC(uintptr_t) {
  const TScreen& screen = Screen();
  TDeviceCaps caps;
  caps.dpi_x = caps.dpi_y = screen.PixelsPerInch();
  caps.width = screen.Width();
  caps.height = screen.Height();
  caps.technology = DT_RASDISPLAY;
  caps.bits_per_pixel = 32;
  return new TDeviceContext(caps, CurrentFontModel(), nullptr);
}

int ReleaseDC(uintptr_t, HDC dc) {
  if (dc == nullptr) return 0;
  delete dc;
  return 1;
}

HDC CreateInfoDC(const TDeviceCaps& caps, std::shared_ptr<TFontModel> fonts) {
  return new TDeviceContext(caps, fonts ? std::move(fonts) : CurrentFontModel(), nullptr);
}

bool DeleteDC(HDC dc) {
  if (dc == nullptr) return false;
  delete dc;
  return true;
}

void SelectFontModel(HDC dc, std::shared_ptr<TFontModel> fonts) {
  if (dc != nullptr) dc->SetFonts(std::move(fonts));
}

int GetDeviceCaps(HDC dc, int index) {
  return dc != nullptr ? dc->DeviceCaps(index) : 0;
}

// ---- State ----------------------------------------------------------------------------------

int SetBkMode(HDC dc, int mode) {
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->State().bk_mode, mode);
}
int GetBkMode(HDC dc) {
  return dc != nullptr ? dc->State().bk_mode : 0;
}

TColor SetBkColor(HDC dc, TColor color) {
  if (dc == nullptr) return CLR_INVALID;
  // The colour is converted before it is stored, so GetBkColor and the next SetBkColor return the
  // converted value, which may differ from the one passed in.
  return std::exchange(dc->State().bk_color, ColorToRGB(color));
}
TColor GetBkColor(HDC dc) {
  return dc != nullptr ? dc->State().bk_color : CLR_INVALID;
}

TColor SetTextColor(HDC dc, TColor color) {
  if (dc == nullptr) return CLR_INVALID;
  return std::exchange(dc->State().text_color, ColorToRGB(color));
}
TColor GetTextColor(HDC dc) {
  return dc != nullptr ? dc->State().text_color : CLR_INVALID;
}

uint32_t SetTextAlign(HDC dc, uint32_t align) {
  if (dc == nullptr) return GDI_ERROR;
  return std::exchange(dc->State().text_align, align);
}
uint32_t GetTextAlign(HDC dc) {
  return dc != nullptr ? dc->State().text_align : GDI_ERROR;
}

int SetTextCharacterExtra(HDC dc, int extra) {
  // Zero is an ordinary spacing, so failure is reported as the smallest int instead.
  if (dc == nullptr) return static_cast<int>(0x80000000u);
  return std::exchange(dc->State().char_extra, extra);
}
int GetTextCharacterExtra(HDC dc) {
  return dc != nullptr ? dc->State().char_extra : static_cast<int>(0x80000000u);
}

bool SetTextJustification(HDC dc, int break_extra, int break_count) {
  if (dc == nullptr) return false;
  TDcState& s = dc->State();
  if (break_extra == 0 || break_count <= 0) {
    s.break_extra = 0;
    s.break_rem = 0;
  } else {
    // The remainder is kept apart so that no pixel is lost: 7 pixels over 3 breaks give
    // break_extra 2 and break_rem 1, thus 3 + 2 + 2.
    s.break_extra = break_extra / break_count;
    s.break_rem = break_extra % break_count;
  }
  return true;
}

int SetStretchBltMode(HDC dc, int mode) {
  if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(dc->State().stretch_mode, mode);
}
int GetStretchBltMode(HDC dc) {
  return dc != nullptr ? dc->State().stretch_mode : 0;
}

int SaveDC(HDC dc) {
  return dc != nullptr ? dc->Save() : 0;
}
bool RestoreDC(HDC dc, int saved) {
  return dc != nullptr && dc->Restore(saved);
}

bool MoveToEx(HDC dc, int x, int y, TPoint* previous) {
  if (dc == nullptr) return false;
  if (previous != nullptr) *previous = dc->State().position;
  dc->State().position = TPoint{x, y};
  return true;
}

bool GetCurrentPositionEx(HDC dc, TPoint* position) {
  if (dc == nullptr || position == nullptr) return false;
  *position = dc->State().position;
  return true;
}

// ---- Clipping -------------------------------------------------------------------------------

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (dc == nullptr) return RGN_ERROR;
  return dc->IntersectClip(TRect{left, top, right, bottom});
}

int SelectClipRgn(HDC dc, HRGN region) {
  if (dc == nullptr) return RGN_ERROR;
  return dc->SetClip(region != nullptr ? &region->rect : nullptr);
}

int GetClipBox(HDC dc, TRect* rect) {
  if (dc == nullptr) return RGN_ERROR;
  return dc->ClipBox(rect);
}

// ---- Palettes -------------------------------------------------------------------------------

HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool) {
  if (dc == nullptr || palette == nullptr) return nullptr;
  // Only the handle is swapped; ownership stays with the caller, who must keep the palette alive
  // while it is selected.
  return std::exchange(dc->State().palette, palette);
}

uint32_t RealizePalette(HDC dc) {
  return dc != nullptr ? 0 : GDI_ERROR;
}

// ---- Text -----------------------------------------------------------------------------------

bool GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  if (dc == nullptr || metrics == nullptr) return false;
  *metrics = dc->Metrics();
  return true;
}

bool GetTextExtentPoint32(HDC dc, const Char* text, int count, TSize* size) {
  // Null text is accepted when count is 0, which lets the StringView overload pass on the data
  // pointer of an empty view.
  if (dc == nullptr || size == nullptr || count < 0 || (count > 0 && text == nullptr)) return false;
  *size = dc->TextExtent(text, count, nullptr);
  return true;
}

bool GetTextExtentPoint32(HDC dc, StringView text, TSize* size) {
  return GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), size);
}

bool GetTextExtentExPoint(HDC dc, const Char* text, int count, int max_extent, int* fit,
                          int* extents, TSize* size) {
  if (dc == nullptr || count < 0 || (count > 0 && text == nullptr)) return false;
  std::vector<int> local;
  int* ext = extents;
  // Finding fit needs the running extents, so a temporary array takes their place when the caller
  // gave none. With neither requested, ext stays null.
  if (ext == nullptr && fit != nullptr) {
    local.resize(count);
    ext = local.data();
  }
  TSize s = dc->TextExtent(text, count, ext);
  if (fit != nullptr) {
    int n = 0;
    // Extents 5, 11 and 18 with max_extent 11 give fit 2, as an extent equal to the limit still
    // counts. The scan stops at the first character past the limit.
    while (n < count && ext[n] <= max_extent)
      ++n;
    *fit = n;
  }
  if (size != nullptr) *size = s;
  return true;
}

bool ExtTextOut(HDC dc, int x, int y, uint32_t options, const TRect* rect, const Char* text,
                int count, const int* advances) {
  return dc != nullptr && dc->ExtTextOut(x, y, options, rect, text, count, advances);
}

bool TextOut(HDC dc, int x, int y, const Char* text, int count) {
  return ExtTextOut(dc, x, y, 0, nullptr, text, count, nullptr);
}

int DrawTextEx(HDC dc, const Char* text, int count, TRect* rect, uint32_t format,
               DRAWTEXTPARAMS* params) {
  if (dc == nullptr) return 0;
  return dc->DrawTextEx(text, count, rect, format, params);
}

int DrawTextEx(HDC dc, StringView text, TRect* rect, uint32_t format, DRAWTEXTPARAMS* params) {
  // An empty view may hold a null pointer, so an empty literal stands in and the context gets a
  // valid pointer with count 0.
  const Char* p = text.empty() ? U"" : text.data();
  return DrawTextEx(dc, p, static_cast<int>(text.size()), rect, format, params);
}

int DrawText(HDC dc, StringView text, TRect* rect, uint32_t format) {
  return DrawTextEx(dc, text, rect, format, nullptr);
}

// ---- Bitmaps --------------------------------------------------------------------------------

int StretchDIBits(HDC dc, int x_dest, int y_dest, int dest_width, int dest_height, int x_src,
                  int y_src, int src_width, int src_height, const void* bits,
                  const BITMAPINFO* info, uint32_t usage, uint32_t rop) {
  if (dc == nullptr || bits == nullptr || info == nullptr || usage != DIB_RGB_COLORS) return 0;
  detail::TDibLayout l;
  if (!detail::ParseDib(info, l)) return 0;
  const int lines = std::abs(src_height);
  // A negative source extent is made positive by moving the origin to the other edge, and the
  // destination is flipped to match. Source x 10, width -4 becomes 6 and 4; destination x 100,
  // width 20 becomes 120 and -20, which mirrors the image.
  if (src_width < 0) {
    x_src += src_width;
    src_width = -src_width;
    x_dest += dest_width;
    dest_width = -dest_width;
  }
  if (src_height < 0) {
    y_src += src_height;
    src_height = -src_height;
    y_dest += dest_height;
    dest_height = -dest_height;
  }
  if (src_width == 0 || src_height == 0 || dest_width == 0 || dest_height == 0) return 0;
  // The source rectangle in top-down rows; bottom-up bitmaps count y_src from the bottom.
  const int top = l.bottom_up ? l.height - y_src - src_height : y_src;
  // With height 100, y_src 10 and src_height 20, a bottom-up bitmap gives top 70, so rows 70 to 89
  // are used.
  const TRect src{x_src, top, x_src + src_width, top + src_height};
  const TRect clipped = IntersectRect(src, TRect{0, 0, l.width, l.height});
  if (clipped.IsEmpty()) return 0;
  // The destination of the part of the source that exists.
  const double fx = static_cast<double>(dest_width) / src_width;
  const double fy = static_cast<double>(dest_height) / src_height;
  // Shrinks the destination in step with the clipped source. A source from -2 to 8 stretched to 25
  // pixels at x 100 scales by 2.5; clipping at 0 moves the left edge to 100 + 5 = 105, while the
  // right edge stays at 125.
  TRect dest{x_dest + static_cast<int>(std::lround((clipped.Left - src.Left) * fx)),
             y_dest + static_cast<int>(std::lround((clipped.Top - src.Top) * fy)),
             x_dest + static_cast<int>(std::lround((clipped.Right - src.Left) * fx)),
             y_dest + static_cast<int>(std::lround((clipped.Bottom - src.Top) * fy))};
  if (rop == BLACKNESS || rop == WHITENESS) {
    TDcBrush b{bsSolid, rop == BLACKNESS ? clBlack : clWhite};
    // A mirrored destination has Left greater than Right or Top greater than Bottom, so the edges
    // are put in order first.
    dc->FillRect(TRect{std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom),
                       std::max(dest.Left, dest.Right), std::max(dest.Top, dest.Bottom)},
                 b);
    return lines;
  }

  detail::TImage img;
  img.full_width = l.width;
  img.full_height = l.height;
  const TBitmap* owner = TBitmap::FromBits(bits);
  // The JPEG goes along only if the header describes the same width, height and depth as the
  // owning bitmap; otherwise its picture would not match the rows read through this header.
  if (owner != nullptr && owner->GetWidth() == l.width && owner->GetHeight() == l.height &&
      owner->InfoHeader().biBitCount == l.bpp) {
    img.jpeg = owner->OriginalJpeg();
  }
  // Top-down 32-bit rows with blue in the lowest mask need no conversion, so the caller's pixels
  // are used in place without a copy.
  const bool direct = l.bpp == 32 && !l.bottom_up && l.masks[0] == 0x00FF0000 &&
                      l.masks[1] == 0x0000FF00 && l.masks[2] == 0x000000FF;
  TRect image_src = clipped;
  if (direct) {
    img.width = l.width;
    img.height = l.height;
    img.stride = l.stride;
    img.data = static_cast<const uint8_t*>(bits);
  } else {
    // Convert the whole bitmap when its JPEG goes along (the PDF shows its part of it), else
    // only the part shown.
    const TRect region = img.jpeg ? TRect{0, 0, l.width, l.height} : clipped;
    // The scratch buffer belongs to the context and img.data points into it, so nothing may resize
    // it before StretchImage has run.
    std::vector<uint8_t>& buf = dc->ImageScratch();
    buf.resize(static_cast<size_t>(region.Width()) * region.Height() * 4);
    detail::DibToBgrx(l, bits, region, buf.data(), region.Width() * 4);
    img.width = region.Width();
    img.height = region.Height();
    img.stride = region.Width() * 4;
    img.data = buf.data();
    img.origin_x = region.Left;
    img.origin_y = region.Top;
    // The source rectangle must count from the corner of the converted region: without a JPEG, a
    // clip of (30, 40)-(50, 60) becomes (0, 0)-(20, 20), while origin_x and origin_y keep 30 and
    // 40.
    image_src.Offset(-region.Left, -region.Top);
  }
  // The edges of dest are passed on unsorted, because their order carries the mirroring.
  dc->StretchImage(img, image_src, dest, dc->State().stretch_mode == HALFTONE);
  return lines;
}

}  // namespace kiv
