/*
 * Shows either its own rich text or that of a control elsewhere on a form. Assigning
 * ParentRichEdit redirects both printing accessors, and Paint follows because it asks
 * GetPrintingRE for its source. The pointer is not owned, so it relies on the removal notice to be
 * cleared.
 */
#include "controls/RichText.h"

#include "engine/graphics/Canvas.h"
#include "engine/richedit/RichLayout.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRRichText, TKivQRCustomRichText)

void TKivQRRichText::Notification(TComponent* AComponent, TOperation Operation) {
  TKivQRCustomRichText::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FParentRichEdit)
    FParentRichEdit = nullptr;
}

void TKivQRRichText::SetParentRichEdit(TWinControl* Value) {
  if (Value == FParentRichEdit) return;
  // The old control is released before the pointer is overwritten, as nothing else remembers it.
  if (FParentRichEdit != nullptr) FParentRichEdit->RemoveFreeNotification(this);
  FParentRichEdit = Value;
  // The control may belong to another form: ask to hear of its removal.
  if (Value != nullptr) Value->FreeNotification(this);
}

TWinControl* TKivQRRichText::GetPrintingRE() {
  return FParentRichEdit != nullptr ? FParentRichEdit : TKivQRCustomRichText::GetPrintingRE();
}

HWND TKivQRRichText::GetPrintingREHandle() {
  // A zero handle falls through to the inherited answer.
  if (FParentRichEdit != nullptr && FParentRichEdit->Handle() != 0)
    return FParentRichEdit->Handle();
  return TKivQRCustomRichText::GetPrintingREHandle();
}

void TKivQRRichText::Paint() {
  TKivQRCustomRichText::Paint();
  TCanvas* canvas = GetCanvas();
  // ParentRichEdit may be any windowed control; for one that is not a rich edit the cast yields
  // null and just the base painting remains.
  auto* edit = dynamic_cast<TCustomRichEdit*>(GetPrintingRE());
  if (canvas == nullptr || edit == nullptr) return;
  const TRect r = GetClientRect();
  HDC dc = canvas->Handle();
  const TRichLayout layout =
      LayoutRichText(edit->Document(), dc, r, 0, -1, edit->EndOfLinePositions());
  // The saved state confines the clipping to this text; a result of 0 means nothing was saved, so
  // there is nothing to restore.
  const int saved = canvas->SaveDC();
  canvas->IntersectClipRect(r.Left, r.Top, r.Right, r.Bottom);
  DrawRichLayout(canvas->Handle(), layout, 0, 0, edit->DefaultTextColor());
  if (saved != 0) canvas->RestoreDC(saved);
}

}  // namespace kiv
