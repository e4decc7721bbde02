#pragma once
// Static text: the caption typed in the designer, sized to itself by default.

#include "controls/CustomText.h"

namespace kiv {

class TKivQRText : public TKivQRCustomText {
  KIV_CLASS(TKivQRText, TKivQRCustomText)
 public:
  /// DesignAutoMinHeight, DesignAutoWidth and AutoSize switched on.
  explicit TKivQRText(TComponent* AOwner);

 protected:
  /// The caption.
  String GetPaintText() override;
  /// The inherited behaviour, then a repaint.
  void LinesChanged(TObject* Sender) override;
};

}  // namespace kiv
