#pragma once
// The base of the shapes: controls that draw vector graphics with a pen and a brush into their
// rectangle. Designer painting and printing both end in one RenderToCanvas call, so a shape
// draws itself with the same code on the screen and on paper. A shape never stretches, never
// continues over a page break and never prints a frame.

#include <memory>

#include "core/Printable.h"
#include "engine/graphics/Brush.h"
#include "engine/graphics/Pen.h"

namespace kiv {

class TCanvas;

class TKivQRCustomShape : public TkzQRPrintable {
  KIV_CLASS(TKivQRCustomShape, TkzQRPrintable)
 public:
  /// The printable base, then the pen (the platform's default pen, owned); the pen's and the
  /// control brush's changes repaint the control; 65 x 65 design pixels.
  explicit TKivQRCustomShape(TComponent* AOwner);
  /// Clears both change callbacks before the pen is freed.
  ~TKivQRCustomShape() override;

  /// The pen, owned; never nullptr. Its width is in device pixels of whatever canvas the shape
  /// draws on: no scaling to the zoom or to the printer's resolution.
  TPen* GetPen() const { return FPen.get(); }
  /// Copies Value into the owned pen.
  void SetPen(const TPen* Value);
  /// The control's own brush (not a copy); never nullptr.
  TBrush* GetBrush() const;
  /// Copies Value into the control's brush.
  void SetBrush(const TBrush* Value);

 protected:
  /// The printable's painting (background, corner marks), then RenderToCanvas into
  /// (0, 0, Width - 1, Height - 1) with Printing false.
  void Paint() override;
  /// Draws the shape on Canvas into Rect (device pixels of that canvas; right and bottom are
  /// the last column and row the shape's edges lie on). Printing tells the report printer from
  /// the designer. The base draws nothing.
  virtual void RenderToCanvas(TCanvas& Canvas, const TRect& Rect, bool Printing);
  /// RenderToCanvas on the report printer's canvas into the device rectangle of the data
  /// rectangle; always finished.
  void PrintData(bool& Finished) override;
  /// Nothing: a shape's output is its drawing only.
  void DrawFrame() override;
  /// Repaints the control.
  virtual void PenBrushChanged(TObject* Sender);
  /// The square a symmetrical shape draws into: when printing, the data rectangle made square
  /// in report units and then mapped to printer pixels (square on paper whatever the two
  /// resolutions); in the designer, Rect made square in pixels.
  TRect SymmetricalRect(const TRect& Rect, bool Printing) const;

  std::unique_ptr<TPen> FPen;
};

}  // namespace kiv
