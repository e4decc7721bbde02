/*
 * Walks two form trees in step and stops at the first difference, which it describes as text.
 * TComparer does the walk down through children, properties, list items and collection items, and
 * on the way back each level puts its own label in front of the message. FirstDifference returns
 * that text, while Equal and the operators keep only whether there was a difference. Everything is
 * matched by position, so the same properties in another order count as different.
 */
#include "engine/streaming/FormTreeCompare.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/streaming/detail/FormNumbers.h"
#include "engine/streaming/detail/FormText.h"

namespace kiv::form {

namespace {

// A difference, described from the innermost level outwards; nullopt when equal. Messages
// are only built for the first difference.
using TDiff = std::optional<std::string>;

const char* TypeName(TValueType t) {
  switch (t) {
    case TValueType::Null:
      return "null";
    case TValueType::Integer:
      return "integer";
    case TValueType::Float:
      return "float";
    case TValueType::String:
      return "string";
    case TValueType::Ident:
      return "identifier";
    case TValueType::Boolean:
      return "boolean";
    case TValueType::Nil:
      return "nil";
    case TValueType::Set:
      return "set";
    case TValueType::List:
      return "list";
    case TValueType::Binary:
      return "binary";
    case TValueType::Collection:
      return "collection";
  }
  // Reached only when t holds a value outside the enumeration.
  return "?";
}

const char* StringKindName(TStringKind k) {
  switch (k) {
    case TStringKind::Short:
      return "short";
    case TStringKind::Long:
      return "long";
    case TStringKind::Wide:
      return "wide";
    case TStringKind::Utf8:
      return "UTF-8";
  }
  return "?";
}

const char* ObjectKindName(TObjectKind k) {
  return k == TObjectKind::Inherited ? "inherited" : k == TObjectKind::Inline ? "inline" : "object";
}

// Cuts before converting, so the limit counts elements of String and not UTF-8 bytes: a text of 41
// elements shows its first 40 followed by dots.
std::string QuoteText(const String& s) {
  std::string utf8 = ToUtf8(StringView(s).substr(0, 40));
  return "'" + utf8 + (s.size() > 40 ? "...'" : "'");
}

TDiff Differs(const std::string& what, const std::string& a, const std::string& b) {
  return what + " " + a + " vs " + b;
}

// Prefixes a difference with the place it was found in and passes nullopt through. Applied once
// per level, it yields a path such as "object Form1: TForm1: property Left: integer 8 vs 16".
TDiff Within(const std::string& where, TDiff inner) {
  if (inner) return where + ": " + *inner;
  return inner;
}

std::string ObjectLabel(const TFormObject& o) {
  return o.Name.empty() ? "object " + o.ClassName : "object " + o.Name + ": " + o.ClassName;
}

class TComparer {
 public:
  explicit TComparer(const TCompareOptions& options) : options_(options) {}

  // The label comes from a, so when names or classes differ the message is placed under the object
  // as a has it.
  TDiff Objects(const TFormObject& a, const TFormObject& b) const {
    return Within(ObjectLabel(a), ObjectBody(a, b));
  }

