#pragma once
// Reading a form file of either syntax.

#include <string>
#include <string_view>

#include "engine/streaming/FormTree.h"

namespace kiv::form {

/// True when the bytes start like a binary form file (TPF0, or the resource header FF 0A 00).
bool IsBinaryForm(std::string_view bytes);
/// Reads text or binary by the first bytes.
TFormObject ReadForm(std::string_view bytes, const TFormSource& src);
/// The bytes of a form file; EStreamError naming the path when it cannot be read.
std::string ReadFormFileBytes(const std::string& path);
/// Reads a file; EStreamError naming the path when it cannot be read.
TFormObject ReadFormFile(const std::string& path);

}  // namespace kiv::form
