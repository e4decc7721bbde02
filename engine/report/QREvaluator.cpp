/*
 * Turns expression text into a tree of nodes and evaluates that tree against the current records
 * of a list of data sets and an environment of named values and functions. Prepare runs the
 * parser, which also gathers the aggregate nodes and the names of the functions called; Value then
 * walks the tree. Aggregates accumulate apart from that walk: DoAggregate takes in one record,
 * Value only reads the running result, and Reset starts a new group. Syntax errors are thrown
 * while preparing, whereas evaluation errors travel up the tree as results of kind resError. The
 * tree keeps plain pointers to data sets and environment functions, so both must outlive it.
 */
#include "engine/report/QREvaluator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/data/DataSet.h"
#include "engine/data/Field.h"
#include "engine/format/DateTime.h"
#include "engine/format/DateTimeFormat.h"
#include "engine/format/FloatFormat.h"

namespace kiv {

// ---- Results ------------------------------------------------------------------------------

TQREvResult TQREvResult::Int(int64_t v) {
  TQREvResult r;
  r.Kind = resInt;
  r.IntResult = v;
  return r;
}

TQREvResult TQREvResult::Float(double v) {
  TQREvResult r;
  r.Kind = resDouble;
  r.DblResult = v;
  return r;
}

TQREvResult TQREvResult::Str(String v) {
  TQREvResult r;
  r.Kind = resString;
  r.StrResult = std::move(v);
  return r;
}

TQREvResult TQREvResult::Bool(bool v) {
  TQREvResult r;
  r.Kind = resBool;
  r.BooleanResult = v;
  return r;
}

// The message shares StrResult with string values, so Kind alone tells an error from a text.
TQREvResult TQREvResult::Error(String message) {
  TQREvResult r;
  r.Kind = resError;
  r.StrResult = std::move(message);
  return r;
}

// Strings, booleans and errors give 0 rather than failing, so callers that must reject them test
// IsNumeric first.
double TQREvResult::AsFloat() const {
  if (Kind == resInt) return static_cast<double>(IntResult);
  if (Kind == resDouble) return DblResult;
  return 0;
}

// An error yields its message, so a caller that prints the text of a failed expression shows the
// reason instead of a blank.
String TQREvResult::AsText() const {
  switch (Kind) {
    case resInt:
      return IntToStr(IntResult);
    case resDouble:
      return FloatToStr(DblResult);
    case resString:
    case resError:
      return StrResult;
    case resBool:
      return BooleanResult ? U"True" : U"False";
  }
  return String();
}

// These names appear in the evaluation messages and are also what TYPEOF returns, so changing one
// changes the outcome of expressions that compare it.
String ResultTypeName(TQREvResultType kind) {
  switch (kind) {
    case resInt:
      return U"INTEGER";
    case resDouble:
      return U"FLOAT";
    case resString:
      return U"STRING";
    case resBool:
      return U"BOOLEAN";
    case resError:
      return U"ERROR";
  }
  return U"ERROR";
}

// ---- Environment --------------------------------------------------------------------------

namespace {

// Accepts ASCII letters and the underscore only; to the tokenizer an accented letter outside a
// string is an unexpected character.
bool IsIdentStart(Char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(Char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}
bool IsDigit(Char c) {
  return c >= '0' && c <= '9';
}

// Both maps and the set of called names are keyed in upper case, which makes lookups ignore case.
// Each access has to go through here, or an entry stored as TOTAL would not be found as Total.
String Key(StringView name) {
  return UpperCase(name);
}

// Admits just the names the tokenizer reads as one identifier: Total_1 passes, while 1st, A.B and
// the empty name throw. A name outside this form could be stored but never reached from an
// expression.
void CheckName(StringView name) {
  bool ok = !name.empty() && IsIdentStart(name[0]);
  for (Char c : name)
    ok = ok && IsIdentChar(c);
  if (!ok) throw Exception("'" + ToUtf8(name) + "' is not a valid expression name");
}

}  // namespace

TQREvEnvironment::TQREvEnvironment() = default;
TQREvEnvironment::~TQREvEnvironment() = default;

// Setting a name again replaces its value, and prepared expressions see the change because Name
// nodes look the value up at each evaluation.
void TQREvEnvironment::SetValue(StringView name, TQREvResult value) {
  CheckName(name);
  values_[Key(name)] = std::move(value);
}

const TQREvResult* TQREvEnvironment::FindValue(StringView name) const {
  auto it = values_.find(Key(name));
  return it == values_.end() ? nullptr : &it->second;
}

// A negative max_args means no upper limit. Registering a name again overwrites the earlier entry,
// but argument counts are checked only while an expression is parsed.
void TQREvEnvironment::RegisterFunction(StringView name, int min_args, int max_args,
                                        TQREvFunction call) {
  CheckName(name);
  functions_[Key(name)] = TFunction{Key(name), min_args, max_args, std::move(call)};
}

const TQREvEnvironment::TFunction* TQREvEnvironment::FindFunction(StringView name) const {
  auto it = functions_.find(Key(name));
  return it == functions_.end() ? nullptr : &it->second;
}

// The names come back in upper case and sorted; one that is both a value and a function is listed
// twice.
std::vector<String> TQREvEnvironment::Names() const {
  std::vector<String> out;
  for (const auto& [k, v] : values_)
    out.push_back(k);
  for (const auto& [k, v] : functions_)
    out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

// Call nodes in prepared trees point into functions_, so expressions that use environment
// functions must be prepared again before they are evaluated after this.
void TQREvEnvironment::Clear() {
  values_.clear();
  functions_.clear();
  called_.clear();
}

// A now_ of zero or more pins the time, so DATE and TIME agree across all expressions of one
// environment; a negative one follows the clock.
double TQREvEnvironment::GetNow() const {
  return now_ >= 0 ? now_ : kiv::Now();
}

// The parser calls this when it builds a call node, so the set tells which functions prepared
// expressions mention, not which have run.
void TQREvEnvironment::NoteCall(StringView name) {
  called_.insert(Key(name));
}

bool TQREvEnvironment::WasCalled(StringView name) const {
  return called_.count(Key(name)) != 0;
}

// Guesses the kind from the spelling: "true" becomes a boolean, "-12" an integer, "1.5" a float.
// Whatever doesn't fit one of these forms, such as "12abc", ".5", "1e5" or " 7", stays a string
// with its text unchanged.
TQREvResult TQREvEnvironment::ValueFromText(StringView text) {
  if (SameText(text, StringView(U"True"))) return TQREvResult::Bool(true);
  if (SameText(text, StringView(U"False"))) return TQREvResult::Bool(false);
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const size_t digits_start = i;
  while (i < text.size() && IsDigit(text[i]))
    ++i;
  const bool has_int = i > digits_start;
  if (has_int && i == text.size()) {
    const std::string utf8 = ToUtf8(text);
    // strtoll sets errno on overflow but doesn't clear it on success, so an old value would spoil
    // the test below. An integer too large for 64 bits fails that test and ends up as a string.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(utf8.c_str(), &end, 10);
    if (errno == 0 && *end == '\0') return TQREvResult::Int(v);
  }
  // A digit is required on both sides of the point, so "1." and ".5" don't count as numbers.
  if (has_int && i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1])) {
    Extended v = 0;
    if (TryStrToFloat(text, v, DefaultFormatSettings()))
      return TQREvResult::Float(static_cast<double>(v));
  }
  return TQREvResult::Str(String(text));
}

// ---- Tree -----------------------------------------------------------------------------------

namespace {

// Add, Sub, Mul and Div must stay adjacent and in this order, because Arithmetic finds the
// operator's spelling by its distance from Add.
enum class TOp : uint8_t {
  Const,
  Field,
  Name,  // an environment value, looked up when evaluated (parameters may change)
  Neg,
  Not,
  Add,
  Sub,
  Mul,
  Div,
  Eq,
  Ne,
  Lt,
  Gt,
  Le,
  Ge,
  And,
  Or,
  Call,  // an environment function
  If,
  Str,
  Upper,
  Lower,
  Pretty,
  Copy,
  Int,
  Frac,
  Sqrt,
  IntDiv,
  FormatNumeric,
  Date,
  Time,
  TypeOf,
  IsNull,
  Sum,
  Count,
  Max,
  Min,
  Average
};

// A min_args of 0 also lets the function be written without parentheses, as ParseName does for
// DATE, TIME and COUNT.
struct TBuiltin {
  const char32_t* name;
  TOp op;
  int min_args, max_args;
};

// MakeCall searches this table before the environment, so a built-in hides a registered function
// of the same name. A new entry also needs its operation handled in TEval.
constexpr TBuiltin kBuiltins[] = {
    {U"IF", TOp::If, 3, 3},
    {U"STR", TOp::Str, 1, 1},
    {U"UPPER", TOp::Upper, 1, 1},
    {U"LOWER", TOp::Lower, 1, 1},
    {U"PRETTY", TOp::Pretty, 1, 1},
    {U"COPY", TOp::Copy, 3, 3},
    {U"INT", TOp::Int, 1, 1},
    {U"FRAC", TOp::Frac, 1, 1},
    {U"SQRT", TOp::Sqrt, 1, 1},
    {U"DIV", TOp::IntDiv, 2, 2},
    {U"FORMATNUMERIC", TOp::FormatNumeric, 2, 2},
    {U"DATE", TOp::Date, 0, 0},
    {U"TIME", TOp::Time, 0, 0},
    {U"TYPEOF", TOp::TypeOf, 1, 1},
    {U"ISNULL", TOp::IsNull, 1, 1},
    {U"SUM", TOp::Sum, 1, 1},
    {U"COUNT", TOp::Count, 0, 1},
    {U"MAX", TOp::Max, 1, 1},
    {U"MIN", TOp::Min, 1, 1},
    {U"AVERAGE", TOp::Average, 1, 1},
};

const TBuiltin* FindBuiltin(StringView name) {
  for (const TBuiltin& b : kBuiltins) {
    if (SameText(name, StringView(b.name))) return &b;
  }
  return nullptr;
}

// Decides which nodes are fed by DoAggregate and which may not be nested. A new aggregate has to
// be added here, or it would never see a record.
bool IsAggregate(TOp op) {
  return op == TOp::Sum || op == TOp::Count || op == TOp::Max || op == TOp::Min ||
         op == TOp::Average;
}

}  // namespace

// One node serves all operations, and op decides which members matter. Nodes live on the heap and
// don't move while the tree is handed over, which lets the evaluator keep plain pointers to the
// aggregate ones.
struct TQREvaluator::TNode {
  TOp op = TOp::Const;
  TQREvResult value;                         // Const; an aggregate's running value
  std::vector<std::unique_ptr<TNode>> args;  // operands and arguments
  // Field references and names.
  String set_name, field_name;
  // For a bare field name this is filled during evaluation instead, with the data set in which the
  // field was last found; an empty set_name tells the two cases apart.
  TDataSet* data_set = nullptr;  // resolved for DataSet.Field at Prepare
  // This and cached_index are only a hint of where the field was last found; Lookup checks the
  // name at that index before using it.
  TDataSet* cached_set = nullptr;
  int cached_index = -1;
  // Points to the entry inside the environment and isn't owned by the node.
  const TQREvEnvironment::TFunction* function = nullptr;
  // Aggregates.
  int64_t count = 0;
  // Running total as a double, used once a SUM has left integer arithmetic and for AVERAGE from
  // its first record.
  double sum = 0;
  // Tells MAX and MIN whether value holds a real record yet; without it the initial 0 would win
  // over a set of negative numbers in MAX.
  bool any = false;
  // True while a SUM has met integers alone and its total still fits 64 bits.
  bool int_sum = true;
  bool failed = false;
  TQREvResult failure;  // sticky until Reset
};

namespace {

using TNode = TQREvaluator::TNode;
using TNodePtr = std::unique_ptr<TNode>;

// Counts active parse methods, not parentheses. One parenthesised level passes through eight
// guarded methods, so 24 nested pairs around a number reach 8 * 25 = 200 and parse, while a 25th
// pair goes over. The limit stops deep nesting from exhausting the stack.
constexpr int kMaxDepth = 200;

enum class TTok : uint8_t { End, Number, String, Ident, Op, LParen, RParen, Comma, Dot };

struct TToken {
  TTok kind = TTok::End;
  String text;  // operator spelling, identifier, string value
  int pos = 1;  // 1-based
  TQREvResult number;
};

// Recursive descent with one token of lookahead, with a method for each precedence level from the
// loosest, OR, to the tightest, a primary operand. It holds a view of the text and references to
// the caller's containers, so it must not outlive the Prepare call that creates it.
class TParser {
 public:
  TParser(StringView text, const std::string& owner, const std::vector<TDataSet*>& sets,
          TQREvEnvironment* env, std::vector<TNode*>& aggregates, std::set<String>& calls)
      : text_(text), owner_(owner), sets_(sets), env_(env), aggregates_(aggregates), calls_(calls) {
    // The parse methods expect tok_ to hold the next unread token already. This can throw when the
    // text starts with a bad character.
    Advance();
  }

