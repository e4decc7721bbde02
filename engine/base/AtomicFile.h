#pragma once
// A file written under a temporary name in the target's folder and renamed over the target on
// Commit, so that a failure leaves no partial file and the previous one untouched.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace kiv {

class TInputFiles;
class TOutputLock;

struct TAtomicFileOptions {
  /// The run's inputs: replacing one of them is refused. Null: no check.
  const TInputFiles* inputs = nullptr;
  /// Hold the output's lock from creation to Commit or Discard (see TOutputLock). Off for the
  /// pages of a set whose document holds one lock for all of them.
  bool lock = true;
  /// Told once when another run holds the lock and this one waits.
  std::function<void(const std::string&)> on_wait;
};

class TAtomicFile {
 public:
  /// Creates the temporary. The target "-" (or the file standard output is) writes to standard
  /// output on Commit; a symlink is written through to its target; an existing file keeps its
  /// mode, a new one gets 0666 less the umask. Raises EStreamError naming the target when it
  /// cannot, or when the target is an input, a folder or another special file.
  explicit TAtomicFile(std::string target, const TAtomicFileOptions& options = {});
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
  void CopyToStandardOutput();

  std::string target_;
  std::string final_;  // where the rename goes: target_, or the end of its symlink chain
  std::string temp_;
  std::unique_ptr<TOutputLock> lock_;
  std::FILE* file_ = nullptr;
  int error_ = 0;
  bool to_stdout_ = false;
  bool failed_ = false;
  bool done_ = false;
};

}  // namespace kiv
