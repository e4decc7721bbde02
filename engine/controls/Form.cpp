/*
 * Ties the form, scroll bar and data module classes to their base classes.
 */
#include "engine/controls/Form.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TControlScrollBar, TPersistent)
KIV_IMPLEMENT_CLASS(TCustomForm, TCustomControl)
KIV_IMPLEMENT_CLASS(TForm, TCustomForm)
KIV_IMPLEMENT_CLASS(TDataModule, TComponent)

}  // namespace kiv
