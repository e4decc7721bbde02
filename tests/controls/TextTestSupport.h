#pragma once
// A report built in code for the text controls, printed with fixed font numbers: screen and
// printer both at 254 dpi, so one pixel is one native unit and every character of the test
// font advances 10 pixels with a line height of 10 unless a test says otherwise.

#include <memory>
#include <string>
#include <vector>

#include "controls/KivQRCtl.h"
#include "engine/graphics/Document.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/TestFontModel.h"
#include "engine/report/QRBand.h"
#include "engine/report/QuickRep.h"

namespace kiv::test {

/// The run-time library's classes.
const TClassRegistry& TextClasses();

/// A text run as printed: page, position, text and advances (empty without an advance array).
struct TPrintedText {
  int page = 0;
  int x = 0;
  int y = 0;
  std::string text;
  std::vector<int> advances;
};

struct TTextReport {
  /// screen and printer: the font numbers of the screen and of the printer; printer defaults to
  /// the screen's.
  explicit TTextReport(TTestFontSpec screen = {}, std::shared_ptr<TTestFontSpec> printer = {});

  std::shared_ptr<TTestFontModel> screen_fonts;
  std::shared_ptr<TTestFontModel> printer_fonts;
  TGraphicsScope scope;
  TOwned<TQuickRep> report = MakeOwned<TQuickRep>();
  TRecordingDocument doc;

  /// A band of the given type and native height, 1900 wide.
  TQRBand* AddBand(TQRBandType type, Extended height);
  TQRLoopBand* AddLoopBand(int count, Extended height);
  /// A text control on parent at native left, top, width, height; its design sizing is off, so
  /// the geometry stays as given.
  template <class T>
  T* Add(TWinControl* parent, Extended left, Extended top, Extended width, Extended height) {
    auto* c = new T(report.get());
    c->SetAutoSize(false);
    Place(*c, parent, left, top, width, height);
    return c;
  }
  void Place(TKivQRCustomText& c, TWinControl* parent, Extended left, Extended top, Extended width,
             Extended height);
  /// Prints the report at 254 dpi into doc (or into other); returns the page count.
  int Run(TQRExportFilter* filter = nullptr, TRecordingDocument* other = nullptr);
  /// Every text op of the printed pages.
  std::vector<TPrintedText> Texts() const;
  /// The texts only, joined by '|'.
  std::string TextLine() const;
  /// The fill_rect ops of a page (1-based).
  std::vector<TRect> Fills(int page) const;
};

}  // namespace kiv::test
