/*
 * Keeps the loaded save in memory as `data` and gives the game getters and setters over it. Waking
 * registers one persistent instance, loads through SaveJSON, brings the values into range and, on
 * a first start, writes the initial file. Setters for saved values change `data` and then write
 * the whole file at once through OnSavingData. Sound, haptics, name and language live in the
 * preference store instead and are flushed on each change. SaveJSON must be assigned before
 * waking, because Init throws without it.
 */
#include "game/foundation/save_manager.h"

#include <algorithm>

#include "game/foundation/dice_data.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/game_settings.h"
#include "engine/core/log.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/saturating.h"
#include "engine/storage/prefs.h"

namespace game {

void SaveManager::onWake() {
  // A second instance removes its object and returns before Init, so it neither loads nor writes
  // the save.
  if (get && get != this) {
    eng::destroy(object());
    return;
  }
  eng::makePersistent(object());
  get = this;
  Init();
}

void SaveManager::onDestroy() {
  // A duplicate being destroyed must not clear the pointer to the registered instance.
  if (get == this) get = nullptr;
}

namespace {
// In C++ the remainder takes the sign of `a`, so n is added and the remainder taken again: for -1
// and 5, -1 becomes 4. `n` must be above 0.
int positiveModulo(int a, int n) { return ((a % n) + n) % n; }
}  // namespace

eng::Preferences& SaveManager::store() const { return prefs ? *prefs : eng::prefs(); }

// This and the two accessors below recreate a null record, so callers need no check. The reference
// lasts until `data` is assigned again, as Init and DeleteSave do.
ProgressionSaveData& SaveManager::progression() {
  if (!data.Progression) data.Progression.emplace();
  return *data.Progression;
}
CurrenciesSaveData& SaveManager::currencies() {
  if (!data.Currencies) data.Currencies.emplace();
  return *data.Currencies;
}
MetaSaveData& SaveManager::meta() {
  if (!data.Meta) data.Meta.emplace();
  return *data.Meta;
}

// Runs right after loading, because the JSON reader checks only that numbers fit an int.
// Out-of-range values are moved to the nearest bound, not rejected: a trophy count of -5 becomes
// 0.
void SaveManager::keepLoadedValuesInRange() {
  const int levelMax = GS ? GS->LevelMax : 20;
  const auto count = [](int& v) { v = std::clamp(v, 0, kMaxSavedCount); };
  auto& m = meta();
  count(m.trophiesCount);
  count(m.trophiesRedeemed);
  count(m.highestLeaguePopupShown);
  if (m.minionsProgression)
    for (auto& [cls, level] : *m.minionsProgression) level = std::clamp(level, 0, levelMax);
  auto& p = progression();
  count(p.winsInARow);
  // The level counters may go below 0 (a step back from level 0), never far.
  for (int* counter : {&p.currentLevelGlobal, &p.gameLoop, &p.maxLevelGlobal})
    *counter = std::clamp(*counter, -kMaxSavedCount, kMaxSavedCount);
  if (p.levelAttempts)
    for (int& attempts : *p.levelAttempts) count(attempts);
  // Balances have a floor of 0 but no upper bound of their own.
  auto& c = currencies();
  if (c.values)
    for (auto& [key, value] : *c.values) value = std::max(0, value);
}

void SaveManager::Init() {
  if (!saveJSON) throw eng::MissingReference("SaveManager has no SaveJSON");
  data = saveJSON->LoadSave(GS);
  // Comes before the first-start save below, so that file already holds the corrected values.
  keepLoadedValuesInRange();
  if (!data.hasInit) {
    // The set-up works on the data in memory and replaces the file once, at
    // the end: a kill or a failed write on the way leaves the old file, and
    // the progress it holds, in place.
    saveJSON->CreateInitialSave();
    // Set before saving so that the file carries the flag. If the write fails, the file still
    // lacks it and the next start repeats the set-up.
    data.hasInit = true;
    SetHaptics(false);
    store().setInt("HasMusic", 1);
    store().setInt("HasSFX", 1);
    store().setInt("Score", 0);
    store().flush();
    saveJSON->Save(data);
  }
  // Assigned after the first-start save, so this value reaches the file with the next write.
  data.versionID = currentVersionID;
}

void SaveManager::OnSavingData() { saveJSON->Save(data); }

// An absent key reads as off; music and effects start on only because Init stores 1 for them.
bool SaveManager::CheckIfHasMusic() const { return store().getInt("HasMusic", 0) == 1; }
bool SaveManager::CheckIfHasSFX() const { return store().getInt("HasSFX", 0) == 1; }
bool SaveManager::CheckIfHasHaptics() const { return store().getInt("HasHaptic", 0) == 1; }

void SaveManager::SetMusic(bool value) {
  store().setInt("HasMusic", value ? 1 : 0);
  store().flush();
}
void SaveManager::SetSFX(bool value) {
  store().setInt("HasSFX", value ? 1 : 0);
  store().flush();
}
void SaveManager::SetHaptics(bool value) {
  store().setInt("HasHaptic", value ? 1 : 0);
  store().flush();
}

std::string SaveManager::GetPlayerName() const { return store().getString("PlayerName", "Player"); }
void SaveManager::SetPlayerName(const std::string& value) {
  store().setString("PlayerName", value);
  store().flush();
}
std::string SaveManager::GetLanguage() const { return store().getString("PlayerLanguage", ""); }
void SaveManager::SetLanguage(const std::string& value) {
  store().setString("PlayerLanguage", value);
  store().flush();
}

// The current level is not stored but derived by wrapping the global counter: with 10 levels, 23
// gives 3 and -1 gives 9. The other three outputs are filled even when there are no levels.
void SaveManager::LoadLevelInfoSafely(int& currentLevel, int& currentLevelGlobal, int& gameLoop,
                                      int& maxLevelGlobal) {
  auto& p = progression();
  currentLevelGlobal = p.currentLevelGlobal;
  gameLoop = p.gameLoop;
  maxLevelGlobal = p.maxLevelGlobal;
  const int count = GS ? GS->GetLevelsCount() : 0;
  // Also keeps positiveModulo from dividing by zero.
  if (count <= 0) {
    eng::log::error("GameSettings has no levels: the current level is 0");
    currentLevel = 0;
    return;
  }
  currentLevel = positiveModulo(currentLevelGlobal, count);
}

// The first argument is ignored, since the current level is worked out again from
// currentLevelGlobal on reading.
void SaveManager::SetLevelValues(int, int currentLevelGlobal, int gameLoop, int maxLevelGlobal) {
  auto& p = progression();
  p.currentLevelGlobal = currentLevelGlobal;
  p.gameLoop = gameLoop;
  p.maxLevelGlobal = maxLevelGlobal;
  OnSavingData();
}

void SaveManager::AddLevelAttempt(int lvl, bool) {
  auto& p = progression();
  // The old count is read first and the sum stops at the int maximum. For a level whose index
  // equals the list's size, the read gives 0 and the write appends 1.
  p.SetLevelAttempts(lvl, SaturatingAdd(p.GetLevelAttempts(lvl), 1));
  OnSavingData();
}
int SaveManager::GetLevelAttempt(int lvl) { return progression().GetLevelAttempts(lvl); }

bool SaveManager::GetTutoSeen(const std::string& name) { return progression().GetTutorialSeen(name); }
void SaveManager::SetTutoSeen(const std::string& name) {
  progression().SetTutorialSeen(name);
  OnSavingData();
}

int SaveManager::GetWinsInARow() { return progression().winsInARow; }
void SaveManager::SetWinsInARow(int value) {
  progression().winsInARow = value;
  OnSavingData();
}

// Asking for an unknown key adds it with 0 in memory, without writing the file.
int SaveManager::GetCurrencyValue(const std::string& key) { return currencies().GetCurrencyValue(key); }
void SaveManager::SetCurrencyValue(const std::string& key, int value) {
  currencies().SetCurrencyValue(key, value);
  OnSavingData();
}

int SaveManager::GetTrophiesCount() { return meta().trophiesCount; }
void SaveManager::SetTrophiesCount(int value) {
  meta().trophiesCount = value;
  OnSavingData();
}
int SaveManager::ApplyTrophyChange(int change) {
  // The sum is held to the int range before the floor is applied: 10 trophies with a change of -25
  // give 0, and a gain near the top stops there.
  SetTrophiesCount(std::max(0, SaturatingAdd(GetTrophiesCount(), change)));
  return GetTrophiesCount();
}
int SaveManager::GetRedeemedTrophiesCount() { return meta().trophiesRedeemed; }
void SaveManager::SetRedeemedTrophiesCount(int value) {
  meta().trophiesRedeemed = value;
  OnSavingData();
}

void SaveManager::LevelUpMinion(MinionClass classToUnlock) {
  meta().LevelUpMinion(classToUnlock);
  OnSavingData();
}
int SaveManager::GetMinionLevel(MinionClass minionClass) { return meta().GetMinionLevel(minionClass); }

// Although a getter, it can rewrite the squad and the file: fewer than four members are replaced
// by the first four available classes. It returns a copy, so changing the result does not change
// the save.
std::vector<MinionClass> SaveManager::GetMinionsInUse() {
  auto& squad = meta().GetMinionsInUse();
  if (squad.size() > 3) return squad;
  // Guards the four indexed reads below, and comes before the clear so that a refill that cannot
  // be done leaves the short squad intact.
  if (!GS || GS->AvailableMinions.size() < 4) {
    eng::log::error("Cannot refill the squad: fewer than four minion classes are available");
    return squad;
  }
  squad.clear();
  for (size_t i = 0; i < 4; ++i) squad.push_back(GS->AvailableMinions[i]->Class);
  OnSavingData();
  eng::log::info("Reiniting minions in use because count was wrong.");
  return squad;
}

bool SaveManager::CheckIfMinionInUse(MinionClass minion) {
  // Goes through GetMinionsInUse, so a short squad is refilled before the search.
  const auto squad = GetMinionsInUse();
  return std::find(squad.begin(), squad.end(), minion) != squad.end();
}

void SaveManager::ReplaceMinion(int index, MinionClass newMinionClass) {
  // Uses the stored list directly, without a refill, so an index beyond a short squad is logged
  // and nothing is saved.
  auto& squad = meta().GetMinionsInUse();
  if (index < 0 || index >= static_cast<int>(squad.size())) {
    eng::log::error("ReplaceMinion: squad slot " + std::to_string(index) + " does not exist");
    return;
  }
  meta().SetMinionInUse(index, newMinionClass);
  OnSavingData();
}

// Looks for the saved ID first in the league unlock order, then among the class's always unlocked
// dice, and falls back to the class's default die. An ID that matches nothing, such as the -1 of a
// class with no choice yet, is not corrected in the save.
const DiceCustomizationData* SaveManager::GetDiceInUseForClass(MinionClass minionClass) {
  const int id = meta().GetDiceIDInUseForClass(minionClass);
  // The class must match as well as the ID, so a die of another class with the same ID is passed
  // over.
  const auto matches = [&](const DiceCustomizationData* d) {
    return d && d->ID == id && d->minionType == minionClass;
  };
  if (GS && GS->leagueSettings)
    for (const auto* d : GS->leagueSettings->diceUnlockOrder)
      if (matches(d)) return d;
  const MinionClassData* classData = nullptr;
  if (GS)
    for (const auto* c : GS->AvailableMinions)
      if (c && c->Class == minionClass) { classData = c; break; }
  if (!classData) {
    eng::log::error("Minion class not found " + enumName(minionClass));
    return nullptr;
  }
  for (const auto* d : classData->alwaysUnlockedDices)
    if (matches(d)) return d;
  return classData->defaultDice;
}

bool SaveManager::CheckIfDiceInUse(const DiceCustomizationData& dice) {
  return meta().CheckIfDiceInUse(dice);
}

// The class comes from the die itself, so a die cannot be equipped for a class other than its own.
void SaveManager::SetDiceInUse(const DiceCustomizationData& dice) {
  meta().SetDiceInUse(dice.minionType, dice);
  OnSavingData();
}

int SaveManager::GetHighestLeaguePopupShown() { return meta().highestLeaguePopupShown; }
void SaveManager::SetHighestLeaguePopupShown(int value) {
  meta().highestLeaguePopupShown = value;
  OnSavingData();
}

void SaveManager::DeleteSave() {
  saveJSON->DeleteSave();
  // Memory is reset and seeded again, but no file is written here; the next saving setter does
  // that. hasInit is false again, so the next start repeats the first-time set-up. Preferences
  // such as name and language are not touched.
  data = SerializableSaveData{};
  data.Init(GS);
}

void SaveManager::CheckCurrency(MinionClass minionClass) {
  const MinionClassData* c = nullptr;
  if (GS)
    for (const auto* m : GS->AvailableMinions)
      if (m && m->Class == minionClass) { c = m; break; }
  // The currency configured for the class wins; the EconomyManager mapping serves when the
  // settings or the class are missing.
  const CurrencyType type = c ? c->CorrespondingCurrency : EconomyManager::GetCurrencyTypeForClass(minionClass);
  const Currency currency = EconomyManager::GetCurrency(type);
  eng::log::info(enumName(type) + " balance: " + std::to_string(GetCurrencyValue(currency.saveKey)));
}

}  // namespace game
