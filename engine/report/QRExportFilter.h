#pragma once
// Export filters receive the text that controls print while the report is exporting.

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Rounding.h"
#include "engine/base/String.h"
#include "engine/components/Component.h"
#include "engine/graphics/Color.h"
#include "engine/report/QRPrintable.h"

namespace kiv {

class TFont;

/// Positions are native units on the page (tenths of a millimetre from its top-left corner).
class TQRExportFilter : public TComponent {
  KIV_CLASS(TQRExportFilter, TComponent)
 public:
  using TComponent::TComponent;
  /// A run begins; page size in native units.
  virtual void Start(Extended page_width, Extended page_height, const TFont& font) {}
  virtual void NewPage() {}
  virtual void EndPage() {}
  /// One piece of text: X is its left edge, right edge or centre by Alignment; Y its top.
  virtual void TextOut(Extended X, Extended Y, const TFont& font, TColor background,
                       TAlignment alignment, const String& text) = 0;
  /// The run ended. Without an output: the whole output as bytes; with one, what was left
  /// goes there and the result is empty.
  virtual std::string Finish() = 0;

  /// Where the output goes as each page is done, so that a long run holds one page at a time.
  /// Unset: the output is kept for Finish.
  void SetOutput(std::function<void(std::string_view)> output) { output_ = std::move(output); }

 protected:
  /// Passes bytes on to the output, or keeps them for Finish.
  void Emit(std::string_view bytes);
  /// Emits tail, then returns what was kept (empty with an output).
  std::string TakeKept(std::string_view tail = {});

 private:
  std::function<void(std::string_view)> output_;
  std::string kept_;
};

/// Plain text on a character grid, pages separated by form feeds.
class TQRTextExportFilter : public TQRExportFilter {
  KIV_CLASS(TQRTextExportFilter, TQRExportFilter)
 public:
  using TQRExportFilter::TQRExportFilter;
  /// The grid: native units per column and per line.
  Extended ColumnWidth = 25.4;  // 10 characters per inch
  Extended LineHeight = 42.3;   // 6 lines per inch
  void Start(Extended page_width, Extended page_height, const TFont& font) override;
  void NewPage() override;
  void EndPage() override;
  void TextOut(Extended X, Extended Y, const TFont& font, TColor background, TAlignment alignment,
               const String& text) override;
  std::string Finish() override;

 private:
  std::vector<String> lines_;
  size_t max_rows_ = 0, max_columns_ = 0;
  int pages_ = 0;
};

/// One CSV row per text line of the page: the pieces at the same line top, left to right.
class TQRCSVExportFilter : public TQRExportFilter {
  KIV_CLASS(TQRCSVExportFilter, TQRExportFilter)
 public:
  using TQRExportFilter::TQRExportFilter;
  Char Separator = U',';
  void EndPage() override;
  void TextOut(Extended X, Extended Y, const TFont& font, TColor background, TAlignment alignment,
               const String& text) override;
  std::string Finish() override;

 private:
  struct Piece {
    Extended x, y;
    String text;
  };
  std::vector<Piece> pieces_;
};

/// HTML with the text of each page positioned as printed.
class TQRHTMLExportFilter : public TQRExportFilter {
  KIV_CLASS(TQRHTMLExportFilter, TQRExportFilter)
 public:
  using TQRExportFilter::TQRExportFilter;
  void Start(Extended page_width, Extended page_height, const TFont& font) override;
  void NewPage() override;
  void EndPage() override;
  void TextOut(Extended X, Extended Y, const TFont& font, TColor background, TAlignment alignment,
               const String& text) override;
  std::string Finish() override;

 private:
  Extended width_ = 0, height_ = 0;
  std::string page_;
  bool page_open_ = false;
  int pages_ = 0;
};

}  // namespace kiv