  TNodePtr Parse() {
    if (tok_.kind == TTok::End) {
      // A control without an expression yet: prepared, its value an error.
      auto n = std::make_unique<TNode>();
      n->value = TQREvResult::Error(U"Expression '" + String(text_) + U"': it is empty");
      return n;
    }
    TNodePtr n = ParseOr();
    // Without this check "1 2" would quietly evaluate to 1 and drop the rest.
    if (tok_.kind != TTok::End) Fail(tok_.pos, "unexpected '" + ToUtf8(tok_.text) + "'");
    return n;
  }

 private:
  // The owner's name leads the message when there is one. The 1-based position goes both into the
  // text and into the exception, so a caller can place a cursor without parsing the message.
  [[noreturn]] void Fail(int pos, const std::string& what) const {
    std::string msg = owner_.empty() ? "Expression" : owner_ + ": expression";
    msg += " '" + ToUtf8(text_) + "' at position " + std::to_string(pos) + ": " + what;
    throw EQRExprError(msg, pos);
  }

  // Reads one token into tok_ and leaves i_ just past it. Blanks separate tokens but are otherwise
  // ignored, and at the end of the text each further call gives End again.
  void Advance() {
    while (i_ < text_.size() &&
           (text_[i_] == ' ' || text_[i_] == '\t' || text_[i_] == '\r' || text_[i_] == '\n'))
      ++i_;
    tok_ = TToken{};
    tok_.pos = static_cast<int>(i_) + 1;
    if (i_ >= text_.size()) return;
    const Char c = text_[i_];
    // A number starts with a digit: a sign is left to ParseUnary as an operator, and ".5" begins
    // with a Dot token.
    if (IsDigit(c)) {
      const size_t start = i_;
      while (i_ < text_.size() && IsDigit(text_[i_]))
        ++i_;
      bool is_float = false;
      // The point belongs to the number only if a digit follows; in "1." it becomes a token of its
      // own and the parser reports it.
      if (i_ + 1 < text_.size() && text_[i_] == '.' && IsDigit(text_[i_ + 1])) {
        is_float = true;
        ++i_;
        while (i_ < text_.size() && IsDigit(text_[i_]))
          ++i_;
      }
      if (i_ < text_.size() && (text_[i_] == 'e' || text_[i_] == 'E')) {
        // Looks ahead with j so that i_ moves only when the exponent has digits. "2e3" is the
        // float 2000, whereas "2e" gives the number 2 followed by the identifier e.
        size_t j = i_ + 1;
        if (j < text_.size() && (text_[j] == '+' || text_[j] == '-')) ++j;
        if (j < text_.size() && IsDigit(text_[j])) {
          is_float = true;
          i_ = j;
          while (i_ < text_.size() && IsDigit(text_[i_]))
            ++i_;
        }
      }
      const StringView digits = text_.substr(start, i_ - start);
      tok_.kind = TTok::Number;
      tok_.text = String(digits);
      if (!is_float) {
        const std::string utf8 = ToUtf8(digits);
        errno = 0;
        const long long v = std::strtoll(utf8.c_str(), nullptr, 10);
        if (errno == 0) {
          tok_.number = TQREvResult::Int(v);
          return;
        }
      }
      // Reached by floats and by integers beyond 64 bits, so 9223372036854775808 becomes a float
      // instead of an error. Values that a double cannot hold, such as 1e999, are refused.
      Extended v = 0;
      if (!TryStrToFloat(digits, v, DefaultFormatSettings()) ||
          !std::isfinite(static_cast<double>(v)))
        Fail(tok_.pos, "number out of range");
      tok_.number = TQREvResult::Float(static_cast<double>(v));
      return;
    }
    if (IsIdentStart(c)) {
      const size_t start = i_;
      while (i_ < text_.size() && IsIdentChar(text_[i_]))
        ++i_;
      tok_.kind = TTok::Ident;
      tok_.text = String(text_.substr(start, i_ - start));
      return;
    }
    if (c == '\'') {
      ++i_;
      String s;
      while (true) {
        if (i_ >= text_.size()) Fail(tok_.pos, "unterminated string");
        if (text_[i_] == '\'') {
          // A doubled quote stands for one quote inside the string: 'it''s' gives it's. The pair
          // must be tested before the closing quote, or the string would end early.
          if (i_ + 1 < text_.size() && text_[i_ + 1] == '\'') {
            s += '\'';
            i_ += 2;
            continue;
          }
          ++i_;
          break;
        }
        s += text_[i_++];
      }
      tok_.kind = TTok::String;
      tok_.text = std::move(s);
      return;
    }
    // Steps past the character first, so the cases below can look at text_[i_] for the second half
    // of an operator.
    ++i_;
    switch (c) {
      case '(':
        tok_.kind = TTok::LParen;
        tok_.text = U"(";
        return;
      case ')':
        tok_.kind = TTok::RParen;
        tok_.text = U")";
        return;
      case ',':
        tok_.kind = TTok::Comma;
        tok_.text = U",";
        return;
      case '.':
        tok_.kind = TTok::Dot;
        tok_.text = U".";
        return;
      case '+':
      case '-':
      case '*':
      case '/':
      case '=':
        tok_.kind = TTok::Op;
        tok_.text = String(1, c);
        return;
      case '<':
        tok_.kind = TTok::Op;
        tok_.text = U"<";
        // Takes the longer operator when its second character follows directly; "< =" with a blank
        // stays two tokens and fails to parse.
        if (i_ < text_.size() && (text_[i_] == '>' || text_[i_] == '=')) tok_.text += text_[i_++];
        return;
      case '>':
        tok_.kind = TTok::Op;
        tok_.text = U">";
        if (i_ < text_.size() && text_[i_] == '=') tok_.text += text_[i_++];
        return;
      default:
        Fail(tok_.pos, "unexpected character '" + ToUtf8(StringView(&c, 1)) + "'");
    }
  }

