#include "game/foundation/save_json.h"

#include <cctype>
#include <ctime>

#include "game/foundation/file_io.h"
#include "game/foundation/glog.h"

namespace game {
namespace {

std::string localTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool blank(const std::string& text) {
  for (unsigned char c : text)
    if (!std::isspace(c)) return false;
  return true;
}

}  // namespace

void SaveJSON::CreateInitialSave() {
  if (!fileio::createDirectories(folder())) glog::error("Cannot create the save folder " + folder());
  const auto r = fileio::writeTextAtomic(path(), "", false);
  if (!r.ok) glog::error("Cannot create the save file: " + r.error);
}

bool SaveJSON::Save(const SerializableSaveData& data) {
  fileio::createDirectories(folder());
  const auto r = fileio::writeTextAtomic(path(), saveToText(data), true);
  if (!r.ok) glog::error("Cannot write the save file: " + r.error);
  return r.ok;
}

std::string SaveJSON::keepUnreadable() {
  const std::string stamp = timeStamp ? timeStamp() : localTimeStamp();
  std::string kept = path() + ".unreadable-" + stamp;
  for (int n = 2; fileio::exists(kept); ++n) kept = path() + ".unreadable-" + stamp + "-" + std::to_string(n);
  const auto r = fileio::rename(path(), kept);
  if (!r.ok) return {};
  return kept;
}

SerializableSaveData SaveJSON::LoadSave(const GameSettings* settings) {
  SerializableSaveData data;
  keptFile_.clear();
  if (!fileio::exists(path())) {
    glog::warning("File not found: " + path());
  } else {
    std::string text;
    std::string failure;
    const auto r = fileio::readText(path(), text);
    if (!r.ok) {
      failure = r.error;
    } else if (!blank(text)) {
      try {
        const auto j = nlohmann::ordered_json::parse(text);
        if (!j.is_null()) {
          std::vector<std::string> dropped;
          SerializableSaveData loaded;
          saveFromJson(j, loaded, dropped);
          data = std::move(loaded);
          for (const auto& d : dropped) glog::warning("Save entry ignored: " + d);
        }
      } catch (const std::exception& e) {
        failure = e.what();
      }
    }
    if (!failure.empty()) {
      keptFile_ = keepUnreadable();
      glog::error("Failed to load save json : " + failure +
                  (keptFile_.empty() ? "\nThe unreadable save could not be kept aside."
                                     : "\nThe unreadable save was kept as " + keptFile_));
      data = SerializableSaveData{};
    }
  }
  data.Init(settings);
  return data;
}

void SaveJSON::DeleteSave() {
  if (!fileio::exists(path())) return;
  const auto r = fileio::remove(path());
  if (!r.ok) glog::error("Cannot delete the save file: " + r.error);
}

std::string SaveJSON::GetFullJsonString() const {
  std::string text;
  if (!fileio::exists(path())) return text;
  if (!fileio::readText(path(), text).ok) return {};
  return text;
}

}  // namespace game
