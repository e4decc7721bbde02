#pragma once
// Template lines with embedded expressions: "Total: {SUM(Amount)}" merges to "Total: 1234.5".
// An expression runs from "{" to the matching "}" (braces inside quoted strings do not count);
// its value is written in the general format, booleans as True or False, and an expression
// whose value is an error is written as its own text.

#include <memory>
#include <string>
#include <vector>

#include "engine/components/Strings.h"
#include "engine/report/QREvaluator.h"

namespace kiv {

class TDataSet;

class TQRMerger {
 public:
  TQRMerger();
  ~TQRMerger();
  TQRMerger(const TQRMerger&) = delete;
  TQRMerger& operator=(const TQRMerger&) = delete;

  /// The template (owned).
  TStringList* GetOrgLines() const { return org_lines_.get(); }
  /// The lines of the last Merge (owned).
  TStringList* GetMergedLines() const { return merged_lines_.get(); }

  /// The data sets the embedded expressions read; the list is copied.
  void SetDataSets(std::vector<TDataSet*> List) { datasets_ = std::move(List); }
  const std::vector<TDataSet*>& GetDataSets() const { return datasets_; }
  void SetEnvironment(TQREvEnvironment* Environment) { environment_ = Environment; }
  /// The owner's name, which syntax errors name.
  void SetName(const std::string& Name) { name_ = Name; }

  /// Parses every embedded expression of the template. Raises EQRExprError naming the line and
  /// the position within it; the merger is then unprepared.
  void Prepare();
  /// Evaluates the template against the current records into the merged lines; the template
  /// itself when not prepared.
  void Merge();
  void Unprepare();
  bool GetPrepared() const { return prepared_; }

  /// Whether an embedded expression holds an aggregate.
  bool GetIsAggreg() const;
  /// Lets the aggregates of every embedded expression take in the current records.
  void DoAggregate();
  void Reset();

 private:
  struct TPiece {
    String Text;                         // literal text
    std::unique_ptr<TQREvaluator> Expr;  // or an expression
  };
  std::unique_ptr<TStringList> org_lines_;
  std::unique_ptr<TStringList> merged_lines_;
  std::vector<TDataSet*> datasets_;
  TQREvEnvironment* environment_ = nullptr;
  std::string name_;
  std::vector<std::vector<TPiece>> lines_;
  bool prepared_ = false;
};

}  // namespace kiv