  // Keywords arrive as ordinary identifiers and match in any case. Checking the kind keeps the
  // quoted string 'OR' from being taken for the operator.
  bool IsKeyword(const char32_t* word) const {
    return tok_.kind == TTok::Ident && SameText(StringView(tok_.text), StringView(word));
  }
  bool IsOp(const char32_t* op) const { return tok_.kind == TTok::Op && tok_.text == op; }

  // Each parse method holds one of these, so the depth drops again on return by whatever path. The
  // constructor throws once the limit is passed, which abandons the whole parse.
  struct TDepth {
    explicit TDepth(TParser& p) : p_(p) {
      if (++p_.depth_ > kMaxDepth) p_.Fail(p_.tok_.pos, "the expression is nested too deeply");
    }
    ~TDepth() { --p_.depth_; }
    TParser& p_;
  };

  static TNodePtr Make(TOp op, TNodePtr a, TNodePtr b = nullptr) {
    auto n = std::make_unique<TNode>();
    n->op = op;
    n->args.push_back(std::move(a));
    if (b) n->args.push_back(std::move(b));
    return n;
  }

  // Looping instead of recursing on the right makes equal operators group from the left: a OR b OR
  // c is (a OR b) OR c. The other binary levels work the same way.
  TNodePtr ParseOr() {
    TDepth d(*this);
    TNodePtr left = ParseAnd();
    while (IsKeyword(U"OR")) {
      Advance();
      left = Make(TOp::Or, std::move(left), ParseAnd());
    }
    return left;
  }

  TNodePtr ParseAnd() {
    TDepth d(*this);
    TNodePtr left = ParseNot();
    while (IsKeyword(U"AND")) {
      Advance();
      left = Make(TOp::And, std::move(left), ParseNot());
    }
    return left;
  }

