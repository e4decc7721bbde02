/*
 * Holds a control's bounds, flags, colour, font and text, and announces changes as messages sent
 * through Perform. The setters for bounds, flags and colour store the new value first, so that
 * handlers already see it. Colour, font and bidi mode can each follow the parent: a CMParent
 * handler copies the parent's value while the matching flag is on, and giving the control its own
 * value turns the flag off. Flags set while a form is being read take effect in Loaded.
 */
#include "engine/controls/Control.h"

#include <algorithm>

#include "engine/controls/WinControl.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TControl, TComponent,
                    KIV_MESSAGE(TControl, CM_PARENTFONTCHANGED, CMParentFontChanged),
                    KIV_MESSAGE(TControl, CM_PARENTCOLORCHANGED, CMParentColorChanged),
                    KIV_MESSAGE(TControl, CM_PARENTBIDIMODECHANGED, CMParentBiDiModeChanged))

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>()) {
  font_->SetOwner(this);
  font_->OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  // The font must not call back into a control that is being destroyed.
  font_->OnChange = nullptr;
}

void TControl::BeforeDestruction() {
  if (parent_ != nullptr) parent_->RemoveControl(this);
  TComponent::BeforeDestruction();
}

intptr_t TControl::Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  WndProc(m);
  return m.Result;
}

TComponent* TControl::GetParentComponent() const {
  return parent_;
}

void TControl::SetParentComponent(TComponent* parent) {
  if (auto* w = dynamic_cast<TWinControl*>(parent)) SetParent(w);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == parent_) return;
  // Walks up from the new parent; meeting this control on the way would mean a loop.
  for (TControl* p = AParent; p != nullptr; p = p->parent_) {
    if (p == this) throw EInvalidOperation("A control cannot have itself or a child as its parent");
  }
  // A parent that is still loading may take children whatever its style says.
  if (AParent != nullptr && (AParent->GetControlStyle() & csAcceptsControls) == 0 &&
      !AParent->HasState(csLoading)) {
    throw EInvalidOperation("Control '" + AParent->GetName() + "' cannot have children");
  }
  if (parent_ != nullptr) parent_->RemoveControl(this);
  if (AParent != nullptr) AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
  const bool sized = AWidth != width_ || AHeight != height_;
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
  TWindowPos wp{ALeft, ATop, AWidth, AHeight, 0};
  // wp lives on the stack, so a handler may use the pointer only during this call.
  Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<intptr_t>(&wp));
  if (sized) {
    Perform(WM_SIZE, SIZE_RESTORED, MakeLong(AWidth, AHeight));
    Resize();
  }
  Invalidate();
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Perform(CM_VISIBLECHANGED, v ? 1 : 0);
}

void TControl::SetColor(TColor c) {
  if (c == color_) {
    // Setting the colour it already has still counts as a choice: the control stops following its
    // parent.
    parent_color_ = false;
    return;
  }
  color_ = c;
  parent_color_ = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool v) {
  if (v == parent_color_) return;
  parent_color_ = v;
  if (parent_ != nullptr && !HasState(csReading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool v) {
  if (v == parent_font_) return;
  parent_font_ = v;
  if (parent_ != nullptr && !HasState(csReading)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode m) {
  parent_bidi_mode_ = false;
  if (m == bidi_mode_) return;
  bidi_mode_ = m;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool v) {
  if (v == parent_bidi_mode_) return;
  parent_bidi_mode_ = v;
  if (parent_ != nullptr && !HasState(csReading)) Perform(CM_PARENTBIDIMODECHANGED);
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (parent_ == nullptr) return;
  if (parent_color_) Perform(CM_PARENTCOLORCHANGED);
  if (parent_font_) Perform(CM_PARENTFONTCHANGED);
  if (parent_bidi_mode_) Perform(CM_PARENTBIDIMODECHANGED);
}

void TControl::FontChanged() {
  // A font change made outside CMParentFontChanged is the control's own, so it stops following the
  // parent's font.
  if (!applying_parent_font_) parent_font_ = false;
  Perform(CM_FONTCHANGED);
}

void TControl::CMParentFontChanged(TMessage& Message) {
  if (!parent_font_ || parent_ == nullptr) return;
  // While this is set, a change that Assign reports to FontChanged does not clear parent_font_. It
  // is reset on an exception too, or later changes of the control's own would pass for the
  // parent's.
  applying_parent_font_ = true;
  try {
    // A non-zero WParam means that LParam carries the font to take; otherwise the parent is asked.
    const TFont* source =
        Message.WParam != 0 ? reinterpret_cast<const TFont*>(Message.LParam) : parent_->GetFont();
    font_->Assign(source);
  } catch (...) {
    applying_parent_font_ = false;
    throw;
  }
  applying_parent_font_ = false;
}

void TControl::CMParentColorChanged(TMessage& Message) {
  if (!parent_color_ || parent_ == nullptr) return;
  TColor c = Message.WParam != 0 ? static_cast<TColor>(Message.LParam) : parent_->GetColor();
  if (c == color_) return;
  // Stored directly, since SetColor would clear parent_color_ and the control would stop
  // following.
  color_ = c;
  Perform(CM_COLORCHANGED);
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!parent_bidi_mode_ || parent_ == nullptr) return;
  TBiDiMode m = parent_->GetBiDiMode();
  if (m == bidi_mode_) return;
  bidi_mode_ = m;
  Perform(CM_BIDIMODECHANGED);
}

String TControl::GetText() {
  const intptr_t len = Perform(WM_GETTEXTLENGTH);
  String buffer;
  // The size passed leaves room for a terminator: for abc the length is 3, 4 is passed, and
  // DefaultHandler takes one off and copies up to 3. LParam points to a String here, not to a
  // character buffer.
  Perform(WM_GETTEXT, static_cast<uintptr_t>(len + 1), reinterpret_cast<intptr_t>(&buffer));
  return buffer;
}

void TControl::SetText(const String& text) {
  if (GetText() == text) return;
  Perform(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(&text));
  TextChanged();
}

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETTEXT:
      text_ = *reinterpret_cast<const String*>(Message.LParam);
      Message.Result = 1;
      break;
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<intptr_t>(text_.size());
      break;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<String*>(Message.LParam);
      size_t max = Message.WParam > 0 ? Message.WParam - 1 : 0;
      *out = text_.substr(0, std::min(max, text_.size()));
      Message.Result = static_cast<intptr_t>(out->size());
      break;
    }
    default:
      break;
  }
}

void TControl::Invalidate() {
  ++invalidate_count_;
  if (OnInvalidate) OnInvalidate(this);
}

}  // namespace kiv
