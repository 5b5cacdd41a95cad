/*
 * Reads, writes, moves and removes files by path, and keeps the process-wide folder for persistent
 * data. The file operations that alter the disk first ask a replaceable hook through `allowed`,
 * which can make them fail with a chosen errno just as the system call would; temporary folders
 * bypass it. Failures travel as errno through the small helpers and become a `Status` with a
 * message in the public functions, so errno has to be saved before any cleanup call. The data
 * folder is resolved on first request, and its state may own a temporary folder that lives as long
 * as it is in use.
 */
#include "engine/storage/files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/storage/storage_detail.h"

namespace fs = std::filesystem;

namespace eng::files {
namespace {

// The UTF-8 byte order mark. It is three bytes long, the length passed when writing it, which
// leaves out the terminating zero.
constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr const char* kOrgName = "DiceBattle";
constexpr const char* kAppName = "DiceBattle";

// An empty `path` means not resolved yet. `temporary`, when set, owns the folder on disk, so
// resetting it deletes that folder and its contents.
struct PathState {
  std::string path;
  std::unique_ptr<TemporaryFolder> temporary;
};

PathState& pathState() {
  static PathState state;
  return state;
}

std::string errnoText(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// Stops at one character so that the root survives: "/data//" becomes "/data", but "/" stays "/".
std::string withoutTrailingSeparator(std::string p) {
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  return p;
}

ChangeHook& changeHook() {
  static ChangeHook hook;
  return hook;
}

// Asks the hook about a change; false (with errno set) when it is to fail.
bool allowed(Change change, const std::string& path) {
  const ChangeHook& hook = changeHook();
  if (!hook) return true;
  // Any nonzero result is taken as an errno value, so callers report a refusal exactly like a
  // failed system call.
  if (const int err = hook(change, path)) {
    errno = err;
    return false;
  }
  return true;
}

int openForWrite(const std::string& path, int flags) {
  if (!allowed(Change::Create, path)) return -1;
  return ::open(path.c_str(), flags, 0644);
}

bool syncFile(int fd, const std::string& path) { return allowed(Change::Sync, path) && ::fsync(fd) == 0; }

bool closeFile(int fd, const std::string& path) {
  // The descriptor is closed even when the hook refuses, so a simulated failure leaks nothing. The
  // hook's errno is put back afterwards because the real close may overwrite it.
  if (!allowed(Change::Close, path)) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return false;
  }
  return ::close(fd) == 0;
}

bool removeFile(const std::string& path) { return allowed(Change::Remove, path) && ::unlink(path.c_str()) == 0; }

bool renameFile(const std::string& from, const std::string& to) {
  // The hook is told only the destination, not the source.
  return allowed(Change::Rename, to) && ::rename(from.c_str(), to.c_str()) == 0;
}

// Writes all of `data`, retrying short writes and interruptions.
bool writeAll(int fd, const std::string& path, const char* data, size_t size) {
  while (size > 0) {
    // Asked before each attempt, so a long text written in several pieces, or a retry after an
    // interruption, consults the hook more than once.
    if (!allowed(Change::Write, path)) return false;
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A rename lives in the folder's own data, so the folder is synced for the new name to survive a
// power loss. This is best effort: failures are not reported. A bare file name has no parent and
// syncs ".".
void syncFolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    syncFile(dir, folder);
    ::close(dir);
  }
}

}  // namespace

void setChangeHook(ChangeHook hook) { changeHook() = std::move(hook); }

std::string persistentDataPath() {
  PathState& state = pathState();
  if (state.path.empty()) {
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

// An empty path forgets the current one, so the next persistentDataPath() resolves it afresh.
void setPersistentDataPath(std::string path) {
  PathState& state = pathState();
  state.path = path.empty() ? std::string() : withoutTrailingSeparator(std::move(path));
  // Giving up a temporary folder deletes it, unless the new path still names that same folder.
  if (state.temporary && state.path != state.temporary->path()) state.temporary.reset();
  detail::persistentPathChanged();
}

std::string useTemporaryPersistentDataPath() {
  auto folder = std::make_unique<TemporaryFolder>("dicebattle-data");
  const std::string path = folder->path();
  setPersistentDataPath(path);
  // Ownership is handed over last, after the call above has released any earlier temporary folder;
  // from here the folder lives until the path changes or the process exits normally.
  pathState().temporary = std::move(folder);
  return path;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Tests without creating anything whether `path` is a folder or could become one. With only /data
// present, /data/a/b passes "/" and "/data", then stops with success at the missing "/data/a".
// Permission to create the rest is not tested.
Status checkFolderPath(const std::string& path) {
  fs::path partial;
  for (const fs::path& part : fs::path(path)) {
    partial /= part;
    struct stat st {};
    if (::stat(partial.c_str(), &st) != 0) {
      if (errno == ENOENT) return {};  // the rest can be made
      return Status::failure(Status::Code::Failed, errnoText("Cannot use folder", path, errno));
    }
    if (!S_ISDIR(st.st_mode))
      return Status::failure(Status::Code::Failed,
                             partial == fs::path(path) ? path + " is a file, not a folder"
                                                       : path + " lies under " + partial.string() + ", a file, not a folder");
  }
  return {};
}

Status createDirectories(const std::string& path) {
  // Each missing folder from the top down, so that every one is a change the hook sees.
  fs::path partial;
  for (const fs::path& part : fs::path(path)) {
    partial /= part;
    struct stat st {};
    if (::stat(partial.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      return Status::failure(Status::Code::Failed,
                             "Cannot create folder " + path + ": " + partial.string() + " is a file, not a folder");
    }
    if (errno != ENOENT) return Status::failure(Status::Code::Failed, errnoText("Cannot create folder", path, errno));
    // EEXIST counts as success because another process may have made the folder between the stat
    // and this call.
    if (!allowed(Change::MakeFolder, partial.string()) || (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST))
      return Status::failure(Status::Code::Failed, errnoText("Cannot create folder", path, errno));
  }
  return {};
}

ReadResult readText(const std::string& path) {
  ReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // ENOTDIR means a parent in the path is a file, so the file asked for cannot exist either and
    // is reported as not found.
    result.status = Status::failure(err == ENOENT || err == ENOTDIR ? Status::Code::NotFound : Status::Code::Failed,
                                    errnoText("Cannot read", path, err));
    return result;
  }
  struct stat st {};
  // Opening a folder read-only can succeed, so the type is checked on the open descriptor, which
  // also ensures that the file checked is the one read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    result.status = Status::failure(Status::Code::Failed, "Cannot read " + path + ": not a regular file");
    return result;
  }
  // Rejects an oversized file before reading any of it; a file of exactly the limit is accepted.
  if (static_cast<unsigned long long>(st.st_size) > kMaxReadBytes) {
    ::close(fd);
    result.status = Status::failure(Status::Code::TooLarge, "Cannot read " + path + ": larger than 16 MiB");
    return result;
  }
  std::string text;
  char buf[65536];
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
  // Drops a leading byte order mark, so callers get the same text whether or not it was written
  // with one. Texts shorter than three bytes simply don't match.
  if (text.compare(0, 3, kBom) == 0) text.erase(0, 3);
  result.text = std::move(text);
  return result;
}

// Readers of `path` see either the old content or the whole new one: the text goes to a
// neighbouring file, is synced, and then renamed over the target. Syncing before the rename
// matters, as otherwise a crash could leave the new name on incomplete data. On failure the old
// file stays as it was.
Status writeTextAtomic(const std::string& path, std::string_view text, Bom bom) {
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty())
    if (Status s = createDirectories(parent.string()); !s) return s;

  // Same folder, hence normally the same file system, which rename requires. A leftover from an
  // interrupted run is truncated and reused.
  const std::string tmp = path + ".tmp";
  const int fd = openForWrite(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return Status::failure(Status::Code::Failed, errnoText("Cannot write", tmp, errno));
  bool ok = true;
  if (bom == Bom::With) ok = writeAll(fd, tmp, kBom, 3);
  ok = ok && writeAll(fd, tmp, text.data(), text.size());
  ok = ok && syncFile(fd, tmp);
  // Saved now because closing and removing the temporary file may change errno. A close error
  // counts only if nothing failed earlier, so the first cause is the one reported.
  int err = ok ? 0 : errno;
  if (!closeFile(fd, tmp) && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    removeFile(tmp);
    return Status::failure(Status::Code::Failed, errnoText("Cannot write", tmp, err));
  }
  if (!renameFile(tmp, path)) {
    err = errno;
    removeFile(tmp);
    return Status::failure(Status::Code::Failed, errnoText("Cannot replace", path, err));
  }
  syncFolderOf(path);
  return {};
}

// Writes straight to the file, without a temporary copy or a sync, so a failure midway can leave
// part of the text appended.
Status appendText(const std::string& path, std::string_view text) {
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty())
    if (Status s = createDirectories(parent.string()); !s) return s;
  const int fd = openForWrite(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC);
  if (fd < 0) return Status::failure(Status::Code::Failed, errnoText("Cannot append to", path, errno));
  bool ok = writeAll(fd, path, text.data(), text.size());
  int err = errno;
  if (!closeFile(fd, path) && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) return Status::failure(Status::Code::Failed, errnoText("Cannot append to", path, err));
  return {};
}

// An existing file is replaced by an empty one, not kept.
Status createEmpty(const std::string& path) { return writeTextAtomic(path, {}, Bom::Without); }

Status remove(const std::string& path) {
  // A file that is already gone counts as deleted.
  if (!removeFile(path) && errno != ENOENT)
    return Status::failure(Status::Code::Failed, errnoText("Cannot delete", path, errno));
  return {};
}

Status copy(const std::string& from, const std::string& to) {
  std::error_code ec;
  // The copy is made by the library rather than by the helpers above, so the hook is asked once
  // for the whole of it.
  if (!allowed(Change::Write, to))
    return Status::failure(Status::Code::Failed, errnoText("Cannot copy " + from + " to", to, errno));
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  // NotFound can also mean that the destination's folder is missing, since it is not created here.
  if (ec)
    return Status::failure(ec == std::errc::no_such_file_or_directory ? Status::Code::NotFound : Status::Code::Failed,
                           "Cannot copy " + from + " to " + to + ": " + ec.message());
  return {};
}

Status rename(const std::string& from, const std::string& to) {
  if (!renameFile(from, to)) {
    const int err = errno;
    return Status::failure(err == ENOENT ? Status::Code::NotFound : Status::Code::Failed,
                           "Cannot move " + from + " to " + to + ": " + std::strerror(err));
  }
  syncFolderOf(to);
  return {};
}

std::string localTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Finds a free name but does not reserve it. For "a.txt", label "bad" and stamp "S" it tries
// "a.txt.bad-S", then "a.txt.bad-S-2", then "-3" and so on.
std::string asideName(const std::string& path, std::string_view label, std::string_view stamp) {
  const std::string base = path + "." + std::string(label) + "-" + std::string(stamp);
  std::string name = base;
  const auto taken = [](const std::string& p) {
    std::error_code ec;
    // Looks at the link itself, so a dangling symlink counts as taken, which exists() would miss.
    // An unreadable status counts as free, so the search ends and the later rename reports the
    // error.
    const fs::file_type type = fs::symlink_status(p, ec).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
  };
  for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Returns the new name, or an empty string when the move failed; `status`, if given, is filled in
// both cases.
std::string keepAside(const std::string& path, std::string_view label, std::string_view stamp, Status* status) {
  const std::string kept = asideName(path, label, stamp);
  Status moved = rename(path, kept);
  if (status) *status = moved;
  return moved ? kept : std::string();
}

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer. On failure `path_` stays
  // empty, and the destructor then has nothing to remove.
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

}  // namespace eng::files
