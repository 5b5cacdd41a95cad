#pragma once
// Whole-file access for saves and settings. Every call returns a status with
// an error text; none throws.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace eng::files {

// Whether written text starts with the UTF-8 byte-order mark.
enum class Bom { Without, With };

struct Status {
  enum class Code { Ok, NotFound, TooLarge, Failed };
  Code code = Code::Ok;
  std::string error;  // empty when ok

  bool ok() const { return code == Code::Ok; }
  explicit operator bool() const { return ok(); }
  static Status failure(Code code, std::string error) { return {code, std::move(error)}; }
};

struct ReadResult {
  std::string text;
  Status status;
  bool ok() const { return status.ok(); }
};

// The largest file readText accepts.
inline constexpr std::size_t kMaxReadBytes = 16u << 20;

// The folder for the player's files, without a trailing separator: the one
// set last, else the platform's per-user folder (created on first use).
std::string persistentDataPath();
// Uses `path` from now on (the app's --data-dir); an empty path restores the
// platform folder. The preference store is reopened at its next use.
void setPersistentDataPath(std::string path);
// Makes a fresh empty folder under the system's temporary folder the
// persistent folder, removed at exit; returns it. For headless runs and tests.
std::string useTemporaryPersistentDataPath();

bool exists(const std::string& path);
// Whether the folder exists or can be made: fails when the path, or a folder
// it would lie under, is a file.
Status checkFolderPath(const std::string& path);
// Creates the folder and its missing parents; an existing folder is fine.
Status createDirectories(const std::string& path);
// The whole file as text, without a leading UTF-8 byte-order mark. Files
// over kMaxReadBytes are refused with Code::TooLarge; a missing file gives
// Code::NotFound.
ReadResult readText(const std::string& path);
// Replaces the file so that it holds either its old or its new content, even
// if the process dies midway: the parent folders are made, the text goes to
// "<path>.tmp", which is flushed to disk and renamed over the file, and the
// folder is flushed.
Status writeTextAtomic(const std::string& path, std::string_view text, Bom bom = Bom::Without);
// Adds text at the end of the file, creating it and its folders when missing
// (for logs; not atomic).
Status appendText(const std::string& path, std::string_view text);
// Creates the file, or empties it (atomically, as above).
Status createEmpty(const std::string& path);
// Deletes a file; a missing file is not an error.
Status remove(const std::string& path);
// Copies a file over `to` (replacing it).
Status copy(const std::string& from, const std::string& to);
// Moves a file over `to` (replacing it).
Status rename(const std::string& from, const std::string& to);

// The local time as "yyyyMMdd-HHmmss", for the names of files kept aside.
std::string localTimeStamp();
// "<path>.<label>-<stamp>", or with "-2", "-3", ... added when that name is
// taken, so that a file kept aside never replaces an earlier one.
std::string asideName(const std::string& path, std::string_view label, std::string_view stamp);
// Moves the file to asideName(path, label, stamp); the name it now has, or
// empty (with the failure in `status`) when it could not be moved.
std::string keepAside(const std::string& path, std::string_view label, std::string_view stamp,
                      Status* status = nullptr);

// Every call above that changes a file or folder on disk, for fault injection.
enum class Change { MakeFolder, Create, Write, Sync, Close, Rename, Remove };
// Called just before each such call with the path it touches; a non-zero
// errno value makes that call fail with it instead. Tests use it to stop the
// process or fill the disk at an exact point; an empty hook removes it.
using ChangeHook = std::function<int(Change change, const std::string& path)>;
void setChangeHook(ChangeHook hook);

// A fresh empty folder under the system's temporary folder, deleted with
// everything in it when this object goes.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view prefix = "dicebattle");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace eng::files