  // NOT binds more loosely than comparisons, so NOT a = b means NOT (a = b). Calling itself allows
  // NOT NOT x. As an operand of arithmetic it needs parentheses, since ParseName refuses the bare
  // word.
  TNodePtr ParseNot() {
    TDepth d(*this);
    if (IsKeyword(U"NOT")) {
      Advance();
      return Make(TOp::Not, ParseNot());
    }
    return ParseComparison();
  }

  // Comparisons may be chained from the left: 1 < 2 = True compares the boolean of 1 < 2 with
  // True. By the same rule 3 > 2 > 1 compares a boolean with an integer, which is an error on
  // evaluation.
  TNodePtr ParseComparison() {
    TDepth d(*this);
    TNodePtr left = ParseAdditive();
    while (tok_.kind == TTok::Op) {
      TOp op;
      if (IsOp(U"=")) {
        op = TOp::Eq;
      } else if (IsOp(U"<>")) {
        op = TOp::Ne;
      } else if (IsOp(U"<")) {
        op = TOp::Lt;
      } else if (IsOp(U">")) {
        op = TOp::Gt;
      } else if (IsOp(U"<=")) {
        op = TOp::Le;
      } else if (IsOp(U">=")) {
        op = TOp::Ge;
      } else {
        break;
      }
      Advance();
      left = Make(op, std::move(left), ParseAdditive());
    }
    return left;
  }

  // Grouping from the left matters for subtraction: 10 - 4 - 3 is (10 - 4) - 3 = 3, not 9.
  TNodePtr ParseAdditive() {
    TDepth d(*this);
    TNodePtr left = ParseMultiplicative();
    while (IsOp(U"+") || IsOp(U"-")) {
      const TOp op = IsOp(U"+") ? TOp::Add : TOp::Sub;
      Advance();
      left = Make(op, std::move(left), ParseMultiplicative());
    }
    return left;
  }

  TNodePtr ParseMultiplicative() {
    TDepth d(*this);
    TNodePtr left = ParseUnary();
    while (IsOp(U"*") || IsOp(U"/")) {
      const TOp op = IsOp(U"*") ? TOp::Mul : TOp::Div;
      Advance();
      left = Make(op, std::move(left), ParseUnary());
    }
    return left;
  }

  // Signs bind tighter than * and /, so -2 * 3 is (-2) * 3 and 2 * -3 needs no parentheses.
  TNodePtr ParseUnary() {
    TDepth d(*this);
    if (IsOp(U"-")) {
      Advance();
      return Make(TOp::Neg, ParseUnary());
    }
    if (IsOp(U"+")) {
      Advance();
      // Unary plus accepts numbers only, as 0 + x does.
      return Make(TOp::Add, Constant(TQREvResult::Int(0)), ParseUnary());
    }
    return ParsePrimary();
  }

  TNodePtr Constant(TQREvResult v) {
    auto n = std::make_unique<TNode>();
    n->op = TOp::Const;
    n->value = std::move(v);
    return n;
  }

  TNodePtr ParsePrimary() {
    TDepth d(*this);
    // Copied, because Advance overwrites tok_ while the text and position are still needed.
    const TToken t = tok_;
    switch (t.kind) {
      case TTok::Number:
        Advance();
        return Constant(t.number);
      case TTok::String:
        Advance();
        return Constant(TQREvResult::Str(t.text));
      case TTok::LParen: {
        Advance();
        // Starts again at the loosest level. Parentheses leave no node behind; they shape the tree
        // only through this call.
        TNodePtr inner = ParseOr();
        Expect(TTok::RParen, "')' expected");
        return inner;
      }
      case TTok::Ident:
        return ParseName();
      case TTok::End:
        Fail(t.pos, "operand expected at the end");
      default:
        Fail(t.pos, "operand expected, found '" + ToUtf8(t.text) + "'");
    }
  }

  void Expect(TTok kind, const std::string& what) {
    if (tok_.kind != kind) Fail(tok_.pos, what);
    Advance();
  }

  // The order of the tests decides what a name means: boolean literal, reserved word,
  // DataSet.Field, call with parentheses, environment value, function that needs no arguments, and
  // last a field. An environment value therefore hides a field of the same name, which can still
  // be reached as DataSet.Field.
  TNodePtr ParseName() {
    const TToken t = tok_;
    Advance();
    if (SameText(StringView(t.text), StringView(U"True"))) return Constant(TQREvResult::Bool(true));
    if (SameText(StringView(t.text), StringView(U"False")))
      return Constant(TQREvResult::Bool(false));
    if (SameText(StringView(t.text), StringView(U"AND")) ||
        SameText(StringView(t.text), StringView(U"OR")) ||
        SameText(StringView(t.text), StringView(U"NOT")))
      Fail(t.pos, "operand expected, found '" + ToUtf8(t.text) + "'");
    if (tok_.kind == TTok::Dot) {
      Advance();
      if (tok_.kind != TTok::Ident) Fail(tok_.pos, "field name expected after '.'");
      auto n = std::make_unique<TNode>();
      n->op = TOp::Field;
      n->set_name = t.text;
      n->field_name = tok_.text;
      // An unmatched name leaves data_set null and is reported on evaluation, not here. A match is
      // fixed for the life of the tree.
      for (TDataSet* ds : sets_) {
        if (ds != nullptr && SameText(std::string_view(ds->GetName()), ToUtf8(t.text))) {
          n->data_set = ds;
          break;
        }
      }
      Advance();
      return n;
    }
    if (tok_.kind == TTok::LParen) {
      Advance();
      std::vector<TNodePtr> args;
      if (tok_.kind != TTok::RParen) {
        while (true) {
          // Each argument is a full expression. After a trailing comma, as in "UPPER(a,)", this
          // call meets the parenthesis and fails with a missing operand.
          args.push_back(ParseOr());
          if (tok_.kind == TTok::Comma) {
            Advance();
            continue;
          }
          break;
        }
      }
      Expect(TTok::RParen, "')' or ',' expected");
      return MakeCall(t, std::move(args));
    }
    // The value has to exist while preparing for the name to refer to it; one that is set later
    // doesn't change an expression already parsed as a field reference.
    if (env_ != nullptr && env_->FindValue(t.text) != nullptr) {
      auto n = std::make_unique<TNode>();
      n->op = TOp::Name;
      n->field_name = t.text;
      return n;
    }
    const TBuiltin* b = FindBuiltin(t.text);
    const TQREvEnvironment::TFunction* f = env_ != nullptr ? env_->FindFunction(t.text) : nullptr;
    // Lets DATE, TIME and COUNT, or an environment function whose minimum is 0, stand without
    // parentheses.
    if ((b != nullptr && b->min_args == 0) || (b == nullptr && f != nullptr && f->MinArgs == 0))
      return MakeCall(t, {});
    // Existence isn't checked here, so an expression can be prepared before its data sets are
    // open.
    auto n = std::make_unique<TNode>();
    n->op = TOp::Field;
    n->field_name = t.text;
    return n;
  }

