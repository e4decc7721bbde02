/*
 * Finds out where an output path really leads and refuses targets that must not be replaced.
 * ResolveOutputTarget follows symlinks and examines the file at the end: a missing one gets
 * default permissions, an existing one is compared with the inputs by device and inode, and one
 * that is not a regular file passes only if it is standard output.
 */
#include "engine/base/OutputTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/base/Exception.h"
#include "engine/base/Files.h"

namespace kiv {

void TInputFiles::Add(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return;
  // A file added again, even through a hard link, keeps the first path given for it.
  if (Find(st.st_dev, st.st_ino) == nullptr) files_.push_back({st.st_dev, st.st_ino, path});
}

const std::string* TInputFiles::Find(dev_t dev, ino_t ino) const {
  for (const TEntry& e : files_)
    if (e.dev == dev && e.ino == ino) return &e.path;
  return nullptr;
}

mode_t CurrentUmask() {
  // /proc gives it without the set-and-restore of umask(), which would race with other threads.
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (std::fgets(line, sizeof line, f) != nullptr)
      if (std::sscanf(line, "Umask: %o", &mask) == 1) {
        found = true;
        break;
      }
    std::fclose(f);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  // umask can only be read by setting it. The mutex keeps a second caller from reading the interim
  // 022 and restoring that as the mask.
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw EStreamError("Cannot write file \"" + path + "\": " + why);
}

// Follows a chain of symlinks to the path it ends at (which need not exist).
std::string FollowLinks(const std::string& given) {
  std::string path = given;
  // The limit on hops ends a cycle of links.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    // A path that lstat cannot read also ends the walk; the caller's stat then tells a missing
    // file from a real error.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string buf(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) Refuse(given, std::strerror(errno));
    buf.resize(static_cast<size_t>(n));
    // A relative link counts from the folder of the link itself: "out/a.pdf" pointing to "b.pdf"
    // gives "out/b.pdf".
    path = (buf.empty() || buf[0] == '/') ? buf : DirName(path) + "/" + buf;
  }
  Refuse(given, "too many levels of symbolic links");
}

bool IsStandardOutput(const struct stat& st) {
  struct stat out;
  return ::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

}  // namespace

TOutputTarget ResolveOutputTarget(const std::string& path, const TInputFiles* inputs) {
  TOutputTarget target;
  if (path == "-") {
    target.to_stdout = true;
    return target;
  }
  target.path = FollowLinks(path);
  struct stat st;
  if (::stat(target.path.c_str(), &st) != 0) {
    if (errno != ENOENT) Refuse(path, std::strerror(errno));
    // With a umask of 022 this gives 0644.
    target.mode = 0666 & ~CurrentUmask();
    return target;
  }
  if (inputs != nullptr) {
    if (const std::string* input = inputs->Find(st.st_dev, st.st_ino))
      Refuse(path, *input == path ? "it is an input of this run"
                                  : "it is an input of this run (" + *input + ")");
  }
  if (!S_ISREG(st.st_mode)) {
    if (!S_ISDIR(st.st_mode) && IsStandardOutput(st)) {
      target.to_stdout = true;
      return target;
    }
    Refuse(path, S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
  }
  // Keeps the permission, setuid, setgid and sticky bits and drops the file type.
  target.mode = st.st_mode & 07777;
  return target;
}

}  // namespace kiv
