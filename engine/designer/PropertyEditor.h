#pragma once
// The form designer's property-editor interface: an editor shows one published property of
// the selected objects as text, offers its values and takes text back.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/String.h"
#include "engine/components/Persistent.h"
#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

class TFormDesigner;
class TPropertyEditor;

enum TPropertyAttribute : uint32_t {
  paValueList = 1 << 0,      // GetValues offers the values
  paSubProperties = 1 << 1,  // GetProperties lists editors of the parts
  paDialog = 1 << 2,         // Edit opens a dialog
  paMultiSelect = 1 << 3,    // shown when several objects are selected
  paAutoUpdate = 1 << 4,     // every keystroke is a SetValue
  paSortList = 1 << 5,       // the value list is shown sorted
  paReadOnly = 1 << 6,       // the text cannot be typed
  paRevertable = 1 << 7,     // can be reset to the ancestor's value
};
using TPropertyAttributes = uint32_t;

/// Receives one value of a value list.
using TGetStrProc = std::function<void(const String&)>;
/// Receives one sub-property editor; the receiver takes ownership.
using TGetPropEditProc = std::function<void(std::unique_ptr<TPropertyEditor>)>;

/// What an editor is made for: the designer, the objects whose property it edits (the first is
/// GetComponent(0); all of the same class as far as the property goes) and the property.
struct TPropertyEditorContext {
  TFormDesigner* Designer = nullptr;
  std::vector<TPersistent*> Objects;
  const TPropInfo* Prop = nullptr;
};

/// Base of every editor. Reads go to the first object, writes to all of them; every write tells
/// the designer that the form changed. Raises what the property's setter raises, after which
/// the objects are as the setter left them (the setters restore a refused value themselves).
class TPropertyEditor {
 public:
  explicit TPropertyEditor(TPropertyEditorContext Context);
  virtual ~TPropertyEditor() = default;
  TPropertyEditor(const TPropertyEditor&) = delete;
  TPropertyEditor& operator=(const TPropertyEditor&) = delete;

  /// The i-th selected object; nullptr outside the range.
  TPersistent* GetComponent(int Index) const;
  int PropCount() const { return static_cast<int>(context_.Objects.size()); }
  const TPropInfo& GetPropInfo() const { return *context_.Prop; }
  /// The name the property is listed under.
  virtual std::string GetName() const { return context_.Prop->Name; }
  TFormDesigner* Designer() const { return context_.Designer; }

  virtual TPropertyAttributes GetAttributes();
  virtual String GetValue();
  /// Raises EConvertError (or the setter's exception) when the text is not a value.
  virtual void SetValue(const String& Value);
  virtual void GetValues(const TGetStrProc& Proc);
  virtual void GetProperties(const TGetPropEditProc& Proc);
  /// Opens the editor's dialog; the default does nothing.
  virtual void Edit();
  /// Tells the designer that the form changed.
  void Modified();

 protected:
  int64_t GetOrdValue() const;
  void SetOrdValue(int64_t Value);
  Extended GetFloatValue() const;
  void SetFloatValue(Extended Value);
  String GetStrValue() const;
  void SetStrValue(const String& Value);
  TObject* GetObjValue() const;
  void SetObjValue(TObject* Value);
  const TPropertyEditorContext& Context() const { return context_; }

 private:
  TPropertyEditorContext context_;
};

/// How an editor class is named and made.
struct TPropertyEditorClass {
  std::string Name;
  std::function<std::unique_ptr<TPropertyEditor>(TPropertyEditorContext)> Create;
};

template <class E>
TPropertyEditorClass EditorClass(const char* Name) {
  return TPropertyEditorClass{Name,
                              [](TPropertyEditorContext c) -> std::unique_ptr<TPropertyEditor> {
                                return std::make_unique<E>(std::move(c));
                              }};
}

}  // namespace kiv
