/*
 * Parses the text syntax of a form file into a TFormObject tree. ReadTextForm settles the
 * character encoding, then TParser descends recursively through objects, properties and values,
 * drawing tokens from TLexer with one token of lookahead. The lexer delivers finished values, such
 * as joined strings, decoded numbers and bytes, while the parser decides which tokens may follow
 * each other. The first error in the text throws EReadError with file name and line, so no partial
 * tree is returned. Token texts are views into the input, which must stay alive until parsing
 * ends; the tree holds its own copies.
 */
#include "engine/streaming/TextFormReader.h"

#include <climits>
#include <cstring>
#include <utility>

#include "engine/base/Exception.h"
#include "engine/streaming/detail/FormLimits.h"
#include "engine/streaming/detail/FormNumbers.h"
#include "engine/streaming/detail/FormText.h"

namespace kiv::form {

namespace {

using detail::IsIdentChar;
using detail::IsIdentStart;
using detail::kMaxNesting;

enum class TTokenKind { EndOfFile, Ident, Integer, Float, String, Binary, Symbol };

// Kind tells which of the value fields hold something; the rest keep their defaults, because Scan
// resets the whole token first. Text points into the source text, so it remains valid after the
// token itself is gone.
struct TToken {
  TTokenKind Kind = TTokenKind::EndOfFile;
  int Line = 1;
  std::string_view Text;  // the raw characters of the token
  char Symbol = 0;
  bool Dotted = false;  // an identifier with dots
  int64_t Int = 0;
  Extended Float = 0;
  TFloatKind FloatKind = TFloatKind::Extended;
  String Str;
  std::vector<uint8_t> Bytes;

