/*
 * Turns a tree of form objects into indented text by recursion: an object writes its properties, a
 * property its value, and a collection value the properties of its items again. The output grows
 * in one string, and a failure while writing a tree raises EWriteError that starts with the
 * current object. Two counters travel down the calls: level sets the indentation, depth counts
 * nesting against the shared limit, and they differ because a property indents without nesting.
 * Line ends after a value belong to the caller, so a nested value can close on its last line.
 */
#include "engine/streaming/TextFormWriter.h"

#include "engine/streaming/FormErrors.h"
#include "engine/streaming/detail/FormLimits.h"
#include "engine/streaming/detail/FormNumbers.h"
#include "engine/streaming/detail/FormText.h"

namespace kiv::form {

namespace {

using detail::kMaxNesting;

constexpr size_t kStringPiece = 64;  // characters per line of a long string
constexpr size_t kBinaryLine = 32;   // bytes (64 hex digits) per line of binary data
constexpr const char* kEol = "\r\n";

class TTextWriter {
 public:
  // The root has indentation 0 but nesting level 1, the way the shared limit counts. The text is
  // moved out, so an instance serves one call.
  std::string Write(const TFormObject& root) {
    WriteObject(root, 0, 1);
    return std::move(out_);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw EWriteError(where_.empty() ? what : where_ + ": " + what);
  }

  void Indent(int level) { out_.append(2 * static_cast<size_t>(level), ' '); }

  // 256 levels pass and the 257th fails, which also bounds the recursion of the writer itself.
  void CheckDepth(int depth) {
    if (depth > kMaxNesting) Fail("nesting deeper than " + std::to_string(kMaxNesting) + " levels");
  }

  void WriteObject(const TFormObject& obj, int level, int depth) {
    CheckDepth(depth);
    const std::string outer = where_;
    // Set before the name checks so that their messages already point at this object. The outer
    // value comes back at the end, because the parent may still have children to write.
    where_ = obj.Name.empty() ? "object " + obj.ClassName : obj.Name;
    if (!detail::IsIdent(obj.ClassName)) {
      Fail("class name " + detail::QuoteForMessage(obj.ClassName) + " is not an identifier");
    }
    if (!obj.Name.empty() && !detail::IsIdent(obj.Name)) {
      Fail("object name " + detail::QuoteForMessage(obj.Name) + " is not an identifier");
    }
    Indent(level);
    out_ += obj.Kind == TObjectKind::Inherited ? "inherited "
            : obj.Kind == TObjectKind::Inline  ? "inline "
                                               : "object ";
    if (!obj.Name.empty()) out_ += obj.Name + ": ";
    out_ += obj.ClassName;
    // A position of 0 is written too, as " [0]"; only an absent one leaves the brackets out.
    if (obj.ChildPos) out_ += " [" + std::to_string(*obj.ChildPos) + "]";
    out_ += kEol;
    for (const TFormProperty& prop : obj.Properties) {
      // The depth stays the same, since a property opens no nesting level; child objects get one
      // more.
      WriteProperty(prop, level + 1, depth);
      out_ += kEol;
    }
    for (const TFormObject& child : obj.Children)
      WriteObject(child, level + 1, depth + 1);
    Indent(level);
    out_ += "end";
    out_ += kEol;
    where_ = outer;
  }

  // `Name = value` at the given level, without the final line end.
  void WriteProperty(const TFormProperty& prop, int level, int depth) {
    if (!detail::IsDottedIdent(prop.Name)) {
      Fail("property name " + detail::QuoteForMessage(prop.Name) + " is not an identifier");
    }
    Indent(level);
    out_ += prop.Name;
    out_ += " = ";
    WriteValue(prop.Value, level, depth);
  }

  // The value goes on the current line; what does not fit there (long strings, list items,
  // binary data, collection items) goes on the following lines one level deeper than it.
  // depth: the nesting level of whatever holds the value.
  void WriteValue(const TFormValue& v, int level, int depth) {
    switch (v.Type) {
      case TValueType::Null:
        out_ += "Null";
        return;
      case TValueType::Integer:
        out_ += std::to_string(v.Int);
        return;
      case TValueType::Float:
        // Infinity, NaN and values beyond the range of the kind give no text and end in the
        // failure below.
        if (std::optional<std::string> text = detail::FloatText(v.Float, v.FloatKind)) {
          out_ += *text;
          return;
        }
        Fail("the float " + detail::FloatTextForCompare(v.Float, v.FloatKind) +
             " has no text notation");
      case TValueType::String:
        WriteString(v.Str, level);
        return;
      case TValueType::Ident:
        // These would read back as a Boolean, nil or Null.
        if (!detail::IsDottedIdent(v.Ident) || SameText(v.Ident, "True") ||
            SameText(v.Ident, "False") || SameText(v.Ident, "nil") || SameText(v.Ident, "Null")) {
          Fail("identifier value " + detail::QuoteForMessage(v.Ident) + " cannot be written");
        }
        out_ += v.Ident;
        return;
      case TValueType::Boolean:
        out_ += v.Bool ? "True" : "False";
        return;
      case TValueType::Nil:
        out_ += "nil";
        return;
      case TValueType::Set:
        WriteSet(v);
        return;
      case TValueType::List:
        // Counted even for an empty list, which comes out as "()".
        CheckDepth(depth + 1);
        out_ += '(';
        for (const TFormValue& item : v.Items) {
          out_ += kEol;
          Indent(level + 1);
          WriteValue(item, level + 1, depth + 1);
        }
        out_ += ')';
        return;
      case TValueType::Binary:
        WriteBinary(v.Bytes, level);
        return;
      case TValueType::Collection:
        WriteCollection(v, level, depth + 1);
        return;
    }
    Fail("unknown value type");
  }

