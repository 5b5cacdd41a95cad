/*
 * Keeps preferences as one JSON object in memory, loaded once by the constructor and written back
 * whole by flush after each change. Getters read memory only and return the caller's fallback when
 * a key is missing or holds the wrong type.
 */
#include "game/foundation/prefs.h"

#include <filesystem>

#include "game/foundation/file_io.h"
#include "game/foundation/glog.h"

namespace game {

FilePrefs::FilePrefs(std::string path) : path_(std::move(path)) {
  // A missing file is a normal first start: the store stays an empty object and nothing is logged.
  if (!fileio::exists(path_)) return;
  std::string text;
  const auto r = fileio::readText(path_, text);
  if (r.ok) {
    try {
      auto j = nlohmann::ordered_json::parse(text);
      // Valid JSON with another root, such as a list, is treated like a parse failure, since the
      // lookups below need an object.
      if (j.is_object()) {
        values_ = std::move(j);
        return;
      }
    } catch (const std::exception&) {
    }
  }
  glog::error("Unreadable preferences " + path_ + ", kept as " + path_ + ".corrupt");
  // Moving the bad file away matters because the next flush writes to path_ and would replace its
  // contents.
  fileio::rename(path_, path_ + ".corrupt");
}

int FilePrefs::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (!it->is_number_integer()) {
    glog::warning("Preference " + key + " is not an integer");
    return fallback;
  }
  const auto v = it->get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) return fallback;
  return static_cast<int>(v);
}

void FilePrefs::setInt(const std::string& key, int value) {
  values_[key] = value;
  flush();
}

std::string FilePrefs::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (!it->is_string()) {
    glog::warning("Preference " + key + " is not a text");
    return fallback;
  }
  return it->get<std::string>();
}

void FilePrefs::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
  flush();
}

bool FilePrefs::hasKey(const std::string& key) const { return values_.contains(key); }

void FilePrefs::deleteKey(const std::string& key) {
  values_.erase(key);
  flush();
}

void FilePrefs::deleteAll() {
  // The root must stay an object, so it is replaced by an empty one; the file remains and holds
  // {}.
  values_ = nlohmann::ordered_json::object();
  flush();
}

void FilePrefs::flush() {
  // A bare file name has no parent path, hence the check before creating directories.
  const auto dir = std::filesystem::path(path_).parent_path().string();
  if (!dir.empty()) fileio::createDirectories(dir);
  // The replace handler swaps invalid UTF-8 for a substitute character; the default one would
  // throw out of the setter.
  const auto r = fileio::writeTextAtomic(
      path_, values_.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace), false);
  if (!r.ok) glog::error("Cannot write the preferences: " + r.error);
}

}  // namespace game
