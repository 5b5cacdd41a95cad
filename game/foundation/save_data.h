#pragma once
// The records of the player's save file and their small operations. None of
// them writes the file: SaveManager does.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/foundation/enums.h"
#include "game/foundation/ordered_dict.h"

namespace game {

struct DiceCustomizationData;
struct GameSettings;

struct ProgressionSaveData {
  int currentLevelGlobal = 0;
  int gameLoop = 0;
  int maxLevelGlobal = 0;
  std::optional<std::vector<int>> levelAttempts;
  std::optional<std::vector<std::string>> tutorialsSeen;
  int winsInARow = 0;

  int GetLevelAttempts(int levelIndex);
  // Sets an existing entry, otherwise appends at the end whatever the index.
  void SetLevelAttempts(int levelIndex, int attemptsCount);
  bool GetTutorialSeen(const std::string& tutoName);
  void SetTutorialSeen(const std::string& tutoName);
  bool operator==(const ProgressionSaveData&) const = default;
};

struct CurrenciesSaveData {
  std::optional<OrderedDict<std::string, int>> values;

  // The balance; a missing key is first added with 0.
  int GetCurrencyValue(const std::string& saveKey);
  void SetCurrencyValue(const std::string& saveKey, int value);
  bool operator==(const CurrenciesSaveData&) const = default;
};

struct VersionSaveData {
  bool transitionToSaveNotDone = false;
  bool hasInit = false;
  std::optional<std::string> versionID;
  bool operator==(const VersionSaveData&) const = default;
};

struct MetaSaveData {
  int trophiesCount = 0;
  int trophiesRedeemed = 0;
  std::optional<std::vector<MinionClass>> minionsInUse = std::vector<MinionClass>{};
  std::optional<OrderedDict<MinionClass, int>> diceInUseForEachMinion;
  std::optional<OrderedDict<MinionClass, int>> minionsProgression;
  int highestLeaguePopupShown = 0;

  void LevelUpMinion(MinionClass minionClass);
  int GetMinionLevel(MinionClass minionClass);
  std::vector<MinionClass>& GetMinionsInUse();
  bool CheckIfMinionInUse(MinionClass minionClass);
  // The index must exist.
  void SetMinionInUse(int index, MinionClass minionClass);
  // The equipped die's ID; a missing class is first added with -1.
  int GetDiceIDInUseForClass(MinionClass minionClass);
  bool CheckIfDiceInUse(const DiceCustomizationData& diceData);
  void SetDiceInUse(MinionClass minionClass, const DiceCustomizationData& newDiceUsed);
  bool operator==(const MetaSaveData&) const = default;
};

struct SerializableSaveData {
  std::optional<ProgressionSaveData> Progression;
  std::optional<CurrenciesSaveData> Currencies;
  std::optional<VersionSaveData> Version;
  std::optional<MetaSaveData> Meta;
  bool hasInit = false;
  std::optional<std::string> versionID;

  // Creates the missing records and seeds an empty squad with the classes of
  // `settings` whose unlockAtDiceProgression is 0 (each levelled up once).
  void Init(const GameSettings* settings);
  bool operator==(const SerializableSaveData&) const = default;
};

// The most entries a loaded list keeps, bounded by what the game can use; the
// rest are dropped and reported like unknown classes.
inline constexpr std::size_t kMaxSavedSquad = 16;
inline constexpr std::size_t kMaxSavedLevelAttempts = 1000;
inline constexpr std::size_t kMaxSavedTutorials = 64;
inline constexpr std::size_t kMaxSavedCurrencies = 64;
inline constexpr std::size_t kMaxSavedClassEntries = 64;  // per class-keyed dictionary

// A save text that does not fit the records; what() names the JSON path.
struct SaveFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The file's JSON: members in declaration order, nulls written, enum values as
// numbers, enum-keyed dictionaries keyed by name.
nlohmann::ordered_json saveToJson(const SerializableSaveData& data);
// The whole file text (without the byte-order mark): two-space indented JSON.
std::string saveToText(const SerializableSaveData& data);

// Reads a parsed root object into `data`: missing members keep their value,
// null members become null, unknown keys are ignored, collections replace the
// old ones, enum keys are read by name or by number. Entries naming no member
// of their enumeration, and entries past the bounds above, are dropped and
// reported in `dropped`.
// Throws SaveFormatError on a value of the wrong type.
void saveFromJson(const nlohmann::ordered_json& j, SerializableSaveData& data, std::vector<std::string>& dropped);

}  // namespace game