  TNodePtr MakeCall(const TToken& t, std::vector<TNodePtr> args) {
    const int count = static_cast<int>(args.size());
    auto n = std::make_unique<TNode>();
    n->args = std::move(args);
    // Built-ins are recorded too, in upper case to match the lookup in Calls.
    calls_.insert(UpperCase(t.text));
    if (const TBuiltin* b = FindBuiltin(t.text)) {
      if (count < b->min_args || count > b->max_args)
        Fail(t.pos, ToUtf8(UpperCase(t.text)) + " takes " + ArgCount(b->min_args, b->max_args));
      n->op = b->op;
      if (IsAggregate(b->op)) {
        // The pointer stays valid after n is returned, since moving a unique_ptr doesn't move the
        // node. Evaluation feeds the collected nodes directly and need not search the tree.
        aggregates_.push_back(n.get());
        ResetAggregate(*n);
        CheckNoAggregate(*n, t.pos);
      }
      return n;
    }
    const TQREvEnvironment::TFunction* f = env_ != nullptr ? env_->FindFunction(t.text) : nullptr;
    if (f == nullptr) Fail(t.pos, "unknown function " + ToUtf8(t.text));
    if (count < f->MinArgs || (f->MaxArgs >= 0 && count > f->MaxArgs))
      Fail(t.pos, ToUtf8(f->Name) + " takes " + ArgCount(f->MinArgs, f->MaxArgs));
    n->op = TOp::Call;
    n->function = f;
    env_->NoteCall(f->Name);
    return n;
  }

  // The arguments were parsed before the aggregate was known: check them afterwards.
  void CheckNoAggregate(const TNode& aggregate, int pos) {
    for (const TNodePtr& a : aggregate.args) {
      if (ContainsAggregate(*a)) Fail(pos, "an aggregate cannot hold another aggregate");
    }
  }
  static bool ContainsAggregate(const TNode& n) {
    if (IsAggregate(n.op)) return true;
    for (const TNodePtr& a : n.args) {
      if (ContainsAggregate(*a)) return true;
    }
    return false;
  }

  static std::string ArgCount(int min, int max) {
    if (min == max) return std::to_string(min) + (min == 1 ? " argument" : " arguments");
    if (max < 0) return "at least " + std::to_string(min) + " arguments";
    return std::to_string(min) + " to " + std::to_string(max) + " arguments";
  }

 public:
  // Every aggregate starts at 0, so one that has seen no records reads as zero rather than null: a
  // float for AVERAGE, an integer for the others. SUM relies on that integer for its first
  // addition.
  static void ResetAggregate(TNode& n) {
    n.count = 0;
    n.sum = 0;
    n.any = false;
    n.int_sum = true;
    n.value = n.op == TOp::Average ? TQREvResult::Float(0) : TQREvResult::Int(0);
    n.failed = false;
    n.failure = TQREvResult();
  }

 private:
  StringView text_;
  const std::string& owner_;
  const std::vector<TDataSet*>& sets_;
  TQREvEnvironment* env_;
  std::vector<TNode*>& aggregates_;
  std::set<String>& calls_;
  size_t i_ = 0;
  TToken tok_;
  int depth_ = 0;
};

// ---- Evaluation ---------------------------------------------------------------------------

String Quoted(const String& s) {
  return U"'" + s + U"'";
}

// A null field takes the zero or empty value of its kind with IsNull set, so a null integer plus 5
// is 5 and the flag matters only to ISNULL and the aggregates. Dates and times come back as
// display text, so comparing them compares strings.
TQREvResult FieldValue(const TField& f) {
  const bool null = f.IsNull();
  TQREvResult r;
  switch (f.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte:
      r = TQREvResult::Int(null ? 0 : f.AsLargeInt());
      break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle:
      r = TQREvResult::Float(null ? 0 : f.AsFloat());
      break;
    case ftBoolean:
      r = TQREvResult::Bool(null ? false : f.AsBoolean());
      break;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      r = TQREvResult::Str(null ? String() : f.DisplayText());
      break;
    default:
      r = TQREvResult::Str(null ? String() : f.AsString());
      break;
  }
  r.IsNull = null;
  return r;
}

// Created for each call of Value or DoAggregate and holds references to the evaluator's members.
// Evaluation does change the tree: field lookups leave their cache in the nodes.
class TEval {
 public:
  TEval(const std::vector<TDataSet*>& sets, TQREvEnvironment* env, const String& expression)
      : sets_(sets), env_(env), expression_(expression) {}

  // Operand errors are returned unchanged as soon as they appear, so the message shown is that of
  // the first failure met from left to right.
  TQREvResult Eval(TNode& n) {
    switch (n.op) {
      case TOp::Const:
        return n.value;
      case TOp::Field:
        return EvalField(n);
      case TOp::Name: {
        const TQREvResult* v = env_ != nullptr ? env_->FindValue(n.field_name) : nullptr;
        if (v == nullptr) return Error(U"unknown name " + n.field_name);
        return *v;
      }
      case TOp::Neg: {
        TQREvResult a = Eval(*n.args[0]);
        if (a.IsError()) return a;
        // The smallest 64-bit integer has no positive counterpart, so it falls through to the
        // float case instead of overflowing.
        if (a.Kind == resInt && a.IntResult != std::numeric_limits<int64_t>::min())
          return TQREvResult::Int(-a.IntResult);
        if (a.IsNumeric()) return TQREvResult::Float(-a.AsFloat());
        return Error(U"'-' needs a number, not " + ResultTypeName(a.Kind));
      }
      case TOp::Not: {
        TQREvResult a = Eval(*n.args[0]);
        if (a.IsError()) return a;
        if (a.Kind != resBool) return Error(U"NOT needs a boolean, not " + ResultTypeName(a.Kind));
        return TQREvResult::Bool(!a.BooleanResult);
      }
      case TOp::And:
      case TOp::Or: {
        TQREvResult a = Eval(*n.args[0]);
        if (a.IsError()) return a;
        const char32_t* name = n.op == TOp::And ? U"AND" : U"OR";
        if (a.Kind != resBool)
          return Error(String(name) + U" needs booleans, not " + ResultTypeName(a.Kind));
        // The right side is skipped once the left one decides, so an error in it doesn't surface:
        // x <> 0 AND 10 / x > 1 gives False for x = 0.
        if (n.op == TOp::And && !a.BooleanResult) return TQREvResult::Bool(false);
        if (n.op == TOp::Or && a.BooleanResult) return TQREvResult::Bool(true);
        TQREvResult b = Eval(*n.args[1]);
        if (b.IsError()) return b;
        if (b.Kind != resBool)
          return Error(String(name) + U" needs booleans, not " + ResultTypeName(b.Kind));
        return TQREvResult::Bool(b.BooleanResult);
      }
      case TOp::Add:
      case TOp::Sub:
      case TOp::Mul:
      case TOp::Div:
        return Arithmetic(n);
      case TOp::Eq:
      case TOp::Ne:
      case TOp::Lt:
      case TOp::Gt:
      case TOp::Le:
      case TOp::Ge:
        return Compare(n);
      case TOp::Sum:
      case TOp::Count:
      case TOp::Max:
      case TOp::Min:
      case TOp::Average:
        // Only reads what DoAggregate has accumulated; the argument isn't evaluated here, so
        // reading twice doesn't count a record twice.
        return n.failed ? n.failure : n.value;
      case TOp::If: {
        TQREvResult c = Eval(*n.args[0]);
        if (c.IsError()) return c;
        if (c.Kind != resBool)
          return Error(U"IF needs a boolean condition, not " + ResultTypeName(c.Kind));
        // Only the chosen branch is evaluated, so IF(x = 0, 0, 10 / x) is no division by zero.
        // Aggregates in the other branch still take in every record, because DoAggregate goes by
        // the node list.
        return Eval(*n.args[c.BooleanResult ? 1 : 2]);
      }
      default:
        return Function(n);
    }
  }

