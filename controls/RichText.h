#pragma once
// Rich text of the report: its own lines (stored with the report as rich text), or the
// content of another rich edit of a form as it stands.

#include "controls/CustomRichText.h"

namespace kiv {

class TKivQRRichText : public TKivQRCustomRichText {
  KIV_CLASS(TKivQRRichText, TKivQRCustomRichText)
 public:
  using TKivQRCustomRichText::TKivQRCustomRichText;

  /// The base notices; a removed ParentRichEdit is forgotten.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// ParentRichEdit when assigned, else the hidden rich edit.
  TWinControl* GetPrintingRE() override;
  /// ParentRichEdit's handle when assigned, else the inherited answer.
  HWND GetPrintingREHandle() override;

  /// Not owned; any windowed control is accepted (one that is not a rich edit prints
  /// nothing).
  TWinControl* GetParentRichEdit() const { return FParentRichEdit; }
  void SetParentRichEdit(TWinControl* Value);

 protected:
  /// The designer's view: the base painting, then the printing rich edit's text laid out in
  /// the control at the canvas's resolution.
  void Paint() override;

  TWinControl* FParentRichEdit = nullptr;
};

}  // namespace kiv
