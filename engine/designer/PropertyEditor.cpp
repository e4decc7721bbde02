/*
 * Gives editors their default answers and the typed accessors that derived editors build their
 * text conversion on. A derived SetValue parses the text and hands the result to a typed write,
 * which passes it to the property's setter for each object and then marks the form modified. An
 * editor made without a designer still reads and writes, but reports no change.
 */
#include "engine/designer/PropertyEditor.h"

#include "engine/designer/FormDesigner.h"

namespace kiv {

TPropertyEditor::TPropertyEditor(TPropertyEditorContext Context) : context_(std::move(Context)) {
  // The typed accessors rely on this check: they use Prop and the first object without testing
  // again.
  if (context_.Prop == nullptr || context_.Objects.empty())
    throw EComponentError("A property editor needs a property and an object");
}

TPersistent* TPropertyEditor::GetComponent(int Index) const {
  if (Index < 0 || Index >= PropCount()) return nullptr;
  return context_.Objects[static_cast<size_t>(Index)];
}

TPropertyAttributes TPropertyEditor::GetAttributes() {
  return paMultiSelect | paRevertable;
}

String TPropertyEditor::GetValue() {
  return S("(unknown)");
}

void TPropertyEditor::SetValue(const String&) {
  throw EConvertError(GetName() + " cannot be set from text");
}

void TPropertyEditor::GetValues(const TGetStrProc&) {}

void TPropertyEditor::GetProperties(const TGetPropEditProc&) {}

void TPropertyEditor::Edit() {}

void TPropertyEditor::Modified() {
  if (context_.Designer != nullptr) context_.Designer->Modified();
}

int64_t TPropertyEditor::GetOrdValue() const {
  return context_.Prop->GetOrd(*context_.Objects.front());
}

void TPropertyEditor::SetOrdValue(int64_t Value) {
  for (TPersistent* o : context_.Objects)
    context_.Prop->SetOrd(*o, Value);
  Modified();
}

Extended TPropertyEditor::GetFloatValue() const {
  return context_.Prop->GetFloat(*context_.Objects.front());
}

void TPropertyEditor::SetFloatValue(Extended Value) {
  for (TPersistent* o : context_.Objects)
    context_.Prop->SetFloat(*o, Value);
  Modified();
}

String TPropertyEditor::GetStrValue() const {
  return context_.Prop->GetStr(*context_.Objects.front());
}

void TPropertyEditor::SetStrValue(const String& Value) {
  for (TPersistent* o : context_.Objects)
    context_.Prop->SetStr(*o, Value);
  Modified();
}

TObject* TPropertyEditor::GetObjValue() const {
  return context_.Prop->GetObj(*context_.Objects.front());
}

void TPropertyEditor::SetObjValue(TObject* Value) {
  // A property without an object setter is read-only. Testing this before the loop means that a
  // refusal touches no object.
  if (!context_.Prop->SetObj) throw EConvertError(GetName() + " is read-only");
  for (TPersistent* o : context_.Objects)
    context_.Prop->SetObj(*o, Value);
  Modified();
}

}  // namespace kiv