  bool Is(char symbol) const { return Kind == TTokenKind::Symbol && Symbol == symbol; }
  bool IsWord(std::string_view word) const {
    return Kind == TTokenKind::Ident && !Dotted && SameText(Text, word);
  }
};

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// For letters, c | 0x20 folds to lower case: 'B' becomes 'b', and minus 'a' plus 10 gives 11. The
// caller must have checked IsHexDigit.
constexpr unsigned HexValue(char c) {
  return IsDigit(c) ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

std::string Describe(const TToken& t) {
  switch (t.Kind) {
    case TTokenKind::EndOfFile:
      return "end of file";
    case TTokenKind::String:
      return "string constant";
    case TTokenKind::Binary:
      return "binary data";
    default:
      return detail::QuoteForMessage(t.Text);
  }
}

// Splits the text into tokens. A string token is the whole run of adjacent quoted pieces and
// #nnn codes; a binary token is the whole {...} block.
class TLexer {
 public:
  TLexer(std::string_view text, bool utf8, std::string file)
      : text_(text), utf8_(utf8), file_(std::move(file)) {}

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw EReadError(file_ + "(" + std::to_string(line) + "): " + what);
  }
  [[noreturn]] void Expected(const std::string& what, const TToken& found) const {
    Fail(found.Line, what + " expected but " + Describe(found) + " found");
  }

  // Hands out the peeked token if there is one, otherwise scans a new one. peek_ may be left
  // moved-from, because the next Scan assigns a fresh token before filling it.
  TToken Next() {
    if (!has_peek_) Scan(peek_);
    has_peek_ = false;
    return std::move(peek_);
  }
  // The reference shows peek_ itself and is good only until the next call of Next.
  const TToken& Peek() {
    if (!has_peek_) {
      Scan(peek_);
      has_peek_ = true;
    }
    return peek_;
  }

 private:
  char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  void SkipWhitespace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
      } else if (c == '\r') {
        // In a CR LF pair the LF does the counting, so the pair adds one line.
        if (At(pos_ + 1) != '\n') ++line_;  // a lone CR ends a line too
      } else if (c != ' ' && c != '\t' && c != '\f' && c != '\v') {
        return;
      }
      ++pos_;
    }
  }

  void Scan(TToken& t) {
    t = TToken{};
    SkipWhitespace();
    t.Line = line_;
    const size_t start = pos_;
    if (pos_ >= text_.size()) {
      t.Kind = TTokenKind::EndOfFile;
      return;
    }
    const char c = text_[pos_];
    if (IsIdentStart(c)) {
      ScanIdent(t);
    } else if (IsDigit(c) || c == '$' ||
               ((c == '-' || c == '+') && (IsDigit(At(pos_ + 1)) || At(pos_ + 1) == '$'))) {
      // A sign belongs to a number only when a digit or '$' follows directly; a '+' before a
      // quoted string stays a symbol.
      ScanNumber(t);
    } else if (c == '\'' || c == '#') {
      ScanString(t);
    } else if (c == '{') {
      ScanBinary(t);
    } else if (c != '\0' && std::strchr("=()[]<>,:+-.", c) != nullptr) {
      t.Kind = TTokenKind::Symbol;
      t.Symbol = c;
      ++pos_;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x21 && byte < 0x7F) Fail(line_, std::string("invalid character '") + c + "'");
      static constexpr char kHex[] = "0123456789ABCDEF";
      Fail(line_,
           std::string("invalid character (byte $") + kHex[byte >> 4] + kHex[byte & 15] + ")");
    }
    t.Text = text_.substr(start, pos_ - start);
  }

  void ScanIdent(TToken& t) {
    t.Kind = TTokenKind::Ident;
    while (true) {
      while (pos_ < text_.size() && IsIdentChar(text_[pos_]))
        ++pos_;
      // A dot joins only when a name can start after it: Font.Name is one dotted token, while in
      // "Font." the dot is left for the next token.
      if (At(pos_) != '.' || !IsIdentStart(At(pos_ + 1))) return;
      t.Dotted = true;
      ++pos_;
    }
  }

  // Extends the quoted text over the rest of the malformed word, so 12abc is reported whole and
  // not as 12.
  [[noreturn]] void BadNumber(size_t start) {
    size_t end = pos_;
    while (end < text_.size() && (IsIdentChar(text_[end]) || text_[end] == '.'))
      ++end;
    Fail(line_, "invalid number " + detail::QuoteForMessage(text_.substr(start, end - start)));
  }

  void ScanNumber(TToken& t) {
    const size_t start = pos_;
    bool negative = false;
    if (text_[pos_] == '-' || text_[pos_] == '+') negative = text_[pos_++] == '-';
    if (At(pos_) == '$') {
      ++pos_;
      // The digits are a 64-bit pattern (as an Int64 constant of the platform's language);
      // a minus sign negates it.
      uint64_t value = 0;
      int significant = 0;
      const size_t first = pos_;
      while (pos_ < text_.size() && IsHexDigit(text_[pos_])) {
        // Leading zeros do not use up the 16 digits that fit in 64 bits; $FFFFFFFFFFFFFFFF has 16
        // and reads as -1.
        if (significant > 0 || text_[pos_] != '0') ++significant;
        value = (value << 4) | HexValue(text_[pos_++]);
      }
      if (pos_ == first || IsIdentChar(At(pos_)) || At(pos_) == '.') BadNumber(start);
      if (significant > 16)
        Fail(line_,
             "integer out of range " + detail::QuoteForMessage(text_.substr(start, pos_ - start)));
      t.Kind = TTokenKind::Integer;
      // Negates as unsigned, where wrapping is defined, and then converts: -$10 gives -16.
      t.Int = static_cast<int64_t>(negative ? uint64_t{0} - value : value);
      return;
    }
    detail::TDecimal number;
    number.Negative = negative;
    const size_t int_start = pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_]))
      ++pos_;
    number.Digits.assign(text_.substr(int_start, pos_ - int_start));
    bool is_float = false;
    // A dot before a letter is not taken as a decimal point, and the number then ends in BadNumber
    // below. "1." counts as a float.
    if (At(pos_) == '.' && !IsIdentStart(At(pos_ + 1))) {
      is_float = true;
      ++pos_;
      const size_t frac_start = pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_]))
        ++pos_;
      number.Digits.append(text_.substr(frac_start, pos_ - frac_start));
      // Digits keeps all digits without the dot and Exponent scales them: 12.50 is stored as 1250
      // with exponent -2, and 12.50e3 ends with exponent 1.
      number.Exponent = -static_cast<int64_t>(pos_ - frac_start);
    }
    if ((At(pos_) == 'e' || At(pos_) == 'E') &&
        (IsDigit(At(pos_ + 1)) ||
         ((At(pos_ + 1) == '-' || At(pos_ + 1) == '+') && IsDigit(At(pos_ + 2))))) {
      is_float = true;
      ++pos_;
      bool exp_negative = false;
      if (text_[pos_] == '-' || text_[pos_] == '+') exp_negative = text_[pos_++] == '-';
      int64_t exponent = 0;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) {
        // Past this the value is zero or infinite anyway.
        if (exponent < 1000000) exponent = exponent * 10 + (text_[pos_] - '0');
        ++pos_;
      }
      number.Exponent += exp_negative ? -exponent : exponent;
    }
    TFloatKind kind = TFloatKind::Extended;
    // A suffix letter counts only as the last character of the word: 1.5s is Single, 1.5sx is an
    // error. It also makes a number without a dot a float, so 5c is Currency 5 and not an integer.
    if (!IsIdentChar(At(pos_ + 1))) {
      switch (At(pos_)) {
        case 's':
        case 'S':
          kind = TFloatKind::Single;
          break;
        case 'c':
        case 'C':
          kind = TFloatKind::Currency;
          break;
        case 'd':
        case 'D':
          kind = TFloatKind::Date;
          break;
        case 'f':
        case 'F':
          kind = TFloatKind::Double;
          break;
        default:
          break;
      }
      if (kind != TFloatKind::Extended) {
        is_float = true;
        ++pos_;
      }
    }
    if (IsIdentChar(At(pos_)) || At(pos_) == '.') BadNumber(start);
    if (!is_float) {
      // The magnitude may reach 2^63 only with a minus sign. The test below runs before the
      // multiplication, so value cannot wrap: for the positive limit 9223372036854775807, value
      // 922337203685477580 accepts a 7, since (limit - 7) / 10 equals it, and refuses an 8, since
      // (limit - 8) / 10 is one less.
      const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
      uint64_t value = 0;
      for (char d : number.Digits) {
        const unsigned digit = static_cast<unsigned>(d - '0');
        if (value > (limit - digit) / 10) {
          Fail(line_, "integer out of range " +
                          detail::QuoteForMessage(text_.substr(start, pos_ - start)));
        }
        value = value * 10 + digit;
      }
      t.Kind = TTokenKind::Integer;
      t.Int = static_cast<int64_t>(negative ? uint64_t{0} - value : value);
      return;
    }
    const std::optional<Extended> value = detail::DecimalToFloat(number, kind);
    if (!value) {
      Fail(line_,
           "number out of range " + detail::QuoteForMessage(text_.substr(start, pos_ - start)));
    }
    t.Kind = TTokenKind::Float;
    t.Float = *value;
    t.FloatKind = kind;
  }

  void AppendBytes(String& out, std::string_view bytes) const {
    if (utf8_) {
      out += FromUtf8(bytes);
    } else {
      for (char b : bytes)
        out.push_back(Cp1252ToUnicode(static_cast<unsigned char>(b)));
    }
  }

  void ScanString(TToken& t) {
    t.Kind = TTokenKind::String;
    bool codes = false;
    while (true) {
      const char c = At(pos_);
      if (c == '\'') {
        ++pos_;
        size_t run = pos_;
        while (true) {
          if (pos_ >= text_.size() || text_[pos_] == '\r' || text_[pos_] == '\n') {
            Fail(line_, "unterminated string");
          }
          if (text_[pos_] == '\'') {
            // The run is converted whole, up to a quote, so a multibyte UTF-8 sequence is not
            // split between two conversions.
            AppendBytes(t.Str, text_.substr(run, pos_ - run));
            // A doubled quote is one quote character inside the string: 'It''s' appends It, then a
            // quote, and starts a new run at s.
            if (At(pos_ + 1) != '\'') {
              ++pos_;
              break;
            }
            t.Str.push_back('\'');
            pos_ += 2;
            run = pos_;
          } else {
            ++pos_;
          }
        }
      } else if (c == '#') {
        ++pos_;
        const bool hex = At(pos_) == '$';
        if (hex) ++pos_;
        const size_t first = pos_;
        uint32_t code = 0;
        while (pos_ < text_.size() && (hex ? IsHexDigit(text_[pos_]) : IsDigit(text_[pos_]))) {
          code = hex ? code * 16 + HexValue(text_[pos_]) : code * 10 + (text_[pos_] - '0');
          // Checked after each digit, so code stays small enough that the next step cannot
          // overflow 32 bits.
          if (code > 0x10FFFF) Fail(line_, "character code out of range");
          ++pos_;
        }
        if (pos_ == first) Fail(line_, "character code expected after '#'");
        t.Str.push_back(code);
        codes = true;
      } else {
        break;
      }
    }
    // Two codes can form one character: #55357#56832 is the surrogate pair of U+1F600.
    if (codes) detail::CombineSurrogatePairs(t.Str);
  }

  void ScanBinary(TToken& t) {
    t.Kind = TTokenKind::Binary;
    const int start_line = line_;
    ++pos_;
    bool high = true;
    unsigned pending = 0;
    while (true) {
      // Whitespace may stand anywhere, even between the two digits of a byte; skipping it here
      // also keeps line_ right.
      SkipWhitespace();
      // Reports the line of the opening brace, as line_ is by now at the end of the text.
      if (pos_ >= text_.size()) Fail(start_line, "unterminated binary data");
      const char c = text_[pos_++];
      if (c == '}') break;
      if (!IsHexDigit(c)) Fail(line_, "invalid character in binary data");
      if (high) {
        // The first digit waits in pending as the high half: 4 then A gives $40 | $0A = $4A.
        pending = HexValue(c) << 4;
      } else {
        t.Bytes.push_back(static_cast<uint8_t>(pending | HexValue(c)));
      }
      high = !high;
    }
    if (!high) Fail(line_, "odd number of hex digits in binary data");
  }

  std::string_view text_;
  bool utf8_;
  std::string file_;
  size_t pos_ = 0;
  int line_ = 1;
  TToken peek_;
  bool has_peek_ = false;
};

