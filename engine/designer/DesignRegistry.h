#pragma once
// What a design-time library registers: its components on palette pages and its property
// editors. Filled by the libraries' Register calls before designing starts, read-only after.

#include <string>
#include <string_view>
#include <vector>

#include "engine/designer/PropertyEditor.h"

namespace kiv {

/// The type a property editor is registered for: a kind, and for class and component
/// properties the declared class (a registration covers properties of descendant classes).
struct TPropertyType {
  TPropKind Kind = TPropKind::String;
  const TClassInfo* Class = nullptr;

  static TPropertyType Of(TPropKind Kind) { return {Kind, nullptr}; }
  template <class T>
  static TPropertyType OfClass() {
    return {TPropKind::Class, &T::StaticClass()};
  }
  /// True when a property declared so is of this type.
  bool Matches(const TPropInfo& Prop) const;
};

struct TPaletteEntry {
  std::string Page;
  const TClassInfo* Class = nullptr;
};

struct TPropertyEditorRegistration {
  TPropertyType PropertyType;
  const TClassInfo* ComponentClass = nullptr;  // nullptr: any
  std::string PropertyName;                    // empty: any
  TPropertyEditorClass Editor;
};

class TDesignRegistry {
 public:
  /// Adds the classes to a palette page, after what the page holds.
  void RegisterComponents(const std::string& Page, const std::vector<const TClassInfo*>& Classes);
  /// ComponentClass nullptr and PropertyName empty mean any.
  void RegisterPropertyEditor(TPropertyType PropertyType, const TClassInfo* ComponentClass,
                              const std::string& PropertyName, TPropertyEditorClass Editor);

  /// The editor class for Prop of an object of class Owner: among the registrations whose type
  /// matches, whose component class is Owner or an ancestor and whose name is Prop's (or
  /// empty), the most specific wins: a named one over an unnamed one, then the nearer
  /// component class, then the nearer property class, then the later registration. Without
  /// one, the platform's editor for the property's kind.
  TPropertyEditorClass FindEditorClass(const TPropInfo& Prop, const TClassInfo& Owner) const;

  const std::vector<TPaletteEntry>& Palette() const { return palette_; }
  const std::vector<TPropertyEditorRegistration>& Editors() const { return editors_; }
  /// The palette page of a class, or empty.
  std::string PageOf(const TClassInfo& Class) const;

 private:
  std::vector<TPaletteEntry> palette_;
  std::vector<TPropertyEditorRegistration> editors_;
};

}  // namespace kiv
