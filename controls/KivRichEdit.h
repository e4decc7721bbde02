#pragma once
// The rich edit the rich text controls create and hide inside themselves.

#include "engine/richedit/RichEdit.h"

namespace kiv {

class TKivRichEdit : public TCustomRichEdit {
  KIV_CLASS(TKivRichEdit, TCustomRichEdit)
 public:
  using TCustomRichEdit::TCustomRichEdit;
};

}  // namespace kiv
