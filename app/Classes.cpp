/*
 * Prints the class reference to standard output, for one named class or for the whole runtime
 * registry.
 */
#include <cstdio>

#include "app/Commands.h"
#include "engine/base/Exception.h"
#include "engine/library/Library.h"
#include "engine/typeinfo/ClassReference.h"

namespace kivqr {

int Classes(const std::vector<std::string>& args, const TGlobalOptions&) {
  std::string name;
  auto style = kiv::TReferenceStyle::Text;
  // Options and the name may come in either order. An empty argument leaves name empty and so
  // counts as no name.
  for (const std::string& a : args) {
    if (a == "--markdown") {
      style = kiv::TReferenceStyle::Markdown;
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else if (name.empty()) {
      name = a;
    } else {
      throw UsageError{"classes takes one class name"};
    }
  }
  const kiv::TClassRegistry& registry = kiv::RuntimeClasses();
  std::string text;
  if (name.empty()) {
    text = kiv::ClassReference(registry, style);
  } else {
    const kiv::TRegisteredClass* cls = registry.Find(name);
    if (cls == nullptr)
      throw kiv::Exception("no class named " + name + " (kivqr classes lists them all)");
    text = kiv::ClassReference(registry, *cls, style);
  }
  // The size is passed on, so the text goes out byte for byte with no newline added.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::ferror(stdout) ? 1 : 0;
}

}  // namespace kivqr
