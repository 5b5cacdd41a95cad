#pragma once
// The only writer of balances: credits and debits, saved at once, with the
// gain sound, the change event and the top-bar counter.

#include <string>

#include "engine/core/core.h"
#include "game/foundation/economy_data.h"

namespace game {

class EconomyManager : public eng::Component {
 public:
  EconomyGlobalConfig* GlobalConfig = nullptr;

  // Rebuilds the balances from the save.
  void Init();
  int GetValue(CurrencyType currencyType);
  // Credits (positive) or debits (negative); the balance stays within 0 and
  // the largest int. Returns the new balance, or -1 when it failed.
  int AddCurrency(CurrencyType currencyType, int amountAdded,
                  PlacementTransaction placement = PlacementTransaction::NotSpecified, bool shouldAnalytics = false);
  // Sets the balance to 0 and saves; 0, or -1 when it failed.
  int ResetCurrency(CurrencyType currencyType);
  void SaveAllCurrencyValues();
  // The row of the type in the current scene's configuration (an empty Soft row when none).
  static Currency GetCurrency(CurrencyType type);
  static std::string GetSoundString(CurrencyType type);
  static CurrencyType GetCurrencyTypeForClass(MinionClass minionClass);
  const LootsEconomyData* LootsEconomy();
  const CostsEconomyData* CostsEconomy();
  OrderedDict<std::string, int> GetSavableCurrencyValues();

 private:
  const LootsEconomyData* loots_ = nullptr;
  const CostsEconomyData* costs_ = nullptr;
};

}  // namespace game
