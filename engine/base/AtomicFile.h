#pragma once
// A file written under a temporary name in the target's folder and renamed over the target on
// Commit, so that a failure leaves no partial file and the previous one untouched.

#include <cstdio>
#include <string>

namespace kiv {

class TAtomicFile {
 public:
  /// Creates the temporary; raises EStreamError naming the target when it cannot.
  explicit TAtomicFile(std::string target);
  /// Removes the temporary unless committed.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  /// False once a write failed.
  bool Write(const void* data, size_t size);
  /// Flushes, syncs and closes; raises EStreamError on a failed write or close.
  void Close();
  /// Renames the temporary over the target (closing it first).
  void Commit();
  /// Closes and removes the temporary.
  void Discard() noexcept;

  const std::string& Target() const { return target_; }
  const std::string& TempPath() const { return temp_; }
  bool Failed() const { return failed_; }

 private:
  std::string target_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  bool done_ = false;
};

}  // namespace kiv
