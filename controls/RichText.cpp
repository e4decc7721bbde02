#include "controls/RichText.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRRichText, TKivQRCustomRichText)

void TKivQRRichText::Notification(TComponent* AComponent, TOperation Operation) {
  TKivQRCustomRichText::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FParentRichEdit)
    FParentRichEdit = nullptr;
}

void TKivQRRichText::SetParentRichEdit(TWinControl* Value) {
  if (Value == FParentRichEdit) return;
  if (FParentRichEdit != nullptr) FParentRichEdit->RemoveFreeNotification(this);
  FParentRichEdit = Value;
  // The control may belong to another form: ask to hear of its removal.
  if (Value != nullptr) Value->FreeNotification(this);
}

TWinControl* TKivQRRichText::GetPrintingRE() {
  return FParentRichEdit != nullptr ? FParentRichEdit : TKivQRCustomRichText::GetPrintingRE();
}

HWND TKivQRRichText::GetPrintingREHandle() {
  if (FParentRichEdit != nullptr && FParentRichEdit->Handle() != 0)
    return FParentRichEdit->Handle();
  return TKivQRCustomRichText::GetPrintingREHandle();
}

}  // namespace kiv
