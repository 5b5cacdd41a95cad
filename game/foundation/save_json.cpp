/*
 * Loads, writes and deletes the save file through eng::files, logging failures instead of passing
 * them on. A load reads, parses and converts the text; if a step fails, the file is moved aside
 * and default data is used. If even the move fails, unkept_ makes Save refuse to write, until a
 * later load or a successful delete clears it.
 */
#include "game/foundation/save_json.h"

#include <filesystem>

#include "engine/storage/storage.h"
#include "engine/core/log.h"

namespace game {

std::string SaveJSON::folder() const {
  return (persistentDataPath.empty() ? eng::files::persistentDataPath() : persistentDataPath) + "/" + saveFolderPath;
}

void SaveJSON::CreateInitialSave() {
  if (const auto r = eng::files::createDirectories(folder()); !r) eng::log::error("Cannot create the save folder: " + r.error);
}

bool SaveJSON::Save(const SerializableSaveData& data) {
  // Writing now would destroy the only copy of progress that could not be read.
  if (unkept_) {
    eng::log::error("Cannot write the save file: " + path() +
                    " could not be read nor kept aside, so it is not written over");
    return false;
  }
  const auto r = eng::files::writeTextAtomic(path(), saveToText(data), eng::files::Bom::With);
  if (!r) eng::log::error("Cannot write the save file: " + r.error);
  return r.ok();
}

// A caller-supplied clock takes precedence over the platform's local time.
std::string SaveJSON::stamp() const { return timeStamp ? timeStamp() : eng::files::localTimeStamp(); }

std::string SaveJSON::keepUnreadable() { return eng::files::keepAside(path(), "unreadable", stamp()); }

std::string SaveJSON::keepCopyAsRead(const std::string& text) {
  // One copy per distinct text: a save that is only read, start after start, is kept once.
  namespace fs = std::filesystem;
  const std::string prefix = fs::path(path()).filename().string() + ".dropped-";
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception, and a new copy is attempted.
  for (const auto& entry : fs::directory_iterator(folder(), ec)) {
    if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
    const auto earlier = eng::files::readText(entry.path().string());
    if (earlier.ok() && earlier.text == text) return entry.path().string();
  }
  const std::string kept = eng::files::asideName(path(), "dropped", stamp());
  if (const auto r = eng::files::copy(path(), kept); !r) {
    eng::log::error("Cannot keep a copy of the save as it was read: " + r.error);
    return {};
  }
  return kept;
}

SerializableSaveData SaveJSON::LoadSave(const GameSettings* settings) {
  SerializableSaveData data;
  keptFile_.clear();
  unkept_ = false;
  if (!eng::files::exists(path())) {
    eng::log::warning("File not found: " + path());
  } else {
    std::string failure;
    const auto r = eng::files::readText(path());
    // A failed read leaves a default parse result, which is not consulted because r.ok() is tested
    // first below.
    const auto parsed = r.ok() ? eng::parseJson(r.text) : eng::JsonParse{};
    if (!r.ok()) {
      failure = r.status.error;
    } else if (parsed.kind == eng::JsonParse::Kind::Error) {
      failure = parsed.error;
    } else if (parsed.ok()) {
      try {
        const auto& j = parsed.value;
        // A root of null is no failure: the defaults stay and the file is not moved.
        if (!j.is_null()) {
          std::vector<std::string> dropped;
          // saveFromJson can throw after filling some records, so `data` is assigned only once the
          // whole text has been read.
          SerializableSaveData loaded;
          saveFromJson(j, loaded, dropped);
          data = std::move(loaded);
          for (const auto& d : dropped) eng::log::warning("Save entry ignored: " + d);
          // The next write leaves those entries out: the file as it was read stays beside it.
          if (!dropped.empty()) {
            keptFile_ = keepCopyAsRead(r.text);
            if (!keptFile_.empty()) eng::log::warning("The save as it was read is kept as " + keptFile_);
          }
        }
      } catch (const std::exception& e) {
        failure = e.what();
      }
    }
    if (!failure.empty()) {
      // The result must be stored before the message is built, since an empty name selects the
      // wording and blocks later writes.
      keptFile_ = keepUnreadable();
      unkept_ = keptFile_.empty();
      eng::log::error("Failed to load save json : " + failure +
                  (keptFile_.empty() ? "\nThe unreadable save could not be kept aside; it is left as it is and not written over."
                                     : "\nThe unreadable save was kept as " + keptFile_));
      data = SerializableSaveData{};
    }
  }
  // Runs on every path, so a first start and a failed load also get all records and a seeded
  // squad.
  data.Init(settings);
  return data;
}

void SaveJSON::DeleteSave() {
  if (!eng::files::exists(path())) return;
  // With the file gone there is nothing left to protect, so Save may write again.
  if (const auto r = eng::files::remove(path()); !r) eng::log::error("Cannot delete the save file: " + r.error);
  else unkept_ = false;
}

std::string SaveJSON::GetFullJsonString() const {
  if (!eng::files::exists(path())) return {};
  auto r = eng::files::readText(path());
  return r.ok() ? std::move(r.text) : std::string();
}

}  // namespace game
