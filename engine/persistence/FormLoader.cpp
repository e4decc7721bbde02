/*
 * Turns a parsed form tree into live components. LoadForm creates the root and LoadFormInto reads
 * into an existing one; both hand the tree to a TLoader, which sets each component's properties
 * before reading its children and queues references to other components until the whole tree
 * exists. Only then do the components go through EndReading, Loaded and EndLoading, each step
 * finishing for all before the next begins. Failures surface as EReadError with the source
 * position, while Lenient turns many of them, such as unknown classes and mismatched values, into
 * warnings.
 */
#include "engine/persistence/FormLoader.h"

#include <algorithm>

#include "engine/base/Exception.h"
#include "engine/components/Collection.h"
#include "engine/components/Filer.h"
#include "engine/controls/WinControl.h"
#include "engine/streaming/FormFile.h"

namespace kiv {

using form::TFormObject;
using form::TFormProperty;
using form::TFormValue;
using form::TValueType;

// Null and repeated roots are ignored. Find dereferences the stored pointers, so a root has to
// stay alive for as long as it is listed.
void TFormRegistry::Add(TComponent* root) {
  if (root != nullptr && std::find(roots_.begin(), roots_.end(), root) == roots_.end())
    roots_.push_back(root);
}

void TFormRegistry::Remove(TComponent* root) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
}

// Names compare without regard to case, and among roots of the same name the one added first is
// found.
TComponent* TFormRegistry::Find(std::string_view name) const {
  for (TComponent* r : roots_) {
    if (SameText(std::string_view(r->GetName()), name)) return r;
  }
  return nullptr;
}

namespace {

// The phrases complete the message "... expected but ... found", hence the articles.
const char* ValueTypeName(TValueType t) {
  switch (t) {
    case TValueType::Null:
      return "nothing";
    case TValueType::Integer:
      return "an integer";
    case TValueType::Float:
      return "a float";
    case TValueType::String:
      return "a string";
    case TValueType::Ident:
      return "an identifier";
    case TValueType::Boolean:
      return "a boolean";
    case TValueType::Nil:
      return "nil";
    case TValueType::Set:
      return "a set";
    case TValueType::List:
      return "a list";
    case TValueType::Binary:
      return "binary data";
    case TValueType::Collection:
      return "a collection";
  }
  // Reached only by a value outside the enumeration; the switch covers the named ones.
  return "a value";
}

// Carries the state of a single load: the component lists and pending references are never
// cleared, so each load needs a loader of its own. It keeps references to the source, registry and
// options, which must outlive it.
class TLoader {
 public:
  TLoader(const form::TFormSource& src, const TClassRegistry& reg, const TFormLoadOptions& opt)
      : src_(src), reg_(reg), opt_(opt) {}

  void Load(TComponent& root, const TFormObject& tree) {
    root_ = &root;
    Begin(root);
    ReadBody(root, tree);
    // References may point to components further down the file, so they are resolved after the
    // whole tree is read and before any Loaded runs.
    ResolveFixups();
    for (TComponent* c : loaded_)
      c->EndReading();
    for (TComponent* c : loaded_) {
      // A component already being destroyed gets no Loaded call.
      if (c->HasState(csDestroying)) continue;
      try {
        c->Loaded();
      } catch (const EReadError&) {
        throw;
      } catch (const std::exception& e) {
        // The root has no entry in lines_, so its failures are reported at the tree's own line.
        auto it = lines_.find(c);
        const int line = it != lines_.end() ? it->second : tree.Line;
        const std::string msg = e.what();
        // Components that name themselves in their messages are not named twice.
        const std::string name = c->GetName();
        // For a component Detail, "no data" becomes "Detail: no data", while a message that
        // already starts with "Detail:" passes unchanged.
        Fail(line, !name.empty() && msg.rfind(name + ":", 0) == 0
                       ? msg
                       : (name.empty() ? msg : name + ": " + msg));
      }
    }
    // Loading ends only after every Loaded call has returned, so during those calls the other
    // components still count as loading.
    for (TComponent* c : loaded_)
      c->EndLoading();
  }

