#pragma once
// Builds components from a form file: classes through the class registry, values through the
// published properties and the objects' own defined entries.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/components/Component.h"
#include "engine/streaming/FormTree.h"
#include "engine/typeinfo/TypeInfo.h"

namespace kiv {

/// The roots of forms loaded so far, by name, so that `Form.Component` references resolve.
/// Not owned.
class TFormRegistry {
 public:
  void Add(TComponent* root);
  void Remove(TComponent* root);
  TComponent* Find(std::string_view name) const;

 private:
  std::vector<TComponent*> roots_;
};

struct TFormLoadOptions {
  /// Skip unknown classes and properties (and unresolved references) with a warning each,
  /// instead of failing.
  bool Lenient = false;
  const THandlerRegistry* Handlers = nullptr;
  /// Fail on a handler that Handlers does not hold; otherwise it is one warning and the event
  /// stays empty, in lenient mode or not.
  bool StrictHandlers = false;
  TFormRegistry* Forms = nullptr;  // other loaded forms; the new root is added on success
  /// Receives one line per warning.
  std::function<void(const std::string&)> Warn;
  /// Picks a class for an object whose class is unknown (a form's own class, say); nullptr to
  /// treat it as unknown. Tried before failing or skipping.
  std::function<const TRegisteredClass*(const form::TFormObject&, bool is_root)> ResolveClass;
  /// Folder of the form file, for properties that name files relative to it.
  std::string BaseDir;
  /// Called for each component right after it is made, before any property is set (to give
  /// data sets the base folder, for instance).
  std::function<void(TComponent&)> OnCreated;
};

/// Reads a whole form into new components. The root is returned to the caller, who owns it;
/// everything else is owned by the root. On any error nothing is left behind and an
/// EReadError names the file, the line and the problem.
TOwned<TComponent> LoadForm(const form::TFormObject& tree, const form::TFormSource& source,
                            const TClassRegistry& registry, const TFormLoadOptions& options = {});

/// Reads a form file from disk (text or binary).
TOwned<TComponent> LoadFormFile(const std::string& path, const TClassRegistry& registry,
                                const TFormLoadOptions& options = {});

/// Reads a tree into an existing root, which keeps its class.
void LoadFormInto(TComponent& root, const form::TFormObject& tree, const form::TFormSource& source,
                  const TClassRegistry& registry, const TFormLoadOptions& options = {});

}  // namespace kiv
