/*
 * Answers which league a trophy count falls in and what the trophy road unlocks there. The current
 * league comes from the player's trophy count and decides the tower bonus and the minion classes,
 * while dice depend on the redeemed count; without a SaveManager both counts are 0. Dice
 * thresholds follow from the position in diceUnlockOrder, and GetAllSubrewards lays out the whole
 * road by the same arithmetic, so the two must change together.
 */
#include "game/foundation/league_settings.h"

#include <algorithm>
#include <stdexcept>

#include "game/foundation/dice_data.h"
#include "engine/core/log.h"
#include "game/foundation/saturating.h"
#include "game/foundation/save_manager.h"

namespace game {

const LeagueData* LeagueSettings::GetLeagueForTrophyCount(int trophiesCount) const {
  const LeagueData* best = nullptr;
  // With thresholds 0, 100 and 300, a count of 250 picks the league at 100. The strict comparison
  // keeps the earlier of two equal leagues.
  for (const auto* l : leagues)
    if (l && l->trophyThreshold <= trophiesCount && (!best || l->trophyThreshold > best->trophyThreshold)) best = l;
  if (best) return best;
  // Below every threshold: the lowest league.
  for (const auto* l : leagues)
    if (l && (!best || l->trophyThreshold < best->trophyThreshold)) best = l;
  return best;
}

const LeagueData* LeagueSettings::GetCurrentLeague() const {
  return GetLeagueForTrophyCount(SaveManager::get ? SaveManager::get->GetTrophiesCount() : 0);
}

int LeagueSettings::indexOfLeague(const LeagueData* league) const {
  for (size_t i = 0; i < leagues.size(); ++i)
    if (leagues[i] == league) return static_cast<int>(i);
  // An unlisted league gives 0, the same as the first one, so callers cannot tell the two apart.
  return 0;
}

int LeagueSettings::GetCurrentLeagueIndex() const { return indexOfLeague(GetCurrentLeague()); }

int LeagueSettings::GetTowerBonusHP() const {
  // The first league has index 0 and adds nothing; with 10 HP per league, index 3 adds 30.
  return SaturatingInt(static_cast<long long>(GetCurrentLeagueIndex()) * extraTowerHPPerLeague);
}

int LeagueSettings::GetDiceUnlockTreshold(const DiceCustomizationData* dice) const {
  auto it = std::find(diceUnlockOrder.begin(), diceUnlockOrder.end(), dice);
  if (it == diceUnlockOrder.end()) return 0;
  const long long pos = it - diceUnlockOrder.begin();
  // With a die every 5 rewards and a reward every 50 trophies, the third die (position 2) needs 5
  // * 50 * 3 = 750.
  return SaturatingInt(static_cast<long long>(newDiceEveryXReward) * subrewardEveryXTrophy * (pos + 1));
}

bool LeagueSettings::IsDiceUnlocked(const DiceCustomizationData* dice) const {
  // Dice outside the unlock order are not tied to trophies and count as unlocked.
  if (std::find(diceUnlockOrder.begin(), diceUnlockOrder.end(), dice) == diceUnlockOrder.end()) return true;
  const int redeemed = SaveManager::get ? SaveManager::get->GetRedeemedTrophiesCount() : 0;
  return redeemed >= GetDiceUnlockTreshold(dice);
}

const LeagueData* LeagueSettings::GetDiceUnlockLeague(const DiceCustomizationData* dice) const {
  const int t = GetDiceUnlockTreshold(dice);
  // Relies on leagues being sorted by rising threshold: it stops at the first one above t and
  // returns the one before. With thresholds 0, 200 and 500, t = 250 gives the league at 200.
  for (size_t i = 0; i < leagues.size(); ++i)
    if (leagues[i]->trophyThreshold > t) return i == 0 ? leagues.front() : leagues[i - 1];
  return leagues.empty() ? nullptr : leagues.back();
}

// Exactly one league may list the class. None or several raise an exception that is caught below,
// logged and answered with false, so a data mistake shows up as a locked minion.
bool LeagueSettings::IsMinionUnlocked(MinionClass minionClass) const {
  try {
    const LeagueData* found = nullptr;
    for (const auto* l : leagues) {
      if (std::find(l->minionShardsUnlocked.begin(), l->minionShardsUnlocked.end(), minionClass) ==
          l->minionShardsUnlocked.end())
        continue;
      if (found) throw std::runtime_error("Sequence contains more than one matching element");
      found = l;
    }
    if (!found) throw std::runtime_error("Sequence contains no matching element");
    const LeagueData* current = GetCurrentLeague();
    return current && current->trophyThreshold >= found->trophyThreshold;
  } catch (const std::exception& e) {
    eng::log::error("Error when checking if minion unlocked " + enumName(minionClass) + "\n" + e.what());
    return false;
  }
}

std::vector<LeagueSubReward> LeagueSettings::GetAllSubrewards() const {
  std::vector<LeagueSubReward> out;
  const long long X = newDiceEveryXReward;
  const long long E = subrewardEveryXTrophy;
  if (X < 1) return out;
  for (size_t p = 0; p < diceUnlockOrder.size(); ++p) {
    for (long long i = 0; i < X; ++i) {
      // Rewards are numbered from 1 across all dice. With X = 3 and E = 50, the last reward of the
      // second die (p = 1, i = 2) lies at 50 * 6 = 300, which matches GetDiceUnlockTreshold.
      const int t = SaturatingInt(E * (static_cast<long long>(p) * X + i + 1));
      if (i == X - 1) {
        out.emplace_back(t, diceUnlockOrder[p]);
      } else {
        // The amount comes from the league at the reward's own threshold, not from the player's
        // current league.
        const LeagueData* l = GetLeagueForTrophyCount(t);
        out.emplace_back(t, l ? l->softReward : 0);
      }
    }
  }
  return out;
}

std::vector<const DiceCustomizationData*> LeagueSettings::GetUnlockableDicesForMinionClass(
    MinionClass minionClass) const {
  std::vector<const DiceCustomizationData*> out;
  for (const auto* d : diceUnlockOrder)
    if (d && d->minionType == minionClass) out.push_back(d);
  return out;
}

}  // namespace game