  // Components made by this load, for clean-up after a failure.
  const std::vector<TComponent*>& Created() const { return created_; }

  std::string Where(int line) const { return form::Where(src_, line); }
  [[noreturn]] void Fail(int line, const std::string& msg) const {
    throw EReadError(Where(line) + ": " + msg);
  }
  // Without a Warn callback the message is dropped and loading goes on.
  void Warn(int line, const std::string& msg) const {
    if (opt_.Warn) opt_.Warn(Where(line) + ": warning: " + msg);
  }

  // The registry is asked first and ResolveClass only when it has no class that can be created. A
  // class without Create comes back as nullptr, so callers may call Create on any other result.
  const TRegisteredClass* ClassOf(const TFormObject& node, bool is_root) const {
    const TRegisteredClass* cls = reg_.Find(node.ClassName);
    if ((cls == nullptr || !cls->Create) && opt_.ResolveClass)
      cls = opt_.ResolveClass(node, is_root);
    if (cls != nullptr && !cls->Create) cls = nullptr;
    return cls;
  }

 private:
  // Puts the component in the loading state and in loaded_, which decides who gets the closing
  // calls and in what order: the root first, containers before their children.
  void Begin(TComponent& c) {
    c.BeginLoading();
    loaded_.push_back(&c);
  }

  // Adds position and subject to whatever f throws. An EReadError passes unchanged because it
  // already carries its place; wrapping it again would repeat the prefix at each nested level.
  template <class F>
  void Guard(int line, const std::string& what, F&& f) {
    try {
      f();
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception& e) {
      Fail(line, what + ": " + e.what());
    }
  }

  // The component's own properties come first, so children are read into a container that is
  // already set up.
  void ReadBody(TComponent& c, const TFormObject& node) {
    for (const TFormProperty& p : node.Properties)
      ApplyProperty(c, c, p.Name, p.Value, p.Line);
    for (const TFormObject& child : node.Children)
      ReadChild(c, child);
  }

  void ReadChild(TComponent& container, const TFormObject& node) {
    TComponent* c = nullptr;
    if (node.Kind != form::TObjectKind::Object && !node.Name.empty()) {
      // An inherited object already made by the ancestor is read into; without the ancestor
      // it is read as a plain object.
      c = root_->FindComponent(node.Name);
    }
    if (c == nullptr) {
      const TRegisteredClass* cls = ClassOf(node, false);
      if (cls == nullptr) {
        if (opt_.Lenient) {
          Warn(node.Line, "class " + node.ClassName + " not found; object " +
                              (node.Name.empty() ? std::string("(unnamed)") : node.Name) +
                              " skipped");
          // Returning here skips the whole subtree: the children of an unknown object are not read
          // either.
          return;
        }
        Fail(node.Line, "class " + node.ClassName + " not found");
      }
      Guard(node.Line, node.Name.empty() ? node.ClassName : node.Name, [&] {
        // The root owns every component made here, however deeply it is nested; the container only
        // becomes its parent further down.
        c = cls->Create(root_);
        // Recorded before anything else can throw, so that LoadFormInto can free the component if
        // naming it or a later step fails.
        created_.push_back(c);
        if (opt_.OnCreated) opt_.OnCreated(*c);
        Begin(*c);
        if (node.Kind == form::TObjectKind::Inline) c->SetInlineState(true);
        if (!node.Name.empty()) c->SetName(node.Name);
      });
    } else {
      Begin(*c);
    }
    // Kept for errors raised in Loaded, long after this node has been read.
    lines_[c] = node.Line;
    Guard(node.Line, c->GetName(), [&] {
      // A component that is not a control and sits directly under the root gets no parent, only
      // its owner; controls and anything nested deeper are attached to their container.
      if (&container != root_ || dynamic_cast<TControl*>(c) != nullptr)
        c->SetParentComponent(&container);
      auto* parent = dynamic_cast<TWinControl*>(&container);
      // The stored position applies only if the container really became the parent, since
      // SetParentComponent may leave the component elsewhere or without one.
      if (parent != nullptr && node.ChildPos && c->GetParentComponent() == parent)
        parent->SetChildOrder(c, *node.ChildPos);
    });
    ReadBody(*c, node);
  }

