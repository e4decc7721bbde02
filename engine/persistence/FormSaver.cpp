/*
 * Turns live components into a form tree by recursion. SaveForm makes one TSaver, whose root,
 * registry and ancestor root stay fixed for the whole run, and SaveObject builds a node for a
 * component, then for its children. WriteProperties decides which properties are worth writing,
 * using Equal against an ancestor or the default test without one, and Value converts those that
 * remain. A Value result of false means the property is left out.
 */
#include "engine/persistence/FormSaver.h"

#include "engine/base/Exception.h"
#include "engine/components/Collection.h"
#include "engine/components/Filer.h"
#include "engine/controls/WinControl.h"

namespace kiv {

using form::TFormObject;
using form::TFormProperty;
using form::TFormValue;
using form::TValueType;

namespace {

class TSaver {
 public:
  TSaver(TComponent& root, const TClassRegistry& reg, TComponent* ancestor)
      : root_(root), reg_(reg), ancestor_root_(ancestor) {}

  // The ancestor is this component's own counterpart, not the ancestor form's root, except on the
  // first call, where the two are the same. Null marks the node as a plain object and makes its
  // values compare with the defaults.
  TFormObject SaveObject(TComponent& c, TComponent* ancestor) {
    TFormObject node;
    node.Kind = ancestor != nullptr ? form::TObjectKind::Inherited : form::TObjectKind::Object;
    node.Name = c.GetName();
    node.ClassName = c.ClassName();
    WriteProperties(c, c, ancestor, "", node.Properties);
    for (TComponent* child : Children(c)) {
      // The counterpart is looked up by name from the ancestor's root, not below the parent's
      // counterpart, so a control that has moved to another parent still finds it. An unnamed
      // child can't be matched and is written in full.
      TComponent* child_ancestor = ancestor_root_ != nullptr && !child->GetName().empty()
                                       ? ancestor_root_->FindComponent(child->GetName())
                                       : nullptr;
      node.Children.push_back(SaveObject(*child, child_ancestor));
    }
    return node;
  }

 private:
  // Forms write their components without a parent first, then their controls in child
  // order; a windowed control writes its child controls that the root owns.
  std::vector<TComponent*> Children(TComponent& c) {
    std::vector<TComponent*> out;
    // Parentless components are collected for the root alone; taken at each level, they would be
    // written again under every node.
    if (&c == &root_) {
      for (int i = 0; i < root_.ComponentCount(); ++i) {
        TComponent* owned = root_.Components(i);
        if (!owned->HasParent()) out.push_back(owned);
      }
    }
    c.GetChildren([&out](TComponent* child) { out.push_back(child); }, &root_);
    return out;
  }

  // Gives the name a reference is written under: "Owner" for the root, the bare name for what the
  // root owns, and a dotted name for a component of another named owner, for example Form2.Table1.
  std::string Reference(TComponent* target) {
    if (target == &root_) return "Owner";
    if (target->GetOwner() == &root_) return target->GetName();
    TComponent* owner = target->GetOwner();
    if (owner != nullptr && !owner->GetName().empty())
      return owner->GetName() + "." + target->GetName();
    return target->GetName();
  }

  static bool SameOrd(const TPropInfo& p, TObject& a, TObject& b) {
    return p.GetOrd(a) == p.GetOrd(b);
  }

  // The owner stays the enclosing component while obj descends into sub-objects and collection
  // items, because handler names are kept by the component. The prefix grows on the way down, so
  // Size inside Font comes out in the same flat list as "Font.Size".
  void WriteProperties(TComponent& owner, TPersistent& obj, TPersistent* ancestor,
                       const std::string& prefix, std::vector<TFormProperty>& out) {
    for (const TPropInfo* p : reg_.Properties(obj.ClassType())) {
      if (!p->IsStored(obj)) continue;
      const std::string name = prefix + p->Name;
      if (p->Kind == TPropKind::Class) {
        auto* sub = dynamic_cast<TPersistent*>(p->GetObj(obj));
        if (sub == nullptr) continue;
        TPersistent* sub_ancestor =
            ancestor != nullptr ? dynamic_cast<TPersistent*>(p->GetObj(*ancestor)) : nullptr;
        if (auto* coll = dynamic_cast<TCollection*>(sub)) {
          // An empty collection writes nothing. Otherwise all items are written, with no ancestor
          // passed down, so their values are measured against defaults even in an inherited form.
          // Item property names start again from an empty prefix.
          if (coll->Count() == 0) continue;
          TFormProperty fp;
          fp.Name = name;
          fp.Value.Type = TValueType::Collection;
          for (int i = 0; i < coll->Count(); ++i) {
            form::TFormCollectionItem item;
            WriteProperties(owner, *coll->Items(i), nullptr, "", item.Properties);
            fp.Value.CollectionItems.push_back(std::move(item));
          }
          out.push_back(std::move(fp));
          continue;
        }
        WriteProperties(owner, *sub, sub_ancestor, name + ".", out);
        continue;
      }
      if (p->Kind == TPropKind::Event) {
        // Written by the handler name the form file gave, bound or not.
        if (ancestor != nullptr &&
            owner.GetEventHandlerName(p->Name) ==
                dynamic_cast<TComponent*>(ancestor)->GetEventHandlerName(p->Name))
          continue;
      } else if (ancestor != nullptr) {
        // With an ancestor the default is not consulted: if the ancestor holds 5, the default is 0
        // and this object holds 0, the 0 must be written, or loading over the ancestor would leave
        // 5.
        if (Equal(*p, obj, *ancestor)) continue;
      } else if (p->IsDefault(obj)) {
        continue;
      }
      TFormProperty fp;
      fp.Name = name;
      if (!Value(owner, *p, obj, fp.Value)) continue;
      out.push_back(std::move(fp));
    }
    TWriter writer;
    // The writer needs the ancestor and root before DefineProperties runs, since that is when the
    // object produces its entries. They follow the published properties and take the same prefix,
    // so a sub-object's entries stay under its name.
    writer.SetAncestor(ancestor);
    writer.SetRoot(&root_);
    obj.DefineProperties(writer);
    for (TFormProperty& fp : writer.Properties()) {
      fp.Name = prefix + fp.Name;
      out.push_back(std::move(fp));
    }
  }

