#pragma once
// Whole-file writes that name the file when they fail, and path helpers.

#include <string>
#include <string_view>

#include "engine/base/AtomicFile.h"

namespace kiv {

/// Writes through a TAtomicFile: a failure leaves no partial file and the previous one
/// untouched. Raises EStreamError naming the file.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const TAtomicFileOptions& options = {});

/// The folder part of a path ("." when there is none).
std::string DirName(const std::string& path);

}  // namespace kiv
