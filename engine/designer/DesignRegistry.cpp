/*
 * Keeps two lists for a form designer: component classes by palette page, and property editors
 * with the conditions under which they apply. Registering appends to a list; FindEditorClass goes
 * through all the editors, drops those whose conditions fail and picks the most specific of the
 * rest, falling back on DefaultEditorClass. Registration order matters, as it settles ties between
 * editors and decides which page PageOf reports.
 */
#include "engine/designer/DesignRegistry.h"

#include <tuple>

#include "engine/designer/StandardEditors.h"

namespace kiv {

namespace {

// The length of a class's chain of bases: the deeper class is the more specific; none (any
// class) is 0.
int Depth(const TClassInfo* Class) {
  int d = 0;
  for (const TClassInfo* c = Class; c != nullptr; c = c->Parent())
    ++d;
  return d;
}

}  // namespace

bool TPropertyType::Matches(const TPropInfo& Prop) const {
  if (Class != nullptr) {
    // Once a class is given, Kind of the registration is not looked at; a property without a class
    // cannot match.
    return (Prop.Kind == TPropKind::Class || Prop.Kind == TPropKind::Component) &&
           Prop.PropClass != nullptr && Prop.PropClass->InheritsFrom(*Class);
  }
  return Prop.Kind == Kind;
}

void TDesignRegistry::RegisterComponents(const std::string& Page,
                                         const std::vector<const TClassInfo*>& Classes) {
  for (const TClassInfo* c : Classes) {
    if (c == nullptr) throw EComponentError("RegisterComponents: no class given for " + Page);
    palette_.push_back({Page, c});
  }
}

void TDesignRegistry::RegisterPropertyEditor(TPropertyType PropertyType,
                                             const TClassInfo* ComponentClass,
                                             const std::string& PropertyName,
                                             TPropertyEditorClass Editor) {
  if (!Editor.Create)
    throw EComponentError("RegisterPropertyEditor: no editor for " + PropertyName);
  editors_.push_back({PropertyType, ComponentClass, PropertyName, std::move(Editor)});
}

TPropertyEditorClass TDesignRegistry::FindEditorClass(const TPropInfo& Prop,
                                                      const TClassInfo& Owner) const {
  const TPropertyEditorRegistration* best = nullptr;
  std::tuple<int, int, int, size_t> best_rank{};
  for (size_t i = 0; i < editors_.size(); ++i) {
    const TPropertyEditorRegistration& r = editors_[i];
    if (!r.PropertyType.Matches(Prop)) continue;
    if (r.ComponentClass != nullptr && !Owner.InheritsFrom(*r.ComponentClass)) continue;
    if (!r.PropertyName.empty() &&
        !SameText(std::string_view(r.PropertyName), std::string_view(Prop.Name)))
      continue;
    // Tuples compare from the left: an editor for a property name on any component, (1, 0, 0, i),
    // beats one without a name for a component class three levels deep, (0, 3, 0, j). The index
    // comes last, so among equals the later registration wins.
    const std::tuple<int, int, int, size_t> rank{
        r.PropertyName.empty() ? 0 : 1, Depth(r.ComponentClass), Depth(r.PropertyType.Class), i};
    if (best == nullptr || rank > best_rank) {
      best = &r;
      best_rank = rank;
    }
  }
  return best != nullptr ? best->Editor : DefaultEditorClass(Prop);
}

std::string TDesignRegistry::PageOf(const TClassInfo& Class) const {
  for (const TPaletteEntry& e : palette_) {
    // Classes are compared by address; a class registered on two pages reports the first.
    if (e.Class == &Class) return e.Page;
  }
  return {};
}

}  // namespace kiv
