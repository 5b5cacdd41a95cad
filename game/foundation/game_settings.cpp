/*
 * Looks up class and dice entries in the settings lists, falling back to another entry of the list
 * when there is no exact match.
 */
#include "game/foundation/game_settings.h"

#include "engine/core/log.h"
#include "game/foundation/minion_class_data.h"

namespace game {

const MinionClassData* GameSettings::GetMinionClass(MinionClass minionClass) const {
  for (const auto* c : AvailableMinions)
    if (c && c->Class == minionClass) return c;
  eng::log::error("Minion class not found " + enumName(minionClass));
  // The result may be of another class than the one asked for, and callers still have to check it
  // for null.
  return AvailableMinions.empty() ? nullptr : AvailableMinions.front();
}

namespace {
std::string clampedEntry(const std::vector<std::string>& list, DiceRarity rarity, const char* what) {
  if (list.empty()) {
    eng::log::error(std::string("GameSettings has no ") + what);
    return {};
  }
  const int i = static_cast<int>(rarity);
  if (i < 0) return list.front();
  // With three entries, Uncommon (1) gives the second and Epic (3) gives the last.
  return i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : list.back();
}
}  // namespace

std::string GameSettings::GetDiceIconForRarity(DiceRarity rarity) const {
  return clampedEntry(diceStyleSprites, rarity, "dice style sprites");
}

std::string GameSettings::GetDiceMeshrendererTemplate(DiceRarity rarity) const {
  return clampedEntry(diceRarityTemplates, rarity, "dice rarity templates");
}

}  // namespace game
