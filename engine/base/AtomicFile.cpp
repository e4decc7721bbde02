#include "engine/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/base/Exception.h"

namespace kiv {

TAtomicFile::TAtomicFile(std::string target) : target_(std::move(target)) {
  const size_t slash = target_.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::string pattern = dir + "." + name + ".tmp-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = mkstemp(buf.data());
  if (fd < 0) throw EStreamError("Cannot create file \"" + target_ + "\": " + std::strerror(errno));
  // mkstemp makes the file private; give it the usual permissions of an output file.
  fchmod(fd, 0644);
  temp_ = buf.data();
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    ::unlink(temp_.c_str());
    throw EStreamError("Cannot create file \"" + target_ + "\": " + std::strerror(errno));
  }
}

TAtomicFile::~TAtomicFile() {
  if (!done_) Discard();
}

bool TAtomicFile::Write(const void* data, size_t size) {
  if (file_ == nullptr || failed_) return false;
  if (size > 0 && std::fwrite(data, 1, size, file_) != size) failed_ = true;
  return !failed_;
}

void TAtomicFile::Close() {
  if (file_ == nullptr) {
    if (failed_) throw EStreamError("Cannot write file \"" + target_ + "\"");
    return;
  }
  bool ok = !failed_ && std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
  const int err = errno;
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  if (!ok) {
    failed_ = true;
    throw EStreamError("Cannot write file \"" + target_ + "\": " + std::strerror(err));
  }
}

void TAtomicFile::Commit() {
  Close();
  if (std::rename(temp_.c_str(), target_.c_str()) != 0)
    throw EStreamError("Cannot write file \"" + target_ + "\": " + std::strerror(errno));
  done_ = true;
}

void TAtomicFile::Discard() noexcept {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!done_ && !temp_.empty()) ::unlink(temp_.c_str());
  done_ = true;
}

}  // namespace kiv