  // name is the full dotted path from the file, while cls is the class at which the path broke,
  // which can be that of a sub-object rather than the owner's.
  void Unknown(TComponent& owner, const std::string& name, int line, const std::string& cls) {
    const std::string what = "property " + name + " of " +
                             (owner.GetName().empty() ? owner.ClassName() : owner.GetName()) +
                             " (" + cls + ") does not exist";
    if (opt_.Lenient) {
      Warn(line, what + "; skipped");
      return;
    }
    Fail(line, what);
  }

  // Follows a dotted name to the object that holds its last part. "Font.Size" on Label1 looks up
  // Font, moves to the object it returns, and calls SetFinal for Size with the path "Label1.Font".
  // The owner stays the component throughout, for messages and event names.
  void ApplyProperty(TComponent& owner, TPersistent& target, const std::string& full_name,
                     const TFormValue& value, int line) {
    TPersistent* cur = &target;
    size_t start = 0;
    std::string path = owner.GetName().empty() ? owner.ClassName() : owner.GetName();
    while (true) {
      size_t dot = full_name.find('.', start);
      std::string seg =
          full_name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      if (dot == std::string::npos) {
        SetFinal(owner, *cur, seg, full_name, value, line, path);
        return;
      }
      // Each part before the last must be a registered property that holds an object; otherwise
      // the whole name counts as unknown.
      const TPropInfo* p = reg_.FindProperty(cur->ClassType(), seg);
      if (p == nullptr || p->Kind != TPropKind::Class) {
        Unknown(owner, full_name, line, cur->ClassName());
        return;
      }
      // A property that exists but holds no object fails the load even with Lenient.
      auto* sub = dynamic_cast<TPersistent*>(p->GetObj(*cur));
      if (sub == nullptr)
        Fail(line, path + "." + seg + " has no object to set " + full_name.substr(dot + 1) + " on");
      cur = sub;
      path += "." + seg;
      start = dot + 1;
    }
  }

