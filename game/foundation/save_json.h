#pragma once
// Reader and writer of the save file <data folder>/SaveFiles/playerSave.savefile.

#include <functional>
#include <string>

#include "engine/core/core.h"
#include "game/foundation/save_data.h"

namespace game {

struct GameSettings;

class SaveJSON : public eng::Component {
 public:
  std::string persistentDataPath;  // the application's data folder; the platform's when empty
  std::string saveFolderPath = "SaveFiles";
  std::string fileName = "playerSave.savefile";
  // Local time as "yyyyMMdd-HHmmss", for the name of a kept unreadable file.
  std::function<std::string()> timeStamp;

  std::string folder() const;
  std::string path() const { return folder() + "/" + fileName; }

  // The folder exists. The file itself is only ever replaced whole by Save,
  // so a first run never empties a file that holds progress.
  void CreateInitialSave();
  // Writes the whole file; logs an error and answers false when it cannot,
  // or when the last load could neither read the file nor keep it aside.
  bool Save(const SerializableSaveData& data);
  // The loaded and repaired root record, never null. An unreadable file is
  // renamed with a suffix and a time stamp so that it is kept; a file whose
  // entries had to be dropped is copied beside itself the same way.
  SerializableSaveData LoadSave(const GameSettings* settings);
  void DeleteSave();
  // The file's whole text, or the empty text when there is no file.
  std::string GetFullJsonString() const;

  // Where the last load kept the file it read (unreadable, or with entries
  // dropped); empty when it kept none.
  const std::string& lastKeptFile() const { return keptFile_; }

 private:
  std::string stamp() const;
  std::string keepUnreadable();
  std::string keepCopyAsRead(const std::string& text);
  std::string keptFile_;
  bool unkept_ = false;  // the file could not be read nor kept aside
};

}  // namespace game
