/*
 * Rates a die by offsetting a minion level with the pips the die has beyond its class's default
 * die, and builds the label that shows this rating.
 */
#include "game/foundation/dice_data.h"

#include <algorithm>

#include "game/foundation/game_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/save_manager.h"

namespace game {

int sumOfFaceValues(const DiceCustomizationData& dice) {
  long long sum = 0;
  for (const auto& f : dice.Faces) sum += f.Value;
  return static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

int DiceCustomizationData::GetPowerLevel(int minionLevel) const {
  long long level = minionLevel;
  if (minionLevel == -1) level = SaveManager::get ? SaveManager::get->GetMinionLevel(minionType) : 0;
  level += sumOfFaceValues(*this);
  const GameSettings* gs = SaveManager::get ? SaveManager::get->GS : nullptr;
  if (gs) {
    const MinionClassData* c = gs->GetMinionClass(minionType);
    // Level 3 with 24 pips against a default of 21 gives 3 + 24 - 21 = 6. Without settings or a
    // default die nothing is subtracted.
    if (c && c->defaultDice) level -= sumOfFaceValues(*c->defaultDice);
  }
  // Level 1 with 10 pips against 21 gives -10, which is raised to 1.
  return static_cast<int>(std::clamp<long long>(level, 1, INT32_MAX));
}

std::string DiceCustomizationData::ToString() const {
  try {
    return enumName(minionType) + " " + enumName(rarity) + " " + enumName(style) + " for a power level of " +
           std::to_string(GetPowerLevel(-1));
  } catch (const std::exception&) {
    return name;
  }
}

}  // namespace game
