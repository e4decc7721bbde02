#pragma once
// Reading a form file of either syntax.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/streaming/FormTree.h"

namespace kiv::form {

/// True when the bytes start like a binary form file (TPF0, or the resource header FF 0A 00).
bool IsBinaryForm(std::string_view bytes);
/// Reads text or binary by the first bytes.
TFormObject ReadForm(std::string_view bytes, const TFormSource& src);
/// The largest form file read: real reports are far smaller, and a reader must not run out of
/// memory on a device or a runaway file.
inline constexpr uint64_t kMaxFormFileBytes = uint64_t{64} << 20;

/// The bytes of a form file; EStreamError naming the path when it cannot be read, EReadError
/// when it is larger than kMaxFormFileBytes.
std::string ReadFormFileBytes(const std::string& path);
/// Reads a file; EStreamError naming the path when it cannot be read, EReadError when it is
/// larger than kMaxFormFileBytes. `source`, when given, receives the path and whether the file
/// is binary.
TFormObject ReadFormFile(const std::string& path, TFormSource* source = nullptr);

}  // namespace kiv::form
