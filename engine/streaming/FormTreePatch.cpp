/*
 * Replays the differences between two trees, before and after, onto a third, target. Patch handles
 * one object: PatchProperties updates, inserts and removes its properties, then the children found
 * in both before and after are visited recursively. AnyChange looks ahead, so that a subtree
 * without changes is left alone and adds no object to target. Objects and properties are found by
 * name through SameText, not by position.
 */
#include "engine/streaming/FormTreePatch.h"

#include <algorithm>

#include "engine/base/String.h"
#include "engine/streaming/FormTreeCompare.h"

namespace kiv::form {

namespace {

const TFormProperty* FindProp(const std::vector<TFormProperty>& props, const std::string& name) {
  for (const TFormProperty& p : props) {
    if (SameText(std::string_view(p.Name), std::string_view(name))) return &p;
  }
  return nullptr;
}

std::vector<TFormProperty>::iterator FindProp(std::vector<TFormProperty>& props,
                                              const std::string& name) {
  return std::find_if(props.begin(), props.end(), [&name](const TFormProperty& p) {
    return SameText(std::string_view(p.Name), std::string_view(name));
  });
}

TFormObject* FindChild(TFormObject& parent, const TFormObject& like) {
  for (TFormObject& c : parent.Children) {
    // An unnamed object never matches, since several could share the empty name.
    if (!like.Name.empty() && SameText(std::string_view(c.Name), std::string_view(like.Name)))
      return &c;
  }
  return nullptr;
}

const TFormObject* FindChild(const TFormObject& parent, const std::string& name) {
  for (const TFormObject& c : parent.Children) {
    if (!name.empty() && SameText(std::string_view(c.Name), std::string_view(name))) return &c;
  }
  return nullptr;
}

// The new value, stored as the file stored the old one where both are of one type.
TFormValue Restored(const TFormValue& old, TFormValue v) {
  if (old.Type == v.Type) {
    v.FloatKind = old.FloatKind;
    v.StringKind = old.StringKind;
  }
  v.Line = old.Line;
  return v;
}

int PatchProperties(const TFormObject& before, const TFormObject& after, TFormObject& target) {
  int changes = 0;
  for (size_t i = 0; i < after.Properties.size(); ++i) {
    const TFormProperty& p = after.Properties[i];
    const TFormProperty* old = FindProp(before.Properties, p.Name);
    // Compares before with after, not with target, so a value that target holds differently stays
    // when the edit did not touch it.
    if (old != nullptr && old->Value == p.Value) continue;
    ++changes;
    auto it = FindProp(target.Properties, p.Name);
    if (it != target.Properties.end()) {
      it->Value = Restored(it->Value, p.Value);
      continue;
    }
    // After the nearest earlier property of after that the target has.
    auto at = target.Properties.begin();
    // With A, B, C in after and A, X in target, adding C looks for B, does not find it, finds A
    // and inserts at index 1, giving A, C, X. Without any earlier neighbour the property goes
    // first.
    for (size_t j = i; j > 0; --j) {
      auto prev = FindProp(target.Properties, after.Properties[j - 1].Name);
      if (prev != target.Properties.end()) {
        at = prev + 1;
        break;
      }
    }
    TFormProperty added = p;
    // The new property has no position in target's file.
    added.Line = 0;
    target.Properties.insert(at, std::move(added));
  }
  for (const TFormProperty& p : before.Properties) {
    if (FindProp(after.Properties, p.Name) != nullptr) continue;
    auto it = FindProp(target.Properties, p.Name);
    // A dropped property that target does not have needs no removal and is not counted.
    if (it != target.Properties.end()) {
      target.Properties.erase(it);
      ++changes;
    }
  }
  return changes;
}

bool SameProperties(const TFormObject& a, const TFormObject& b) {
  return a.Properties == b.Properties;
}

// True when something below (or at) the object changed.
bool AnyChange(const TFormObject& before, const TFormObject& after) {
  if (!SameProperties(before, after)) return true;
  for (const TFormObject& child : after.Children) {
    const TFormObject* old = FindChild(before, child.Name);
    if (old == nullptr || AnyChange(*old, child)) return true;
  }
  return false;
}

int Patch(const TFormObject& before, const TFormObject& after, TFormObject& target) {
  int changes = PatchProperties(before, after, target);
  for (const TFormObject& child : after.Children) {
    const TFormObject* old = FindChild(before, child.Name);
    // A child of after with no match in before is passed over; only edits to objects present in
    // both are carried.
    if (old == nullptr || !AnyChange(*old, child)) continue;
    TFormObject* own = FindChild(target, child);
    if (own == nullptr) {
      TFormObject added;
      added.Kind = TObjectKind::Inherited;
      added.Name = child.Name;
      added.ClassName = child.ClassName;
      target.Children.push_back(std::move(added));
      // The pointer stays valid through the recursion, which grows only the child lists from own
      // downwards.
      own = &target.Children.back();
    }
    changes += Patch(*old, child, *own);
  }
  return changes;
}

}  // namespace

int ApplyFormChanges(const TFormObject& before, const TFormObject& after, TFormObject& target) {
  return Patch(before, after, target);
}

}  // namespace kiv::form
