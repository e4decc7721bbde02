/*
 * Takes an exclusive flock on a hidden file beside the output. The constructor loops until its
 * descriptor is locked and is still the file found under the lock name; the destructor removes the
 * name first and then closes the descriptor, which releases the lock.
 */
#include "engine/base/OutputLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Exception.h"
#include "engine/base/TemporaryFiles.h"

namespace kiv {

namespace {

std::string LockPathFor(const std::string& output) {
  const size_t slash = output.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : output.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
  return dir + "." + name + ".lock";
}

}  // namespace

TOutputLock::TOutputLock(const std::string& output,
                         const std::function<void(const std::string&)>& on_wait)
    : lock_path_(LockPathFor(output)) {
  bool told = false;
  for (;;) {
    fd_ = ::open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
      throw EStreamError("Cannot write file \"" + output + "\": " + std::strerror(errno));
    // The first try does not block, so that on_wait can be told before the wait begins.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) {
        const int err = errno;
        ::close(fd_);
        throw EStreamError("Cannot write file \"" + output + "\": " + std::strerror(err));
      }
      if (!told && on_wait) on_wait("waiting for another run that writes \"" + output + "\"");
      told = true;
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
    // The holder removes the file before it lets go: a lock on a removed file locks nothing.
    struct stat held, now;
    // If the last holder removed the file meanwhile, the name is gone or belongs to a new inode,
    // and the loop opens it afresh.
    if (::fstat(fd_, &held) == 0 && ::stat(lock_path_.c_str(), &now) == 0 &&
        held.st_dev == now.st_dev && held.st_ino == now.st_ino)
      break;
    ::close(fd_);
    fd_ = -1;
  }
  // Registered only once the lock is held, so a waiting run does not register a file another run
  // holds.
  RegisterTemporaryFile(lock_path_);
}

TOutputLock::~TOutputLock() {
  UnregisterTemporaryFile(lock_path_);
  ::unlink(lock_path_.c_str());
  ::close(fd_);
}

}  // namespace kiv