class TParser {
 public:
  TParser(std::string_view text, bool utf8, std::string file) : lex_(text, utf8, std::move(file)) {}

  TFormObject ParseFile() {
    TToken first = lex_.Next();
    if (!IsObjectKeyword(first)) lex_.Expected("'object'", first);
    TFormObject root = ParseObject(first, 1);
    TToken after = lex_.Next();
    if (after.Kind != TTokenKind::EndOfFile) lex_.Expected("end of file", after);
    return root;
  }

 private:
  static bool IsObjectKeyword(const TToken& t) {
    return t.IsWord("object") || t.IsWord("inherited") || t.IsWord("inline");
  }

  // The count runs over the whole file and is not reset per list, so many small lists are bounded
  // as well as one large one.
  void CountItem(int line) {
    if (++items_ > detail::kMaxFormListItems)
      lex_.Fail(line, "more than " + std::to_string(detail::kMaxFormListItems) +
                          " list and set elements");
  }

  // Parsing recurses with each level, so this limit keeps a deeply nested text from exhausting the
  // stack.
  void CheckDepth(int depth, int line) {
    if (depth > kMaxNesting) {
      lex_.Fail(line, "nesting deeper than " + std::to_string(kMaxNesting) + " levels");
    }
  }

  TToken ExpectPlainIdent() {
    TToken t = lex_.Next();
    if (t.Kind != TTokenKind::Ident || t.Dotted) lex_.Expected("identifier", t);
    return t;
  }

