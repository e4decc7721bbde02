#pragma once
// Visual controls: a component with a parent, design bounds in pixels, a font, a colour and
// a window text, that receives control messages.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/components/Component.h"
#include "engine/controls/Messages.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Font.h"

namespace kiv {

class TWinControl;

/// An operation not allowed in the control's present state (a parent that is the control
/// itself or one of its children, a parent that takes no controls).
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

enum TControlStyleFlag : uint32_t {
  csAcceptsControls = 1 << 0,
  csCaptureMouse = 1 << 1,
  csDesignInteractive = 1 << 2,
  csClickEvents = 1 << 3,
  csFramed = 1 << 4,
  csSetCaption = 1 << 5,
  csOpaque = 1 << 6,
  csDoubleClicks = 1 << 7,
  csFixedWidth = 1 << 8,
  csFixedHeight = 1 << 9,
  csNoDesignVisible = 1 << 10,
  csReplicatable = 1 << 11,
};
using TControlStyle = uint32_t;

enum TBiDiMode : uint8_t {
  bdLeftToRight = 0,
  bdRightToLeft = 1,
  bdRightToLeftNoAlign = 2,
  bdRightToLeftReadingOnly = 3
};

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

class TControl : public TComponent {
  KIV_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  /// Sends a message to this control and returns its answer.
  intptr_t Perform(uint32_t Msg, uintptr_t WParam = 0, intptr_t LParam = 0);
  /// Every message goes through here; the default dispatches to the class handlers.
  virtual void WndProc(TMessage& Message) { Dispatch(Message); }

  TWinControl* GetParent() const { return parent_; }
  /// Moves the control to another parent (nullptr: none). Raises EInvalidOperation for the
  /// control itself or one of its own children.
  virtual void SetParent(TWinControl* AParent);
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  /// Takes a windowed parent; other parents are not controls and are ignored.
  void SetParentComponent(TComponent* parent) override;

  int GetLeft() const { return left_; }
  int GetTop() const { return top_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  /// Changes the design bounds; tells the control with WM_WINDOWPOSCHANGED and, when the size
  /// changed, WM_SIZE; then Resize.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  virtual TRect GetClientRect() const { return Rect(0, 0, width_, height_); }
  int ClientWidth() const { return GetClientRect().Width(); }
  int ClientHeight() const { return GetClientRect().Height(); }

  bool GetEnabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  /// The bounds a newer designer records beside the stored ones; kept as read.
  struct TExplicitBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
  };
  TExplicitBounds Explicit;

  bool GetVisible() const { return visible_; }
  void SetVisible(bool v);
  TAlign GetAlign() const { return align_; }
  void SetAlign(TAlign a) { align_ = a; }

  TColor GetColor() const { return color_; }
  void SetColor(TColor c);
  bool GetParentColor() const { return parent_color_; }
  void SetParentColor(bool v);
  TFont* GetFont() const { return font_.get(); }
  void SetFont(const TFont* f) { font_->Assign(f); }
  bool GetParentFont() const { return parent_font_; }
  void SetParentFont(bool v);
  TBiDiMode GetBiDiMode() const { return bidi_mode_; }
  void SetBiDiMode(TBiDiMode m);
  bool GetParentBiDiMode() const { return parent_bidi_mode_; }
  void SetParentBiDiMode(bool v);
  /// True for right-to-left modes other than bdRightToLeftNoAlign... as the platform: any mode
  /// but bdLeftToRight reads right to left.
  bool UseRightToLeftReading() const { return bidi_mode_ != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return bidi_mode_ == bdRightToLeft; }

  TControlStyle GetControlStyle() const { return control_style_; }
  void SetControlStyle(TControlStyle s) { control_style_ = s; }

  /// The window text, read and written through WM_GETTEXT and WM_SETTEXT so that a control
  /// may answer for it.
  String GetText();
  void SetText(const String& text);

  /// Asks for a repaint. A designer watches OnInvalidate; InvalidateCount counts requests.
  virtual void Invalidate();
  void Repaint() { Invalidate(); }
  int InvalidateCount() const { return invalidate_count_; }
  std::function<void(TControl*)> OnInvalidate;

  void DefaultHandler(TMessage& Message) override;
  /// Applies what the parent gives (colour, font, bidirectional mode), which is not applied
  /// while a form is read.
  void Loaded() override;

 protected:
  void BeforeDestruction() override;
  /// Called after the size changed.
  virtual void Resize() {}
  /// Called when the font changed; the default clears ParentFont and sends CM_FONTCHANGED.
  virtual void FontChanged();
  virtual void TextChanged() { Perform(CM_TEXTCHANGED); }

  void CMParentFontChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);
  void CMParentBiDiModeChanged(TMessage& Message);

  // Stored window text; WM_SETTEXT and WM_GETTEXT read and write it by default.
  String text_;

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool enabled_ = true;
  bool visible_ = true;
  TAlign align_ = alNone;
  TColor color_ = clWindow;
  bool parent_color_ = true;
  std::unique_ptr<TFont> font_;
  bool parent_font_ = true;
  bool applying_parent_font_ = false;
  TBiDiMode bidi_mode_ = bdLeftToRight;
  bool parent_bidi_mode_ = true;
  TControlStyle control_style_ = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  int invalidate_count_ = 0;
};

}  // namespace kiv
