#pragma once
// The preference store: small typed settings kept in <persistent>/prefs.json.
// Every change is written through atomically before the call returns, so
// nothing is lost when the process ends without warning.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/storage/files.h"

namespace eng {

class Preferences {
 public:
  // Opens the store kept in `filePath`. A file that cannot be read or parsed
  // is moved aside to "<filePath>.unreadable-<time stamp>[-n]" (with a
  // warning) and the store starts empty; when it cannot be moved either, it
  // is never written over and changes last for this run only.
  explicit Preferences(std::string filePath);

  // The stored value, or `fallback` when the key is missing or holds another
  // type (the latter with a warning).
  int getInt(std::string_view key, int fallback = 0) const;
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  void setInt(std::string_view key, int value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();
  // Writes the store if an earlier write failed; otherwise there is nothing to do.
  files::Status flush();

  const std::string& filePath() const { return path_; }

 private:
  void load();
  void persist();

  std::string path_;
  nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
  bool dirty_ = false;
  bool blocked_ = false;  // the file could not be read nor kept aside
};

// The game's store in <persistent>/prefs.json, opened on first use and again
// after the persistent folder changes.
Preferences& prefs();

}  // namespace eng
