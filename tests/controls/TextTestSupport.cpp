/*
 * Builds a report in code, prints it into a recording document and turns the recorded operations
 * into plain values that tests can compare. Bands and controls are added first, then Run prints,
 * and the query methods read what doc has recorded by then. They see nothing of a run that was
 * sent to another document.
 */
#include "TextTestSupport.h"

#include "engine/library/Library.h"
#include "engine/report/DocumentPageSink.h"
#include "tests/support/ReportBands.h"

namespace kiv::test {

const TClassRegistry& TextClasses() {
  return RuntimeClasses();
}

namespace {

TDocumentOptions DocOptions(const std::shared_ptr<TTestFontModel>& fonts) {
  TDocumentOptions o;
  o.fonts = fonts;
  return o;
}

}  // namespace

// Without a printer spec both sides share one font model object. The members initialize in
// declaration order: screen_fonts before printer_fonts, which may copy it, and scope before
// report, so the report is created with the test screen in place.
TTextReport::TTextReport(TTestFontSpec screen, std::shared_ptr<TTestFontSpec> printer)
    : screen_fonts(std::make_shared<TTestFontModel>(screen)),
      printer_fonts(printer ? std::make_shared<TTestFontModel>(*printer) : screen_fonts),
      scope(TGraphicsEnvironment{TScreen(254), screen_fonts}),
      doc(DocOptions(printer_fonts)) {
  report->SetName("Report");
}

TQRBand* TTextReport::AddBand(TQRBandType type, Extended height) {
  return AddBandTo(*report, type, height);
}

TQRLoopBand* TTextReport::AddLoopBand(int count, Extended height) {
  return AddLoopBandTo(*report, count, height);
}

void TTextReport::Place(TKivQRCustomText& c, TWinControl* parent, Extended left, Extended top,
                        Extended width, Extended height) {
  // Design sizing goes off before the geometry is set, or the control could resize itself to its
  // caption.
  c.SetDesignAutoMinHeight(false);
  c.SetDesignAutoWidth(false);
  c.SetParent(parent);
  TQRPrintableSize& size = *c.GetSize();
  // The native values are indexed as height 0, left 1, top 2, width 3, the order of Size.Values in
  // a form file.
  size.SetNative(1, left);
  size.SetNative(2, top);
  size.SetNative(3, width);
  size.SetNative(0, height);
}

int TTextReport::Run(TQRExportFilter* filter, TRecordingDocument* other) {
  TDocumentPageSink sink(other != nullptr ? *other : doc);
  TReportRunOptions options;
  options.DpiX = options.DpiY = 254;
  options.ExportFilter = filter;
  return report->Print(sink, options);
}

std::vector<TPrintedText> TTextReport::Texts() const {
  std::vector<TPrintedText> out;
  for (const TRecordedPage& page : doc.Pages()) {
    for (const TRecordedOp& op : page.ops) {
      if (op.op != "text") continue;
      out.push_back({page.number, op.x, op.y, ToUtf8(op.text),
                     op.has_advances ? op.advances : std::vector<int>{}});
    }
  }
  return out;
}

std::string TTextReport::TextLine() const {
  std::string out;
  for (const TPrintedText& t : Texts()) {
    if (!out.empty()) out += '|';
    out += t.text;
  }
  return out;
}

std::vector<TRect> TTextReport::Fills(int page) const {
  std::vector<TRect> out;
  for (const TRecordedPage& p : doc.Pages()) {
    if (p.number != page) continue;
    for (const TRecordedOp& op : p.ops)
      if (op.op == "fill_rect") out.push_back(op.rect);
  }
  return out;
}

}  // namespace kiv::test
