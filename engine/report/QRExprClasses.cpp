#include "engine/report/QRExprClasses.h"

#include "engine/components/Strings.h"
#include "engine/report/QRExpr.h"
#include "engine/typeinfo/PlatformClasses.h"

namespace kiv {

void RegisterExpressionClasses(TClassRegistry& r) {
  using E = TQRExpr;
  r.Register<TQRExpr>()
      .Enum("Alignment", &E::GetAlignment, &E::SetAlignment, AlignmentInfo(), taLeftJustify)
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
  using M = TQRExprMemo;
  r.Register<TQRExprMemo>()
      .Enum("Alignment", &M::GetAlignment, &M::SetAlignment, AlignmentInfo(), taLeftJustify)
      .Bool("AlignToBand", &M::GetAlignToBand, &M::SetAlignToBand, false)
      .Bool("AutoSize", &M::GetAutoSize, &M::SetAutoSize, false)
      .Bool("AutoStretch", &M::GetAutoStretch, &M::SetAutoStretch, false)
      .Int("Color", &M::GetColor, &M::SetColor, clWhite, &ColorIdents())
      .Object<TStrings>("Lines", &M::GetLines)
      .Bool("RemoveBlankLines", &M::GetRemoveBlankLines, &M::SetRemoveBlankLines, false)
      .Bool("Transparent", &M::GetTransparent, &M::SetTransparent, false)
      .Bool("WordWrap", &M::GetWordWrap, &M::SetWordWrap, true);
}

}  // namespace kiv