  TDiff Values(const TFormValue& a, const TFormValue& b) const {
    // Types must match first, since from here on only the fields that belong to a's type are read
    // from both values. Integer 1 and float 1 therefore differ.
    if (a.Type != b.Type) return Differs("type", TypeName(a.Type), TypeName(b.Type));
    switch (a.Type) {
      case TValueType::Null:
      case TValueType::Nil:
        return std::nullopt;
      case TValueType::Integer:
        if (a.Int != b.Int) return Differs("integer", std::to_string(a.Int), std::to_string(b.Int));
        return std::nullopt;
      case TValueType::Float:
        return Floats(a, b);
      case TValueType::String:
        // The kind is checked before the text, so equal texts stored as short and wide differ
        // unless IgnoreStringKind is set.
        if (!options_.IgnoreStringKind && a.StringKind != b.StringKind) {
          return Differs("string kind", StringKindName(a.StringKind), StringKindName(b.StringKind));
        }
        if (a.Str != b.Str) return Differs("string", QuoteText(a.Str), QuoteText(b.Str));
        return std::nullopt;
      case TValueType::Ident:
        if (a.Ident != b.Ident) {
          return Differs("identifier", detail::QuoteForMessage(a.Ident),
                         detail::QuoteForMessage(b.Ident));
        }
        return std::nullopt;
      case TValueType::Boolean:
        if (a.Bool != b.Bool)
          return Differs("boolean", a.Bool ? "True" : "False", b.Bool ? "True" : "False");
        return std::nullopt;
      case TValueType::Set:
        return Sets(a, b);
      case TValueType::List:
        if (a.Items.size() != b.Items.size()) {
          return Differs("list length", std::to_string(a.Items.size()),
                         std::to_string(b.Items.size()));
        }
        for (size_t i = 0; i < a.Items.size(); ++i) {
          // Nested lists recurse here and give messages such as "item 2: item 0: integer 1 vs 3",
          // with indexes from zero.
          if (TDiff d = Values(a.Items[i], b.Items[i]))
            return Within("item " + std::to_string(i), d);
        }
        return std::nullopt;
      case TValueType::Binary:
        if (a.Bytes.size() != b.Bytes.size()) {
          return Differs("binary length", std::to_string(a.Bytes.size()),
                         std::to_string(b.Bytes.size()));
        }
        for (size_t i = 0; i < a.Bytes.size(); ++i) {
          if (a.Bytes[i] != b.Bytes[i]) {
            return Differs("binary byte " + std::to_string(i), std::to_string(a.Bytes[i]),
                           std::to_string(b.Bytes[i]));
          }
        }
        return std::nullopt;
      case TValueType::Collection:
        return Collections(a, b);
    }
    return std::nullopt;
  }

 private:
  TDiff ObjectBody(const TFormObject& a, const TFormObject& b) const {
    // Kind, name, class and position come before the contents, so an object that is a different
    // one is reported as such rather than by its first unequal property.
    if (a.Kind != b.Kind) return Differs("kind", ObjectKindName(a.Kind), ObjectKindName(b.Kind));
    if (a.Name != b.Name) return Differs("name", "'" + a.Name + "'", "'" + b.Name + "'");
    if (a.ClassName != b.ClassName) return Differs("class", a.ClassName, b.ClassName);
    if (a.ChildPos != b.ChildPos) {
      auto text = [](const std::optional<int>& p) { return p ? std::to_string(*p) : "none"; };
      return Differs("child position", text(a.ChildPos), text(b.ChildPos));
    }
    if (TDiff d = Properties(a.Properties, b.Properties)) return d;
    // The shared positions are compared before the counts. With children A, B, C against A, B, n
    // is 2, both pairs match and C at index 2 is named as the first unmatched; with A, C against
    // A, B, C the difference is already found at index 1.
    const size_t n = std::min(a.Children.size(), b.Children.size());
    for (size_t i = 0; i < n; ++i) {
      if (TDiff d = Objects(a.Children[i], b.Children[i])) return d;
    }
    if (a.Children.size() != b.Children.size()) {
      const TFormObject& extra = a.Children.size() > n ? a.Children[n] : b.Children[n];
      return Differs(
          "child count", std::to_string(a.Children.size()),
          std::to_string(b.Children.size()) + " (first unmatched: " + ObjectLabel(extra) + ")");
    }
    return std::nullopt;
  }

  TDiff Properties(const std::vector<TFormProperty>& a, const std::vector<TFormProperty>& b) const {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      if (a[i].Name != b[i].Name)
        return Differs("property " + std::to_string(i), a[i].Name, b[i].Name);
      if (TDiff d = Values(a[i].Value, b[i].Value)) return Within("property " + a[i].Name, d);
    }
    if (a.size() != b.size()) {
      // n is the shorter length, so the longer list has an element at n.
      const std::string& extra = a.size() > n ? a[n].Name : b[n].Name;
      return Differs("property count", std::to_string(a.size()),
                     std::to_string(b.size()) + " (first unmatched: " + extra + ")");
    }
    return std::nullopt;
  }

