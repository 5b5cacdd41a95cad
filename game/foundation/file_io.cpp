/*
 * Reads and writes whole files and reports file errors as a Result. A write goes to a temporary
 * file that replaces the target only after its bytes have been flushed, so an interrupted write
 * leaves the old file in place.
 */
#include "game/foundation/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace game::fileio {
namespace fs = std::filesystem;

namespace {
constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr size_t kMaxFileSize = 16u << 20;

// Reads errno, so it must be called before another system call can change it.
Result failure(const std::string& what, const std::string& path) {
  return {false, what + " " + path + ": " + std::strerror(errno)};
}
}  // namespace

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool createDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

Result readText(const std::string& path, std::string& text) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return {false, "cannot read " + path + ": " + ec.message()};
  if (size > kMaxFileSize) return {false, "file " + path + " is larger than 16 MiB"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return failure("cannot open", path);
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  if (text.compare(0, 3, kBom) == 0) text.erase(0, 3);
  return {};
}

Result writeTextAtomic(const std::string& path, const std::string& text, bool bom) {
  // Placed beside the target so that both are on the same file system, which rename needs to
  // replace the file in one step.
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failure("cannot create", tmp);
  std::string bytes = bom ? std::string(kBom) + text : text;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // A write may take fewer bytes than asked: if it takes 4 of 10, p moves on by 4 and 6 remain.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Built before close and unlink, which may overwrite errno.
      Result r = failure("cannot write", tmp);
      ::close(fd);
      ::unlink(tmp.c_str());
      return r;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must be flushed before the rename, or a crash could leave the target's name on
  // incomplete contents.
  if (::fsync(fd) != 0) {
    Result r = failure("cannot flush", tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return r;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Result r = failure("cannot replace", path);
    ::unlink(tmp.c_str());
    return r;
  }
  // Make the rename itself durable.
  const std::string dir = fs::path(path).parent_path().string();
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

Result remove(const std::string& path) {
  std::error_code ec;
  // A file that does not exist is no error here, so deleting twice succeeds.
  fs::remove(path, ec);
  if (ec) return {false, "cannot delete " + path + ": " + ec.message()};
  return {};
}

Result rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) return {false, "cannot rename " + from + " to " + to + ": " + ec.message()};
  return {};
}

}  // namespace game::fileio
