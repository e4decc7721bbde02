#pragma once
// The pages of a report run written to a graphics document.

#include "engine/graphics/Document.h"
#include "engine/report/QuickRep.h"

namespace kiv {

/// Feeds a run's pages to a document; the document is borrowed and must outlive the sink.
class TDocumentPageSink : public TQRPageSink {
 public:
  explicit TDocumentPageSink(TPageDocument& doc) : doc_(doc) {}
  TCanvas& BeginPage(int w, int h, int dpi_x, int dpi_y) override {
    return doc_.BeginPage(w, h, dpi_x, dpi_y);
  }
  void EndPage() override { doc_.EndPage(); }
  TSize MaxPageSize(int dpi_x, int dpi_y) const override { return doc_.MaxPageSize(dpi_x, dpi_y); }
  const TRecordedPage* RecordedPage() const override {
    auto* recording = dynamic_cast<const TRecordingDocument*>(&doc_);
    return recording != nullptr ? &recording->CurrentPage() : nullptr;
  }

 private:
  TPageDocument& doc_;
};

}  // namespace kiv
