#pragma once
// Reader of the text form file.

#include <string_view>

#include "engine/streaming/FormTree.h"

namespace kiv::form {

/// Parses a whole text form file (UTF-8 with or without a byte-order mark, or the 8-bit code
/// page; CR LF or LF). Raises EReadError "<file>(<line>): <what was expected> ...".
TFormObject ReadTextForm(std::string_view bytes, const TFormSource& src);

}  // namespace kiv::form
