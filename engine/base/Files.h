#pragma once
// Whole-file reads and writes that name the file when they fail.

#include <string>
#include <string_view>

namespace kiv {

/// The bytes of a file; EStreamError "Cannot open file "<path>": <reason>" when it cannot be read.
std::string ReadFileBytes(const std::string& path);

/// Writes to a temporary file in the same folder and renames it over path once complete, so
/// a failure leaves no partial file and the previous one untouched.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

/// A temporary file next to a target, removed unless committed (renamed over the target).
class TTempFile {
 public:
  explicit TTempFile(const std::string& target);
  ~TTempFile();
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  const std::string& Path() const { return temp_; }
  const std::string& Target() const { return target_; }
  /// Renames the temporary file over the target; raises EStreamError on failure.
  void Commit();

 private:
  std::string target_;
  std::string temp_;
  bool committed_ = false;
};

/// The folder part of a path ("." when there is none).
std::string DirName(const std::string& path);
/// path when absolute, else base/path.
std::string ResolvePath(const std::string& base, const std::string& path);

}  // namespace kiv
