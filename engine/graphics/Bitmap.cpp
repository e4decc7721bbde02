/*
 * Keeps a bitmap's pixels as DIB rows and lets a Cairo canvas draw on them. A pf32bit canvas draws
 * straight into the bits, while a pf24bit one draws into a 32-bit shadow that is copied back when
 * somebody needs the bits. Code that reads the bits therefore calls SyncBits first, and code that
 * writes them directly calls BitsWritten. Each new block from Allocate moves the pixels, so
 * RebuildSurface must follow it once a canvas exists. Two mutex-guarded maps, shared by all
 * bitmaps, find a bitmap by its pixel address and list those with uncopied drawing.
 */
#include "engine/graphics/Bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <istream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/JPEGImage.h"
#include "engine/graphics/PngImage.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/detail/BmpFile.h"
#include "engine/graphics/detail/CairoBackend.h"
#include "engine/graphics/detail/DeviceContext.h"
#include "engine/graphics/detail/Dib.h"
#include "engine/graphics/detail/GdiObjects.h"
#include "engine/graphics/detail/GraphicData.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TBitmap, TGraphic)

namespace {

// Starts at 1 so that an image_generation of 0 matches no bitmap and the first draw fills the
// cache. Relaxed order is enough, since the numbers need only be distinct.
std::atomic<uint64_t> g_generation{1};
uint64_t NextGeneration() {
  return g_generation.fetch_add(1, std::memory_order_relaxed);
}

// Pixel blocks of live bitmaps, so that StretchDIBits can find the bitmap (and its JPEG bytes)
// behind a bits pointer.
std::mutex g_registry_mutex;
// The caller must hold g_registry_mutex for as long as it uses the returned map.
std::unordered_map<const void*, const TBitmap*>& Registry() {
  static std::unordered_map<const void*, const TBitmap*> map;
  return map;
}

// Bitmaps with canvas drawing not yet in their bits, by the thread that drew.
std::mutex g_pending_mutex;
// The caller must hold g_pending_mutex for as long as it uses the returned map.
std::unordered_map<TBitmap::TImpl*, std::thread::id>& Pending() {
  static std::unordered_map<TBitmap::TImpl*, std::thread::id> map;
  return map;
}

// Reduces each format to one of the five that can be stored: pfDevice becomes pf32bit, and
// anything not listed becomes pf24bit.
TPixelFormat Normalize(TPixelFormat f) {
  switch (f) {
    case pfDevice:
      return pf32bit;
    case pf1bit:
    case pf4bit:
    case pf8bit:
    case pf24bit:
    case pf32bit:
      return f;
    default:
      return pf24bit;
  }
}

int Bpp(TPixelFormat f) {
  switch (f) {
    case pf1bit:
      return 1;
    case pf4bit:
      return 4;
    case pf8bit:
      return 8;
    case pf32bit:
      return 32;
    default:
      return 24;
  }
}

RGBQUAD Quad(uint8_t r, uint8_t g, uint8_t b) {
  // RGBQUAD stores blue first, hence the reversed order.
  return RGBQUAD{b, g, r, 0};
}

std::vector<RGBQUAD> StandardPalette(TPixelFormat f) {
  std::vector<RGBQUAD> p;
  if (f == pf1bit) {
    p = {Quad(0, 0, 0), Quad(255, 255, 255)};
  } else if (f == pf4bit) {
    static const uint8_t vga[16][3] = {
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (const auto& c : vga)
      p.push_back(Quad(c[0], c[1], c[2]));
  } else if (f == pf8bit) {
    // A 6x6x6 colour cube in steps of 51, where a colour sits at r * 36 + g * 6 + b. White is
    // therefore 5 * 36 + 5 * 6 + 5 = 215, the entry IndexFor tests.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          p.push_back(Quad(r * 51, g * 51, b * 51));
    for (int i = 0; i < 40; ++i) {
      // The 40 greys run from 8 to 8 + 39 * 6 = 242 and bring the 216 cube colours up to 256
      // entries.
      uint8_t v = static_cast<uint8_t>(8 + i * 6);
      p.push_back(Quad(v, v, v));
    }
  }
  return p;
}

// Linear search by squared RGB distance. The first of several equally near entries wins, and an
// empty palette gives 0.
int Nearest(const std::vector<RGBQUAD>& pal, uint8_t r, uint8_t g, uint8_t b) {
  int best = 0;
  long best_d = -1;
  for (size_t i = 0; i < pal.size(); ++i) {
    long dr = pal[i].rgbRed - r, dg = pal[i].rgbGreen - g, db = pal[i].rgbBlue - b;
    long d = dr * dr + dg * dg + db * db;
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

int IndexFor(TPixelFormat f, const std::vector<RGBQUAD>& pal, uint8_t r, uint8_t g, uint8_t b) {
  if (f == pf1bit) {
    // With a black and white table the choice goes by weighted brightness, scaled by 1000. Pure
    // green gives 255 * 587 = 149685, above 128000, and becomes white; pure red gives 76245 and
    // becomes black.
    if (pal.size() == 2 && pal[0].rgbRed == 0 && pal[1].rgbRed == 255)
      return (r * 299 + g * 587 + b * 114) >= 128000 ? 1 : 0;
    return Nearest(pal, r, g, b);
  }
  // For the standard cube the index is computed instead of searched. Adding 25 rounds to the
  // nearest step: 100 gives 125 / 51 = 2, which stands for 102.
  if (f == pf8bit && pal.size() >= 216 && pal[215].rgbRed == 255 && pal[1].rgbBlue == 51)
    return ((r + 25) / 51) * 36 + ((g + 25) / 51) * 6 + (b + 25) / 51;
  return Nearest(pal, r, g, b);
}

}  // namespace

// ---- The canvas backend of a bitmap ---------------------------------------------------------

namespace {
// Wraps the four drawing calls so that the shadow is loaded before Cairo draws and the bitmap is
// marked as changed afterwards. A further drawing call added to the base class would need the same
// bracket.
class TBitmapBackend final : public detail::TCairoBackend {
 public:
  explicit TBitmapBackend(TBitmap::TImpl* impl) : TCairoBackend(TKind::Raster), impl_(impl) {}
  void FillPath(const detail::TPath& p, const detail::TFill& f) override;
  void StrokePath(const detail::TPath& p, const detail::TStroke& s) override;
  void DrawGlyphs(const detail::TGlyphRun& r) override;
  void DrawImage(const detail::TImage& i, const TRect& s, const TRect& d, bool sm) override;

 private:
  void Before();
  void After();
  // Not owned: the TImpl owns this backend and detaches it before destroying the surface.
  TBitmap::TImpl* impl_;
};
}  // namespace

// Holds the pixels and everything derived from them, while size, stride, format and header live in
// the owner. The colour table, the palette object, the shadow and the cached image must each be
// refreshed or dropped when what they derive from changes.
struct TBitmap::TImpl {
  TBitmap* owner;
  std::vector<uint8_t> bits;
  std::vector<RGBQUAD> colors;
  // Built from colors on demand by GetPalette and dropped whenever colors may have changed.
  mutable std::unique_ptr<TPaletteObject> palette;
  // clDefault means that no colour was chosen, and the bottom-left pixel is used instead.
  TColor transparent_color = clDefault;
  uint64_t generation = NextGeneration();

  // The canvas uses the device context, which uses the backend. Members are destroyed in reverse
  // order, so this sequence of declarations lets each user go before what it points to.
  std::unique_ptr<TBitmapBackend> backend;
  std::unique_ptr<TDeviceContext> dc;
  std::unique_ptr<TCanvas> canvas;
  cairo_surface_t* surface = nullptr;
  std::vector<uint8_t> shadow;  // pf24bit: the canvas's 32-bit pixels
  // Loaded means the shadow need not be read from the bits again; dirty means it holds drawing
  // that the bits lack. Dirty implies loaded, because drawing loads the shadow first.
  bool shadow_loaded = false;
  bool shadow_dirty = false;

  mutable std::vector<uint8_t> image;  // 32-bit pixels for drawing the bitmap
  mutable uint64_t image_generation = 0;
  mutable bool image_alpha = false;

  explicit TImpl(TBitmap* o) : owner(o) {}

  ~TImpl() {
    // Leaving both maps comes first, so that no lookup finds a bitmap that is being destroyed. The
    // backend is detached before its surface goes.
    Unpend();
    Unregister();
    if (backend) backend->Detach();
    if (surface != nullptr) cairo_surface_destroy(surface);
  }

  void Register() {
    if (bits.empty()) return;
    std::lock_guard<std::mutex> lock(g_registry_mutex);
    Registry()[bits.data()] = owner;
  }
  void Unregister() {
    // Must run before bits is reallocated, because the key is the current address of the block.
    // The owner test protects an entry that another bitmap has made for that address.
    if (bits.empty()) return;
    std::lock_guard<std::mutex> lock(g_registry_mutex);
    auto it = Registry().find(bits.data());
    if (it != Registry().end() && it->second == owner) Registry().erase(it);
  }
  void Pend() {
    std::lock_guard<std::mutex> lock(g_pending_mutex);
    // A repeated call replaces the thread, so the last one to draw is the one whose GdiFlush
    // copies the pixels.
    Pending()[this] = std::this_thread::get_id();
  }
  void Unpend() {
    std::lock_guard<std::mutex> lock(g_pending_mutex);
    Pending().erase(this);
  }

  uint8_t* Row(int y) {
    // y counts from the top. pf32bit rows are stored top-down and the others bottom-up, so with a
    // height of 10 row 0 of a pf24bit bitmap is the last one in memory.
    const int row = owner->format_ == pf32bit ? y : owner->height_ - 1 - y;
    return bits.data() + static_cast<size_t>(row) * owner->stride_;
  }

  detail::TDibLayout Layout() const {
    detail::TDibLayout l;
    l.width = owner->width_;
    l.height = owner->height_;
    l.bottom_up = owner->format_ != pf32bit;
    l.bpp = Bpp(owner->format_);
    l.stride = owner->stride_;
    l.colors = colors;
    // Padding the table to its full size gives every possible index an entry.
    if (l.bpp <= 8) l.colors.resize(1u << l.bpp);
    l.masks[0] = 0x00FF0000;
    l.masks[1] = 0x0000FF00;
    l.masks[2] = 0x000000FF;
    return l;
  }

  // Drawing on the canvas of a pf24bit bitmap happens on the 32-bit shadow; these two move the
  // pixels between it and the bits.
  void LoadShadow() {
    // Loading again while the shadow holds uncopied drawing would overwrite that drawing with the
    // old bits.
    if (owner->format_ != pf24bit || shadow_loaded) return;
    const int w = owner->width_, h = owner->height_;
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = Row(y);
      uint8_t* dst = shadow.data() + static_cast<size_t>(y) * w * 4;
      for (int x = 0; x < w; ++x) {
        dst[x * 4] = src[x * 3];
        dst[x * 4 + 1] = src[x * 3 + 1];
        dst[x * 4 + 2] = src[x * 3 + 2];
        dst[x * 4 + 3] = 0xFF;
      }
    }
    // Cairo must be told that the pixels were changed without going through it.
    if (surface != nullptr) cairo_surface_mark_dirty(surface);
    shadow_loaded = true;
  }
  void SyncBits() {
    // Without new drawing this costs nothing, so readers can call it each time. Otherwise Cairo is
    // flushed first, so that its finished pixels are in the shadow before they are copied.
    if (!shadow_dirty) return;
    if (surface != nullptr) cairo_surface_flush(surface);
    const int w = owner->width_, h = owner->height_;
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = shadow.data() + static_cast<size_t>(y) * w * 4;
      uint8_t* dst = Row(y);
      for (int x = 0; x < w; ++x) {
        dst[x * 3] = src[x * 4];
        dst[x * 3 + 1] = src[x * 4 + 1];
        dst[x * 3 + 2] = src[x * 4 + 2];
      }
    }
    shadow_dirty = false;
    Unpend();
  }
  // The bits are about to change behind the canvas's back.
  void BitsWritten() {
    // The order matters: drawing is saved to the bits before the shadow is declared stale, or the
    // next LoadShadow would discard it.
    SyncBits();
    shadow_loaded = false;
    generation = NextGeneration();
  }

  void BeforeDraw() {
    if (owner->format_ == pf24bit) LoadShadow();
  }
  void AfterDraw() {
    if (surface != nullptr) cairo_surface_flush(surface);
    if (owner->format_ == pf24bit) {
      // The copy back to the bits is put off until SyncBits, so a run of drawing calls pays for it
      // once.
      shadow_dirty = true;
      Pend();
    }
    generation = NextGeneration();
    // The kept JPEG bytes no longer describe the pixels.
    owner->SetOriginalJpeg(nullptr);
    owner->Changed();
  }

  // (Re)makes the canvas surface after a change of size or format.
  void RebuildSurface() {
    // Callers must have synced already, because the shadow is dropped here together with any
    // drawing left in it.
    if (!canvas) return;
    backend->Detach();
    if (surface != nullptr) cairo_surface_destroy(surface);
    surface = nullptr;
    shadow.clear();
    shadow_loaded = false;
    shadow_dirty = false;
    const int w = std::max(1, owner->width_), h = std::max(1, owner->height_);
    // Even an empty bitmap needs a valid surface to attach, so its canvas gets one of 1x1 over
    // this pixel.
    static uint8_t empty_pixel[4];
    if (owner->width_ <= 0 || owner->height_ <= 0) {
      surface = cairo_image_surface_create_for_data(empty_pixel, CAIRO_FORMAT_RGB24, 1, 1, 4);
    } else if (owner->format_ == pf32bit) {
      // The surface uses the bits in place, which works because pf32bit rows are top-down;
      // reallocating the bits leaves it pointing at the old block.
      surface = cairo_image_surface_create_for_data(bits.data(), CAIRO_FORMAT_RGB24, w, h,
                                                    owner->stride_);
    } else {
      shadow.assign(static_cast<size_t>(w) * h * 4, 0xFF);
      surface = cairo_image_surface_create_for_data(shadow.data(), CAIRO_FORMAT_RGB24, w, h, w * 4);
    }
    backend->Attach(surface, 1, 1);
    TDeviceCaps caps = dc->Caps();
    caps.width = owner->width_;
    caps.height = owner->height_;
    caps.bits_per_pixel = Bpp(owner->format_);
    dc->SetCaps(caps);
  }

  void Allocate(int w, int h, TPixelFormat f) {
    // Leaves the pixels zeroed and the canvas surface untouched; callers fill the first and
    // rebuild the second. The old address must leave the registry before the block is replaced.
    Unregister();
    owner->width_ = std::max(0, w);
    owner->height_ = std::max(0, h);
    owner->format_ = f;
    const int bpp = Bpp(f);
    // Rows are rounded up to 4 bytes. Five pixels at 24 bits are 120 bits, and (120 + 31) / 32 * 4
    // gives 16 bytes, one of them padding.
    owner->stride_ = ((owner->width_ * bpp + 31) / 32) * 4;
    if (f == pf1bit || f == pf4bit || f == pf8bit) {
      // A table that already has the right size is kept, so callers that bring their own colours
      // set them before calling. Any other size is replaced by the standard palette.
      if (colors.size() != (1u << bpp)) {
        colors = StandardPalette(f);
        colors.resize(1u << bpp);
      }
    } else {
      colors.clear();
    }
    palette.reset();
    bits.assign(static_cast<size_t>(owner->stride_) * owner->height_, 0);
    BITMAPINFOHEADER& hd = owner->header_;
    hd = BITMAPINFOHEADER{};
    hd.biWidth = owner->width_;
    // A negative height marks the rows as top-down, in agreement with Row.
    hd.biHeight = f == pf32bit ? -owner->height_ : owner->height_;
    hd.biBitCount = static_cast<uint16_t>(bpp);
    hd.biSizeImage = static_cast<uint32_t>(bits.size());
    hd.biXPelsPerMeter = hd.biYPelsPerMeter = 3780;  // 96 dpi
    hd.biClrUsed = bpp <= 8 ? (1u << bpp) : 0;
    Register();
  }

  void FillWhite() {
    const int bpp = Bpp(owner->format_);
    if (bpp >= 24) {
      std::fill(bits.begin(), bits.end(), 0xFF);
      return;
    }
    // Indexed formats need the palette's entry for white, which is 215 in the standard 8-bit
    // palette and 1 in the 1-bit one.
    const int white = IndexFor(owner->format_, colors, 255, 255, 255);
    for (int y = 0; y < owner->height_; ++y) {
      uint8_t* r = Row(y);
      for (int x = 0; x < owner->width_; ++x)
        SetIndex(r, x, bpp, white);
    }
  }

  static void SetIndex(uint8_t* row, int x, int bpp, int index) {
    const int bit = x * bpp;
    // The leftmost pixel occupies the high bits of a byte. For x = 3 at 4 bits, bit is 12, so the
    // byte is 1, the shift is 0 and the mask is 0x0F; the neighbour in the high half is kept.
    const int shift = 8 - bpp - (bit & 7);
    const uint8_t mask = static_cast<uint8_t>(((1 << bpp) - 1) << shift);
    row[bit >> 3] = static_cast<uint8_t>((row[bit >> 3] & ~mask) | ((index << shift) & mask));
  }

  // All pixels as 32-bit top-down B G R X rows.
  std::vector<uint8_t> ToBgrx() const {
    // Reads the bits and not the shadow, so callers sync before they rely on the result.
    std::vector<uint8_t> out(static_cast<size_t>(owner->width_) * owner->height_ * 4);
    if (!out.empty())
      detail::DibToBgrx(Layout(), bits.data(), TRect{0, 0, owner->width_, owner->height_},
                        out.data(), owner->width_ * 4);
    return out;
  }

  // The reverse of ToBgrx: px must hold width * height * 4 bytes for the current size. Indexed
  // formats take the entry IndexFor picks, so colours outside the palette are changed.
  void FromBgrx(const std::vector<uint8_t>& px) {
    const int w = owner->width_, bpp = Bpp(owner->format_);
    for (int y = 0; y < owner->height_; ++y) {
      const uint8_t* s = px.data() + static_cast<size_t>(y) * w * 4;
      uint8_t* r = Row(y);
      for (int x = 0; x < w; ++x, s += 4) {
        if (bpp == 32) {
          r[x * 4] = s[0];
          r[x * 4 + 1] = s[1];
          r[x * 4 + 2] = s[2];
          r[x * 4 + 3] = 0;
        } else if (bpp == 24) {
          r[x * 3] = s[0];
          r[x * 3 + 1] = s[1];
          r[x * 3 + 2] = s[2];
        } else {
          SetIndex(r, x, bpp, IndexFor(owner->format_, colors, s[2], s[1], s[0]));
        }
      }
    }
  }
};

void TBitmapBackend::Before() {
  impl_->BeforeDraw();
}
void TBitmapBackend::After() {
  impl_->AfterDraw();
}
void TBitmapBackend::FillPath(const detail::TPath& p, const detail::TFill& f) {
  Before();
  TCairoBackend::FillPath(p, f);
  After();
}
void TBitmapBackend::StrokePath(const detail::TPath& p, const detail::TStroke& s) {
  Before();
  TCairoBackend::StrokePath(p, s);
  After();
}
void TBitmapBackend::DrawGlyphs(const detail::TGlyphRun& r) {
  Before();
  TCairoBackend::DrawGlyphs(r);
  After();
}
void TBitmapBackend::DrawImage(const detail::TImage& i, const TRect& s, const TRect& d, bool sm) {
  Before();
  TCairoBackend::DrawImage(i, s, d, sm);
  After();
}

// ---- TBitmap --------------------------------------------------------------------------------

TBitmap::TBitmap() : impl_(std::make_unique<TImpl>(this)) {
  // Gives the owner's size, stride and header consistent values from the start, as an empty
  // pf24bit bitmap.
  impl_->Allocate(0, 0, pf24bit);
}

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : impl_(std::make_unique<TImpl>(this)) {
  // Negative sizes become 0 in Allocate, which also leaves the pixels zeroed until they are filled
  // with white.
  impl_->Allocate(width, height, Normalize(format));
  impl_->FillWhite();
}

TBitmap::~TBitmap() = default;

uint64_t TBitmap::Generation() const {
  return impl_->generation;
}

// Matches the start of a pixel block only; a pointer into its middle gives null. The lock covers
// the lookup alone, so the bitmap must be kept alive by other means while the result is used.
const TBitmap* TBitmap::FromBits(const void* bits) {
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  auto it = Registry().find(bits);
  return it != Registry().end() ? it->second : nullptr;
}

void TBitmap::Changed() {
  TGraphic::Changed();
}

void TBitmap::Assign(const TPersistent* source) {
  auto* src = dynamic_cast<const TBitmap*>(source);
  if (src == nullptr) {
    TGraphic::Assign(source);
    return;
  }
  if (src == this) return;
  // The source is synced so that its bits are current. The target is synced while its size still
  // fits its shadow, which also takes it off the pending list before the size changes.
  src->impl_->SyncBits();
  impl_->SyncBits();
  // Set before Allocate, which then finds a table of the right size and keeps it.
  impl_->colors = src->impl_->colors;
  impl_->Allocate(src->width_, src->height_, src->format_);
  // Assigning the vector may move the block, so its address is taken out of the registry and
  // entered again.
  impl_->Unregister();
  impl_->bits = src->impl_->bits;
  impl_->Register();
  header_ = src->header_;
  impl_->transparent_color = src->impl_->transparent_color;
  impl_->generation = src->impl_->generation;  // the same pixels
  SetTransparent(src->GetTransparent());
  SetOriginalJpeg(src->OriginalJpeg());
  impl_->RebuildSurface();
  Changed();
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == width_ && height == height_) return;
  impl_->SyncBits();
  const int old_w = width_, old_h = height_;
  // The old pixels must be taken out before Allocate clears them.
  const std::vector<uint8_t> old = impl_->ToBgrx();
  impl_->Allocate(width, height, format_);
  impl_->FillWhite();
  if (old_w > 0 && old_h > 0 && width > 0 && height > 0) {
    // Starting from the white bitmap leaves white whatever the old picture does not cover. Going
    // from 4x4 to 6x2 keeps the top-left 4x2 pixels and adds two white columns.
    std::vector<uint8_t> px = impl_->ToBgrx();
    const int cw = std::min(old_w, width), ch = std::min(old_h, height);
    for (int y = 0; y < ch; ++y)
      std::memcpy(px.data() + static_cast<size_t>(y) * width * 4,
                  old.data() + static_cast<size_t>(y) * old_w * 4, static_cast<size_t>(cw) * 4);
    impl_->FromBgrx(px);
  }
  impl_->generation = NextGeneration();
  SetOriginalJpeg(nullptr);
  impl_->RebuildSurface();
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  format = Normalize(format);
  if (format == format_) return;
  impl_->SyncBits();
  const std::vector<uint8_t> px = impl_->ToBgrx();
  // Going to 24 or 32 bits loses no colour, so the generation and the original JPEG stay valid;
  // going to a palette may change pixels and drops both.
  const bool exact = (format == pf24bit || format == pf32bit);
  impl_->colors.clear();
  impl_->Allocate(width_, height_, format);
  impl_->FromBgrx(px);
  if (!exact) {
    impl_->generation = NextGeneration();
    SetOriginalJpeg(nullptr);
  }
  impl_->RebuildSurface();
  Changed();
}