  bool Equal(const TPropInfo& p, TObject& a, TObject& b) {
    switch (p.Kind) {
      case TPropKind::Integer:
      case TPropKind::Boolean:
      case TPropKind::Enumeration:
      case TPropKind::Set:
        return SameOrd(p, a, b);
      case TPropKind::Float:
        return p.GetFloat(a) == p.GetFloat(b);
      case TPropKind::String:
        return p.GetStr(a) == p.GetStr(b);
      // The two references point into different component trees, so pointers would differ even for
      // matching targets; names are compared instead. If either is null, they are equal only when
      // both are.
      case TPropKind::Component: {
        auto* x = dynamic_cast<TComponent*>(p.GetObj(a));
        auto* y = dynamic_cast<TComponent*>(p.GetObj(b));
        if (x == nullptr || y == nullptr) return x == y;
        return x->GetName() == y->GetName();
      }
      case TPropKind::Event:
        return p.HasEvent(a) == p.HasEvent(b);
      case TPropKind::Binary:
        return p.GetBin(a) == p.GetBin(b);
      case TPropKind::Class:
        return false;
    }
    return false;
  }

  bool Value(TComponent& owner, const TPropInfo& p, TPersistent& obj, TFormValue& v) {
    switch (p.Kind) {
      case TPropKind::Integer: {
        int64_t i = p.GetOrd(obj);
        std::string ident;
        // A number with a registered identifier is written as that name; any other number is
        // written as it is.
        if (p.Idents != nullptr && p.Idents->ToIdent(i, ident)) {
          v.Type = TValueType::Ident;
          v.Ident = ident;
        } else {
          v.Type = TValueType::Integer;
          v.Int = i;
        }
        return true;
      }
      case TPropKind::Boolean:
        v.Type = TValueType::Boolean;
        v.Bool = p.GetOrd(obj) != 0;
        return true;
      case TPropKind::Enumeration: {
        std::string n = p.Enum->NameOf(p.GetOrd(obj));
        // A value without a name can't be expressed in the form, so the whole save fails here
        // instead of dropping the property.
        if (n.empty()) throw EFilerError(p.Name + ": value out of range of " + p.Enum->TypeName);
        v.Type = TValueType::Ident;
        v.Ident = n;
        return true;
      }
      case TPropKind::Set: {
        v.Type = TValueType::Set;
        int64_t mask = p.GetOrd(obj);
        for (size_t i = 0; i < p.Enum->Names.size() && i < 63; ++i) {
          // Bit i stands for the i-th name of the enumeration, so a mask of 5 writes the first and
          // third names.
          if ((mask >> i) & 1) v.SetItems.push_back(p.Enum->Names[i]);
        }
        return true;
      }
      case TPropKind::Float:
        v.Type = TValueType::Float;
        v.Float = p.GetFloat(obj);
        return true;
      case TPropKind::String:
        v.Type = TValueType::String;
        v.Str = p.GetStr(obj);
        return true;
      case TPropKind::Component: {
        auto* target = dynamic_cast<TComponent*>(p.GetObj(obj));
        if (target == nullptr) {
          v.Type = TValueType::Nil;
          return true;
        }
        if (target->GetName().empty()) return false;  // unnamed targets cannot be found again
        v.Type = TValueType::Ident;
        v.Ident = Reference(target);
        return true;
      }
      case TPropKind::Event: {
        std::string handler = owner.GetEventHandlerName(p.Name);
        // An event without a recorded handler name is omitted, even if code has bound something to
        // it.
        if (handler.empty()) return false;
        v.Type = TValueType::Ident;
        v.Ident = handler;
        return true;
      }
      case TPropKind::Binary:
        v.Type = TValueType::Binary;
        v.Bytes = p.GetBin(obj);
        return true;
      case TPropKind::Class:
        return false;
    }
    return false;
  }

  TComponent& root_;
  const TClassRegistry& reg_;
  TComponent* ancestor_root_;
};

}  // namespace

TFormObject SaveForm(TComponent& root, const TClassRegistry& registry, TComponent* ancestor) {
  TSaver saver(root, registry, ancestor);
  return saver.SaveObject(root, ancestor);
}

}  // namespace kiv
