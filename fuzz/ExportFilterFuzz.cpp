// libFuzzer target: the text export filters (txt, CSV, HTML) fed a run of pages and text
// pieces decoded from the input, as the engine sends them. Each filter must finish with its
// output, streamed or kept, or raise one of the platform's exceptions.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/Exception.h"
#include "engine/graphics/Font.h"
#include "engine/report/QRExportFilter.h"

namespace {

class TBytes {
 public:
  TBytes(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool Empty() const { return p_ == end_; }
  uint8_t Byte() { return p_ == end_ ? 0 : *p_++; }
  uint32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v = v << 8 | Byte();
    return v;
  }
  // Positions where controls may put them: mostly on the page, sometimes far off it or at the
  // limits of the device range.
  kiv::Extended Position(kiv::Extended page) {
    switch (Byte() % 8) {
      case 0:
        return -static_cast<kiv::Extended>(Word() % 1000000);
      case 1:
        return static_cast<kiv::Extended>(Word()) * 3;  // far beyond the page
      case 2:
        return static_cast<kiv::Extended>(static_cast<int32_t>(Word())) / 2.3622L;
      default:
        return page * (Word() % 10001) / 10000;
    }
  }
  kiv::String Text() {
    kiv::String s;
    const size_t n = Byte() % 48;
    for (size_t i = 0; i < n && !Empty(); ++i) {
      const uint8_t b = Byte();
      // Mostly printable ASCII, some controls, separators, quotes and characters beyond it.
      if (b < 200)
        s += static_cast<char32_t>(32 + b % 95);
      else if (b < 220)
        s += static_cast<char32_t>(b % 32);
      else if (b < 240)
        s += U",\";<>&\t\r\n\f"[b % 11];
      else
        s += static_cast<char32_t>(0xA0 + Word() % 0x10F000);
    }
    return s;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

std::unique_ptr<kiv::TQRExportFilter> MakeFilter(int kind) {
  switch (kind) {
    case 0:
      return std::make_unique<kiv::TQRTextExportFilter>(nullptr);
    case 1:
      return std::make_unique<kiv::TQRCSVExportFilter>(nullptr);
    default:
      return std::make_unique<kiv::TQRHTMLExportFilter>(nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBytes in(data, size);
  const uint8_t head = in.Byte();
  std::unique_ptr<kiv::TQRExportFilter> filter = MakeFilter(head % 3);
  size_t streamed = 0;
  if (head & 4) filter->SetOutput([&](std::string_view bytes) { streamed += bytes.size(); });
  // Pages the engine accepts: up to a few metres either way.
  const kiv::Extended width = 1 + in.Word() % 30000;
  const kiv::Extended length = 1 + in.Word() % 30000;
  kiv::TFont font;
  font.SetSize(1 + in.Byte() % 72);
  try {
    filter->Start(width, length, font);
    int pages = 0;
    bool open = false;
    while (!in.Empty() && pages < 20) {
      const uint8_t op = in.Byte();
      if (op % 16 == 0 || !open) {
        if (open) filter->EndPage();
        filter->NewPage();
        open = true;
        ++pages;
        continue;
      }
      const kiv::Extended x = in.Position(width);
      const kiv::Extended y = in.Position(length);
      const auto alignment = static_cast<kiv::TAlignment>(in.Byte() % 3);
      filter->TextOut(x, y, font, kiv::clWhite, alignment, in.Text());
    }
    if (open) filter->EndPage();
    const std::string out = filter->Finish();
    if ((head & 4) && !out.empty()) std::abort();  // with an output nothing is kept
  } catch (const kiv::Exception&) {
  }
  return 0;
}
