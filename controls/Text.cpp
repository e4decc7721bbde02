/*
 * Paints the caption as its text, starts with the automatic sizes on and asks for a repaint after
 * each change of lines.
 */
#include "controls/Text.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRText, TKivQRCustomText)

TKivQRText::TKivQRText(TComponent* AOwner) : TKivQRCustomText(AOwner) {
  SetDesignAutoMinHeight(true);
  SetDesignAutoWidth(true);
  SetAutoSize(true);
}

String TKivQRText::GetPaintText() {
  return GetCaption();
}

void TKivQRText::LinesChanged(TObject* Sender) {
  TKivQRCustomText::LinesChanged(Sender);
  Invalidate();
}

}  // namespace kiv
