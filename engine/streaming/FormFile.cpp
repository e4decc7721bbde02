/*
 * Reads a whole form file into memory under a size cap and passes the bytes to the text or binary
 * reader, chosen by their first bytes. ReadFormFile is the entry that takes a path: it gets the
 * bytes, reports the path and syntax through source, then parses. A failing system call is
 * reported with the path and the errno text.
 */
#include "engine/streaming/FormFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/base/Exception.h"
#include "engine/streaming/BinaryFormReader.h"
#include "engine/streaming/TextFormReader.h"

namespace kiv::form {

namespace {

[[noreturn]] void CannotOpen(const std::string& path, int error) {
  throw EStreamError("Cannot open file \"" + path + "\". " +
                     std::generic_category().message(error));
}

// Closes the descriptor on every way out.
struct TFd {
  int fd;
  ~TFd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool IsBinaryForm(std::string_view bytes) {
  return bytes.substr(0, 4) == "TPF0" || bytes.substr(0, 3) == std::string_view("\xFF\x0A\x00", 3);
}

TFormObject ReadForm(std::string_view bytes, const TFormSource& src) {
  return IsBinaryForm(bytes) ? ReadBinaryForm(bytes, src) : ReadTextForm(bytes, src);
}

std::string ReadFormFileBytes(const std::string& path) {
  TFd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) CannotOpen(path, errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) CannotOpen(path, errno);
  auto too_large = [&] {
    throw EReadError(path + ": larger than " + std::to_string(kMaxFormFileBytes >> 20) +
                     " MiB, more than a form file holds");
  };
  // Refuses a large regular file before reading any of it; the check in the loop still matters
  // when the file grows meanwhile.
  if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > kMaxFormFileBytes) too_large();
  std::string bytes;
  if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  char buf[65536];
  while (true) {
    const ssize_t n = ::read(file.fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any byte arrived, so it is repeated.
      if (errno == EINTR) continue;
      CannotOpen(path, errno);
    }
    bytes.append(buf, static_cast<size_t>(n));
    // A device or a pipe has no size to check first.
    if (bytes.size() > kMaxFormFileBytes) too_large();
  }
  return bytes;
}

TFormObject ReadFormFile(const std::string& path, TFormSource* source) {
  const std::string bytes = ReadFormFileBytes(path);
  // Filled before parsing, so the caller has the path and syntax even when ReadForm throws.
  if (source != nullptr) *source = TFormSource{path, IsBinaryForm(bytes)};
  return ReadForm(bytes, TFormSource{path, IsBinaryForm(bytes)});
}

}  // namespace kiv::form
