/*
 * Evaluates one expression and prints the result as text. Prepare ties the evaluator to the
 * report's data and registers for notifications, which feed the aggregates; DetermineDefaultData
 * then reads the value for each print. UnPrepare cuts the evaluator's ties to the report again.
 */
#include "controls/Expr.h"

#include "engine/format/FloatFormat.h"
#include "engine/report/QRNotifySource.h"
#include "engine/report/QuickRep.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TKivQRExpr, TKivQRCustomText)

TKivQRExpr::TKivQRExpr(TComponent* AOwner)
    : TKivQRCustomText(AOwner), FEvaluator(std::make_unique<TQREvaluator>()) {
  SetDesignAutoMinHeight(true);
}

TKivQRExpr::~TKivQRExpr() {
  FEvaluator.reset();
}

void TKivQRExpr::SetExpression(const String& Value) {
  if (Value == FExpression) return;
  FExpression = Value;
  Invalidate();
}

void TKivQRExpr::SetMaster(TComponent* Value) {
  if (Value == FMaster) return;
  // The check comes before the assignment, so a refused component leaves the old master in place.
  if (Value != nullptr && !IsNotifyMaster(Value)) throw Exception("Invalid expression master");
  FMaster = Value;
  // Asks to be told when the master is destroyed; Notification then clears the pointer, which
  // would otherwise dangle.
  if (Value != nullptr) FreeNotification(Value);
}

void TKivQRExpr::Notification(TComponent* AComponent, TOperation Operation) {
  TKivQRCustomText::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMaster) FMaster = nullptr;
}

void TKivQRExpr::Prepare() {
  TKivQRCustomText::Prepare();
  TCustomQuickRep* report = GetParentReport();
  FEvaluator->SetName(GetName().empty() ? ClassName() : GetName());
  FEvaluator->SetDatasets(report != nullptr ? report->AllDataSets() : std::vector<TDataSet*>{});
  FEvaluator->SetEnvironment(report != nullptr ? report->GetEnvironment() : nullptr);
  FEvaluator->Prepare(FExpression);
  // A master is used even if the expression has no aggregate. Without one, only an aggregating
  // expression registers with the report, as a plain one is simply evaluated at print time.
  if (FMaster != nullptr) {
    AddNotifyClientTo(FMaster, this);
  } else if (FEvaluator->GetIsAggreg() && report != nullptr) {
    report->AddNotifyClient(this);
  }
}

void TKivQRExpr::UnPrepare() {
  FEvaluator->SetDatasets({});
  FEvaluator->SetEnvironment(nullptr);
  FEvaluator->UnPrepare();
  TKivQRCustomText::UnPrepare();
}

void TKivQRExpr::QRNotification(TObject* Sender, int Operation) {
  TKivQRCustomText::QRNotification(Sender, Operation);
  // Only operation 0 feeds the aggregates; other operations get the inherited handling alone.
  if (Operation == 0) FEvaluator->DoAggregate();
}

void TKivQRExpr::Reset() {
  FEvaluator->Reset();
}

void TKivQRExpr::PrintStateChanged() {
  TKivQRCustomText::PrintStateChanged();
  // With a sum over 10 and 20, the control prints 30 and starts again, so a following 5 gives 5
  // and not 35.
  if (FPrintState == psNotPrinted && FResetAfterPrint) Reset();
}

TQREvResult TKivQRExpr::GetValue() {
  // DetermineDefaultData treats this like any other error and shows the expression's own text.
  if (!FEvaluator->GetPrepared()) return TQREvResult::Error(U"The expression is not prepared");
  return FEvaluator->Value();
}

void TKivQRExpr::DetermineDefaultData() {
  const TQREvResult R = GetValue();
  switch (R.Kind) {
    case resInt:
      // Integers share the mask with floating-point results: "0.00" shows 7 with two decimals.
      FLines->SetText(FormatFloat(FMask, static_cast<Extended>(R.IntResult)));
      break;
    case resDouble:
      FLines->SetText(FormatFloat(FMask, R.DblResult));
      break;
    case resString:
      FLines->SetText(R.StrResult);
      break;
    case resBool:
      FLines->SetText(R.BooleanResult ? U"True" : U"False");
      break;
    case resError:
      FLines->SetText(FExpression);
      break;
  }
  TKivQRCustomText::DetermineDefaultData();
}

String TKivQRExpr::GetPaintText() {
  return FExpression.empty() ? FromUtf8(GetName()) : FExpression;
}

}  // namespace kiv
