#pragma once
// Forms and data modules: the roots of form files that hold reports and data sets.

#include <functional>
#include <memory>

#include "engine/components/Persistent.h"
#include "engine/controls/CustomControl.h"

namespace kiv {

/// A scroll bar of a window: where it stands and how far it reaches. Kept as read.
class TControlScrollBar : public TPersistent {
  KIV_CLASS(TControlScrollBar, TPersistent)
 public:
  struct TValues {
    int Position = 0;
    int Range = 0;
    int Increment = 8;
    bool Visible = true;
    bool Tracking = false;
  };
  TValues Values;
  void Assign(const TPersistent* Source) override {
    if (auto* s = dynamic_cast<const TControlScrollBar*>(Source)) {
      Values = s->Values;
      return;
    }
    TPersistent::Assign(Source);
  }
};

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

  /// A window's settings; forms here are not shown, so these are kept as read.
  struct TKeptValues {
    bool OldCreateOrder = false;
    int PixelsPerInch = 96;
    int TextHeight = 13;
    bool Scaled = true;
    int ClientWidth = 0;
    int ClientHeight = 0;
    int64_t BorderIcons = 0b111;  // system menu, minimise, maximise
    int BorderStyle = 2;          // bsSizeable
    int Position = 0;             // poDesigned
    int WindowState = 0;          // wsNormal
    int FormStyle = 0;            // fsNormal
    bool AutoScroll = true;
    bool KeyPreview = false;
  };
  TKeptValues Kept;
  TControlScrollBar* GetHorzScrollBar() const { return horz_.get(); }
  TControlScrollBar* GetVertScrollBar() const { return vert_.get(); }

  // The application's window events; nothing here calls them.
  TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate, OnResize, OnPaint;
  std::function<void(TObject* Sender, int& Action)> OnClose;
  std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;

 private:
  String caption_;
  std::unique_ptr<TControlScrollBar> horz_ = std::make_unique<TControlScrollBar>();
  std::unique_ptr<TControlScrollBar> vert_ = std::make_unique<TControlScrollBar>();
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
  /// The designer's settings, kept as read.
  struct TKeptValues {
    bool OldCreateOrder = false;
    int Height = 150;
    int Width = 215;
  };
  TKeptValues Kept;
  TNotifyEvent OnCreate, OnDestroy;
};

}  // namespace kiv
