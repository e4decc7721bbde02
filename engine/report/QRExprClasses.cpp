/*
 * Publishes both expression controls to the class registry, so that their properties can be
 * reached by name. Each builder chain ties a name to a getter and setter, mostly with a default
 * value, and a shared template adds the font size to both.
 */
#include "engine/report/QRExprClasses.h"

#include "engine/components/Strings.h"
#include "engine/report/QRExpr.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {

namespace {
// The font size in points that report files repeat after the font; the font keeps it.
template <class T>
void PublishFontSize(TClassBuilder<T>& b) {
  // The setter writes straight into the control's own font, so a size applied after the font
  // replaces the one the font brought.
  b.Int(
       "FontSize", [](T& c) { return c.GetFont()->GetSize(); },
       [](T& c, int v) { c.GetFont()->SetSize(v); })
      .NotStored();
}
}  // namespace

void RegisterExpressionClasses(TClassRegistry& r) {
  using E = TQRExpr;
  auto expr = r.Register<TQRExpr>();
  // The default of true for AutoSize matches the TQRExpr constructor; change the two together.
  expr.Enum("Alignment", &E::GetAlignment, &E::SetAlignment, AlignmentInfo(), taLeftJustify)
      .Bool("AlignToBand", &E::GetAlignToBand, &E::SetAlignToBand, false)
      .Bool("AutoSize", &E::GetAutoSize, &E::SetAutoSize, true)
      .Bool("AutoStretch", &E::GetAutoStretch, &E::SetAutoStretch, false)
      .Int("Color", &E::GetColor, &E::SetColor, clWhite, &ColorIdents())
      .Str("Expression", &E::GetExpression, &E::SetExpression)
      .Str("Mask", &E::GetMask, &E::SetMask)
      .Component<TComponent>("Master", &E::GetMaster, &E::SetMaster)
      .Bool("ResetAfterPrint", &E::GetResetAfterPrint, &E::SetResetAfterPrint, false)
      .Bool("Transparent", &E::GetTransparent, &E::SetTransparent, false)
      .Bool("WordWrap", &E::GetWordWrap, &E::SetWordWrap, true)
      .Event<void(TObject*, String&)>("OnPrint", &E::OnPrint);
  PublishFontSize(expr);
  using M = TQRExprMemo;
  auto memo = r.Register<TQRExprMemo>();
  // Lines has a getter only, since the memo's merger owns the template and it is filled in place.
  // WordWrap defaults to true as the TQRExprMemo constructor sets it.
  memo.Enum("Alignment", &M::GetAlignment, &M::SetAlignment, AlignmentInfo(), taLeftJustify)
      .Bool("AlignToBand", &M::GetAlignToBand, &M::SetAlignToBand, false)
      .Bool("AutoSize", &M::GetAutoSize, &M::SetAutoSize, false)
      .Bool("AutoStretch", &M::GetAutoStretch, &M::SetAutoStretch, false)
      .Int("Color", &M::GetColor, &M::SetColor, clWhite, &ColorIdents())
      .Object<TStrings>("Lines", &M::GetLines)
      .Bool("RemoveBlankLines", &M::GetRemoveBlankLines, &M::SetRemoveBlankLines, false)
      .Bool("Transparent", &M::GetTransparent, &M::SetTransparent, false)
      .Bool("WordWrap", &M::GetWordWrap, &M::SetWordWrap, true);
  PublishFontSize(memo);
}

}  // namespace kiv
