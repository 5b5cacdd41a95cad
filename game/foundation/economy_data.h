#pragma once
// The economy configuration: one row per currency, loot tuning, and the
// balances held in memory.

#include <string>
#include <vector>

#include "game/foundation/enums.h"
#include "game/foundation/ordered_dict.h"

namespace game {

struct Currency {
  CurrencyType type = CurrencyType::Soft;
  std::string icon;  // sprite name
  std::string fullName;
  std::string fullName_key;
  std::string saveKey;
  std::string soundWhenGained;
  std::string currencySpriteAtlasSpriteName;
};

struct CurrencyWithAmount {
  CurrencyType type = CurrencyType::Soft;
  int amount = 0;
  CurrencyWithAmount() = default;
  CurrencyWithAmount(CurrencyType _currency, int _amount) : type(_currency), amount(_amount) {}
  bool operator==(const CurrencyWithAmount&) const = default;
};

struct LootsEconomyData {
  std::string name;
  int maxParticleCurrencyIngame = 0;
  int maxParticleCurrencySoft = 0;
  int maxParticleCurrencyHard = 0;
  int endGameRewardsRVMultiplier = 0;
};

struct CostsEconomyData {
  std::string name;
};

struct EconomyGlobalConfig {
  std::string name;
  std::vector<const LootsEconomyData*> LootsEconomyDatas;
  std::vector<const CostsEconomyData*> CostsEconomyDatas;
  std::vector<Currency> currenciesSetup;
  OrderedDict<CurrencyType, int> currenciesAmount;

  // The first row of the type, or null.
  const Currency* findCurrency(CurrencyType type) const;
};

}  // namespace game
