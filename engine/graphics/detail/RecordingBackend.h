#pragma once
// Internal: the recording backend keeps the canvas-level description of every drawing call of
// the current page; its geometry calls do nothing. Never included by a public header.

#include <utility>

#include "engine/graphics/detail/Backend.h"

namespace kiv::detail {

class TRecordingBackend final : public TBackend {
 public:
  void BeginPage(const TPageSetup& page) override {
    page_ = TRecordedPage{};
    page_.number = page.number;
    page_.width = page.width;
    page_.height = page.height;
    page_.dpi_x = page.dpi_x;
    page_.dpi_y = page.dpi_y;
  }
  void FillPath(const TPath&, const TFill&) override {}
  void StrokePath(const TPath&, const TStroke&) override {}
  void DrawGlyphs(const TGlyphRun&) override {}
  void DrawImage(const TImage&, const TRect&, const TRect&, bool) override {}
  void PushClip(const TRect& rect) override {
    TRecordedOp op;
    op.op = "clip";
    op.action = "push";
    op.rect = rect;
    page_.ops.push_back(std::move(op));
  }
  void PopClip() override {
    TRecordedOp op;
    op.op = "clip";
    op.action = "pop";
    page_.ops.push_back(std::move(op));
  }
  bool Records() const override { return true; }
  void Record(TRecordedOp&& op) override { page_.ops.push_back(std::move(op)); }
  bool Draws() const override { return false; }

  TRecordedPage& Page() { return page_; }

 private:
  TRecordedPage page_;
};

}  // namespace kiv::detail