  int64_t ExpectIndex() {  // after '[': an integer and ']'
    TToken n = lex_.Next();
    if (n.Kind != TTokenKind::Integer) lex_.Expected("integer", n);
    TToken close = lex_.Next();
    if (!close.Is(']')) lex_.Expected("']'", close);
    return n.Int;
  }

  TFormObject ParseObject(const TToken& keyword, int depth) {
    CheckDepth(depth, keyword.Line);
    TFormObject obj;
    obj.Line = keyword.Line;
    obj.Kind = keyword.IsWord("object")      ? TObjectKind::Object
               : keyword.IsWord("inherited") ? TObjectKind::Inherited
                                             : TObjectKind::Inline;
    // The first identifier is a name only if a colon follows: "Label1: TQRLabel" gives both, while
    // a lone "TQRLabel" is the class and leaves Name empty.
    TToken first = ExpectPlainIdent();
    if (lex_.Peek().Is(':')) {
      lex_.Next();
      obj.Name.assign(first.Text);
      obj.ClassName.assign(ExpectPlainIdent().Text);
    } else {
      obj.ClassName.assign(first.Text);
    }
    if (lex_.Peek().Is('[')) {
      const int line = lex_.Next().Line;
      const int64_t pos = ExpectIndex();
      // ExpectIndex returns 64 bits while ChildPos is an int; without the check the cast could
      // change the number.
      if (pos < INT_MIN || pos > INT_MAX) lex_.Fail(line, "child position out of range");
      obj.ChildPos = static_cast<int>(pos);
    }
    while (true) {
      TToken t = lex_.Next();
      if (t.Kind != TTokenKind::Ident) lex_.Expected("'end'", t);
      // A keyword followed by '=' is a property of that name.
      if (IsObjectKeyword(t) && !lex_.Peek().Is('=')) {
        // Children and properties may alternate in the text; each goes to its own list, so only
        // the order within each list is kept.
        obj.Children.push_back(ParseObject(t, depth + 1));
      } else if (t.IsWord("end") && !lex_.Peek().Is('=')) {
        return obj;
      } else {
        obj.Properties.push_back(ParseProperty(t, depth));
      }
    }
  }

