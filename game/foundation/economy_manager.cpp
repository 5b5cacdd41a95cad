/*
 * Keeps the currency balances in GlobalConfig's currenciesAmount and mirrors changes into the
 * save. Init has to run first, since it fills the dictionary that the other methods look types up
 * in. A credit or debit passes from the dictionary to the save, then to the sound and the change
 * event, and last to the counter in the top bar. Display errors are caught apart from the rest, so
 * a missing counter does not undo a credit.
 */
#include "game/foundation/economy_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "game/foundation/event_manager.h"
#include "engine/core/log.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/sound_manager.h"

namespace game {

const Currency* EconomyGlobalConfig::findCurrency(CurrencyType type) const {
  for (const auto& c : currenciesSetup)
    if (c.type == type) return &c;
  return nullptr;
}

namespace {

SaveManager& saves() {
  if (!SaveManager::get) throw eng::MissingReference("no SaveManager");
  return *SaveManager::get;
}

// The pointer leads into the dictionary itself, so writing through it changes the balance. A type
// that Init did not load throws.
int* balanceOf(EconomyGlobalConfig& config, CurrencyType type) {
  int* v = config.currenciesAmount.find(type);
  if (!v) throw std::out_of_range("The given key '" + enumName(type) + "' was not present in the dictionary.");
  return v;
}

// The counter of the current scene's top bar, or null when it has none.
CurrencyDisplay* findBankOfScene() {
  R* r = R::get;
  if (!r) return nullptr;
  if (r->mode == Mode::Game && R::battleBank) return R::battleBank(*r);
  if (r->mode == Mode::Menu && R::menuBank) return R::menuBank(*r);
  return nullptr;
}

// Unlike findBankOfScene, this throws when the scene has no counter, which AddCurrency then logs.
CurrencyDisplay* bankOfScene() {
  if (!R::get) throw eng::MissingReference("no registry");
  CurrencyDisplay* bank = findBankOfScene();
  if (!bank) throw eng::MissingReference("the top bar of the scene has no bank");
  return bank;
}

}  // namespace

void EconomyManager::Init() {
  if (!GlobalConfig) throw eng::MissingReference("EconomyManager has no GlobalConfig");
  // Cleared first so that a type whose row is gone leaves no old balance behind.
  GlobalConfig->currenciesAmount.clear();
  for (const auto& row : GlobalConfig->currenciesSetup)
    GlobalConfig->currenciesAmount.set(row.type, saves().GetCurrencyValue(row.saveKey));
}

// Yields 0 on failure, which a caller cannot tell from an empty balance.
int EconomyManager::GetValue(CurrencyType currencyType) {
  try {
    if (!GlobalConfig) throw eng::MissingReference("EconomyManager has no GlobalConfig");
    return *balanceOf(*GlobalConfig, currencyType);
  } catch (const std::exception& e) {
    eng::log::info("Error when getting currency " + enumName(currencyType) + " value. Details : " + e.what());
    return 0;
  }
}

int EconomyManager::AddCurrency(CurrencyType currencyType, int amountAdded, PlacementTransaction placement,
                                bool /*shouldAnalytics*/) {
  // Declared outside the try because the display step and its error message still need them after
  // it.
  const Currency* row = nullptr;
  int balance = 0;
  try {
    if (!GlobalConfig) throw eng::MissingReference("EconomyManager has no GlobalConfig");
    row = GlobalConfig->findCurrency(currencyType);
    int* stored = balanceOf(*GlobalConfig, currencyType);
    if (!row) throw std::out_of_range("no currency row for " + enumName(currencyType));
    // The 64-bit sum cannot overflow, so the clamp sees the true result: 5 - 8 = -3 becomes 0, and
    // 2147483647 + 1 stays at 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(*stored) + amountAdded;
    balance = static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
    *stored = balance;
    saves().SetCurrencyValue(row->saveKey, balance);
    if (amountAdded > 0 && SoundManager::get) SoundManager::get->Play(row->soundWhenGained, 0);
    // The event carries no value, so listeners have to read the balance back. It therefore fires
    // after the new one is stored.
    if (R::get && R::get->eventManager) R::get->eventManager->onCurrencyValueChanged.invoke();
  } catch (const std::exception& e) {
    eng::log::error(std::string("Error caught when adding currency. Details: \n") + e.what());
    return -1;
  }
  // The balance is already saved at this point, so a display failure is only logged and the new
  // balance is still returned.
  try {
    bankOfScene()->UpdateValue(currencyType, balance, amountAdded > 0);
  } catch (const std::exception& e) {
    eng::log::error("Error caught when trying to display currency : " + row->fullName + " new amount. \n Mode is " +
                (R::get ? enumName(R::get->mode) : std::string("none")) + ", placement " + enumName(placement) +
                ".Details : \n" + e.what());
  }
  return GetValue(currencyType);
}

// Raises no change event and plays no sound, and a scene without a counter is accepted silently.
// The row is checked before the balance is zeroed, so an unknown type changes nothing.
int EconomyManager::ResetCurrency(CurrencyType currencyType) {
  const Currency* row = nullptr;
  try {
    if (!GlobalConfig) throw eng::MissingReference("EconomyManager has no GlobalConfig");
    row = GlobalConfig->findCurrency(currencyType);
    if (!row) throw std::out_of_range("no currency row for " + enumName(currencyType));
    *balanceOf(*GlobalConfig, currencyType) = 0;
    saves().SetCurrencyValue(row->saveKey, 0);
  } catch (const std::exception& e) {
    eng::log::error(std::string("Error caught when resetting currency. Details: \n") + e.what() + "\n");
    return -1;
  }
  try {
    if (CurrencyDisplay* bank = findBankOfScene()) bank->UpdateValue(currencyType, 0, false);
  } catch (const std::exception& e) {
    eng::log::error("Error caught when trying to display currency : " + row->fullName + " new amount. Details : \n" +
                e.what() + "\n");
  }
  return 0;
}

void EconomyManager::SaveAllCurrencyValues() {
  if (!GlobalConfig) return;
  for (const auto& row : GlobalConfig->currenciesSetup) saves().SetCurrencyValue(row.saveKey, GetValue(row.type));
}

// Reads the scene's manager through the registry and returns a copy, so editing the result leaves
// the configuration as it was.
Currency EconomyManager::GetCurrency(CurrencyType type) {
  if (R::get && R::get->economyManager && R::get->economyManager->GlobalConfig)
    if (const Currency* c = R::get->economyManager->GlobalConfig->findCurrency(type)) return *c;
  return Currency{};
}

std::string EconomyManager::GetSoundString(CurrencyType type) {
  try {
    if (!R::get || !R::get->economyManager || !R::get->economyManager->GlobalConfig)
      throw eng::MissingReference("no economy configuration in this scene");
    const Currency* c = R::get->economyManager->GlobalConfig->findCurrency(type);
    return c ? c->soundWhenGained : std::string();
  } catch (const std::exception& e) {
    eng::log::info("Error when getting currency " + enumName(type) + " value. Details : " + e.what());
    return {};
  }
}

CurrencyType EconomyManager::GetCurrencyTypeForClass(MinionClass minionClass) {
  const int v = static_cast<int>(minionClass);
  // Shards follow the classes at a distance of 2: Soldier 1 becomes SoldierShard 3 and Healer 8
  // becomes HealerShard 10. None falls outside the range and gets SoldierShard with an error line.
  if (v >= static_cast<int>(MinionClass::Soldier) && v <= static_cast<int>(MinionClass::Healer))
    return static_cast<CurrencyType>(v + 2);
  eng::log::error("Currency type not found for " + enumName(minionClass));
  return CurrencyType::SoldierShard;
}

const LootsEconomyData* EconomyManager::LootsEconomy() {
  // The first entry is kept once found, so replacing GlobalConfig later does not change the
  // result.
  if (!loots_ && GlobalConfig && !GlobalConfig->LootsEconomyDatas.empty()) loots_ = GlobalConfig->LootsEconomyDatas.front();
  return loots_;
}

const CostsEconomyData* EconomyManager::CostsEconomy() {
  if (!costs_ && GlobalConfig && !GlobalConfig->CostsEconomyDatas.empty()) costs_ = GlobalConfig->CostsEconomyDatas.front();
  return costs_;
}

// The balances come from memory, not from the save, and are keyed by save key instead of type.
OrderedDict<std::string, int> EconomyManager::GetSavableCurrencyValues() {
  OrderedDict<std::string, int> out;
  if (GlobalConfig)
    for (const auto& row : GlobalConfig->currenciesSetup) out.set(row.saveKey, GetValue(row.type));
  return out;
}

}  // namespace game
