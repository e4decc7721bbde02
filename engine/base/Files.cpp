#include "engine/base/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/Exception.h"

namespace kiv {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EStreamError("Cannot open file \"" + path + "\": " + std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw EStreamError("Cannot read file \"" + path + "\"");
  return ss.str();
}

TTempFile::TTempFile(const std::string& target) : target_(target) {
  std::string templ = target + ".tmp-XXXXXX";
  int fd = mkstemp(templ.data());
  if (fd < 0) throw EStreamError("Cannot create file \"" + target + "\": " + std::strerror(errno));
  ::close(fd);
  temp_ = templ;
}

TTempFile::~TTempFile() {
  if (!committed_) std::remove(temp_.c_str());
}

void TTempFile::Commit() {
  if (committed_) return;
  if (std::rename(temp_.c_str(), target_.c_str()) != 0)
    throw EStreamError("Cannot write file \"" + target_ + "\": " + std::strerror(errno));
  committed_ = true;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  TTempFile tmp(path);
  {
    std::ofstream out(tmp.Path(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) throw EStreamError("Cannot write file \"" + path + "\"");
  }
  tmp.Commit();
}

std::string DirName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string ResolvePath(const std::string& base, const std::string& path) {
  if (path.empty() || path[0] == '/' || base.empty()) return path;
  return base + "/" + path;
}

}  // namespace kiv