  TFormProperty ParseProperty(TToken& name, int depth) {
    TFormProperty prop;
    prop.Name.assign(name.Text);
    prop.Line = name.Line;
    TToken eq = lex_.Next();
    if (!eq.Is('=')) lex_.Expected("'='", eq);
    prop.Value = ParseValue(lex_.Next(), depth);
    return prop;
  }

  // depth: the level of the object, list or item that holds the value.
  TFormValue ParseValue(TToken t, int depth) {
    TFormValue v;
    v.Line = t.Line;
    switch (t.Kind) {
      case TTokenKind::String:
        v.Type = TValueType::String;
        v.Str = std::move(t.Str);
        // A '+' joins further string tokens, which lets a long string run over several lines. Only
        // a string may follow it.
        while (lex_.Peek().Is('+')) {
          lex_.Next();
          TToken piece = lex_.Next();
          if (piece.Kind != TTokenKind::String) lex_.Expected("string constant", piece);
          v.Str += piece.Str;
        }
        // A pair split by '+' still makes one character.
        detail::CombineSurrogatePairs(v.Str);
        return v;
      case TTokenKind::Integer:
        v.Type = TValueType::Integer;
        v.Int = t.Int;
        return v;
      case TTokenKind::Float:
        v.Type = TValueType::Float;
        v.Float = t.Float;
        v.FloatKind = t.FloatKind;
        return v;
      case TTokenKind::Binary:
        v.Type = TValueType::Binary;
        v.Bytes = std::move(t.Bytes);
        return v;
      case TTokenKind::Ident:
        if (t.IsWord("True") || t.IsWord("False")) {
          v.Type = TValueType::Boolean;
          v.Bool = t.IsWord("True");
        } else if (t.IsWord("nil")) {
          v.Type = TValueType::Nil;
        } else if (t.IsWord("Null")) {
          v.Type = TValueType::Null;
        } else {
          v.Type = TValueType::Ident;
          v.Ident.assign(t.Text);
        }
        return v;
      case TTokenKind::Symbol:
        if (t.Symbol == '[') return ParseSet(std::move(v));
        // depth + 1 is the level of the list itself; a set cannot nest and needs no level.
        if (t.Symbol == '(') return ParseList(std::move(v), depth + 1);
        if (t.Symbol == '<') return ParseCollection(std::move(v), depth + 1);
        break;
      default:
        break;
    }
    lex_.Expected("value", t);
  }

