/*
 * Keeps the process-wide data folder and does whole-file reads and writes over POSIX calls and
 * std::filesystem. persistentDataPath settles the folder on first use and keeps it in one shared
 * PathState, which the setters change before they tell the preference store through
 * persistentPathChanged. The file functions hold no state of their own and turn errors into a
 * Status. Writing goes through createDirectories, writeAll and syncFolderOf, while TemporaryFolder
 * ties a folder on disk to the life of an object.
 */
#include "engine/storage/files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/storage/storage_detail.h"

namespace fs = std::filesystem;

namespace eng::files {
namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr const char* kOrgName = "DiceBattle";
constexpr const char* kAppName = "DiceBattle";

// An empty path means the folder is not settled yet, and persistentDataPath then looks it up.
// temporary owns the folder on disk while a temporary one is in use.
struct PathState {
  std::string path;
  std::unique_ptr<TemporaryFolder> temporary;
};

// The local static is built on first call and destroyed at normal exit, which also deletes a
// temporary folder it still owns.
PathState& pathState() {
  static PathState state;
  return state;
}

// Takes the error number as an argument because close, unlink or string building may change errno
// before the text is made.
std::string errnoText(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// The size check keeps the root: "/data//" becomes "/data", but "/" stays "/".
std::string withoutTrailingSeparator(std::string p) {
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  return p;
}

// Writes all of `data`, retrying short writes and interruptions.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // A signal arrived before a byte was written, so the same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // After a short write only the rest is sent: if 4 of 10 bytes went out, the next round starts
    // at byte 4 with 6 left.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A rename changes the folder's entries, not the file's data, so the folder needs its own fsync to
// survive a power loss. This is best effort, as failures are ignored. A bare name such as
// "save.json" has no parent and syncs ".".
void syncFolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

std::string persistentDataPath() {
  PathState& state = pathState();
  if (state.path.empty()) {
    // SDL allocates the returned string, so it is copied into the state and then released with
    // SDL_free.
    if (char* pref = SDL_GetPrefPath(kOrgName, kAppName)) {
      state.path = withoutTrailingSeparator(pref);
      SDL_free(pref);
    } else {
      // No home folder: keep the files for this run at least.
      state.temporary = std::make_unique<TemporaryFolder>("dicebattle-data");
      state.path = state.temporary->path();
      log::warning(std::string("No per-user data folder (") + SDL_GetError() + "); files go to " + state.path +
                   " for this run only");
    }
  }
  return state.path;
}

void setPersistentDataPath(std::string path) {
  PathState& state = pathState();
  state.path = path.empty() ? std::string() : withoutTrailingSeparator(std::move(path));
  // Leaving a temporary folder deletes it with its contents; setting the same path again keeps it.
  if (state.temporary && state.path != state.temporary->path()) state.temporary.reset();
  detail::persistentPathChanged();
}

std::string useTemporaryPersistentDataPath() {
  auto folder = std::make_unique<TemporaryFolder>("dicebattle-data");
  const std::string path = folder->path();
  setPersistentDataPath(path);
  // The state must take ownership, or the folder would be deleted when this function returns. The
  // call above has already dropped an earlier temporary folder.
  pathState().temporary = std::move(folder);
  return path;
}

bool exists(const std::string& path) {
  std::error_code ec;
  // With the error_code overload a failed lookup, such as one in a forbidden folder, reads as
  // false instead of throwing.
  return fs::exists(path, ec);
}

Status createDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return Status::failure(Status::Code::Failed, "Cannot create folder " + path + ": " + ec.message());
  if (!fs::is_directory(path, ec))
    return Status::failure(Status::Code::Failed, "Cannot create folder " + path + ": a file is in the way");
  return {};
}

ReadResult readText(const std::string& path) {
  ReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // Callers rely on NotFound to tell a missing file, often a normal first start, from one that
    // cannot be opened.
    result.status = Status::failure(err == ENOENT ? Status::Code::NotFound : Status::Code::Failed,
                                    errnoText("Cannot read", path, err));
    return result;
  }
  struct stat st {};
  // Checks the open descriptor rather than the path, so the answer is about the very file being
  // read. A folder can be opened read-only too and is refused here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    result.status = Status::failure(Status::Code::Failed, "Cannot read " + path + ": not a regular file");
    return result;
  }
  // Exactly 16777216 bytes still pass; one more is refused before anything is read.
  if (static_cast<unsigned long long>(st.st_size) > kMaxReadBytes) {
    ::close(fd);
    result.status = Status::failure(Status::Code::TooLarge, "Cannot read " + path + ": larger than 16 MiB");
    return result;
  }
  std::string text;
  char buf[65536];
  // The size from fstat serves only for the early refusal. Reading goes on until read returns 0,
  // so a file that changed size meanwhile is still read to its end.
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      result.status = Status::failure(Status::Code::Failed, errnoText("Cannot read", path, err));
      return result;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxReadBytes) {  // grew while being read
      ::close(fd);
      result.status = Status::failure(Status::Code::TooLarge, "Cannot read " + path + ": larger than 16 MiB");
      return result;
    }
  }
  ::close(fd);
  // compare clips the range to the text, so texts shorter than three bytes, even empty ones,
  // simply do not match.
  if (text.compare(0, 3, kBom) == 0) text.erase(0, 3);
  result.text = std::move(text);
  return result;
}