  static void Fail(TNode& n, TQREvResult error) {
    n.failed = true;
    n.failure = std::move(error);
  }

  /// Takes the current record into an aggregate.
  void Aggregate(TNode& n) {
    // After one bad record the result remains that error until Reset, so later good records can't
    // hide it behind a partial total.
    if (n.failed) return;
    // COUNT without an argument counts records; COUNT(field) goes on below and skips nulls.
    if (n.op == TOp::Count && n.args.empty()) {
      n.value = TQREvResult::Int(++n.count);
      return;
    }
    TQREvResult a = Eval(*n.args[0]);
    if (a.IsError()) {
      Fail(n, a);
      return;
    }
    // Nulls count neither in the total nor in the divisor: the average of 4, null and 8 is 12 / 2
    // = 6.
    if (a.IsNull) return;
    switch (n.op) {
      case TOp::Count:
        n.value = TQREvResult::Int(++n.count);
        return;
      case TOp::Sum:
      case TOp::Average:
        if (!a.IsNumeric()) {
          Fail(n, Error((n.op == TOp::Sum ? String(U"SUM") : String(U"AVERAGE")) +
                        U" needs numbers, not " + ResultTypeName(a.Kind)));
          return;
        }
        ++n.count;
        if (n.op == TOp::Sum && n.int_sum && a.Kind == resInt) {
          int64_t total = 0;
          // On overflow value keeps the old total, and the code below carries on in floating point
          // from there.
          if (!__builtin_add_overflow(n.value.IntResult, a.IntResult, &total)) {
            n.value = TQREvResult::Int(total);
            n.sum = static_cast<double>(total);
            return;
          }
        }
        // Carries the integer total over once, before the flag is cleared: after 2 and 3, a 1.5
        // makes sum 5.0 and then 6.5. For AVERAGE it picks up the initial 0.
        if (n.int_sum) n.sum = n.value.AsFloat();
        n.int_sum = false;
        n.sum += a.AsFloat();
        n.value = n.op == TOp::Sum ? TQREvResult::Float(n.sum)
                                   : TQREvResult::Float(n.sum / static_cast<double>(n.count));
        return;
      case TOp::Max:
      case TOp::Min: {
        if (!a.IsNumeric() && a.Kind != resString) {
          Fail(n, Error((n.op == TOp::Max ? String(U"MAX") : String(U"MIN")) +
                        U" needs numbers or strings, not " + ResultTypeName(a.Kind)));
          return;
        }
        if (!n.any) {
          n.any = true;
          n.value = a;
          return;
        }
        // Since the first record fixes whether numbers or strings are compared, a later value of
        // the other sort has no defined order and fails the aggregate.
        if (a.IsNumeric() != n.value.IsNumeric()) {
          Fail(n, Error(U"MAX and MIN cannot compare numbers with strings"));
          return;
        }
        const int c = a.IsNumeric() ? (a.AsFloat() < n.value.AsFloat()   ? -1
                                       : a.AsFloat() > n.value.AsFloat() ? 1
                                                                         : 0)
                                    : a.StrResult.compare(n.value.StrResult);
        // Stores the record's own result rather than a converted number, so MAX over integers
        // stays an integer.
        if ((n.op == TOp::Max && c > 0) || (n.op == TOp::Min && c < 0)) n.value = a;
        n.value.IsNull = false;
        return;
      }
      default:
        return;
    }
  }

 private:
  // Puts the expression in front of the message. Errors passed up from operands aren't wrapped
  // again, so the prefix appears once.
  TQREvResult Error(const String& what) const {
    return TQREvResult::Error(U"Expression " + Quoted(expression_) + U": " + what);
  }

  // Saves a search by name for every record. The remembered index is used only if it is in range
  // and the field there still has the right name, so a changed field list leads to a fresh search.
  TField* Lookup(TDataSet* ds, TNode& n) {
    if (n.cached_set == ds && n.cached_index >= 0 && n.cached_index < ds->FieldCount()) {
      TField* f = ds->Fields()[n.cached_index];
      if (SameText(StringView(f->GetFieldName()), StringView(n.field_name))) return f;
    }
    TField* f = ds->FindField(StringView(n.field_name));
    if (f != nullptr) {
      n.cached_set = ds;
      n.cached_index = ds->Fields().IndexOf(f);
    }
    return f;
  }

  // Resolves the field anew for each evaluation, because data sets may open, close or change their
  // fields between records.
  TQREvResult EvalField(TNode& n) {
    TField* field = nullptr;
    if (!n.set_name.empty()) {
      if (n.data_set == nullptr) return Error(U"unknown data set " + n.set_name);
      if (!n.data_set->GetActive()) return Error(U"data set " + n.set_name + U" is not open");
      field = Lookup(n.data_set, n);
      if (field == nullptr) return Error(U"unknown field " + n.set_name + U"." + n.field_name);
    } else {
      // A bare name: the data set that held it last time, if it still does.
      if (n.cached_set != nullptr && n.cached_set->GetActive() && n.data_set == n.cached_set)
        field = Lookup(n.cached_set, n);
      if (field == nullptr) {
        TDataSet* found = nullptr;
        for (TDataSet* ds : sets_) {
          if (ds == nullptr || !ds->GetActive()) continue;
          if (ds->FindField(StringView(n.field_name)) == nullptr) continue;
          // A bare name must belong to one open data set. The same set listed twice isn't a
          // conflict, and the check is skipped while the remembered set still has the field.
          if (found != nullptr && found != ds)
            return Error(U"field name " + n.field_name + U" is ambiguous: it is in " +
                         FromUtf8(found->GetName()) + U" and " + FromUtf8(ds->GetName()));
          found = ds;
        }
        if (found == nullptr) return Error(U"unknown field " + n.field_name);
        n.data_set = found;
        field = Lookup(found, n);
      }
    }
    // Reading or converting the value may throw; turned into an error result, it spoils this
    // expression alone and not the caller's run.
    try {
      return FieldValue(*field);
    } catch (const Exception& e) {
      return Error(FromUtf8(e.what()));
    }
  }

