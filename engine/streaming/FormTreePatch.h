#pragma once
// Carrying an edit over to a form file: what changed between two trees of the same components
// is applied to the file's own tree, which keeps everything else as it was read.

#include "engine/streaming/FormTree.h"

namespace kiv::form {

/// Applies to target the property changes from before to after (both written from the same
/// components, so their objects match by name). A changed property replaces the target's in
/// place, keeping how the file stored its number or string; a new one goes after the property
/// it follows in after; a dropped one is removed. An object the target lacks (one an
/// inherited file does not mention) is added as an inherited object. Returns the number of
/// properties changed.
int ApplyFormChanges(const TFormObject& before, const TFormObject& after, TFormObject& target);

}  // namespace kiv::form
