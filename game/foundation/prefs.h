#pragma once
// The key-value preferences the game keeps beside its save file.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual int getInt(const std::string& key, int fallback) const = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  virtual std::string getString(const std::string& key, const std::string& fallback) const = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  virtual bool hasKey(const std::string& key) const = 0;
  virtual void deleteKey(const std::string& key) = 0;
  virtual void deleteAll() = 0;
  // Writes the store to disk now.
  virtual void flush() = 0;
};

// Preferences kept in a JSON file; every change is written through at once
// (atomically), so nothing is lost when the process dies. An unreadable file
// is kept aside as "<file>.corrupt" and the store starts empty.
class FilePrefs final : public Prefs {
 public:
  explicit FilePrefs(std::string path);
  int getInt(const std::string& key, int fallback) const override;
  void setInt(const std::string& key, int value) override;
  std::string getString(const std::string& key, const std::string& fallback) const override;
  void setString(const std::string& key, const std::string& value) override;
  bool hasKey(const std::string& key) const override;
  void deleteKey(const std::string& key) override;
  void deleteAll() override;
  void flush() override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace game
