/*
 * Moves the save record between memory and its file. LoadSave starts from defaults, takes over the
 * file's content only after the whole conversion has succeeded, and then lets Init complete the
 * record whichever way loading went. When reading, parsing or conversion fails, the file is
 * renamed aside, so a later Save cannot overwrite it unless that rename failed too.
 */
#include "game/foundation/save_json.h"

#include <ctime>

#include "engine/storage/storage.h"
#include "engine/core/log.h"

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

}  // namespace

std::string SaveJSON::folder() const {
  return (persistentDataPath.empty() ? eng::files::persistentDataPath() : persistentDataPath) + "/" + saveFolderPath;
}

void SaveJSON::CreateInitialSave() {
  if (const auto r = eng::files::createDirectories(folder()); !r) eng::log::error("Cannot create the save folder: " + r.error);
  if (const auto r = eng::files::createEmpty(path()); !r) eng::log::error("Cannot create the save file: " + r.error);
}

bool SaveJSON::Save(const SerializableSaveData& data) {
  const auto r = eng::files::writeTextAtomic(path(), saveToText(data), eng::files::Bom::With);
  if (!r) eng::log::error("Cannot write the save file: " + r.error);
  return r.ok();
}

// The first free name is used: for stamp S the suffixes tried are .unreadable-S, then
// .unreadable-S-2, .unreadable-S-3 and so on. An empty result means the rename failed and the file
// is still at path().
std::string SaveJSON::keepUnreadable() {
  const std::string stamp = timeStamp ? timeStamp() : localTimeStamp();
  std::string kept = path() + ".unreadable-" + stamp;
  for (int n = 2; eng::files::exists(kept); ++n) kept = path() + ".unreadable-" + stamp + "-" + std::to_string(n);
  if (!eng::files::rename(path(), kept)) return {};
  return kept;
}

SerializableSaveData SaveJSON::LoadSave(const GameSettings* settings) {
  SerializableSaveData data;
  keptFile_.clear();
  if (!eng::files::exists(path())) {
    eng::log::warning("File not found: " + path());
  } else {
    std::string failure;
    const auto r = eng::files::readText(path());
    const auto parsed = r.ok() ? eng::parseJson(r.text) : eng::JsonParse{};
    if (!r.ok()) {
      failure = r.status.error;
    } else if (parsed.kind == eng::JsonParse::Kind::Error) {
      failure = parsed.error;
    } else if (parsed.ok()) {
      try {
        const auto& j = parsed.value;
        // A file holding just the JSON value null counts as readable: the defaults stay and the
        // file is not renamed.
        if (!j.is_null()) {
          std::vector<std::string> dropped;
          // saveFromJson can throw after filling some members; the separate record keeps such
          // partial values out of data.
          SerializableSaveData loaded;
          saveFromJson(j, loaded, dropped);
          data = std::move(loaded);
          for (const auto& d : dropped) eng::log::warning("Save entry ignored: " + d);
        }
      } catch (const std::exception& e) {
        failure = e.what();
      }
    }
    if (!failure.empty()) {
      keptFile_ = keepUnreadable();
      eng::log::error("Failed to load save json : " + failure +
                  (keptFile_.empty() ? "\nThe unreadable save could not be kept aside."
                                     : "\nThe unreadable save was kept as " + keptFile_));
      data = SerializableSaveData{};
    }
  }
  data.Init(settings);
  return data;
}

void SaveJSON::DeleteSave() {
  if (!eng::files::exists(path())) return;
  if (const auto r = eng::files::remove(path()); !r) eng::log::error("Cannot delete the save file: " + r.error);
}

// A failed read also gives the empty text, without a log entry.
std::string SaveJSON::GetFullJsonString() const {
  if (!eng::files::exists(path())) return {};
  auto r = eng::files::readText(path());
  return r.ok() ? std::move(r.text) : std::string();
}

}  // namespace game
