#pragma once
// Expression text: the value of one report expression for every record, formatted by its kind.
// Its aggregates take in a record each time the master advances (the report itself when no
// master is set and the expression aggregates) and can start again after each print.

#include <memory>

#include "controls/CustomText.h"
#include "engine/report/QREvaluator.h"

namespace kiv {

class TKivQRExpr : public TKivQRCustomText {
  KIV_CLASS(TKivQRExpr, TKivQRCustomText)
 public:
  /// DesignAutoMinHeight switched on; no expression, no master.
  explicit TKivQRExpr(TComponent* AOwner);
  ~TKivQRExpr() override;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// Prepares the evaluator over the report's data sets and environment (a syntax error raises
  /// EQRExprError naming the control and the position) and registers with the master.
  void Prepare() override;
  /// An advance of the master lets the aggregates take in the current records.
  void QRNotification(TObject* Sender, int Operation) override;
  void UnPrepare() override;

  /// The evaluator's value; an error result while it is not prepared.
  TQREvResult GetValue();
  /// The aggregates start again.
  void Reset();

  // ---- Properties ---------------------------------------------------------------------------

  bool GetResetAfterPrint() const { return FResetAfterPrint; }
  void SetResetAfterPrint(bool Value) { FResetAfterPrint = Value; }
  const String& GetExpression() const { return FExpression; }
  /// Stores and repaints on a change.
  void SetExpression(const String& Value);
  const String& GetMask() const { return FMask; }
  void SetMask(const String& Value) { FMask = Value; }
  TComponent* GetMaster() const { return FMaster; }
  /// Nil, a report, a sub-detail or another notify source (a micro-band); anything else raises
  /// "Invalid expression master" and keeps the master.
  void SetMaster(TComponent* Value);
  TQREvaluator* GetEvaluator() const { return FEvaluator.get(); }

 protected:
  /// Expression, else the component's name.
  String GetPaintText() override;
  /// The value as Lines: numbers through FormatFloat(Mask), a string as it is, True or False,
  /// and for an error the expression's own text; then the print text.
  void DetermineDefaultData() override;
  /// The inherited handling; back in psNotPrinted with ResetAfterPrint, Reset.
  void PrintStateChanged() override;

  // ---- Fields, in declaration order ---------------------------------------------------------

  bool FResetAfterPrint = false;
  String FExpression;
  String FMask;
  TComponent* FMaster = nullptr;
  std::unique_ptr<TQREvaluator> FEvaluator;
};

}  // namespace kiv
