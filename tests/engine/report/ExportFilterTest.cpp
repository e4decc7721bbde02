// Export filters: output page by page, and a text grid that stays on the page.

#include "engine/report/QRExportFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/graphics/Font.h"

namespace kiv {
namespace {

// Two pages with a line each, through a filter.
void TwoPages(TQRExportFilter& f) {
  TFont font;
  f.Start(2100, 2970, font);
  for (int p = 1; p <= 2; ++p) {
    f.NewPage();
    f.TextOut(100, 100, font, clWhite, taLeftJustify, U"page " + FromUtf8(std::to_string(p)));
    f.EndPage();
  }
}

TEST(ExportFilter, EachFormatStreamsPageByPageTheBytesItWouldKeep) {
  const std::function<std::unique_ptr<TQRExportFilter>()> makers[] = {
      [] { return std::make_unique<TQRTextExportFilter>(nullptr); },
      [] { return std::make_unique<TQRCSVExportFilter>(nullptr); },
      [] { return std::make_unique<TQRHTMLExportFilter>(nullptr); },
  };
  for (const auto& make : makers) {
    auto kept = make();
    TwoPages(*kept);
    const std::string whole = kept->Finish();
    SCOPED_TRACE(whole);

    auto streamed = make();
    std::vector<std::string> chunks;
    streamed->SetOutput([&](std::string_view b) { chunks.emplace_back(b); });
    TwoPages(*streamed);
    const size_t after_pages = chunks.size();
    EXPECT_EQ(streamed->Finish(), "");
    std::string joined;
    for (const auto& c : chunks)
      joined += c;
    EXPECT_EQ(joined, whole);
    // Both pages had gone out before the run ended.
    EXPECT_GE(after_pages, 2u);
    EXPECT_NE(chunks[after_pages - 1].find("page 2"), std::string::npos);
  }
}

TEST(ExportFilter, TheTextGridClipsWhatLiesOffThePage) {
  TQRTextExportFilter f(nullptr);
  TFont font;
  f.Start(254, 250, font);  // 10 columns, 6 lines
  f.NewPage();
  f.TextOut(0, 2147483647.0L, font, clWhite, taLeftJustify, U"far below");
  f.TextOut(2147483647.0L, 0, font, clWhite, taLeftJustify, U"far right");
  f.TextOut(0, 0, font, clWhite, taLeftJustify, U"0123456789abcdef");
  f.TextOut(-50, 42.3L, font, clWhite, taLeftJustify, U"left");
  f.TextOut(0, 4 * 42.3L, font, clWhite, taLeftJustify, U"a\r\nb\r\nc");
  f.EndPage();
  EXPECT_EQ(f.Finish(), "0123456789\r\nleft\r\n\r\n\r\na\r\nb\r\n");
}

}  // namespace
}  // namespace kiv