  // Accepts decimal numbers without a leading zero: "0" and "17" pass, "07" does not. At most 18
  // digits keeps the number inside int64.
  static bool IsSetNumber(const std::string& item) {
    if (item.empty() || item.size() > 18 || (item[0] == '0' && item.size() > 1)) return false;
    for (char c : item) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }

  void WriteSet(const TFormValue& v) {
    out_ += '[';
    for (size_t i = 0; i < v.SetItems.size(); ++i) {
      const std::string& item = v.SetItems[i];
      if (!detail::IsIdent(item) && !IsSetNumber(item)) {
        Fail("set element " + detail::QuoteForMessage(item) + " is not an identifier");
      }
      if (i > 0) out_ += ", ";
      out_ += item;
    }
    out_ += ']';
  }

  void WriteString(const String& s, int level) {
    if (const char* problem = detail::StringWriteProblem(s)) {
      Fail(std::string("a string with ") + problem + " cannot be written");
    }
    // 64 characters still fit on the current line. With 65, pieces of 64 and 1 characters follow
    // on lines of their own, the first closed by " +".
    if (s.size() <= kStringPiece) {
      WritePiece(StringView(s));
      return;
    }
    for (size_t start = 0; start < s.size(); start += kStringPiece) {
      out_ += start == 0 ? "" : " +";
      out_ += kEol;
      Indent(level + 1);
      WritePiece(StringView(s).substr(start, kStringPiece));
    }
  }

  // Printable ASCII inside quotes; an apostrophe, control and non-ASCII characters as #nnn.
  void WritePiece(StringView piece) {
    if (piece.empty()) {
      out_ += "''";
      return;
    }
    // Tracks whether a quote is open, so quotes appear just where plain and coded characters meet:
    // It's becomes 'It'#39's'. A digit after a coded character is quoted, so it cannot run into
    // the number.
    bool quoted = false;
    for (char32_t c : piece) {
      const bool plain = c >= 0x20 && c < 0x7F && c != '\'';
      if (plain != quoted) {
        out_ += '\'';
        quoted = plain;
      }
      if (plain) {
        out_ += static_cast<char>(c);
      } else {
        out_ += '#';
        out_ += std::to_string(static_cast<uint32_t>(c));
      }
    }
    if (quoted) out_ += '\'';
  }

  void WriteBinary(const std::vector<uint8_t>& bytes, int level) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out_ += '{';
    for (size_t i = 0; i < bytes.size(); ++i) {
      // The break comes before each run of 32 bytes, so 33 bytes give lines of 64 and 2 digits,
      // and empty data stays "{}".
      if (i % kBinaryLine == 0) {
        out_ += kEol;
        Indent(level + 1);
      }
      out_ += kHex[bytes[i] >> 4];
      out_ += kHex[bytes[i] & 15];
    }
    out_ += '}';
  }

  // depth: the nesting level of the collection itself.
  void WriteCollection(const TFormValue& v, int level, int depth) {
    CheckDepth(depth);
    out_ += '<';
    for (const TFormCollectionItem& item : v.CollectionItems) {
      // An item takes a level of its own even without properties, so a collection at level 256 can
      // only be written empty.
      CheckDepth(depth + 1);
      out_ += kEol;
      Indent(level + 1);
      out_ += "item";
      if (item.Index) out_ += " [" + std::to_string(*item.Index) + "]";
      for (const TFormProperty& prop : item.Properties) {
        out_ += kEol;
        WriteProperty(prop, level + 2, depth + 1);
      }
      out_ += kEol;
      Indent(level + 1);
      out_ += "end";
    }
    out_ += '>';
  }

  std::string out_;
  std::string where_;  // the object being written, for messages
};

}  // namespace

std::string WriteTextForm(const TFormObject& root) {
  return TTextWriter().Write(root);
}

// Shares FloatText with the form writer, so both give the same text; the message here names no
// object.
std::string FormatFormFloat(Extended value, TFloatKind kind) {
  std::optional<std::string> text = detail::FloatText(value, kind);
  if (!text) {
    throw EWriteError("the float " + detail::FloatTextForCompare(value, kind) +
                      " has no text notation");
  }
  return *text;
}

}  // namespace kiv::form