  TQREvResult Arithmetic(TNode& n) {
    TQREvResult a = Eval(*n.args[0]);
    if (a.IsError()) return a;
    TQREvResult b = Eval(*n.args[1]);
    if (b.IsError()) return b;
    static const char32_t* kNames[] = {U"+", U"-", U"*", U"/"};
    const String op = kNames[static_cast<int>(n.op) - static_cast<int>(TOp::Add)];
    // Only two strings can be joined; 'No. ' + 5 is an error and has to be written 'No. ' +
    // STR(5).
    if (n.op == TOp::Add && a.Kind == resString && b.Kind == resString)
      return TQREvResult::Str(a.StrResult + b.StrResult);
    if (!a.IsNumeric() || !b.IsNumeric())
      return Error(U"'" + op + U"' cannot combine " + ResultTypeName(a.Kind) + U" and " +
                   ResultTypeName(b.Kind));
    // Division gives a float even for two integers: 7 / 2 is 3.5 and 6 / 3 is a float 2. DIV is
    // the integer form.
    if (n.op == TOp::Div) {
      if (b.AsFloat() == 0) return Error(U"division by zero");
      return TQREvResult::Float(a.AsFloat() / b.AsFloat());
    }
    // Integers stay exact while the result fits 64 bits. On overflow r is discarded and the
    // operation is repeated below in floating point.
    if (a.Kind == resInt && b.Kind == resInt) {
      int64_t r = 0;
      bool overflow = false;
      if (n.op == TOp::Add) overflow = __builtin_add_overflow(a.IntResult, b.IntResult, &r);
      if (n.op == TOp::Sub) overflow = __builtin_sub_overflow(a.IntResult, b.IntResult, &r);
      if (n.op == TOp::Mul) overflow = __builtin_mul_overflow(a.IntResult, b.IntResult, &r);
      if (!overflow) return TQREvResult::Int(r);
    }
    const double x = a.AsFloat(), y = b.AsFloat();
    if (n.op == TOp::Add) return TQREvResult::Float(x + y);
    if (n.op == TOp::Sub) return TQREvResult::Float(x - y);
    return TQREvResult::Float(x * y);
  }

