/*
 * Prints expression results as label text, for one expression or for a template of lines. Prepare
 * hands the report's datasets and environment to the evaluator or merger, parses, and only then
 * decides where to register for notifications. Each notification with operation 0 feeds one record
 * to the aggregates, and PrintText reads the value as it stands at that moment. UnPrepare
 * deregisters and drops the datasets and environment again.
 */
#include "engine/report/QRExpr.h"

#include "engine/format/FloatFormat.h"
#include "engine/report/QRNotifySource.h"
#include "engine/report/QuickRep.h"

namespace kiv {

KIV_IMPLEMENT_CLASS(TQRExpr, TQRCustomLabel)
KIV_IMPLEMENT_CLASS(TQRExprMemo, TQRCustomLabel)

namespace {

String ResultText(const TQREvResult& r, const String& mask, const String& expression) {
  switch (r.Kind) {
    case resInt:
      return FormatFloat(mask, static_cast<Extended>(r.IntResult));
    case resDouble:
      return FormatFloat(mask, r.DblResult);
    case resString:
      return r.StrResult;
    case resBool:
      return r.BooleanResult ? U"True" : U"False";
    case resError:
      break;
  }
  return expression;
}

// Everything up to U+0020 counts as blank, so tabs and control characters do too, and an empty
// string is blank.
bool IsBlank(const String& s) {
  for (Char c : s) {
    if (c > ' ') return false;
  }
  return true;
}

}  // namespace

TQRExpr::TQRExpr(TComponent* AOwner) : TQRCustomLabel(AOwner) {
  SetAutoSize(true);
}

TQRExpr::~TQRExpr() = default;

// Until Prepare the control shows the expression itself, so new text can change its size at once.
// The evaluator takes it in only at the next Prepare.
void TQRExpr::SetExpression(const String& e) {
  expression_ = e;
  AdjustSize();
}

void TQRExpr::SetMask(const String& m) {
  mask_ = m;
  Invalidate();
}

// The check comes before the assignment, so a refused component leaves the old master in place. A
// registration already made stays as it is until the next Prepare.
void TQRExpr::SetMaster(TComponent* m) {
  if (m == master_) return;
  if (m != nullptr && !IsNotifyMaster(m)) throw Exception("Invalid expression master");
  master_ = m;
  if (m != nullptr) FreeNotification(m);
}

// The two pointers can differ, as the report may be registered with while no master is set. A
// stale one would make UnPrepare call into a destroyed component.
void TQRExpr::Notification(TComponent* AComponent, TOperation Operation) {
  TQRCustomLabel::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == master_) master_ = nullptr;
  if (AComponent == registered_with_) registered_with_ = nullptr;
}

TQREvResult TQRExpr::GetValue() {
  return evaluator_.Value();
}

void TQRExpr::Prepare() {
  TQRCustomLabel::Prepare();
  reset_pending_ = false;
  TCustomQuickRep* report = GetParentReport();
  evaluator_.SetName(GetName().empty() ? ClassName() : GetName());
  evaluator_.SetDatasets(report != nullptr ? report->AllDataSets() : std::vector<TDataSet*>{});
  evaluator_.SetEnvironment(report != nullptr ? report->GetEnvironment() : nullptr);
  evaluator_.Prepare(expression_);
  TComponent* master = master_;
  // Whether the expression aggregates is known only once it is parsed. Without a master and
  // without aggregates it registers nowhere.
  if (master == nullptr && evaluator_.GetIsAggreg()) master = report;
  if (master != nullptr && AddNotifyClientTo(master, this)) {
    registered_with_ = master;
    FreeNotification(master);
  }
}

void TQRExpr::UnPrepare() {
  if (registered_with_ != nullptr) RemoveNotifyClientFrom(registered_with_, this);
  registered_with_ = nullptr;
  evaluator_.SetDatasets({});
  evaluator_.SetEnvironment(nullptr);
  evaluator_.UnPrepare();
  TQRCustomLabel::UnPrepare();
}

// The pending reset must run before the new record is added. With a sum over 5 and 7 printed as
// 12, a following 3 starts the next total at 3, not 15.
void TQRExpr::QRNotification(TObject* Sender, int Operation) {
  TQRCustomLabel::QRNotification(Sender, Operation);
  if (Operation != 0) return;
  if (reset_pending_) evaluator_.Reset();
  reset_pending_ = false;
  evaluator_.DoAggregate();
}

void TQRExpr::Print(int OfsX, int OfsY) {
  TQRCustomLabel::Print(OfsX, OfsY);
  // Not at once: a band printed again on the next page must show the same total.
  if (reset_after_print_) reset_pending_ = true;
}

String TQRExpr::PrintText() {
  String text = ResultText(evaluator_.Value(), mask_, expression_);
  // The handler gets the finished text by reference, and only while printing.
  if (OnPrint && IsPrinting()) OnPrint(this, text);
  return text;
}

TQRExprMemo::TQRExprMemo(TComponent* AOwner) : TQRCustomLabel(AOwner) {
  SetWordWrap(true);
  merger_.GetOrgLines()->OnChange = [this](TObject*) { Invalidate(); };
}

TQRExprMemo::~TQRExprMemo() {
  // The handler captures this, so it is cleared before the merger and its lines are destroyed.
  merger_.GetOrgLines()->OnChange = nullptr;
}

void TQRExprMemo::Prepare() {
  TQRCustomLabel::Prepare();
  TCustomQuickRep* report = GetParentReport();
  merger_.SetName(GetName().empty() ? ClassName() : GetName());
  merger_.SetDataSets(report != nullptr ? report->AllDataSets() : std::vector<TDataSet*>{});
  merger_.SetEnvironment(report != nullptr ? report->GetEnvironment() : nullptr);
  merger_.Prepare();
  if (report != nullptr && merger_.GetIsAggreg()) {
    report->AddNotifyClient(this);
    registered_with_ = report;
  }
}

void TQRExprMemo::UnPrepare() {
  if (auto* report = ClassCast<TCustomQuickRep>(registered_with_)) report->RemoveNotifyClient(this);
  registered_with_ = nullptr;
  merger_.SetDataSets({});
  merger_.SetEnvironment(nullptr);
  merger_.Unprepare();
  TQRCustomLabel::UnPrepare();
}

// Unlike TQRExpr, no reset is requested between prints.
void TQRExprMemo::QRNotification(TObject* Sender, int Operation) {
  TQRCustomLabel::QRNotification(Sender, Operation);
  if (Operation == 0) merger_.DoAggregate();
}

// Merging on each call picks up the current records. The line break goes before each kept line but
// the first, so "A", " ", "B" with blank lines removed gives "A", one break, "B".
String TQRExprMemo::PrintText() {
  merger_.Merge();
  String out;
  bool first = true;
  const TStrings& lines = *merger_.GetMergedLines();
  for (int i = 0; i < lines.Count(); ++i) {
    if (remove_blank_lines_ && IsBlank(lines[i])) continue;
    if (!first) out += U"\r\n";
    out += lines[i];
    first = false;
  }
  return out;
}

}  // namespace kiv
