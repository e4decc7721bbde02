#pragma once
// The report engine's expression language: literals, field references, operators, functions
// and the aggregates SUM, COUNT, MAX, MIN and AVERAGE, evaluated against the current records of
// a list of data sets. The grammar and the function table are in the README.
//
// An expression is parsed once (Prepare) into a tree and evaluated on every Value call.
// Syntax errors raise EQRExprError at Prepare; everything that can only go wrong on a record (an
// unknown field, a division by zero, mismatched types) gives an error result instead, whose
// text says what went wrong.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/base/Exception.h"
#include "engine/base/String.h"

namespace kiv {

class TDataSet;

enum class TQREvResultType : uint8_t { resInt, resDouble, resString, resBool, resError };
using enum TQREvResultType;

/// A tagged value. For resError StrResult holds the message.
struct TQREvResult {
  TQREvResultType Kind = resError;
  int64_t IntResult = 0;
  double DblResult = 0;
  String StrResult;
  bool BooleanResult = false;
  /// The value of a null field; Kind follows the field's type, with a zero or empty value.
  bool IsNull = false;

  static TQREvResult Int(int64_t v);
  static TQREvResult Float(double v);
  static TQREvResult Str(String v);
  static TQREvResult Bool(bool v);
  static TQREvResult Error(String message);
  bool IsError() const { return Kind == resError; }
  bool IsNumeric() const { return Kind == resInt || Kind == resDouble; }
  /// A numeric value as a double (0 for the other kinds).
  double AsFloat() const;
  /// The value as text: numbers in the general format, booleans as True or False, an error as
  /// its message.
  String AsText() const;
};

/// The name of a result's kind as TYPEOF answers it: INTEGER, FLOAT, STRING, BOOLEAN, ERROR.
String ResultTypeName(TQREvResultType kind);

/// A syntax error in an expression: the message names the owner, the expression and the
/// 1-based position of the character where parsing failed.
class EQRExprError : public Exception {
 public:
  EQRExprError(const std::string& message, int position)
      : Exception(message), position_(position) {}
  int Position() const { return position_; }

 private:
  int position_;
};

using TQREvFunction = std::function<TQREvResult(const std::vector<TQREvResult>& Args)>;

/// Named values and functions that expressions see besides fields: report parameters, the
/// application's own functions. Names compare without regard to case. Every report owns one;
/// applications and `kivqr render --param` fill it.
class TQREvEnvironment {
 public:
  struct TFunction {
    String Name;
    int MinArgs = 0;
    int MaxArgs = 0;
    TQREvFunction Call;
  };

  TQREvEnvironment();
  ~TQREvEnvironment();
  TQREvEnvironment(const TQREvEnvironment&) = delete;
  TQREvEnvironment& operator=(const TQREvEnvironment&) = delete;

  /// Adds or replaces a value. Raises Exception when name is not an identifier.
  void SetValue(StringView Name, TQREvResult Value);
  /// nullptr when there is no such value.
  const TQREvResult* FindValue(StringView Name) const;
  /// Adds or replaces a function taking MinArgs to MaxArgs arguments (MaxArgs < 0: any number).
  void RegisterFunction(StringView Name, int MinArgs, int MaxArgs, TQREvFunction Call);
  const TFunction* FindFunction(StringView Name) const;
  /// Values and functions, upper case, sorted.
  std::vector<String> Names() const;
  void Clear();

  /// The date and time that DATE and TIME answer (days since 1899-12-30); negative: the clock.
  void SetNow(double Now) { now_ = Now; }
  double GetNow() const;

  /// Prepare notes every environment function an expression calls; a report asks, for
  /// instance, whether anything needs its page count.
  void NoteCall(StringView Name);
  bool WasCalled(StringView Name) const;
  void ForgetCalls() { called_.clear(); }

  /// A parameter's text as a value: an integer, a float with '.', True or False (any case), or
  /// else the text as a string.
  static TQREvResult ValueFromText(StringView Text);

 private:
  std::map<String, TQREvResult> values_;
  std::map<String, TFunction> functions_;
  std::set<String> called_;
  double now_ = -1;
};

/// Evaluates one expression. Owns its parsed tree and the aggregates' running values; refers to
/// the data sets and the environment without owning them.
class TQREvaluator {
 public:
  TQREvaluator();
  ~TQREvaluator();
  TQREvaluator(const TQREvaluator&) = delete;
  TQREvaluator& operator=(const TQREvaluator&) = delete;

  /// The owner's name, which syntax errors name.
  void SetName(const std::string& Name) { name_ = Name; }
  /// The data sets that field references search, in order. The list is copied; the data sets
  /// must outlive the prepared expression.
  void SetDatasets(std::vector<TDataSet*> List);
  const std::vector<TDataSet*>& GetDatasets() const { return datasets_; }
  void SetEnvironment(TQREvEnvironment* Environment) { environment_ = Environment; }
  TQREvEnvironment* GetEnvironment() const { return environment_; }

  /// Parses Expression; raises EQRExprError (the evaluator is then unprepared). Aggregates
  /// start empty.
  void Prepare(StringView Expression);
  void UnPrepare();
  bool GetPrepared() const { return root_ != nullptr; }
  const String& GetExpression() const { return expression_; }

  /// The expression's value on the current records; an error result when not prepared.
  TQREvResult Value();
  /// Whether the expression holds an aggregate.
  bool GetIsAggreg() const { return aggregates_ > 0; }
  /// Lets every aggregate take in the current records.
  void DoAggregate();
  /// Every aggregate starts again.
  void Reset();

  /// Whether the prepared expression calls the named function (a builtin or the environment's).
  bool Calls(StringView Name) const;

  struct TNode;

 private:
  std::string name_;
  std::vector<TDataSet*> datasets_;
  TQREvEnvironment* environment_ = nullptr;
  String expression_;
  std::unique_ptr<TNode> root_;
  std::vector<TNode*> aggregate_nodes_;
  std::set<String> calls_;
  int aggregates_ = 0;
};

}  // namespace kiv
