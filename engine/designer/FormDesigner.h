#pragma once
// The designer of one form: the form, the selected objects, whether anything changed, and the
// property editors that show and change the selection.

#include <memory>
#include <string>
#include <vector>

#include "engine/components/Component.h"
#include "engine/designer/DesignRegistry.h"
#include "engine/designer/ExpressionService.h"
#include "engine/designer/PropertyEditor.h"

namespace kiv {

class TFormDesigner {
 public:
  /// Root: the form being designed; not owned, and must outlive the designer. Classes: the
  /// type information; Registry: the design-time registrations. Both outlive the designer.
  TFormDesigner(TComponent& Root, const TClassRegistry& Classes, const TDesignRegistry& Registry);
  ~TFormDesigner();
  TFormDesigner(const TFormDesigner&) = delete;
  TFormDesigner& operator=(const TFormDesigner&) = delete;

  TComponent& Root() const { return root_; }
  const TClassRegistry& Classes() const { return classes_; }
  const TDesignRegistry& Registry() const { return registry_; }

  /// Other modules whose components references may name, as Module.Component; not owned.
  void AddModule(TComponent& Module);

  /// The selection; a selected component that is destroyed leaves it.
  void Select(const std::vector<TPersistent*>& Objects);
  const std::vector<TPersistent*>& Selection() const { return selection_; }

  bool IsModified() const { return modified_; }
  void Modified() { modified_ = true; }
  void ClearModified() { modified_ = false; }

  /// The names of the root's components (and the root) that are of class Class, in ownership
  /// order, then those of the other modules, dotted.
  void GetComponentNames(const TClassInfo& Class, const TGetStrProc& Proc) const;
  /// The component a name gives (as GetComponentNames gives it), or nullptr.
  TComponent* GetComponent(const std::string& Name) const;
  /// The name a reference to Component is shown with; empty for an unnamed one.
  std::string GetComponentName(const TComponent* Component) const;

  /// Editors of every published property of the selection's first object's class, in
  /// declaration order, for all selected objects.
  std::vector<std::unique_ptr<TPropertyEditor>> GetPropertyEditors();
  /// Editors of one object.
  std::vector<std::unique_ptr<TPropertyEditor>> GetPropertyEditors(TPersistent& Object);
  /// The editor of Component.Property[.Sub...] (Component the root's or its own name);
  /// raises EConvertError naming the path when there is none.
  std::unique_ptr<TPropertyEditor> FindPropertyEditor(const std::string& Path);
  /// The editor for one property of the objects.
  std::unique_ptr<TPropertyEditor> MakeEditor(const std::vector<TPersistent*>& Objects,
                                              const TPropInfo& Prop);

  /// Event handlers that method properties may bind; not owned, may be nullptr.
  void SetHandlers(const THandlerRegistry* Handlers) { handlers_ = Handlers; }
  const THandlerRegistry* Handlers() const { return handlers_; }

  /// The application's expression builder; without one, GetExpression returns false.
  void SetExpressionService(TGetExpression Service) { expression_ = std::move(Service); }
  bool GetExpression(const String& Caption, String& Value, TComponent* Form,
                     TControl* ParentControl, TCustomQuickRep* Environment) const;

 private:
  class TWatcher;
  void Forget(TComponent* Component);

  TComponent& root_;
  const TClassRegistry& classes_;
  const TDesignRegistry& registry_;
  std::vector<TComponent*> modules_;
  std::vector<TPersistent*> selection_;
  bool modified_ = false;
  const THandlerRegistry* handlers_ = nullptr;
  TGetExpression expression_;
  std::unique_ptr<TWatcher> watcher_;
};

}  // namespace kiv
