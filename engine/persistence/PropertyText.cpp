/*
 * Applies one assignment in text form to a live component. The text is split at the first equals
 * sign, the left side is walked through the registry to the final property and the object holding
 * it, and the right side is converted by that property's kind. Failures after the split leave
 * through Bad, which puts the property path in front of the reason.
 */
#include "engine/persistence/PropertyText.h"

#include <cstdlib>

#include "engine/base/Exception.h"
#include "engine/components/Strings.h"

namespace kiv {

namespace {

// Strips spaces and tabs only. Blank input finds no first character and gives an empty string;
// otherwise " ab " has a = 1 and b = 2, so two characters are kept.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  size_t b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// An error that already names the property.
class EPropertyError : public EConvertError {
 public:
  using EConvertError::EConvertError;
};

[[noreturn]] void Bad(const std::string& path, const std::string& why) {
  throw EPropertyError(path + ": " + why);
}

// A string list's lines come on one command line: "\n" ends a line, "\\" is a backslash.
std::string UnescapeLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
      out += text[i + 1] == 'n' ? '\n' : '\\';
      // Skipping the second character keeps an escaped backslash from joining what follows: two
      // backslashes and an n give a backslash and an n, not a line end. A backslash before any
      // other character, or at the end, stays as it is.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

void SetPropertyFromText(TComponent& root, const std::string& assignment,
                         const TClassRegistry& registry) {
  const size_t eq = assignment.find('=');
  if (eq == std::string::npos)
    throw EConvertError("'" + assignment + "' is not Component.Property=Value");
  const std::string path = Trim(assignment.substr(0, eq));
  // Only the first equals sign separates, so the value may contain more of them. It is kept
  // untrimmed here because strings and string lists take their blanks literally.
  const std::string text = assignment.substr(eq + 1);
  const size_t dot = path.find('.');
  if (dot == std::string::npos) Bad(path, "give Component.Property");
  const std::string comp_name = path.substr(0, dot);
  TComponent* comp = root.FindComponent(comp_name);
  // The root's own name is tried second, so an owned component with the same name wins.
  if (comp == nullptr && SameText(std::string_view(comp_name), std::string_view(root.GetName())))
    comp = &root;
  if (comp == nullptr) Bad(path, "no component named " + comp_name);

  TObject* obj = comp;
  std::string rest = path.substr(dot + 1);
  const TPropInfo* prop = nullptr;
  // Each pass resolves one segment on the current object. For Label1.Font.Size, Font is found on
  // the label and obj moves to the font, then Size is found there and the loop ends with obj as
  // its holder. Every segment but the last must be an object property that is not null.
  while (true) {
    const size_t d = rest.find('.');
    const std::string seg = rest.substr(0, d);
    prop = registry.FindProperty(obj->ClassType(), seg);
    if (prop == nullptr) Bad(path, "no published property " + seg + " in " + obj->ClassName());
    if (d == std::string::npos) break;
    if (prop->Kind != TPropKind::Class) Bad(path, seg + " has no sub-properties");
    obj = prop->GetObj(*obj);
    if (obj == nullptr) Bad(path, seg + " is empty");
    rest = rest.substr(d + 1);
  }

  const std::string value = Trim(text);
  try {
    switch (prop->Kind) {
      case TPropKind::String:
        prop->SetStr(*obj, FromUtf8(text));
        return;
      case TPropKind::Integer: {
        int64_t v;
        // Identifiers are tried before numbers; text that is neither fails in StrToInt and is
        // reported with the path by the handler below.
        if (prop->Idents != nullptr && prop->Idents->FromIdent(value, v)) {
          prop->SetOrd(*obj, v);
        } else {
          prop->SetOrd(*obj, StrToInt(FromUtf8(value)));
        }
        return;
      }
      case TPropKind::Boolean:
        if (SameText(std::string_view(value), std::string_view("True"))) {
          prop->SetOrd(*obj, 1);
        } else if (SameText(std::string_view(value), std::string_view("False"))) {
          prop->SetOrd(*obj, 0);
        } else {
          Bad(path, "'" + value + "' is not True or False");
        }
        return;
      case TPropKind::Enumeration: {
        auto v = prop->Enum->ValueOf(value);
        if (!v) Bad(path, prop->Enum->NotAValue(value));
        prop->SetOrd(*obj, *v);
        return;
      }
      case TPropKind::Set: {
        std::string inner = value;
        if (!inner.empty() && inner.front() == '[') inner.erase(0, 1);
        if (!inner.empty() && inner.back() == ']') inner.pop_back();
        int64_t mask = 0;
        size_t start = 0;
        // For "[a, b]" the brackets are gone, the first pass takes "a" and the second " b",
        // trimmed. Empty items are skipped, so "[]" clears the set. The mask is assigned only
        // after all names have resolved, so a bad name changes nothing.
        while (start <= inner.size()) {
          size_t comma = inner.find(',', start);
          std::string item = Trim(
              inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
          if (!item.empty()) {
            auto v = prop->Enum->ValueOf(item);
            if (!v) Bad(path, prop->Enum->NotAValue(item));
            mask |= int64_t{1} << *v;
          }
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
        prop->SetOrd(*obj, mask);
        return;
      }
      case TPropKind::Float: {
        char* end = nullptr;
        const long double v = std::strtold(value.c_str(), &end);
        // The conversion must use up the whole text: "1.5x" stops at the x and is refused, as is
        // an empty value.
        if (value.empty() || end == nullptr || *end != '\0')
          Bad(path, "'" + value + "' is not a number");
        prop->SetFloat(*obj, v);
        return;
      }
      case TPropKind::Component: {
        if (value.empty() || SameText(std::string_view(value), std::string_view("nil"))) {
          prop->SetObj(*obj, nullptr);
          return;
        }
        TComponent* target = root.FindComponent(value);
        if (target == nullptr) Bad(path, "no component named " + value);
        prop->SetObj(*obj, target);
        return;
      }
      case TPropKind::Class: {
        // Of the object properties, only string lists can be given as a whole; for others the
        // message asks for a sub-property.
        auto* list = prop->GetObj != nullptr ? ClassCast<TStrings>(prop->GetObj(*obj)) : nullptr;
        if (list == nullptr) Bad(path, "give one of its properties: " + path + ".Property=Value");
        list->SetText(StringView(FromUtf8(UnescapeLines(text))));
        return;
      }
      default:
        Bad(path, "this kind of property cannot be set from text");
    }
  } catch (const EPropertyError&) {
    // This error already begins with the path, so it passes unchanged; the next handler would add
    // the path a second time.
    throw;
  } catch (const std::exception& e) {
    Bad(path, e.what());
  }
}

}  // namespace kiv