bool TBitmap::GetMonochrome() const {
  return format_ == pf1bit;
}

HPALETTE TBitmap::GetPalette() const {
  // Formats without a colour table give null. Otherwise the bitmap owns the returned object, which
  // lasts until the colours or the pixel block are next replaced.
  if (impl_->colors.empty()) return nullptr;
  if (!impl_->palette) {
    impl_->palette = std::make_unique<TPaletteObject>();
    for (const auto& q : impl_->colors)
      impl_->palette->entries.push_back(TLogPaletteEntry{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
  }
  return impl_->palette.get();
}

void TBitmap::SetPalette(HPALETTE palette) {
  if (palette == nullptr || impl_->colors.empty()) return;
  impl_->SyncBits();
  // Pixel indices stay as they are, so the picture changes colour. Surplus entries are ignored,
  // and a short palette leaves the remaining colours unchanged.
  const size_t n = std::min(palette->entries.size(), impl_->colors.size());
  for (size_t i = 0; i < n; ++i) {
    const auto& e = palette->entries[i];
    impl_->colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
  }
  impl_->palette.reset();
  impl_->BitsWritten();
  SetOriginalJpeg(nullptr);
  Changed();
}

TColor TBitmap::GetTransparentColor() const {
  if (impl_->transparent_color != clDefault) return impl_->transparent_color;
  if (GetEmpty()) return clWhite;
  // y counts from the top, so this is the bottom-left pixel.
  return GetPixel(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
  if (color == impl_->transparent_color) return;
  impl_->transparent_color = color;
  Changed();
}

TCanvas& TBitmap::Canvas() {
  // Cairo draws on 32-bit pixels held in the bits or the shadow, so an indexed bitmap is converted
  // first. The test runs on each call because the format may have been changed since the canvas
  // was made.
  if (format_ != pf24bit && format_ != pf32bit) SetPixelFormat(pf24bit);
  if (!impl_->canvas) {
    TDeviceCaps caps;
    caps.dpi_x = caps.dpi_y = 96;
    caps.technology = DT_RASDISPLAY;
    impl_->backend = std::make_unique<TBitmapBackend>(impl_.get());
    impl_->dc = std::make_unique<TDeviceContext>(caps, CurrentFontModel(), impl_->backend.get());
    impl_->canvas = std::make_unique<TCanvas>(impl_->dc.get());
    // Needs the backend to attach to and the device context for the new size, and does nothing
    // until the canvas exists.
    impl_->RebuildSurface();
  }
  return *impl_->canvas;
}

void* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= height_) throw EInvalidGraphic("Scan line index out of range");
  // Marks the shadow and cached image stale at the time of the call. After drawing on the canvas
  // or drawing the bitmap elsewhere, ask for the pointer again before writing more.
  impl_->BitsWritten();
  return impl_->Row(y);
}

const void* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= height_) throw EInvalidGraphic("Scan line index out of range");
  // Reading through a const bitmap copies pending drawing but keeps the shadow and the generation,
  // so it is cheaper than the writable form.
  impl_->SyncBits();
  return impl_->Row(y);
}