  // Assigns one value after checking its type against the property's kind. With Lenient a mismatch
  // leaves the property as it was and the load continues.
  void SetFinal(TComponent& owner, TPersistent& obj, const std::string& name,
                const std::string& full_name, const TFormValue& value, int line,
                const std::string& path) {
    const TPropInfo* p = reg_.FindProperty(obj.ClassType(), name);
    if (p == nullptr) {
      // A name the registry does not know is offered to the object's DefineProperties, and only if
      // nothing there takes it is it reported as unknown.
      TReader reader(name, value, Where(line));
      reader.SetRoot(root_);
      Guard(line, path, [&] { obj.DefineProperties(reader); });
      if (!reader.Handled()) Unknown(owner, full_name, line, obj.ClassName());
      return;
    }
    const std::string what = path + "." + p->Name;
    // Returns only with Lenient, after the warning; otherwise Fail throws. Callers therefore
    // return its result at once and set nothing.
    auto mismatch = [&](const char* expected) {
      const std::string msg =
          what + ": " + expected + " expected but " + ValueTypeName(value.Type) + " found";
      if (opt_.Lenient) {
        Warn(line, msg + "; skipped");
        return;
      }
      Fail(line, msg);
    };
    switch (p->Kind) {
      case TPropKind::Integer: {
        // Filled from the number itself or, for a property with a table of named constants, by
        // FromIdent; an identifier the table lacks is a mismatch.
        int64_t v;
        if (value.Type == TValueType::Integer) {
          v = value.Int;
        } else if (value.Type == TValueType::Ident && p->Idents != nullptr &&
                   p->Idents->FromIdent(value.Ident, v)) {
        } else {
          return mismatch("an integer");
        }
        Guard(line, what, [&] { p->SetOrd(obj, v); });
        return;
      }
      case TPropKind::Boolean:
        if (value.Type != TValueType::Boolean) return mismatch("a boolean");
        Guard(line, what, [&] { p->SetOrd(obj, value.Bool ? 1 : 0); });
        return;
      case TPropKind::Enumeration: {
        std::optional<int64_t> v;
        if (value.Type == TValueType::Ident) v = p->Enum->ValueOf(value.Ident);
        // The tree holds True and False as booleans, not identifiers, so they are turned back into
        // names for enumerations that have such members.
        if (value.Type == TValueType::Boolean) v = p->Enum->ValueOf(value.Bool ? "True" : "False");
        if (!v) {
          if (value.Type == TValueType::Ident) {
            const std::string msg = what + ": " + p->Enum->NotAValue(value.Ident);
            if (opt_.Lenient) {
              Warn(line, msg + "; skipped");
              return;
            }
            Fail(line, msg);
          }
          return mismatch("an identifier");
        }
        Guard(line, what, [&] { p->SetOrd(obj, *v); });
        return;
      }
      case TPropKind::Set: {
        if (value.Type != TValueType::Set) return mismatch("a set");
        // Each member sets the bit of its ordinal: members with ordinals 0 and 2 give 1 + 4 = 5.
        // An empty set gives 0.
        int64_t mask = 0;
        for (const std::string& item : value.SetItems) {
          auto v = p->Enum->ValueOf(item);
          // Ordinals stop at 62 so that the shift stays clear of the sign bit. With Lenient only
          // the offending member is dropped and the rest of the set is still assigned.
          if (!v || *v >= 63) {
            const std::string msg = what + ": " + p->Enum->NotAValue(item);
            if (opt_.Lenient) {
              Warn(line, msg + "; skipped");
              continue;
            }
            Fail(line, msg);
          }
          mask |= int64_t{1} << *v;
        }
        Guard(line, what, [&] { p->SetOrd(obj, mask); });
        return;
      }
      case TPropKind::Float: {
        Extended v;
        if (value.Type == TValueType::Float) {
          v = value.Float;
        } else if (value.Type == TValueType::Integer) {
          // A whole number in the file is read as an integer, so a float property has to accept it
          // too.
          v = static_cast<Extended>(value.Int);
        } else {
          return mismatch("a float");
        }
        Guard(line, what, [&] { p->SetFloat(obj, v); });
        return;
      }
      case TPropKind::String:
        if (value.Type != TValueType::String) return mismatch("a string");
        Guard(line, what, [&] { p->SetStr(obj, value.Str); });
        return;
      case TPropKind::Class: {
        // Ordinary sub-objects are filled through dotted names, so a value given directly to a
        // class property can only be a collection or nil.
        TObject* sub = p->GetObj(obj);
        if (auto* coll = dynamic_cast<TCollection*>(sub);
            coll != nullptr && value.Type == TValueType::Collection) {
          ReadCollection(owner, *coll, value, what);
          return;
        }
        // Nil leaves the existing sub-object in place.
        if (value.Type == TValueType::Nil) return;
        return mismatch(dynamic_cast<TCollection*>(sub) ? "a collection" : "a sub-property");
      }
      case TPropKind::Component:
        if (value.Type == TValueType::Nil) {
          Guard(line, what, [&] { p->SetObj(obj, nullptr); });
          return;
        }
        if (value.Type != TValueType::Ident) return mismatch("a component name");
        // The target may not exist yet, so the assignment waits for ResolveFixups; the line and
        // path are stored because the error can only appear then.
        fixups_.push_back({&obj, p, value.Ident, line, what});
        return;
      case TPropKind::Event: {
        if (value.Type == TValueType::Nil) {
          Guard(line, what, [&] { p->SetEvent(obj, nullptr); });
          return;
        }
        if (value.Type != TValueType::Ident) return mismatch("a handler name");
        const std::any* h = opt_.Handlers != nullptr ? opt_.Handlers->Find(value.Ident) : nullptr;
        if (h == nullptr) {
          // The handlers of a form live in its application's code, which is not here: the
          // form still loads, with the event empty.
          const std::string msg = what + ": handler " + value.Ident + " is not registered";
          // StrictHandlers alone decides this; Lenient has no effect on missing handlers.
          if (opt_.StrictHandlers) Fail(line, msg);
          Warn(line, msg + "; event left empty");
          // The name is kept although the event stays empty, so it can still be read from the
          // component. It is stored on the owning component even when the event belongs to a
          // sub-object.
          owner.SetEventHandlerName(p->Name, value.Ident);
          return;
        }
        Guard(line, what, [&] { p->SetEvent(obj, h); });
        owner.SetEventHandlerName(p->Name, value.Ident);
        return;
      }
      case TPropKind::Binary:
        if (value.Type != TValueType::Binary) return mismatch("binary data");
        Guard(line, what, [&] { p->SetBin(obj, value.Bytes); });
        return;
    }
  }

