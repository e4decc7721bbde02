#pragma once
// Where an output really goes, and the checks that keep a run from destroying what it should
// not: its own inputs, special files, the mode of a file it replaces.

#include <sys/types.h>

#include <string>
#include <vector>

namespace kiv {

/// The files a run reads, by device and inode, so that no output replaces one of them.
class TInputFiles {
 public:
  /// Adds a file that exists; a missing one is ignored (nothing can replace it).
  void Add(const std::string& path);
  /// The path given for the input that is the same file as st_dev/st_ino, or null.
  const std::string* Find(dev_t dev, ino_t ino) const;
  bool Empty() const { return files_.empty(); }

 private:
  struct TEntry {
    dev_t dev;
    ino_t ino;
    std::string path;
  };
  std::vector<TEntry> files_;
};

struct TOutputTarget {
  /// The file to replace: the path given, or a symlink's final target.
  std::string path;
  /// Standard output ("-", or a path that is the file standard output is).
  bool to_stdout = false;
  /// The permissions the written file gets: an existing file's own, else 0666 less the umask.
  mode_t mode = 0644;
};

/// Resolves path for writing. Raises EStreamError naming it when it is one of inputs (null:
/// none), a folder, a device, a FIFO or a socket (unless it is standard output), or a symlink
/// chain that does not end.
TOutputTarget ResolveOutputTarget(const std::string& path, const TInputFiles* inputs);

/// The process's file creation mask, read without changing it.
mode_t CurrentUmask();

}  // namespace kiv
