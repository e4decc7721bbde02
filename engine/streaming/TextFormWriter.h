#pragma once
// Writer of the text form file in the platform's layout.

#include <string>

#include "engine/base/Rounding.h"
#include "engine/streaming/FormTree.h"

namespace kiv::form {

/// The text form file of a tree, CR LF line ends. Deterministic. Raises EWriteError for what
/// the text syntax cannot hold.
std::string WriteTextForm(const TFormObject& root);

/// A float as the text form file writes it (with its suffix for kinds other than Extended).
std::string FormatFormFloat(Extended value, TFloatKind kind);

}  // namespace kiv::form
