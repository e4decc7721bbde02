/*
 * Looks up enumeration values, event handlers, classes and properties by name without regard to
 * case, and tests whether a property holds its default. Registration goes through Entry, which
 * creates or returns one table per class until the registry is frozen. A class's properties are
 * spread over its ancestors, so Properties and FindProperty walk the Parent chain and skip
 * unregistered classes. The pointers they return lead into those tables and hold only while no
 * further property is added to that class.
 */
#include "engine/typeinfo/TypeInfo.h"

#include "engine/base/Exception.h"

namespace kiv {

std::string TEnumInfo::NameOf(int64_t ordinal) const {
  if (ordinal < 0 || ordinal >= static_cast<int64_t>(Names.size())) return std::string();
  return Names[static_cast<size_t>(ordinal)];
}

std::optional<int64_t> TEnumInfo::ValueOf(std::string_view name) const {
  for (size_t i = 0; i < Names.size(); ++i) {
    if (SameText(std::string_view(Names[i]), name)) return static_cast<int64_t>(i);
  }
  return std::nullopt;
}

std::string TEnumInfo::NamesText() const {
  std::string out;
  for (const std::string& n : Names) {
    if (n.empty()) continue;  // an ordinal without a name
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

std::string TEnumInfo::NotAValue(std::string_view name) const {
  return "'" + std::string(name) + "' is not a value of " + TypeName + " (" + NamesText() + ")";
}

const std::any* THandlerRegistry::Find(const std::string& name) const {
  // The map orders its keys by case, so a scan is needed. Of two names that differ only in case,
  // the first in map order wins.
  for (const auto& [key, value] : handlers_) {
    if (SameText(std::string_view(key), std::string_view(name))) return &value;
  }
  return nullptr;
}

bool TPropInfo::IsDefault(TObject& obj) const {
  switch (Kind) {
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
    case TPropKind::Set:
      return OrdDefault.has_value() && GetOrd(obj) == *OrdDefault;
    case TPropKind::Float:
      return GetFloat(obj) == 0;
    case TPropKind::String:
      return GetStr(obj).empty();
    case TPropKind::Component:
      return GetObj(obj) == nullptr;
    case TPropKind::Event:
      return !HasEvent(obj);
    case TPropKind::Binary:
      return GetBin(obj).empty();
    // A sub-object has no default as a whole, so it never counts as unchanged.
    case TPropKind::Class:
      return false;
  }
  return false;
}

TRegisteredClass& TClassRegistry::Entry(const TClassInfo& info) {
  // Checked before the lookup, so even a repeated registration raises once the registry is frozen.
  if (frozen_) throw EComponentError("Class " + info.Name() + " registered after start-up");
  std::string key = UpperAscii(info.Name());
  auto it = by_name_.find(key);
  if (it != by_name_.end()) {
    // Identity is the address of the class information; an equal name alone is not enough.
    if (it->second->Info != &info)
      throw EComponentError("A class named " + info.Name() + " is already registered");
    return *it->second;
  }
  auto cls = std::make_unique<TRegisteredClass>();
  cls->Info = &info;
  // The map keeps this plain pointer. It stays valid when classes_ grows, because only the owning
  // pointers move.
  TRegisteredClass* raw = cls.get();
  classes_.push_back(std::move(cls));
  by_name_.emplace(std::move(key), raw);
  return *raw;
}

const TRegisteredClass* TClassRegistry::Find(std::string_view class_name) const {
  auto it = by_name_.find(UpperAscii(class_name));
  return it == by_name_.end() ? nullptr : it->second;
}

const TRegisteredClass* TClassRegistry::Find(const TClassInfo& info) const {
  const TRegisteredClass* c = Find(info.Name());
  return c != nullptr && c->Info == &info ? c : nullptr;
}

std::vector<const TPropInfo*> TClassRegistry::Properties(const TClassInfo& info) const {
  std::vector<const TClassInfo*> chain;
  for (const TClassInfo* c = &info; c != nullptr; c = c->Parent())
    chain.push_back(c);
  std::vector<const TPropInfo*> out;
  // Runs from the root class down, so inherited properties come first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TRegisteredClass* rc = Find(**it);
    if (rc == nullptr) continue;
    for (const TPropInfo& p : rc->Properties) {
      bool replaced = false;
      for (auto& existing : out) {
        if (SameText(std::string_view(existing->Name), std::string_view(p.Name))) {
          // Replacing in place keeps the inherited position: Left, Color with Color declared again
          // gives Left, then the new Color.
          existing = &p;
          replaced = true;
          break;
        }
      }
      if (!replaced) out.push_back(&p);
    }
  }
  return out;
}

const TPropInfo* TClassRegistry::FindProperty(const TClassInfo& info, std::string_view name) const {
  // Starts at the class itself, so a redeclared property is found before the inherited one.
  for (const TClassInfo* c = &info; c != nullptr; c = c->Parent()) {
    const TRegisteredClass* rc = Find(*c);
    if (rc == nullptr) continue;
    for (const TPropInfo& p : rc->Properties) {
      if (SameText(std::string_view(p.Name), name)) return &p;
    }
  }
  return nullptr;
}

std::vector<const TRegisteredClass*> TClassRegistry::Classes() const {
  std::vector<const TRegisteredClass*> out;
  out.reserve(classes_.size());
  for (const auto& c : classes_)
    out.push_back(c.get());
  return out;
}

}  // namespace kiv