  TFormValue ParseSet(TFormValue v) {
    v.Type = TValueType::Set;
    if (lex_.Peek().Is(']')) {
      lex_.Next();
      return v;
    }
    while (true) {
      TToken item = lex_.Next();
      CountItem(item.Line);
      // An ordinal is stored as plain decimal text, so 007 becomes 7; a token that starts with '$'
      // or '+' is refused.
      if (item.Kind == TTokenKind::Integer && item.Int >= 0 && item.Text[0] != '$' &&
          item.Text[0] != '+') {
        v.SetItems.push_back(std::to_string(item.Int));
      } else if (item.Kind == TTokenKind::Ident && !item.Dotted) {
        v.SetItems.emplace_back(item.Text);
      } else {
        lex_.Expected("set element", item);
      }
      TToken sep = lex_.Next();
      if (sep.Is(']')) return v;
      // After a comma another element is required, so "[a,]" fails on the closing bracket.
      if (!sep.Is(',')) lex_.Expected("']'", sep);
    }
  }

  TFormValue ParseList(TFormValue v, int depth) {
    CheckDepth(depth, v.Line);
    v.Type = TValueType::List;
    while (true) {
      // Values follow one another without separators. Strings set apart by a space, 'a' 'b', are
      // two items, whereas 'a' + 'b' makes one.
      TToken t = lex_.Next();
      if (t.Is(')')) return v;
      // Without this test the end of the text would be reported as a missing value instead of a
      // missing parenthesis.
      if (t.Kind == TTokenKind::EndOfFile) lex_.Expected("')'", t);
      CountItem(t.Line);
      v.Items.push_back(ParseValue(std::move(t), depth));
    }
  }

  TFormValue ParseCollection(TFormValue v, int depth) {
    CheckDepth(depth, v.Line);
    v.Type = TValueType::Collection;
    while (true) {
      TToken t = lex_.Next();
      if (t.Is('>')) return v;
      if (!t.IsWord("item")) lex_.Expected("'item'", t);
      // An item counts as a level of its own below its collection, and its property values start
      // from that level.
      CheckDepth(depth + 1, t.Line);
      TFormCollectionItem item;
      item.Line = t.Line;
      if (lex_.Peek().Is('[')) {
        lex_.Next();
        item.Index = ExpectIndex();
      }
      while (true) {
        TToken p = lex_.Next();
        if (p.Kind != TTokenKind::Ident) lex_.Expected("'end'", p);
        if (p.IsWord("end") && !lex_.Peek().Is('=')) break;
        item.Properties.push_back(ParseProperty(p, depth + 1));
      }
      v.CollectionItems.push_back(std::move(item));
    }
  }

  TLexer lex_;
  size_t items_ = 0;
};

}  // namespace

TFormObject ReadTextForm(std::string_view bytes, const TFormSource& src) {
  bool utf8 = true;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);  // declared UTF-8: malformed bytes become U+FFFD
  } else {
    // Without a mark the whole text decides: plain ASCII passes as UTF-8, while a single malformed
    // sequence, such as a lone byte $E9 before a quote, switches all strings to code page 1252.
    utf8 = detail::IsValidUtf8(bytes);
  }
  TParser parser(bytes, utf8, src.FileName.empty() ? "<memory>" : src.FileName);
  return parser.ParseFile();
}

}  // namespace kiv::form
