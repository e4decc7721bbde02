#pragma once
// An exclusive lock on an output name, held while a run writes it, so that two runs writing
// the same output one after the other never leave a mix of their pages. The lock is a file
// ".NAME.lock" beside the output, present only while it is held.

#include <functional>
#include <string>

namespace kiv {

class TOutputLock {
 public:
  /// Locks the output path; when another run holds it, calls on_wait (may be empty) once and
  /// waits for it. Raises EStreamError naming the output when the lock file cannot be made.
  explicit TOutputLock(const std::string& output,
                       const std::function<void(const std::string&)>& on_wait = {});
  /// Removes the lock file and releases the lock.
  ~TOutputLock();
  TOutputLock(const TOutputLock&) = delete;
  TOutputLock& operator=(const TOutputLock&) = delete;

  const std::string& LockPath() const { return lock_path_; }

 private:
  std::string lock_path_;
  int fd_ = -1;
};

}  // namespace kiv
