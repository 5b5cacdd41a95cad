#pragma once
// The only access to the save file and to the game's preferences. One
// instance lives for the whole run; every mutator rewrites the whole file.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/foundation/save_data.h"
#include "game/foundation/save_json.h"

namespace eng {
class Preferences;
}

namespace game {

struct DiceCustomizationData;
struct GameSettings;

// The largest count a loaded save keeps (trophies, win streak, level
// counters); counts that grow from there saturate at the int range.
inline constexpr int kMaxSavedCount = 1'000'000'000;

class SaveManager : public eng::Component {
 public:
  static inline SaveManager* get = nullptr;

  const GameSettings* GS = nullptr;
  SaveJSON* saveJSON = nullptr;
  eng::Preferences* prefs = nullptr;  // the game's store when null
  std::string currentVersionID = "0.1.0";

  // The first manager survives scene loads and runs Init; later ones destroy themselves.
  void onWake() override;
  void onDestroy() override;
  // Loads the file, keeps loaded values in range and runs the first-run set-up.
  void Init();

  void OnSavingData();
  void SaveAll() { OnSavingData(); }
  void SaveProgression() { OnSavingData(); }
  void SaveCurrencies() { OnSavingData(); }
  void SaveVersion() { OnSavingData(); }
  void SaveMeta() { OnSavingData(); }

  bool CheckIfHasMusic() const;
  bool CheckIfHasSFX() const;
  bool CheckIfHasHaptics() const;
  void SetMusic(bool value);
  void SetSFX(bool value);
  void SetHaptics(bool value);
  std::string GetPlayerName() const;
  void SetPlayerName(const std::string& value);
  std::string GetLanguage() const;
  void SetLanguage(const std::string& value);

  void LoadLevelInfoSafely(int& currentLevel, int& currentLevelGlobal, int& gameLoop, int& maxLevelGlobal);
  void SetLevelValues(int currentLevel, int currentLevelGlobal, int gameLoop, int maxLevelGlobal);
  void AddLevelAttempt(int lvl, bool anomalyMode);
  int GetLevelAttempt(int lvl);
  bool GetTutoSeen(const std::string& name);
  void SetTutoSeen(const std::string& name);
  int GetWinsInARow();
  void SetWinsInARow(int value);
  int GetCurrencyValue(const std::string& currencySaveKey);
  void SetCurrencyValue(const std::string& currencySaveKey, int value);
  int GetTrophiesCount();
  void SetTrophiesCount(int value);
  // Adds a match's trophy change (never below 0, never past the top) and saves; the new count.
  int ApplyTrophyChange(int change);
  int GetRedeemedTrophiesCount();
  void SetRedeemedTrophiesCount(int value);
  void LevelUpMinion(MinionClass classToUnlock);
  int GetMinionLevel(MinionClass minionClass);
  // The squad; one of three classes or fewer is replaced by the first four
  // available classes and saved.
  std::vector<MinionClass> GetMinionsInUse();
  bool CheckIfMinionInUse(MinionClass minion);
  void ReplaceMinion(int index, MinionClass newMinionClass);
  // The equipped die of the class: the saved ID found among that class's dice
  // of the unlock order or its always-unlocked dice, else its default die.
  const DiceCustomizationData* GetDiceInUseForClass(MinionClass minionClass);
  bool CheckIfDiceInUse(const DiceCustomizationData& dice);
  void SetDiceInUse(const DiceCustomizationData& dice);
  int GetHighestLeaguePopupShown();
  void SetHighestLeaguePopupShown(int value);
  SerializableSaveData& GetDataForCheatsMenu() { return data; }
  // Deletes the file and starts from fresh data; nothing is written.
  void DeleteSave();
  void CheckCurrency(MinionClass minionClass);

 private:
  eng::Preferences& store() const;
  ProgressionSaveData& progression();
  CurrenciesSaveData& currencies();
  MetaSaveData& meta();
  void keepLoadedValuesInRange();

  SerializableSaveData data;
};

}  // namespace game