const void* TBitmap::Bits() const {
  impl_->SyncBits();
  return impl_->bits.data();
}

void* TBitmap::Bits() {
  impl_->BitsWritten();
  return impl_->bits.data();
}

std::vector<uint8_t> TBitmap::BitmapInfo() const {
  impl_->SyncBits();
  // The header is followed directly by the colours, as in a BITMAPINFO; a 1-bit bitmap gives 40 +
  // 2 * 4 = 48 bytes.
  std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + impl_->colors.size() * sizeof(RGBQUAD));
  std::memcpy(block.data(), &header_, sizeof header_);
  if (!impl_->colors.empty())
    std::memcpy(block.data() + sizeof header_, impl_->colors.data(),
                impl_->colors.size() * sizeof(RGBQUAD));
  return block;
}

void TBitmap::LoadDIB(const BITMAPINFO* info, const void* bits) {
  detail::TDibLayout l;
  if (bits == nullptr || !detail::ParseDib(info, l))
    throw EInvalidGraphic("Bitmap image is not valid");
  impl_->SyncBits();
  // Only 32-bit pixels in the B G R X order can keep their format; other layouts above 8 bits are
  // converted to pf24bit.
  const bool standard32 = l.bpp == 32 && l.masks[0] == 0x00FF0000 && l.masks[1] == 0x0000FF00 &&
                          l.masks[2] == 0x000000FF;
  if (l.bpp <= 8) {
    const TPixelFormat f = l.bpp == 1 ? pf1bit : l.bpp == 4 ? pf4bit : pf8bit;
    impl_->colors = l.colors;
    impl_->Allocate(l.width, l.height, f);
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < l.height; ++y) {
      // Finds the source row for y counted from the top: in a bottom-up block of 3 rows, row 0 is
      // stored as row 2. Row then places it in this bitmap's own order.
      const int row = l.bottom_up ? l.height - 1 - y : y;
      std::memcpy(impl_->Row(y), src + static_cast<size_t>(row) * l.stride, l.stride);
    }
  } else {
    impl_->Allocate(l.width, l.height, standard32 ? pf32bit : pf24bit);
    std::vector<uint8_t> px(static_cast<size_t>(l.width) * l.height * 4);
    detail::DibToBgrx(l, bits, TRect{0, 0, l.width, l.height}, px.data(), l.width * 4);
    impl_->FromBgrx(px);
  }
  impl_->generation = NextGeneration();
  SetOriginalJpeg(nullptr);
  impl_->RebuildSurface();
  Changed();
}

