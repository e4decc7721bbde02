/*
 * Turns the selection, or a dotted path, into property editors and keeps the state they share. The
 * registry picks the editor class, and the new editor gets the designer in its context, through
 * which it reports changes and resolves component names. The watcher asks selected components and
 * added modules for free notifications, so that their destruction reaches Forget, which drops the
 * stored pointers.
 */
#include "engine/designer/FormDesigner.h"

#include <algorithm>

namespace kiv {

// Hears of the destruction of selected components and of the other modules.
class TFormDesigner::TWatcher : public TComponent {
 public:
  explicit TWatcher(TFormDesigner& designer) : TComponent(nullptr), designer_(designer) {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) designer_.Forget(AComponent);
  }

 private:
  TFormDesigner& designer_;
};

// The watcher is the last member declared and so the first destroyed: the lists Forget works on
// outlive it.
TFormDesigner::TFormDesigner(TComponent& Root, const TClassRegistry& Classes,
                             const TDesignRegistry& Registry)
    : root_(Root), classes_(Classes), registry_(Registry), watcher_(new TWatcher(*this)) {}

TFormDesigner::~TFormDesigner() {
  // Unlink before the watcher goes so that no component keeps a pointer to it.
  for (TComponent* m : modules_)
    watcher_->RemoveFreeNotification(m);
  for (TPersistent* s : selection_) {
    if (auto* c = dynamic_cast<TComponent*>(s)) watcher_->RemoveFreeNotification(c);
  }
}

void TFormDesigner::AddModule(TComponent& Module) {
  if (std::find(modules_.begin(), modules_.end(), &Module) != modules_.end()) return;
  modules_.push_back(&Module);
  watcher_->FreeNotification(&Module);
}

void TFormDesigner::Select(const std::vector<TPersistent*>& Objects) {
  // A selected component that is also a module keeps its link, because modules_ still needs to
  // hear of its destruction.
  for (TPersistent* s : selection_) {
    auto* c = dynamic_cast<TComponent*>(s);
    if (c != nullptr && std::find(modules_.begin(), modules_.end(), c) == modules_.end())
      watcher_->RemoveFreeNotification(c);
  }
  // Old links are dropped before new ones are made, so an object in both selections ends up
  // linked.
  selection_ = Objects;
  for (TPersistent* s : selection_) {
    if (auto* c = dynamic_cast<TComponent*>(s)) watcher_->FreeNotification(c);
  }
}

void TFormDesigner::Forget(TComponent* Component) {
  // A selected sub-object (an anchor, a font) goes with the component that owns it.
  auto owned_by = [Component](TPersistent* p) {
    for (TPersistent* o = p; o != nullptr; o = o->GetOwner()) {
      if (o == Component) return true;
    }
    return false;
  };
  selection_.erase(std::remove_if(selection_.begin(), selection_.end(), owned_by),
                   selection_.end());
  modules_.erase(std::remove(modules_.begin(), modules_.end(), Component), modules_.end());
}

// Unnamed components are skipped, as no text could refer to them. A component Query1 of module
// Data is passed as "Data.Query1"; the module itself is not offered. The root is skipped among the
// modules so that its components are not listed twice.
void TFormDesigner::GetComponentNames(const TClassInfo& Class, const TGetStrProc& Proc) const {
  if (!root_.GetName().empty() && root_.InheritsFrom(Class)) Proc(S(root_.GetName()));
  for (int i = 0; i < root_.ComponentCount(); ++i) {
    TComponent* c = root_.Components(i);
    if (!c->GetName().empty() && c->InheritsFrom(Class)) Proc(S(c->GetName()));
  }
  for (TComponent* m : modules_) {
    if (m == &root_ || m->GetName().empty()) continue;
    for (int i = 0; i < m->ComponentCount(); ++i) {
      TComponent* c = m->Components(i);
      if (!c->GetName().empty() && c->InheritsFrom(Class))
        Proc(S(m->GetName() + "." + c->GetName()));
    }
  }
}

// An undotted name is looked up in the root alone, the root's own name first. A dotted one is
// split at the first dot, and the first module with that name decides the result, even when it has
// no such component.
TComponent* TFormDesigner::GetComponent(const std::string& Name) const {
  const size_t dot = Name.find('.');
  if (dot == std::string::npos) {
    if (SameText(std::string_view(Name), std::string_view(root_.GetName()))) return &root_;
    return root_.FindComponent(Name);
  }
  const std::string module = Name.substr(0, dot);
  for (TComponent* m : modules_) {
    if (SameText(std::string_view(module), std::string_view(m->GetName())))
      return m->FindComponent(Name.substr(dot + 1));
  }
  return nullptr;
}