Status writeTextAtomic(const std::string& path, std::string_view text, Bom bom) {
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty())
    if (Status s = createDirectories(parent.string()); !s) return s;

  // The temporary file sits beside the target because rename cannot cross file systems. A leftover
  // from an interrupted write is truncated and reused.
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Status::failure(Status::Code::Failed, errnoText("Cannot write", tmp, errno));
  bool ok = true;
  if (bom == Bom::With) ok = writeAll(fd, kBom, 3);
  ok = ok && writeAll(fd, text.data(), text.size());
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete content. The chain stops at the first failure, so errno still belongs to that step
  // below.
  ok = ok && ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  // close can report a delayed write error, so it counts as a failure too, but it does not replace
  // an earlier error.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return Status::failure(Status::Code::Failed, errnoText("Cannot write", tmp, err));
  }
  // Until this call succeeds the old file is untouched, so the failure paths only have to delete
  // the temporary file.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return Status::failure(Status::Code::Failed, errnoText("Cannot replace", path, err));
  }
  syncFolderOf(path);
  return {};
}

Status appendText(const std::string& path, std::string_view text) {
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty())
    if (Status s = createDirectories(parent.string()); !s) return s;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return Status::failure(Status::Code::Failed, errnoText("Cannot append to", path, errno));
  const bool ok = writeAll(fd, text.data(), text.size());
  // Saved before close can change it; the value has meaning only when writeAll failed.
  const int err = errno;
  ::close(fd);
  if (!ok) return Status::failure(Status::Code::Failed, errnoText("Cannot append to", path, err));
  return {};
}

Status createEmpty(const std::string& path) { return writeTextAtomic(path, {}, Bom::Without); }

Status remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    return Status::failure(Status::Code::Failed, errnoText("Cannot delete", path, errno));
  return {};
}

Status copy(const std::string& from, const std::string& to) {
  std::error_code ec;
  // Writes straight into the target, without the temporary file that writeTextAtomic uses, and
  // does not create the target's folder.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec)
    return Status::failure(ec == std::errc::no_such_file_or_directory ? Status::Code::NotFound : Status::Code::Failed,
                           "Cannot copy " + from + " to " + to + ": " + ec.message());
  return {};
}

Status rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int err = errno;
    // ENOENT also arises when the folder of the target is missing, so NotFound does not prove that
    // the source is gone.
    return Status::failure(err == ENOENT ? Status::Code::NotFound : Status::Code::Failed,
                           "Cannot move " + from + " to " + to + ": " + std::strerror(err));
  }
  syncFolderOf(to);
  return {};
}

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, which is why it gets the string's own buffer. On failure
  // path_ stays empty, and the destructor then has nothing to delete.
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; what cannot be deleted is left
  // behind.
  fs::remove_all(path_, ec);
}

}  // namespace eng::files