TColor TBitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  // Converts a single pixel through the general layout code, so one path serves all formats; for
  // whole pictures, ScanLine avoids that cost per pixel.
  impl_->SyncBits();
  uint8_t px[4];
  detail::DibToBgrx(impl_->Layout(), impl_->bits.data(), TRect{x, y, x + 1, y + 1}, px, 4);
  return RGB(px[2], px[1], px[0]);
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Comes before the write, so that pending canvas drawing is copied first and cannot later cover
  // the new pixel.
  impl_->BitsWritten();
  const TColor c = ColorToRGB(color);
  uint8_t* r = impl_->Row(y);
  const int bpp = Bpp(format_);
  if (bpp == 32 || bpp == 24) {
    const int n = bpp / 8;
    r[x * n] = GetBValue(c);
    r[x * n + 1] = GetGValue(c);
    r[x * n + 2] = GetRValue(c);
  } else {
    TImpl::SetIndex(r, x, bpp,
                    IndexFor(format_, impl_->colors, GetRValue(c), GetGValue(c), GetBValue(c)));
  }
  SetOriginalJpeg(nullptr);
  Changed();
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
  if (GetEmpty()) return;
  HDC dc = canvas.Handle();
  impl_->SyncBits();
  detail::TImage img;
  img.width = width_;
  img.height = height_;
  const bool transparent = GetTransparent();
  // Opaque 32-bit pixels are handed over in place; the other cases go through a converted copy.
  if (format_ == pf32bit && !transparent) {
    img.data = impl_->bits.data();
    img.stride = stride_;
  } else {
    // The copy is reused while the generation and the transparency are the same as when it was
    // made.
    if (impl_->image_generation != impl_->generation || impl_->image_alpha != transparent ||
        impl_->image.empty()) {
      impl_->image = impl_->ToBgrx();
      if (transparent) {
        const TColor key = ColorToRGB(GetTransparentColor());
        for (size_t i = 0; i < impl_->image.size(); i += 4) {
          uint8_t* p = &impl_->image[i];
          // A pixel of the key colour gets zero in all four bytes, colour included, as
          // premultiplied alpha requires for full transparency.
          if (RGB(p[2], p[1], p[0]) == key) p[0] = p[1] = p[2] = p[3] = 0;
        }
      }
      impl_->image_generation = impl_->generation;
      impl_->image_alpha = transparent;
    }
    img.data = impl_->image.data();
    img.stride = width_ * 4;
  }
  img.alpha = transparent;
  // A JPEG has no alpha, so its bytes cannot stand for a picture with transparent pixels.
  img.jpeg = transparent ? nullptr : OriginalJpeg();
  dc->StretchImage(img, TRect{0, 0, width_, height_}, rect, dc->State().stretch_mode == HALFTONE);
}

