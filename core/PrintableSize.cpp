/*
 * Passes zoom and unit changes from a control's size object down to its printable children, after
 * the inherited handling has run.
 */
#include "core/PrintableSize.h"

#include "core/Printable.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TkzQRPrintableSize, TQRPrintableSize)

TkzQRPrintableSize::TkzQRPrintableSize(TQRPrintable* Owner)
    : TQRPrintableSize(Owner), FPrintable(As<TkzQRPrintable>(Owner)) {}

void TkzQRPrintableSize::SetParentSizes() {
  TQRPrintableSize::SetParentSizes();
  if (FPrintable == nullptr || !FPrintable->UpdateChildZoom()) return;
  // A counter keeps InZoomChanging true through nested calls until the outermost one ends, and the
  // catch block restores it when ZoomChanged throws.
  ++FZoomChanging;
  try {
    FPrintable->ZoomChanged();
  } catch (...) {
    --FZoomChanging;
    throw;
  }
  --FZoomChanging;
}

void TkzQRPrintableSize::SetUnits(TQRUnit Value) {
  TQRPrintableSize::SetUnits(Value);
  if (FPrintable == nullptr) return;
  for (int i = 0; i < FPrintable->ControlCount(); ++i) {
    if (auto* child = dynamic_cast<TkzQRPrintable*>(FPrintable->Controls(i)))
      child->GetSize()->SetUnits(Value);
  }
}

}  // namespace kiv