  // Reduces each supported pair to a sign in c, which the switch then reads. Two integers compare
  // exactly, mixed numbers as doubles, strings with regard to case, and False sorts before True.
  // Other pairs are errors, even for = and <>.
  TQREvResult Compare(TNode& n) {
    TQREvResult a = Eval(*n.args[0]);
    if (a.IsError()) return a;
    TQREvResult b = Eval(*n.args[1]);
    if (b.IsError()) return b;
    int c = 0;
    if (a.Kind == resInt && b.Kind == resInt) {
      c = a.IntResult < b.IntResult ? -1 : a.IntResult > b.IntResult ? 1 : 0;
    } else if (a.IsNumeric() && b.IsNumeric()) {
      const double x = a.AsFloat(), y = b.AsFloat();
      c = x < y ? -1 : x > y ? 1 : 0;
    } else if (a.Kind == resString && b.Kind == resString) {
      c = a.StrResult.compare(b.StrResult);
      c = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if (a.Kind == resBool && b.Kind == resBool) {
      c = static_cast<int>(a.BooleanResult) - static_cast<int>(b.BooleanResult);
    } else {
      return Error(U"cannot compare " + ResultTypeName(a.Kind) + U" with " +
                   ResultTypeName(b.Kind));
    }
    switch (n.op) {
      case TOp::Eq:
        return TQREvResult::Bool(c == 0);
      case TOp::Ne:
        return TQREvResult::Bool(c != 0);
      case TOp::Lt:
        return TQREvResult::Bool(c < 0);
      case TOp::Gt:
        return TQREvResult::Bool(c > 0);
      case TOp::Le:
        return TQREvResult::Bool(c <= 0);
      default:
        return TQREvResult::Bool(c >= 0);
    }
  }

  TQREvResult NeedString(const TQREvResult& a, const char32_t* fn) const {
    return Error(String(fn) + U" needs a string, not " + ResultTypeName(a.Kind));
  }
  TQREvResult NeedNumber(const TQREvResult& a, const char32_t* fn) const {
    return Error(String(fn) + U" needs a number, not " + ResultTypeName(a.Kind));
  }

  TQREvResult Function(TNode& n) {
    // Needs the argument's flag, not its value. An argument that fails stays an error and doesn't
    // pass for null.
    if (n.op == TOp::IsNull) {
      TQREvResult a = Eval(*n.args[0]);
      if (a.IsError()) return a;
      return TQREvResult::Bool(a.IsNull);
    }
    // All arguments are evaluated before the function is chosen, and the first error ends the
    // call. IF can't be handled here, since it must leave one branch alone.
    std::vector<TQREvResult> args;
    args.reserve(n.args.size());
    for (auto& a : n.args) {
      args.push_back(Eval(*a));
      if (args.back().IsError()) return args.back();
    }
    switch (n.op) {
      case TOp::Call: {
        TQREvResult r;
        // A registered function may report failure by throwing or by returning an error; both end
        // as an error result that names the function.
        try {
          r = n.function->Call(args);
        } catch (const Exception& e) {
          return Error(n.function->Name + U": " + FromUtf8(e.what()));
        }
        if (r.IsError()) return Error(n.function->Name + U": " + r.StrResult);
        return r;
      }
      case TOp::Str:
        if (args[0].Kind == resString) return args[0];
        return TQREvResult::Str(args[0].AsText());
      case TOp::Upper:
        if (args[0].Kind != resString) return NeedString(args[0], U"UPPER");
        return TQREvResult::Str(UpperCase(args[0].StrResult));
      case TOp::Lower:
        if (args[0].Kind != resString) return NeedString(args[0], U"LOWER");
        return TQREvResult::Str(LowerCase(args[0].StrResult));
      case TOp::Pretty: {
        if (args[0].Kind != resString) return NeedString(args[0], U"PRETTY");
        // Lower-cases everything first, then raises the first letter and each one after a blank,
        // tab or hyphen: "NEW-YORK city" becomes "New-York City".
        String s = LowerCase(args[0].StrResult);
        bool start = true;
        for (Char& c : s) {
          if (start) c = UpCase(c);
          start = c == ' ' || c == '\t' || c == '-';
        }
        return TQREvResult::Str(std::move(s));
      }
      case TOp::Copy: {
        if (args[0].Kind != resString) return NeedString(args[0], U"COPY");
        if (!args[1].IsNumeric()) return NeedNumber(args[1], U"COPY");
        if (!args[2].IsNumeric()) return NeedNumber(args[2], U"COPY");
        const String& s = args[0].StrResult;
        const double start = std::trunc(args[1].AsFloat());
        const double len = std::trunc(args[2].AsFloat());
        // Positions are 1-based and the range is cut to the string: COPY('abcdef', 5, 10) gives
        // "ef", and COPY('abcdef', 0, 3) covers positions 0 to 2 and gives "ab". Working in
        // doubles keeps huge arguments from overflowing, as the casts come only after the cut.
        const double first = std::max(1.0, start);
        const double last = std::min(static_cast<double>(s.size()), start + len - 1);
        if (!(last >= first)) return TQREvResult::Str(String());
        return TQREvResult::Str(
            s.substr(static_cast<size_t>(first) - 1, static_cast<size_t>(last - first) + 1));
      }
      case TOp::Int: {
        if (!args[0].IsNumeric()) return NeedNumber(args[0], U"INT");
        if (args[0].Kind == resInt) return args[0];
        // Drops the fraction towards zero, so INT(-2.7) is -2.
        const double t = std::trunc(args[0].DblResult);
        // The bound lies just below the 64-bit limit of about 9.22e18, because casting a larger
        // double is undefined. Written as a negation, the test also catches NaN.
        if (!(std::fabs(t) < 9.2e18)) return Error(U"INT: the value is out of range");
        return TQREvResult::Int(static_cast<int64_t>(t));
      }
      case TOp::Frac:
        if (!args[0].IsNumeric()) return NeedNumber(args[0], U"FRAC");
        if (args[0].Kind == resInt) return TQREvResult::Float(0);
        // Keeps the sign: FRAC(-2.75) is -0.75, so INT and FRAC add up to the argument.
        return TQREvResult::Float(args[0].DblResult - std::trunc(args[0].DblResult));
      case TOp::Sqrt:
        if (!args[0].IsNumeric()) return NeedNumber(args[0], U"SQRT");
        if (args[0].AsFloat() < 0) return Error(U"SQRT of a negative number");
        return TQREvResult::Float(std::sqrt(args[0].AsFloat()));
      case TOp::IntDiv: {
        if (!args[0].IsNumeric()) return NeedNumber(args[0], U"DIV");
        if (!args[1].IsNumeric()) return NeedNumber(args[1], U"DIV");
        if (args[0].Kind == resInt && args[1].Kind == resInt) {
          if (args[1].IntResult == 0) return Error(U"division by zero");
          // Dividing the smallest integer by -1 overflows and can trap on the processor, so this
          // divisor is handled apart.
          if (args[1].IntResult == -1) {
            if (args[0].IntResult == std::numeric_limits<int64_t>::min())
              return Error(U"DIV: the value is out of range");
            return TQREvResult::Int(-args[0].IntResult);
          }
          return TQREvResult::Int(args[0].IntResult / args[1].IntResult);
        }
        // Both operands lose their fractions before dividing: DIV(7.9, 2.9) is 7 / 2 = 3. A
        // divisor such as 0.5 becomes 0 and is reported as a division by zero.
        const double y = std::trunc(args[1].AsFloat());
        if (y == 0) return Error(U"division by zero");
        const double q = std::trunc(std::trunc(args[0].AsFloat()) / y);
        if (!(std::fabs(q) < 9.2e18)) return Error(U"DIV: the value is out of range");
        return TQREvResult::Int(static_cast<int64_t>(q));
      }
      case TOp::FormatNumeric:
        // The mask comes first and the number second.
        if (args[0].Kind != resString) return NeedString(args[0], U"FORMATNUMERIC");
        if (!args[1].IsNumeric()) return NeedNumber(args[1], U"FORMATNUMERIC");
        return TQREvResult::Str(FormatFloat(args[0].StrResult, args[1].AsFloat()));
      case TOp::Date:
        return TQREvResult::Str(DateToStr(env_ != nullptr ? env_->GetNow() : kiv::Now()));
      case TOp::Time:
        return TQREvResult::Str(TimeToStr(env_ != nullptr ? env_->GetNow() : kiv::Now()));
      case TOp::TypeOf:
        // Failed arguments have already returned above, so TYPEOF passes their error on instead of
        // answering ERROR.
        return TQREvResult::Str(ResultTypeName(args[0].Kind));
      default:
        return Error(U"internal: unknown operation");
    }
  }

  const std::vector<TDataSet*>& sets_;
  TQREvEnvironment* env_;
  const String& expression_;
};

}  // namespace

// ---- Evaluator ----------------------------------------------------------------------------

TQREvaluator::TQREvaluator() = default;
// Defined here, where TNode is a complete type, so that root_ can delete the tree.
TQREvaluator::~TQREvaluator() = default;

// Doesn't touch a prepared tree: DataSet.Field references keep the set they found while preparing,
// so call Prepare again after changing the list.
void TQREvaluator::SetDatasets(std::vector<TDataSet*> list) {
  datasets_ = std::move(list);
}

void TQREvaluator::Prepare(StringView expression) {
  // Clearing first means that an expression which fails to parse leaves the evaluator unprepared,
  // not holding the previous tree.
  UnPrepare();
  // Stored before parsing because the parser keeps a view of this copy, and the error messages
  // quote it later.
  expression_ = String(expression);
  // Collected in locals and moved to the members only after parsing succeeds; if the parser
  // throws, no pointers to destroyed nodes remain.
  std::vector<TNode*> aggregates;
  std::set<String> calls;
  TParser parser(expression_, name_, datasets_, environment_, aggregates, calls);
  root_ = parser.Parse();
  aggregate_nodes_ = std::move(aggregates);
  aggregates_ = static_cast<int>(aggregate_nodes_.size());
  calls_ = std::move(calls);
}

// The tree and the list of pointers into it must go together. expression_ is kept so that Value
// can name what isn't prepared.
void TQREvaluator::UnPrepare() {
  root_.reset();
  aggregate_nodes_.clear();
  calls_.clear();
  aggregates_ = 0;
}

// May be called repeatedly for one record without changing totals. For an aggregate to include the
// current record, DoAggregate has to come first.
TQREvResult TQREvaluator::Value() {
  if (!root_) {
    return TQREvResult::Error(U"Expression '" + expression_ + U"' is not prepared");
  }
  TEval eval(datasets_, environment_, expression_);
  return eval.Eval(*root_);
}

// Meant to run once per record; a second call on the same record counts it twice. Aggregates are
// fed even where Value would not reach them.
void TQREvaluator::DoAggregate() {
  if (!root_) return;
  TEval eval(datasets_, environment_, expression_);
  for (TNode* n : aggregate_nodes_)
    eval.Aggregate(*n);
}

// Returns the aggregates to their state just after Prepare, clearing stored errors too, and leaves
// the tree prepared for the next group.
void TQREvaluator::Reset() {
  for (TNode* n : aggregate_nodes_)
    TParser::ResetAggregate(*n);
}

// Covers built-in and environment functions called by the prepared expression, in any case; fields
// and environment values aren't included.
bool TQREvaluator::Calls(StringView name) const {
  return calls_.count(UpperCase(name)) != 0;
}

}  // namespace kiv
