/*
 * Builds an output completely under a temporary name and only then puts it in place. The
 * constructor resolves the target, takes the lock if asked and creates the temporary; Write
 * appends to it and remembers a failure, which Close turns into an exception. Commit closes the
 * file, then renames it over the target or copies it to standard output. Until one of Commit and
 * Discard has finished, done_ stays false and the destructor still removes the temporary.
 */
#include "engine/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Exception.h"
#include "engine/base/OutputLock.h"
#include "engine/base/OutputTarget.h"
#include "engine/base/TemporaryFiles.h"

namespace kiv {

TAtomicFile::TAtomicFile(std::string target, const TAtomicFileOptions& options)
    : target_(std::move(target)) {
  const TOutputTarget where = ResolveOutputTarget(target_, options.inputs);
  to_stdout_ = where.to_stdout;
  std::string pattern;
  if (to_stdout_) {
    const char* tmp = std::getenv("TMPDIR");
    pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kivqr-stdout-XXXXXX";
  } else {
    final_ = where.path;
    // The lock is named after the resolved path, so runs that reach one file through different
    // symlinks wait for each other.
    if (options.lock) lock_ = std::make_unique<TOutputLock>(final_, options.on_wait);
    const size_t slash = final_.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : final_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? final_ : final_.substr(slash + 1);
    // rename cannot cross file systems, so the temporary sits beside the target: "out/a.pdf" gives
    // "out/.a.pdf.tmp-XXXXXX".
    pattern = dir + "." + name + ".tmp-XXXXXX";
  }
  // mkstemp replaces the X's in place and so needs a writable, NUL-terminated buffer.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = mkstemp(buf.data());
  if (fd < 0) throw EStreamError("Cannot create file \"" + target_ + "\": " + std::strerror(errno));
  temp_ = buf.data();
  RegisterTemporaryFile(temp_);
  if (!to_stdout_) fchmod(fd, where.mode);  // mkstemp makes the file private
  file_ = fdopen(fd, "wb");
  // The destructor does not run when a constructor throws, so the temporary is removed by hand
  // here. errno is saved first because close and unlink may change it.
  if (file_ == nullptr) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp_.c_str());
    UnregisterTemporaryFile(temp_);
    throw EStreamError("Cannot create file \"" + target_ + "\": " + std::strerror(err));
  }
}

TAtomicFile::~TAtomicFile() {
  if (!done_) Discard();
}

bool TAtomicFile::Write(const void* data, size_t size) {
  if (file_ == nullptr || failed_) return false;
  if (size > 0 && std::fwrite(data, 1, size, file_) != size) {
    failed_ = true;
    error_ = errno;
  }
  return !failed_;
}

void TAtomicFile::Close() {
  if (file_ == nullptr) {
    if (failed_)
      throw EStreamError("Cannot write file \"" + target_ + "\"" +
                         (error_ != 0 ? std::string(": ") + std::strerror(error_) : ""));
    return;
  }
  // The data is synced before Commit renames, so the target's name does not come to stand for
  // unwritten contents.
  bool ok = !failed_ && std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
  int err = failed_ ? error_ : errno;
  // fclose releases the stream even when it fails; its errno counts only if nothing failed
  // earlier.
  if (std::fclose(file_) != 0) {
    if (ok) err = errno;
    ok = false;
  }
  file_ = nullptr;
  if (!ok) {
    failed_ = true;
    error_ = err;
    throw EStreamError("Cannot write file \"" + target_ + "\"" +
                       (err != 0 ? std::string(": ") + std::strerror(err) : ""));
  }
}

void TAtomicFile::CopyToStandardOutput() {
  const int in = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    throw EStreamError("Cannot write to standard output: " + std::string(std::strerror(errno)));
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(in);
      throw EStreamError("Cannot write to standard output: " + std::string(std::strerror(err)));
    }
    // write may take fewer bytes than offered, so the rest is sent again from off.
    for (ssize_t off = 0; off < n;) {
      const ssize_t w = ::write(STDOUT_FILENO, buf.data() + off, static_cast<size_t>(n - off));
      if (w < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(in);
        throw EStreamError("Cannot write to standard output: " + std::string(std::strerror(err)));
      }
      off += w;
    }
  }
  ::close(in);
}

void TAtomicFile::Commit() {
  Close();
  if (to_stdout_) {
    CopyToStandardOutput();
    Discard();
    return;
  }
  if (std::rename(temp_.c_str(), final_.c_str()) != 0)
    throw EStreamError("Cannot write file \"" + target_ + "\": " + std::strerror(errno));
  UnregisterTemporaryFile(temp_);
  done_ = true;
  lock_.reset();
}

void TAtomicFile::Discard() noexcept {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  // After a successful rename the temporary name is no longer this object's to remove.
  if (!done_ && !temp_.empty()) {
    ::unlink(temp_.c_str());
    UnregisterTemporaryFile(temp_);
  }
  done_ = true;
  lock_.reset();
}

}  // namespace kiv
