/*
 * Converts property values to text and back, with one editor class for each kind of property.
 * Reading formats the first object's value; writing parses the text completely and raises
 * EConvertError for text it refuses, then stores the result in all objects. Most editors store
 * through the base class's typed writes, while those that treat each object separately call the
 * property's accessors themselves and must then call Modified. Sets and class properties also hand
 * out editors for their parts. DefaultEditorClass at the end maps a property's kind to its editor.
 */
#include "engine/designer/StandardEditors.h"

#include <algorithm>

#include "engine/components/Component.h"
#include "engine/components/Strings.h"
#include "engine/designer/FormDesigner.h"
#include "engine/format/FloatFormat.h"

namespace kiv {

namespace {

// Strips spaces and tabs, no other characters. In " \tTrue " the first kept index is 2 and the
// last is 5, so 4 characters are taken. Blank text has no such index and gives an empty string.
std::string Trimmed(const String& Value) {
  std::string s = ToUtf8(Value);
  const size_t a = s.find_first_not_of(" \t");
  const size_t b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Returns false for any other text and leaves out as it was.
bool ParseBool(const std::string& s, bool& out) {
  if (SameText(std::string_view(s), std::string_view("True"))) {
    out = true;
  } else if (SameText(std::string_view(s), std::string_view("False"))) {
    out = false;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// ---- Integer ------------------------------------------------------------------------------

TPropertyAttributes TIntegerProperty::GetAttributes() {
  return paMultiSelect | paRevertable;
}

String TIntegerProperty::GetValue() {
  const int64_t v = GetOrdValue();
  std::string ident;
  // A value that has an identifier is shown by it, any other as a decimal number.
  if (GetPropInfo().Idents != nullptr && GetPropInfo().Idents->ToIdent(v, ident)) return S(ident);
  return IntToStr(v);
}

void TIntegerProperty::SetValue(const String& Value) {
  const std::string s = Trimmed(Value);
  int64_t v = 0;
  // Identifiers are tried first; text that is not one of them is read as a number.
  if (GetPropInfo().Idents == nullptr || !GetPropInfo().Idents->FromIdent(s, v))
    v = StrToInt(FromUtf8(s));
  SetOrdValue(v);
}

// ---- Float --------------------------------------------------------------------------------

TPropertyAttributes TFloatProperty::GetAttributes() {
  return paMultiSelect | paRevertable;
}

String TFloatProperty::GetValue() {
  return FloatToStrF(GetFloatValue(), ffGeneral, 18, 0);
}

void TFloatProperty::SetValue(const String& Value) {
  SetFloatValue(StrToFloat(Value));
}

// ---- String -------------------------------------------------------------------------------

TPropertyAttributes TStringProperty::GetAttributes() {
  return paMultiSelect | paRevertable;
}

String TStringProperty::GetValue() {
  return GetStrValue();
}

// The text is stored untrimmed, since blanks at either end can be part of a string.
void TStringProperty::SetValue(const String& Value) {
  SetStrValue(Value);
}

// ---- Enumeration --------------------------------------------------------------------------

TPropertyAttributes TEnumProperty::GetAttributes() {
  return paMultiSelect | paValueList | paSortList | paRevertable;
}

String TEnumProperty::GetValue() {
  const int64_t v = GetOrdValue();
  const std::string n = GetPropInfo().Enum != nullptr ? GetPropInfo().Enum->NameOf(v) : "";
  // A value outside the named ones is still shown, as its number.
  return n.empty() ? IntToStr(v) : S(n);
}

void TEnumProperty::SetValue(const String& Value) {
  const std::string s = Trimmed(Value);
  std::optional<int64_t> v = GetPropInfo().Enum->ValueOf(s);
  if (!v) throw EConvertError("'" + s + "' is not a value of " + GetPropInfo().Enum->TypeName);
  SetOrdValue(*v);
}

void TEnumProperty::GetValues(const TGetStrProc& Proc) {
  for (const std::string& n : GetPropInfo().Enum->Names)
    Proc(S(n));
}

String TBoolProperty::GetValue() {
  // Any nonzero value reads as True, while SetValue stores exactly 1 or 0.
  return S(GetOrdValue() != 0 ? "True" : "False");
}

void TBoolProperty::SetValue(const String& Value) {
  const std::string s = Trimmed(Value);
  bool b = false;
  if (!ParseBool(s, b)) throw EConvertError("'" + s + "' is not True or False");
  SetOrdValue(b ? 1 : 0);
}

void TBoolProperty::GetValues(const TGetStrProc& Proc) {
  Proc(S("False"));
  Proc(S("True"));
}

// ---- Set ----------------------------------------------------------------------------------

TPropertyAttributes TSetProperty::GetAttributes() {
  // paReadOnly concerns typing by the user; SetValue still accepts the bracketed text from code
  // that calls it.
  return paMultiSelect | paSubProperties | paReadOnly | paRevertable;
}

// Bit i of the mask stands for the i-th name: with names a, b, c and mask 5, bits 0 and 2 are set
// and the text is "[a,c]". An empty set gives "[]".
String TSetProperty::GetValue() {
  const int64_t mask = GetOrdValue();
  std::string out = "[";
  const auto& names = GetPropInfo().Enum->Names;
  // Stops at bit 62, which keeps the sign bit of the 64-bit mask out of use. SetValue and
  // GetProperties keep the same limit.
  for (size_t i = 0; i < names.size() && i < 63; ++i) {
    if (((mask >> i) & 1) == 0) continue;
    if (out.size() > 1) out += ",";
    out += names[i];
  }
  return S(out + "]");
}

// Builds a whole new mask, so elements not named are cleared. "[a, c]" loses its brackets, splits
// into a and c, and gives 1 | 4 = 5. Either bracket may be absent and empty items are skipped, so
// "[]" and blank text both give the empty set.
void TSetProperty::SetValue(const String& Value) {
  std::string inner = Trimmed(Value);
  if (!inner.empty() && inner.front() == '[') inner.erase(0, 1);
  if (!inner.empty() && inner.back() == ']') inner.pop_back();
  int64_t mask = 0;
  size_t start = 0;
  // After a trailing comma start equals the size; the pass then finds an empty item and no further
  // comma, and ends the loop.
  while (start <= inner.size()) {
    const size_t comma = inner.find(',', start);
    const std::string item = Trimmed(FromUtf8(
        inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (!item.empty()) {
      std::optional<int64_t> v = GetPropInfo().Enum->ValueOf(item);
      if (!v || *v >= 63)
        throw EConvertError("'" + item + "' is not a value of " + GetPropInfo().Enum->TypeName);
      mask |= int64_t{1} << *v;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  SetOrdValue(mask);
}

void TSetProperty::GetProperties(const TGetPropEditProc& Proc) {
  const size_t n = std::min<size_t>(GetPropInfo().Enum->Names.size(), 63);
  // Each element editor gets its own copy of the context, so it does not depend on this editor
  // staying alive.
  for (size_t i = 0; i < n; ++i)
    Proc(std::make_unique<TSetElementProperty>(Context(), static_cast<int>(i)));
}

TSetElementProperty::TSetElementProperty(TPropertyEditorContext Context, int Element)
    : TPropertyEditor(std::move(Context)), element_(Element) {}

TPropertyAttributes TSetElementProperty::GetAttributes() {
  return paMultiSelect | paValueList | paSortList;
}

const std::string& TSetElementProperty::ElementName() const {
  return GetPropInfo().Enum->Names[static_cast<size_t>(element_)];
}

String TSetElementProperty::GetValue() {
  return S(((GetOrdValue() >> element_) & 1) != 0 ? "True" : "False");
}

void TSetElementProperty::SetValue(const String& Value) {
  const std::string s = Trimmed(Value);
  bool b = false;
  if (!ParseBool(s, b)) throw EConvertError("'" + s + "' is not True or False");
  const int64_t bit = int64_t{1} << element_;
  // Changes one bit in each object's own mask; SetOrdValue would give all objects the same mask
  // and lose their differences. Turning on element 1 (bit value 2) in masks 1 and 4 gives 3 and 6.
  for (TPersistent* o : Context().Objects) {
    const int64_t mask = GetPropInfo().GetOrd(*o);
    GetPropInfo().SetOrd(*o, b ? (mask | bit) : (mask & ~bit));
  }
  Modified();
}

void TSetElementProperty::GetValues(const TGetStrProc& Proc) {
  Proc(S("False"));
  Proc(S("True"));
}

// ---- Class --------------------------------------------------------------------------------

TPropertyAttributes TClassProperty::GetAttributes() {
  return paMultiSelect | paSubProperties | paReadOnly;
}

String TClassProperty::GetValue() {
  // Shows the class the property is declared with, not that of the object it holds.
  return S("(" + GetPropInfo().PropClass->Name() + ")");
}

void TClassProperty::GetProperties(const TGetPropEditProc& Proc) {
  std::vector<TPersistent*> subs;
  for (TPersistent* o : Context().Objects) {
    auto* sub = dynamic_cast<TPersistent*>(GetPropInfo().GetObj(*o));
    // One object without a sub-object is enough to offer no parts, since the part editors read and
    // write all the objects they are given.
    if (sub == nullptr) return;
    subs.push_back(sub);
  }
  if (Designer() == nullptr) return;
  // Going through MakeEditor lets editors registered for a nested property apply here too.
  for (const TPropInfo* p : Designer()->Classes().Properties(subs.front()->ClassType()))
    Proc(Designer()->MakeEditor(subs, *p));
}

// ---- String lists ------------------------------------------------------------------------

TPropertyAttributes TStringsProperty::GetAttributes() {
  return paMultiSelect | paRevertable;
}

String TStringsProperty::GetValue() {
  auto* list = dynamic_cast<TStrings*>(GetObjValue());
  // A missing list reads as empty text, as do an empty list and a list of one empty line.
  if (list == nullptr) return String();
  // The lines as they would be typed: the last one without a line break after it.
  String text;
  for (int i = 0; i < list->Count(); ++i) {
    if (i > 0) text += U'\n';
    text += list->Get(i);
  }
  return text;
}

// Fills the list each object already holds instead of assigning a new one, so the property needs
// no object setter.
void TStringsProperty::SetValue(const String& Value) {
  for (TPersistent* o : Context().Objects) {
    auto* list = dynamic_cast<TStrings*>(GetPropInfo().GetObj(*o));
    if (list == nullptr) throw EConvertError(GetName() + " is empty");
    list->SetText(Value);
  }
  Modified();
}

// ---- Component ----------------------------------------------------------------------------

TPropertyAttributes TComponentProperty::GetAttributes() {
  return paMultiSelect | paValueList | paSortList | paRevertable;
}

String TComponentProperty::GetValue() {
  auto* c = dynamic_cast<TComponent*>(GetObjValue());
  if (c == nullptr) return String();
  return Designer() != nullptr ? S(Designer()->GetComponentName(c)) : S(c->GetName());
}

void TComponentProperty::SetValue(const String& Value) {
  const std::string name = Trimmed(Value);
  // Empty text clears the reference.
  if (name.empty()) {
    SetObjValue(nullptr);
    return;
  }
  // Names are resolved through the designer, so without one any name is refused. An unknown name
  // and a component of the wrong class raise the same error.
  TComponent* c = Designer() != nullptr ? Designer()->GetComponent(name) : nullptr;
  if (c == nullptr || !c->InheritsFrom(*GetPropInfo().PropClass))
    throw EConvertError("Invalid property value: no " + GetPropInfo().PropClass->Name() +
                        " named " + name);
  SetObjValue(c);
}

void TComponentProperty::GetValues(const TGetStrProc& Proc) {
  // Filters by the same class that SetValue checks.
  if (Designer() != nullptr) Designer()->GetComponentNames(*GetPropInfo().PropClass, Proc);
}

// ---- Method -------------------------------------------------------------------------------

TPropertyAttributes TMethodProperty::GetAttributes() {
  return paMultiSelect | paRevertable;
}

String TMethodProperty::GetValue() {
  auto* c = dynamic_cast<TComponent*>(GetComponent(0));
  return c != nullptr ? S(c->GetEventHandlerName(GetName())) : String();
}

// Empty text unbinds the event. For a name, the handler comes from the designer's registry;
// without a registry the event is set to nullptr, but a component still records the name, which is
// what GetValue shows.
void TMethodProperty::SetValue(const String& Value) {
  const std::string name = Trimmed(Value);
  if (!name.empty() && !IsValidIdent(name))
    throw EConvertError("'" + name + "' is not a valid method name");
  const std::any* handler = nullptr;
  if (!name.empty() && Designer() != nullptr && Designer()->Handlers() != nullptr)
    handler = Designer()->Handlers()->Find(name);
  for (TPersistent* o : Context().Objects) {
    GetPropInfo().SetEvent(*o, handler);
    if (auto* c = dynamic_cast<TComponent*>(o)) c->SetEventHandlerName(GetName(), name);
  }
  Modified();
}

// ---- Binary -------------------------------------------------------------------------------

String TBinaryProperty::GetValue() {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The high four bits come first: byte 63 is 3 * 16 + 15 and gives "3F".
  for (uint8_t b : GetPropInfo().GetBin(*GetComponent(0))) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return S(out);
}

void TBinaryProperty::SetValue(const String& Value) {
  const std::string s = Trimmed(Value);
  // The even length also keeps s[i + 1] in range in the loop below.
  if (s.size() % 2 != 0) throw EConvertError("Binary values need two hexadecimal digits a byte");
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // All bytes are decoded before the first object is written, so bad text changes nothing. "1f"
  // gives 1 * 16 + 15 = 31; empty text gives no bytes.
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < s.size(); i += 2) {
    const int hi = digit(s[i]), lo = digit(s[i + 1]);
    if (hi < 0 || lo < 0) throw EConvertError("'" + s + "' is not hexadecimal");
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  for (TPersistent* o : Context().Objects)
    GetPropInfo().SetBin(*o, bytes);
  Modified();
}

TPropertyEditorClass DefaultEditorClass(const TPropInfo& Prop) {
  switch (Prop.Kind) {
    case TPropKind::Integer:
      return EditorClass<TIntegerProperty>("TIntegerProperty");
    case TPropKind::Boolean:
      return EditorClass<TBoolProperty>("TBoolProperty");
    case TPropKind::Enumeration:
      return EditorClass<TEnumProperty>("TEnumProperty");
    case TPropKind::Set:
      return EditorClass<TSetProperty>("TSetProperty");
    case TPropKind::Float:
      return EditorClass<TFloatProperty>("TFloatProperty");
    case TPropKind::String:
      return EditorClass<TStringProperty>("TStringProperty");
    case TPropKind::Class:
      // String lists are edited as text; objects of other classes through their sub-properties.
      if (Prop.PropClass != nullptr && Prop.PropClass->InheritsFrom(TStrings::StaticClass()))
        return EditorClass<TStringsProperty>("TStringsProperty");
      return EditorClass<TClassProperty>("TClassProperty");
    case TPropKind::Component:
      return EditorClass<TComponentProperty>("TComponentProperty");
    case TPropKind::Event:
      return EditorClass<TMethodProperty>("TMethodProperty");
    case TPropKind::Binary:
      return EditorClass<TBinaryProperty>("TBinaryProperty");
  }
  // Reached for a kind without a case above: the base editor shows "(unknown)" and refuses text.
  return EditorClass<TPropertyEditor>("TPropertyEditor");
}

}  // namespace kiv