  void ReadCollection(TComponent& owner, TCollection& coll, const TFormValue& value,
                      const std::string& what) {
    // Items from the constructor or an ancestor are removed first, so the file's list replaces
    // them instead of being appended.
    Guard(value.Line, what, [&] { coll.Clear(); });
    for (const form::TFormCollectionItem& item : value.CollectionItems) {
      TCollectionItem* it = nullptr;
      // Items are added in file order, and each one's properties are set before the next is added.
      // Errors inside an item name the owning component, since the path starts from it.
      Guard(item.Line, what, [&] { it = coll.Add(); });
      for (const TFormProperty& p : item.Properties)
        ApplyProperty(owner, *it, p.Name, p.Value, p.Line);
    }
  }

  // Finds the component a reference names, or nullptr. Without a dot, a component of that name
  // wins over "Owner" and the root's own name, which both mean the root.
  TComponent* Lookup(const std::string& ident) const {
    size_t dot = ident.find('.');
    if (dot == std::string::npos) {
      if (TComponent* c = root_->FindComponent(ident)) return c;
      if (SameText(std::string_view(ident), std::string_view("Owner")) ||
          SameText(std::string_view(ident), std::string_view(root_->GetName())))
        return root_;
      return nullptr;
    }
    // For "Data1.Query1" the first part is tried as this root's name, then as a registered form,
    // then as a component of this form; the rest is looked up from there.
    std::string form = ident.substr(0, dot);
    std::string rest = ident.substr(dot + 1);
    TComponent* base = nullptr;
    if (SameText(std::string_view(form), std::string_view(root_->GetName()))) {
      base = root_;
    } else if (opt_.Forms != nullptr) {
      base = opt_.Forms->Find(form);
    }
    if (base == nullptr) {
      // A nested name inside this form (Component.SubComponent).
      base = root_->FindComponent(form);
    }
    // Each further part is searched in the component found before it; one missing level makes the
    // whole reference unresolved.
    while (base != nullptr && !rest.empty()) {
      size_t d = rest.find('.');
      base = base->FindComponent(rest.substr(0, d));
      rest = d == std::string::npos ? std::string() : rest.substr(d + 1);
    }
    return base;
  }

