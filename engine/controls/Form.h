#pragma once
// Forms and data modules: the roots of form files that hold reports and data sets.

#include "engine/controls/CustomControl.h"

namespace kiv {

/// A window that holds controls and components; the root of a form file.
class TCustomForm : public TCustomControl {
  KIV_CLASS(TCustomForm, TCustomControl)
 public:
  explicit TCustomForm(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(GetControlStyle() | csAcceptsControls);
    SetParentFont(false);
    SetParentColor(false);
  }
  const String& GetCaption() const { return caption_; }
  void SetCaption(const String& c) { caption_ = c; }

 private:
  String caption_;
};

class TForm : public TCustomForm {
  KIV_CLASS(TForm, TCustomForm)
 public:
  using TCustomForm::TCustomForm;
};

/// A container of non-visual components (data sets, data sources) shared by several forms.
class TDataModule : public TComponent {
  KIV_CLASS(TDataModule, TComponent)
 public:
  using TComponent::TComponent;
};

}  // namespace kiv
