#pragma once
// Finding the ancestor form files of an inherited form (`inherited X: TMyReport`), whose own
// file holds only what it adds to or changes in its ancestor.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/streaming/FormTree.h"

namespace kiv {

/// One form file of an inheritance chain.
struct TAncestorForm {
  std::string Path;
  form::TFormObject Tree;
  bool Binary = false;  // positions in messages are byte offsets
};

struct TAncestry {
  /// The ancestors, the farthest first; empty for a form that is not inherited.
  std::vector<TAncestorForm> Chain;
  /// The class of the inherited form (the file's own or one of Chain) whose ancestor was not
  /// found; empty when the chain ends at a plain form.
  std::string MissingClass;
  /// The file of that form.
  std::string MissingPath;
};

/// Looks for the ancestors of the form `tree` read from `path` among the form files (.dfm,
/// .xfm) of the form's folder and then of `folders`, in that order, names sorted. An ancestor
/// is the form whose root declares the class that a Pascal unit in those folders names as
/// the form class's ancestor (`TMyReport = class(TBaseReport)`); without such a unit, the
/// nearest form that holds every component the inherited form marks as inherited. Files that
/// cannot be read are passed over; a loop of inheritance ends the chain.
TAncestry FindAncestors(const std::string& path, const form::TFormObject& tree,
                        const std::vector<std::string>& folders);

/// Scans Pascal source for class declarations with an ancestor and calls `found(class,
/// ancestor)` for each, in order. Comments and strings are skipped.
void ScanClassDeclarations(std::string_view source,
                           const std::function<void(std::string_view, std::string_view)>& found);

}  // namespace kiv