// ---- BMP files ------------------------------------------------------------------------------

namespace {
void Put32(std::string& s, uint32_t v) {
  // Writes the low byte first whatever the host's byte order, so 54 becomes 36 00 00 00 in hex.
  for (int i = 0; i < 4; ++i)
    s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
}  // namespace

void TBitmap::LoadFromStream(std::istream& stream) {
  std::string data((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  const auto le32 = [p](size_t at) {
    return p[at] | (p[at + 1] << 8) | (p[at + 2] << 16) | (static_cast<uint32_t>(p[at + 3]) << 24);
  };
  // The size test comes first, because the reads at offsets 10, 14 and 30 rely on the 54 bytes of
  // the two headers. The pixel offset must also lie inside the data for substr to be valid.
  if (data.size() >= 14 + 40 && p[0] == 'B' && p[1] == 'M' && le32(14) >= 40 &&
      (le32(30) == BI_JPEG || le32(30) == BI_PNG) && le32(10) < data.size()) {
    // The pixels are a JPEG or PNG file of their own.
    std::istringstream in(data.substr(le32(10)));
    std::unique_ptr<TGraphic> inner;
    if (le32(30) == BI_JPEG)
      inner = std::make_unique<TJPEGImage>();
    else
      inner = std::make_unique<TPngImage>();
    try {
      inner->LoadFromStream(in);
    } catch (const EInvalidGraphic& e) {
      throw EInvalidGraphic(std::string("Bitmap image is not valid: ") + e.what());
    }
    // The decoded picture is not a TBitmap, so Assign passes it on to TGraphic::Assign.
    Assign(inner.get());
    SetOriginalJpeg(nullptr);
    return;
  }
  detail::TPlainDib dib;
  std::string why;
  if (!detail::DecodeBmpFile(reinterpret_cast<const uint8_t*>(data.data()), data.size(), dib, why))
    throw EInvalidGraphic("Bitmap image is not valid: " + why);
  LoadDIB(reinterpret_cast<const BITMAPINFO*>(dib.info.data()), dib.bits.data());
}

void TBitmap::SaveToStream(std::ostream& stream) const {
  const std::vector<uint8_t> info = BitmapInfo();
  // In a const method this is the read-only overload, which syncs the pixels without marking them
  // as written.
  const void* bits = Bits();
  std::string out = "BM";
  // The file header takes 14 bytes. A 2x2 pf24bit bitmap has its pixels at 14 + 40 = 54 and, with
  // two rows of 8 bytes, a file size of 70.
  const uint32_t offset = static_cast<uint32_t>(14 + info.size());
  Put32(out, static_cast<uint32_t>(offset + impl_->bits.size()));
  Put32(out, 0);
  Put32(out, offset);
  out.append(reinterpret_cast<const char*>(info.data()), info.size());
  out.append(static_cast<const char*>(bits), impl_->bits.size());
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
}

void TBitmap::LoadFromDIBBytes(const uint8_t* data, size_t size) {
  detail::TPlainDib dib;
  std::string why;
  if (!detail::DecodeDib(data, size, dib, why))
    throw EInvalidGraphic("Bitmap image is not valid: " + why);
  LoadDIB(reinterpret_cast<const BITMAPINFO*>(dib.info.data()), dib.bits.data());
}

void TBitmap::ReadData(std::istream& stream) {
  const std::string data = detail::ReadSizedBlock(stream, "Bitmap image is not valid");
  // An empty block stands for an empty bitmap, matching WriteData; the pixel format is left as it
  // was.
  if (data.empty()) {
    SetSize(0, 0);
    return;
  }
  std::istringstream in(data);
  LoadFromStream(in);
}

void TBitmap::WriteData(std::ostream& stream) const {
  std::ostringstream out;
  // The file is built in memory first, because the block is written with its size.
  if (!GetEmpty()) SaveToStream(out);
  detail::WriteSizedBlock(stream, out.str());
}

// ---- GdiFlush -------------------------------------------------------------------------------

bool GdiFlush() {
  std::vector<TBitmap::TImpl*> mine;
  {
    std::lock_guard<std::mutex> lock(g_pending_mutex);
    const auto me = std::this_thread::get_id();
    // Bitmaps are gathered under the lock and synced after it is released. SyncBits calls Unpend,
    // which takes the same mutex and erases from the map being walked here.
    for (const auto& [impl, thread] : Pending()) {
      if (thread == me) mine.push_back(impl);
    }
  }
  for (auto* impl : mine)
    impl->SyncBits();
  return true;
}

}  // namespace kiv
