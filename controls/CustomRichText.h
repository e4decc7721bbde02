#pragma once
// The base of the rich text controls: a hidden rich edit inside the control holds the text;
// printing asks the printing rich edit to lay its text out from a remembered position into the
// data rectangle on the report printer, grows as far as the band allows when stretching, draws
// that band and continues on the next page from the first character not printed.

#include <cstdint>

#include "controls/KivRichEdit.h"
#include "core/Printable.h"

namespace kiv {

class TCanvas;

class TKivQRCustomRichText : public TkzQRPrintable {
  KIV_CLASS(TKivQRCustomRichText, TkzQRPrintable)
 public:
  /// Creates the hidden rich edit (no owner, this control its parent, disabled, no border)
  /// and fits it to the control.
  explicit TKivQRCustomRichText(TComponent* AOwner);
  ~TKivQRCustomRichText() override;

  /// The base re-parenting; with a parent, the rich edit takes this control's font and colour
  /// as its defaults.
  void SetParent(TWinControl* AParent) override;
  /// QuickReport's alignment, then the rich edit's. No anchor check for rich text.
  void SetAlignment(TAlignment Value) override;
  /// The rich edit printing reads from: the hidden one.
  virtual TWinControl* GetPrintingRE();
  /// The window handle of GetPrintingRE (made on demand); 0 without one.
  virtual HWND GetPrintingREHandle();

  /// Copies Source's text into Lines through a stream.
  void LoadKeepFmt(TCustomRichEdit* Source);

  void WMSize(TMessage& Message);

  /// Portions that printed text or completed the text: a portion that can never print
  /// anything leaves it unchanged, so the report's no-progress guard ends the run.
  int64_t ProgressMark() const override;

  // ---- Properties ---------------------------------------------------------------------------

  /// The rich edit's lines; writing copies into them.
  TRichEditStrings* GetLines() const { return FRichEdit->GetLines(); }
  void SetLines(const TStrings* Value) { FRichEdit->GetLines()->Assign(Value); }
  TKivRichEdit* GetRichEdit() const { return FRichEdit; }
  /// The next character position to print.
  int32_t GetPrintPos() const { return FPrintPos; }
  using TkzQRPrintable::GetAutoStretch;
  using TkzQRPrintable::SetAutoStretch;

 protected:
  void BeforeDestruction() override;

  void PrintData(bool& Finished) override;
  /// Paints the strip a granted growth added, when the report fills backgrounds.
  void ProcessExpanded(Extended Amount) override;
  /// The base start of a full print, then from the first character.
  void InitFullPrint() override;
  /// Fits the hidden rich edit to the control.
  virtual void AdjustInternalRE();

  /// The report printer's brush: solid, in GetBackgroundColor. The font is left alone.
  void InitCanvas();
  /// White on a raster printer with a version 2 or later rich edit, else the printing rich
  /// edit's colour.
  TColor GetBackgroundColor();
  bool IsRenderToPrinter();

  // ---- Fields, in declaration order ---------------------------------------------------------

  /// Owned; freed before the base's clean-up, which would otherwise free it as a child.
  TKivRichEdit* FRichEdit = nullptr;
  int32_t FPrintPos = 0;

 private:
  friend struct TRichTextControlPublisher;
  TCanvas& PrinterCanvas();
  int64_t progress_ = 0;
};

}  // namespace kiv