  // Runs in file order once all components exist. With Lenient an unresolved reference is skipped
  // after a warning, and the remaining ones are still set.
  void ResolveFixups() {
    for (const Fixup& f : fixups_) {
      TComponent* target = Lookup(f.ident);
      if (target == nullptr) {
        const std::string msg = f.what + ": reference to " + f.ident + " cannot be resolved";
        if (opt_.Lenient) {
          Warn(f.line, msg + "; left nil");
          continue;
        }
        Fail(f.line, msg);
      }
      Guard(f.line, f.what, [&] { f.prop->SetObj(*f.obj, target); });
    }
  }

  // A component reference waiting for its target. obj and prop are borrowed, so the object must
  // live until ResolveFixups has run.
  struct Fixup {
    TPersistent* obj;
    const TPropInfo* prop;
    std::string ident;
    int line;
    std::string what;
  };

  const form::TFormSource& src_;
  const TClassRegistry& reg_;
  const TFormLoadOptions& opt_;
  TComponent* root_ = nullptr;
  std::vector<TComponent*> loaded_;
  // Only components this load made, in creation order; those found in an existing root appear in
  // loaded_ alone.
  std::vector<TComponent*> created_;
  std::vector<Fixup> fixups_;
  std::map<TComponent*, int> lines_;
};

}  // namespace

// Creates the root without an owner and returns it to the caller, who then owns the whole form. A
// missing root class fails even with Lenient, since nothing would be left to load into.
TOwned<TComponent> LoadForm(const TFormObject& tree, const form::TFormSource& source,
                            const TClassRegistry& registry, const TFormLoadOptions& options) {
  TLoader loader(source, registry, options);
  const TRegisteredClass* cls = loader.ClassOf(tree, true);
  if (cls == nullptr) loader.Fail(tree.Line, "class " + tree.ClassName + " not found");
  TOwned<TComponent> root;
  try {
    root.reset(cls->Create(nullptr));
    if (options.OnCreated) options.OnCreated(*root);
    if (!tree.Name.empty()) root->SetName(tree.Name);
  } catch (const EReadError&) {
    throw;
  } catch (const std::exception& e) {
    loader.Fail(tree.Line, tree.Name + ": " + e.what());
  }
  loader.Load(*root, tree);  // a failure frees root and all it owns on the way out
  // Registered only after a complete load, so other forms cannot resolve references to a
  // half-built root. The registry takes no ownership.
  if (options.Forms != nullptr) options.Forms->Add(root.get());
  return root;
}

// Reads a tree over a root that already has components, as when a descendant's file is applied to
// its ancestor. On failure the components added here are freed, but property values already
// changed on the root and on earlier components stay changed.
void LoadFormInto(TComponent& root, const TFormObject& tree, const form::TFormSource& source,
                  const TClassRegistry& registry, const TFormLoadOptions& options) {
  TLoader loader(source, registry, options);
  try {
    loader.Load(root, tree);
  } catch (...) {
    std::vector<TComponent*> made = loader.Created();
    // Newest first, so children go before the containers they were read into.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      // Those made here are still owned by root unless a parent freed them already.
      for (int i = 0; i < root.ComponentCount(); ++i) {
        // Compares addresses only, because a component already freed through its parent must not
        // be dereferenced.
        if (root.Components(i) == *it) {
          (*it)->Free();
          break;
        }
      }
    }
    // Closes the loading state that Load opened on the root, which outlives the failure.
    root.EndLoading();
    throw;
  }
}

TOwned<TComponent> LoadFormFile(const std::string& path, const TClassRegistry& registry,
                                const TFormLoadOptions& options) {
  form::TFormSource source;
  form::TFormObject tree = form::ReadFormFile(path, &source);
  // A copy, so that filling in BaseDir leaves the caller's options unchanged.
  TFormLoadOptions opt = options;
  // An empty BaseDir becomes the form file's folder: "reports/a.dfm" gives "reports", and a bare
  // "a.dfm" gives ".".
  if (opt.BaseDir.empty()) {
    size_t slash = path.find_last_of('/');
    opt.BaseDir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  }
  return LoadForm(tree, source, registry, opt);
}

}  // namespace kiv
