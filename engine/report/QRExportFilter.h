#pragma once
// Export filters receive the text that controls print while the report is exporting.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Rounding.h"
#include "engine/base/String.h"
#include "engine/components/Component.h"
#include "engine/graphics/Color.h"
#include "engine/report/QRPrintable.h"

namespace kiv {

class TFont;
class TQRCustomBand;
struct TRecordedPage;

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
  /// A band print begins, its continuations on later pages included; bands printed meanwhile
  /// (page footers and headers at a break) nest inside it.
  virtual void BeginBand(const TQRCustomBand& band) {}
  virtual void EndBand() {}
  /// A control of the current band prints: the text until EndControl is its own.
  virtual void BeginControl(const TQRPrintable& control) {}
  virtual void EndControl() {}
  /// Everything drawn on the page, in device pixels, just before EndPage; only runs whose page
  /// sink records the drawing call it.
  virtual void PageDrawing(const TRecordedPage& page) {}
  /// The run ended. Without an output: the whole output as bytes; with one, what was left
  /// goes there and the result is empty.
  virtual std::string Finish() = 0;

  /// Where the output goes as each page is done, so that a long run holds one page at a time.
  /// Unset: the output is kept for Finish.
  void SetOutput(std::function<void(std::string_view)> output) { output_ = std::move(output); }

  /// The report's title (ReportTitle), set by the run before Start.
  void SetTitle(const String& title) { title_ = title; }
  const String& Title() const { return title_; }

 protected:
  /// Passes bytes on to the output, or keeps them for Finish.
  void Emit(std::string_view bytes);
  /// Emits tail, then returns what was kept (empty with an output).
  std::string TakeKept(std::string_view tail = {});

 private:
  std::function<void(std::string_view)> output_;
  std::string kept_;
  String title_;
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

/// One CSV row per detail or sub-detail band print, one cell per text control of the band in
/// left-to-right order (the lines of a memo stay in their cell; a child band's cells follow its
/// record's), and a header row from the first column header band. Page headers and footers,
/// titles, group and summary bands give no rows.
/// Text sent outside any band (a caller driving the filter itself) makes a row of its own.
class TQRCSVExportFilter : public TQRExportFilter {
  KIV_CLASS(TQRCSVExportFilter, TQRExportFilter)
 public:
  using TQRExportFilter::TQRExportFilter;
  Char Separator = U',';
  void Start(Extended page_width, Extended page_height, const TFont& font) override;
  void BeginBand(const TQRCustomBand& band) override;
  void EndBand() override;
  void BeginControl(const TQRPrintable& control) override;
  void EndControl() override;
  void TextOut(Extended X, Extended Y, const TFont& font, TColor background, TAlignment alignment,
               const String& text) override;
  std::string Finish() override;

 private:
  static constexpr size_t kNoCell = static_cast<size_t>(-1);
  struct Cell {
    const TQRPrintable* control;
    int order;  // 0 the record's band, 1 its child band, ...
    Extended left, top;
    String text;
    int lines = 0;
    bool has_text = false;  // a column of the row: a text control, or one that sent text
  };
  struct BandPrint {
    bool rows = false;  // a band whose prints make rows
    size_t owner = 0;   // the band print whose row this one's cells belong to
    int order = 0;
    std::vector<Cell> cells;
    size_t current = kNoCell;  // the cell of the control printing, in the owner's cells
  };
  void AppendField(std::string& row, const String& text) const;
  std::vector<BandPrint> bands_;
  bool header_done_ = false;
};

/// HTML, one positioned block per page: what the page draws (frames, rules, shapes, fills) as
/// inline SVG under the text, the text as positioned spans in fonts a browser has, titled with
/// the report's title.
class TQRHTMLExportFilter : public TQRExportFilter {
  KIV_CLASS(TQRHTMLExportFilter, TQRExportFilter)
 public:
  using TQRExportFilter::TQRExportFilter;
  void Start(Extended page_width, Extended page_height, const TFont& font) override;
  void NewPage() override;
  void EndPage() override;
  void TextOut(Extended X, Extended Y, const TFont& font, TColor background, TAlignment alignment,
               const String& text) override;
  void PageDrawing(const TRecordedPage& page) override;
  std::string Finish() override;

  /// The CSS font-family list for a font name: the name, the installed family that stands in
  /// for it, then the generic family of its kind.
  static std::string CssFamilies(const String& name);

 private:
  Extended width_ = 0, height_ = 0;
  std::string drawing_;
  std::string text_;
  bool page_open_ = false;
  int pages_ = 0;
};

}  // namespace kiv
