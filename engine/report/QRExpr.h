#pragma once
// The engine's expression controls: TQRExpr prints the value of one expression, TQRExprMemo a
// template whose lines embed expressions in braces. Aggregates in either take in a record each
// time their master advances: the Master set, or the report when none is set.

#include <functional>
#include <memory>

#include "engine/report/QRControls.h"
#include "engine/report/QREvaluator.h"
#include "engine/report/QRMerger.h"

namespace kiv {

class TQRExpr : public TQRCustomLabel {
  KIV_CLASS(TQRExpr, TQRCustomLabel)
 public:
  explicit TQRExpr(TComponent* AOwner);
  ~TQRExpr() override;

  const String& GetExpression() const { return expression_; }
  void SetExpression(const String& e);
  /// FormatFloat mask for numeric results; empty: the general format.
  const String& GetMask() const { return mask_; }
  void SetMask(const String& m);
  /// The aggregates start again after each print (when the next record comes).
  bool GetResetAfterPrint() const { return reset_after_print_; }
  void SetResetAfterPrint(bool v) { reset_after_print_ = v; }
  /// The report, a sub-detail or another notify source; nullptr: the report when the
  /// expression aggregates. Raises "Invalid expression master" for other components.
  TComponent* GetMaster() const { return master_; }
  void SetMaster(TComponent* m);

  /// The value on the current records; an error result while not prepared.
  TQREvResult GetValue();
  void Reset() {
    evaluator_.Reset();
    reset_pending_ = false;
  }
  TQREvaluator& Evaluator() { return evaluator_; }

  /// Sees, and may change, the text about to print.
  std::function<void(TObject* Sender, String& Value)> OnPrint;

  /// Parses the expression (a syntax error raises EQRExprError naming the control) and
  /// registers with the master.
  void Prepare() override;
  void UnPrepare() override;
  void Print(int OfsX, int OfsY) override;
  void QRNotification(TObject* Sender, int Operation) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  /// The value: numbers through FormatFloat(Mask), strings as they are, booleans as True or
  /// False, and an error as the expression's own text.
  String PrintText() override;

 private:
  String expression_;
  String mask_;
  bool reset_after_print_ = false;
  TComponent* master_ = nullptr;
  TComponent* registered_with_ = nullptr;
  bool reset_pending_ = false;
  TQREvaluator evaluator_;
};

class TQRExprMemo : public TQRCustomLabel {
  KIV_CLASS(TQRExprMemo, TQRCustomLabel)
 public:
  explicit TQRExprMemo(TComponent* AOwner);
  ~TQRExprMemo() override;

  /// The template (owned).
  TStrings* GetLines() const { return merger_.GetOrgLines(); }
  /// Drops merged lines that hold only blanks.
  bool GetRemoveBlankLines() const { return remove_blank_lines_; }
  void SetRemoveBlankLines(bool v) { remove_blank_lines_ = v; }

  void Prepare() override;
  void UnPrepare() override;
  void QRNotification(TObject* Sender, int Operation) override;

 protected:
  String PrintText() override;

 private:
  TQRMerger merger_;
  bool remove_blank_lines_ = false;
  TComponent* registered_with_ = nullptr;
};

}  // namespace kiv
