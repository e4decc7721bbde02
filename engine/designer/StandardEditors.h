#pragma once
// The platform's editor for each kind of published property, so that any property of any
// registered class can be shown and set as text.

#include "engine/designer/PropertyEditor.h"

namespace kiv {

/// Decimal text; an integer with identifiers (colours) shows and takes the identifier.
class TIntegerProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

/// FloatToStrF ffGeneral with 18 digits; StrToFloat back.
class TFloatProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

/// The text as it is.
class TStringProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

/// One of the names of the enumeration, chosen from a list (case-insensitive when typed).
class TEnumProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
};

/// False or True.
class TBoolProperty : public TEnumProperty {
 public:
  using TEnumProperty::TEnumProperty;
  String GetValue() override;
  void SetValue(const String& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
};

/// "[a,b]"; one Boolean sub-property per element.
class TSetProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
  void GetProperties(const TGetPropEditProc& Proc) override;
};

/// One element of a set, as False or True.
class TSetElementProperty : public TPropertyEditor {
 public:
  TSetElementProperty(TPropertyEditorContext Context, int Element);
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
  const std::string& ElementName() const;
  std::string GetName() const override { return ElementName(); }

 private:
  int element_;
};

/// An owned sub-object: "(TFont)", read-only, with its published properties as sub-properties.
class TClassProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetProperties(const TGetPropEditProc& Proc) override;
};

/// A string list: its text, lines ended by line breaks; typed text replaces the lines.
class TStringsProperty : public TClassProperty {
 public:
  using TClassProperty::TClassProperty;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

/// A reference to a component: its name (dotted for another module's), chosen from the names
/// of the designer's components of the property's class; empty text clears it.
class TComponentProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
  void GetValues(const TGetStrProc& Proc) override;
};

/// An event: the handler's name. A name the designer's handlers know binds that handler; any
/// other name is kept for the form file with no handler bound; empty text clears both.
class TMethodProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

/// Raw bytes as hexadecimal digits, two per byte.
class TBinaryProperty : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

/// The platform's editor class for a property of this kind.
TPropertyEditorClass DefaultEditorClass(const TPropInfo& Prop);

}  // namespace kiv
