/*
 * Turns the registry's property descriptions into reference text, as Markdown tables or aligned
 * plain lines. Both public functions write a heading with Heading and hand a list of property
 * pointers to Table, which has Describe turn each into a row of strings before either style is
 * laid out. The whole-registry function takes the properties each class declares; the single-class
 * one walks the ancestors and groups the properties by declaring class. Nothing is kept between
 * calls, and the pointers lead into the registry, which must stay unchanged during a call.
 */
#include "engine/typeinfo/ClassReference.h"

#include <algorithm>
#include <vector>

namespace kiv {

namespace {

struct TRow {
  std::string Name, Type, Default, Stored, Values;
};

std::string SetText(const TEnumInfo& e, int64_t mask) {
  std::string out = "[";
  // Bit i stands for name i, so mask 5 with the names A, B, C gives [A, C]. The stop at 63 keeps
  // the shift clear of the sign bit of int64_t.
  for (size_t i = 0; i < e.Names.size() && i < 63; ++i) {
    if ((mask & (int64_t{1} << i)) == 0) continue;
    if (out.size() > 1) out += ", ";
    out += e.Names[i];
  }
  return out + "]";
}

// Works in three steps: type and values by kind, then the default of the ordinal kinds, then when
// the property is written. The last step reads the Default text set before it, so the order
// matters.
TRow Describe(const TPropInfo& p) {
  TRow r;
  r.Name = p.Name;
  const bool ordinal = p.Kind == TPropKind::Integer || p.Kind == TPropKind::Boolean ||
                       p.Kind == TPropKind::Enumeration || p.Kind == TPropKind::Set;
  switch (p.Kind) {
    case TPropKind::Integer:
      r.Type = p.Idents != nullptr ? "Integer or identifier" : "Integer";
      break;
    case TPropKind::Boolean:
      r.Type = "Boolean";
      break;
    case TPropKind::Enumeration:
      r.Type = p.Enum->TypeName;
      r.Values = p.Enum->NamesText();
      break;
    case TPropKind::Set:
      r.Type = "set of " + p.Enum->TypeName;
      r.Values = p.Enum->NamesText();
      break;
    case TPropKind::Float:
      r.Type = "Float";
      r.Default = "0";
      break;
    case TPropKind::String:
      r.Type = "String";
      r.Default = "''";
      break;
    case TPropKind::Class:
      r.Type = p.PropClass != nullptr ? p.PropClass->Name() : "object";
      r.Values = "its own properties, as " + p.Name + ".Property";
      break;
    case TPropKind::Component:
      r.Type = "reference to " + (p.PropClass != nullptr ? p.PropClass->Name() : "TComponent");
      r.Default = "nil";
      r.Values = "the name of a component";
      break;
    case TPropKind::Event:
      r.Type = "event";
      r.Values = "the name of a handler the application registers";
      break;
    case TPropKind::Binary:
      r.Type = "binary";
      r.Default = "empty";
      break;
  }
  if (ordinal) {
    if (!p.OrdDefault) {
      r.Default = "none";
    } else {
      const int64_t d = *p.OrdDefault;
      std::string ident;
      if (p.Kind == TPropKind::Boolean) {
        r.Default = d ? "True" : "False";
      } else if (p.Kind == TPropKind::Enumeration) {
        r.Default = p.Enum->NameOf(d);
      } else if (p.Kind == TPropKind::Set) {
        r.Default = SetText(*p.Enum, d);
      } else if (p.Idents != nullptr && p.Idents->ToIdent(d, ident)) {
        r.Default = ident;
      } else {
        r.Default = std::to_string(d);
      }
    }
  }
  if (p.Kind == TPropKind::Class) {
    r.Stored = "as its properties";
  } else if (p.Kind == TPropKind::Event) {
    r.Stored = p.StoredKind == TPropInfo::TStoredKind::Never ? "never" : "when a handler is named";
  } else {
    switch (p.StoredKind) {
      case TPropInfo::TStoredKind::Always:
        // An ordinal without a default has nothing to be compared with, so it is reported as
        // written every time; a Float with its 0 or a String with its '' gives "unless default".
        r.Stored = r.Default == "none" ? "always" : "unless default";
        break;
      case TPropInfo::TStoredKind::Never:
        r.Stored = "never";
        break;
      case TPropInfo::TStoredKind::Depends:
        r.Stored = "depends on other properties";
        break;
    }
  }
  return r;
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    // A bare pipe would end the table cell early and shift the columns after it.
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

void Table(std::string& out, const std::vector<const TPropInfo*>& props, TReferenceStyle style) {
  std::vector<TRow> rows;
  for (const TPropInfo* p : props)
    rows.push_back(Describe(*p));
  if (style == TReferenceStyle::Markdown) {
    if (rows.empty()) {
      out += "No published properties of its own.\n\n";
      return;
    }
    out += "| Property | Type | Default | Written | Values |\n|---|---|---|---|---|\n";
    for (const TRow& r : rows) {
      out += "| `" + r.Name + "` | " + Escape(r.Type) + " | " +
             (r.Default.empty() ? "" : "`" + Escape(r.Default) + "`") + " | " + r.Stored + " | " +
             Escape(r.Values) + " |\n";
    }
    out += "\n";
    return;
  }
  // The widths come from the same rows that are padded, so the subtractions below can't go under
  // zero. With Left and ExplicitLeft the name column is 12 wide, and Left is followed by 8 + 2
  // spaces.
  size_t name_w = 0, type_w = 0;
  for (const TRow& r : rows) {
    name_w = std::max(name_w, r.Name.size());
    type_w = std::max(type_w, r.Type.size());
  }
  for (const TRow& r : rows) {
    std::string line = "  " + r.Name + std::string(name_w - r.Name.size() + 2, ' ') + r.Type;
    line += std::string(type_w - r.Type.size() + 2, ' ');
    if (!r.Default.empty()) line += "default " + r.Default + "; ";
    line += "written: " + r.Stored;
    if (!r.Values.empty()) line += "; " + r.Values;
    out += line + "\n";
  }
}

std::string Heading(const TRegisteredClass& cls, TReferenceStyle style) {
  const TClassInfo* parent = cls.Info->Parent();
  std::string out;
  if (style == TReferenceStyle::Markdown) {
    out = "## " + cls.Info->Name() + "\n\n";
    std::string about;
    if (parent != nullptr) about = "Inherits from `" + parent->Name() + "`.";
    if (!cls.Group.empty())
      about += (about.empty() ? "" : " ") + std::string("Palette page ") + cls.Group + ".";
    if (!cls.Create)
      about += (about.empty() ? "" : " ") + std::string("Not a component: reached as a property.");
    if (!about.empty()) out += about + "\n\n";
    return out;
  }
  out = cls.Info->Name();
  if (parent != nullptr) out += " (" + parent->Name() + ")";
  if (!cls.Group.empty()) out += " [" + cls.Group + "]";
  return out + "\n";
}

// The pointers lead into cls.Properties itself, so cls must outlive the list.
std::vector<const TPropInfo*> Own(const TRegisteredClass& cls) {
  std::vector<const TPropInfo*> out;
  for (const TPropInfo& p : cls.Properties)
    out.push_back(&p);
  return out;
}

}  // namespace

std::string ClassReference(const TClassRegistry& registry, TReferenceStyle style) {
  std::string out;
  if (style == TReferenceStyle::Markdown) {
    out =
        "# Report file classes\n\n"
        "Every class a report file may name, with the published properties it declares (those "
        "of its ancestors are listed under them). A property is written to a form file unless "
        "it holds its default; `none` means it is always written. Generated by `kivqr classes "
        "--markdown`; `kivqr classes CLASS` shows one class with everything it inherits.\n\n";
  }
  bool first = true;
  for (const TRegisteredClass* cls : registry.Classes()) {
    // Markdown blocks already end with a blank line, so only the text style needs a separator, and
    // not before the first class.
    if (style == TReferenceStyle::Text && !first) out += "\n";
    first = false;
    out += Heading(*cls, style);
    Table(out, Own(*cls), style);
  }
  return out;
}

std::string ClassReference(const TClassRegistry& registry, const TRegisteredClass& cls,
                           TReferenceStyle style) {
  // Runs from the class up to its root; the loop below reads it backwards to start at the root.
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = cls.Info; c != nullptr; c = c->Parent())
    chain.push_back(c);
  std::string out = Heading(cls, style);
  // Only the properties that the class answers with: one declared again replaces the
  // ancestor's, under the class that declares it last.
  const std::vector<const TPropInfo*> all = registry.Properties(*cls.Info);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TRegisteredClass* c = registry.Find(**it);
    // An ancestor the registry doesn't know is passed over, and the classes below it still get
    // their groups.
    if (c == nullptr) continue;
    std::vector<const TPropInfo*> props;
    for (const TPropInfo& p : c->Properties) {
      // Compared by address, not by name: an ancestor's property that a descendant declares again
      // is a different TPropInfo, so only the one in force matches.
      if (std::find(all.begin(), all.end(), &p) != all.end()) props.push_back(&p);
    }
    if (props.empty()) continue;
    // cls has to be the registry's own entry, as a copy would have another address and be headed
    // like an ancestor. A class without a parent has one group at most and needs no label.
    if (c != &cls) {
      out += style == TReferenceStyle::Markdown ? "From `" + c->Info->Name() + "`:\n\n"
                                                : " from " + c->Info->Name() + ":\n";
    } else if (c->Info->Parent() != nullptr) {
      out += style == TReferenceStyle::Markdown ? "Its own:\n\n" : " its own:\n";
    }
    Table(out, props, style);
  }
  return out;
}

}  // namespace kiv