  TDiff Floats(const TFormValue& a, const TFormValue& b) const {
    // Compares the written forms, so two floats that differ only beyond what the text shows are
    // equal here.
    if (options_.FloatsAsText) {
      const std::string ta = detail::FloatTextForCompare(a.Float, a.FloatKind);
      const std::string tb = detail::FloatTextForCompare(b.Float, b.FloatKind);
      if (ta != tb) return Differs("float", ta, tb);
      return std::nullopt;
    }
    // NaN is unequal to itself under ==, so two NaNs are matched explicitly; zeros are equal under
    // ==, so signbit keeps 0 and -0 apart.
    const bool same = (std::isnan(a.Float) && std::isnan(b.Float)) ||
                      (a.Float == b.Float && std::signbit(a.Float) == std::signbit(b.Float));
    // The two texts can come out alike although the values differ, hence the added note when the
    // values, and not merely the kinds, are unequal.
    if (a.FloatKind != b.FloatKind || !same) {
      return Differs("float", detail::FloatTextForCompare(a.Float, a.FloatKind),
                     detail::FloatTextForCompare(b.Float, b.FloatKind) +
                         (same ? "" : " (exact values differ)"));
    }
    return std::nullopt;
  }

  static TDiff Sets(const TFormValue& a, const TFormValue& b) {
    // Order and repetition count: [a, b] and [b, a] differ.
    if (a.SetItems == b.SetItems) return std::nullopt;
    auto text = [](const std::vector<std::string>& items) {
      std::string t = "[";
      for (size_t i = 0; i < items.size(); ++i)
        t += (i > 0 ? ", " : "") + items[i];
      return t + "]";
    };
    return Differs("set", text(a.SetItems), text(b.SetItems));
  }

  TDiff Collections(const TFormValue& a, const TFormValue& b) const {
    if (a.CollectionItems.size() != b.CollectionItems.size()) {
      return Differs("collection length", std::to_string(a.CollectionItems.size()),
                     std::to_string(b.CollectionItems.size()));
    }
    for (size_t i = 0; i < a.CollectionItems.size(); ++i) {
      const TFormCollectionItem& x = a.CollectionItems[i];
      const TFormCollectionItem& y = b.CollectionItems[i];
      TDiff d;
      // An item without an index differs from one with any index, including 0; the properties are
      // looked at only when the indexes agree.
      if (x.Index != y.Index) {
        auto text = [](const std::optional<int64_t>& p) { return p ? std::to_string(*p) : "none"; };
        d = Differs("order index", text(x.Index), text(y.Index));
      } else {
        d = Properties(x.Properties, y.Properties);
      }
      if (d) return Within("item " + std::to_string(i), d);
    }
    return std::nullopt;
  }

  TCompareOptions options_;
};

}  // namespace

std::string FirstDifference(const TFormObject& a, const TFormObject& b,
                            const TCompareOptions& options) {
  // No difference becomes an empty string; a real difference is never empty, because Objects puts
  // the label in front.
  return TComparer(options).Objects(a, b).value_or("");
}

bool Equal(const TFormObject& a, const TFormObject& b, const TCompareOptions& options) {
  return !TComparer(options).Objects(a, b);
}

bool Equal(const TFormValue& a, const TFormValue& b, const TCompareOptions& options) {
  return !TComparer(options).Values(a, b);
}

// Uses the default options, so string kinds and exact float values count.
bool operator==(const TFormValue& a, const TFormValue& b) {
  return Equal(a, b);
}

bool operator==(const TFormProperty& a, const TFormProperty& b) {
  return a.Name == b.Name && Equal(a.Value, b.Value);
}

bool operator==(const TFormCollectionItem& a, const TFormCollectionItem& b) {
  if (a.Index != b.Index || a.Properties.size() != b.Properties.size()) return false;
  for (size_t i = 0; i < a.Properties.size(); ++i) {
    if (!(a.Properties[i] == b.Properties[i])) return false;
  }
  return true;
}

bool operator==(const TFormObject& a, const TFormObject& b) {
  return Equal(a, b);
}

}  // namespace kiv::form