std::string TFormDesigner::GetComponentName(const TComponent* Component) const {
  if (Component == nullptr) return {};
  // The root and what it directly owns go undotted, the form GetComponent looks up in the root.
  // The dotted form resolves there only if the owner was given to AddModule.
  if (Component == &root_ || Component->GetOwner() == &root_) return Component->GetName();
  TComponent* owner = Component->GetOwner();
  if (owner != nullptr && !owner->GetName().empty())
    return owner->GetName() + "." + Component->GetName();
  return Component->GetName();
}

std::unique_ptr<TPropertyEditor> TFormDesigner::MakeEditor(const std::vector<TPersistent*>& Objects,
                                                           const TPropInfo& Prop) {
  // Objects must not be empty: its first element is read here, before the editor's constructor can
  // check. The context keeps a pointer to Prop, which must therefore outlive the editor.
  TPropertyEditorClass cls = registry_.FindEditorClass(Prop, Objects.front()->ClassType());
  TPropertyEditorContext context;
  context.Designer = this;
  context.Objects = Objects;
  context.Prop = &Prop;
  return cls.Create(std::move(context));
}

std::vector<std::unique_ptr<TPropertyEditor>> TFormDesigner::GetPropertyEditors() {
  std::vector<std::unique_ptr<TPropertyEditor>> out;
  if (selection_.empty()) return out;
  for (const TPropInfo* p : classes_.Properties(selection_.front()->ClassType())) {
    // A property the other selected objects do not have is not shown.
    bool shared = true;
    for (TPersistent* o : selection_) {
      // Compares descriptors, not names: a property of the same name with a descriptor of its own
      // does not count as shared.
      if (classes_.FindProperty(o->ClassType(), p->Name) != p) shared = false;
    }
    if (shared) out.push_back(MakeEditor(selection_, *p));
  }
  return out;
}

std::vector<std::unique_ptr<TPropertyEditor>> TFormDesigner::GetPropertyEditors(
    TPersistent& Object) {
  std::vector<std::unique_ptr<TPropertyEditor>> out;
  for (const TPropInfo* p : classes_.Properties(Object.ClassType()))
    out.push_back(MakeEditor({&Object}, *p));
  return out;
}

// For "Label1.Font.Size" the component is Label1 and rest is "Font.Size". The first pass finds
// Font and replaces level with its sub-editors; the second finds Size, sees no further dot and
// returns it. The component is the part before the first dot, so a Module.Component name cannot be
// used here.
std::unique_ptr<TPropertyEditor> TFormDesigner::FindPropertyEditor(const std::string& Path) {
  const size_t dot = Path.find('.');
  if (dot == std::string::npos) throw EConvertError(Path + ": give Component.Property");
  const std::string name = Path.substr(0, dot);
  TComponent* comp = GetComponent(name);
  if (comp == nullptr) throw EConvertError(Path + ": no component named " + name);
  std::unique_ptr<TPropertyEditor> editor;
  std::vector<std::unique_ptr<TPropertyEditor>> level = GetPropertyEditors(*comp);
  std::string rest = Path.substr(dot + 1);
  std::string owner_class = comp->ClassName();
  while (true) {
    const size_t d = rest.find('.');
    const std::string seg = rest.substr(0, d);
    editor.reset();
    for (auto& e : level) {
      if (SameText(std::string_view(e->GetName()), std::string_view(seg))) {
        editor = std::move(e);
        break;
      }
    }
    if (!editor)
      throw EConvertError(Path + ": no published property " + seg + " in " + owner_class);
    if (d == std::string::npos) return editor;
    if ((editor->GetAttributes() & paSubProperties) == 0)
      throw EConvertError(Path + ": " + seg + " has no sub-properties");
    // The chosen editor was moved out of level, so clearing destroys just its siblings. It goes
    // itself at the next reset, so sub-editors must not point back to their parent.
    level.clear();
    editor->GetProperties(
        [&level](std::unique_ptr<TPropertyEditor> e) { level.push_back(std::move(e)); });
    owner_class = seg;
    rest = rest.substr(d + 1);
  }
}

bool TFormDesigner::GetExpression(const String& Caption, String& Value, TComponent* Form,
                                  TControl* ParentControl, TCustomQuickRep* Environment) const {
  if (!expression_) return false;
  return expression_(Caption, Value, Form, ParentControl, Environment);
}

}  // namespace kiv
