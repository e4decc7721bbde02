/*
 * Describes the two expression controls to the class registry, tying each published property to
 * its accessors and, where given, its default.
 */
#include "controls/ExprControlClasses.h"

#include "controls/Expr.h"
#include "controls/ExprMemo.h"

namespace kiv {

void RegisterExprControlClasses(TClassRegistry& Registry) {
  using E = TKivQRExpr;
  Registry.Register<TKivQRExpr>()
      .Bool("DesignAutoMinHeight", &E::GetDesignAutoMinHeight, &E::SetDesignAutoMinHeight, true)
      .Str("Expression", &E::GetExpression, &E::SetExpression)
      .Component<TComponent>("Master", &E::GetMaster, &E::SetMaster)
      .Bool("ResetAfterPrint", &E::GetResetAfterPrint, &E::SetResetAfterPrint, false)
      .Str("Mask", &E::GetMask, &E::SetMask)
      .Group("KivQRPrintable");

  using M = TKivQRExprMemo;
  // The marker is stored only when it differs from "#-", the constructor's value. Change both
  // together, or forms saved without the property will load with another marker.
  Registry.Register<TKivQRExprMemo>()
      .Object<TStrings>("Template", &M::GetTemplate)
      .Str("RemoveBlankMarker", &M::GetRemoveBlankMarker, &M::SetRemoveBlankMarker)
      .Stored([](M& m) { return m.GetRemoveBlankMarker() != U"#-"; })
      .Group("KivQRPrintable");
}

}  // namespace kiv
