#pragma once
// Reader of the binary form file (signature TPF0, with or without a resource header).

#include <string_view>

#include "engine/streaming/FormTree.h"

namespace kiv::form {

/// Raises EReadError "<file>(offset <n>): ..." on malformed input.
TFormObject ReadBinaryForm(std::string_view bytes, const TFormSource& src);

}  // namespace kiv::form
