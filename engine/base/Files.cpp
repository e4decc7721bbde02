/*
 * Writes a whole buffer through a TAtomicFile and finds the folder part of a path.
 */
#include "engine/base/Files.h"

#include "engine/base/AtomicFile.h"

namespace kiv {

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const TAtomicFileOptions& options) {
  TAtomicFile file(path, options);
  // The result can be ignored: Commit calls Close, which raises any failed write.
  file.Write(bytes.data(), bytes.size());
  file.Commit();
}

std::string DirName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace kiv
