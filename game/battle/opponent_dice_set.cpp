/*
 * Chooses the opponent's dice so that their total power lies near a target derived from the
 * player's own. GetPossibleDice runs the whole sequence: it draws the opponent's levels, prices
 * the player's dice at them, and scales the sum by win streak, league and a small random shift.
 * The search then tries for four dice from the pool that the current league allows, and the
 * player's own dice stand in when it fails. The ratio of the total reached to the total wanted
 * becomes the cooldown multiplier.
 */
#include "game/battle/opponent_dice_set.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/util/random.h"
#include "engine/util/text_format.h"
#include "game/battle/player_info.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/saturating.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/u.h"

namespace game {

LevelTotalRange OpponentLevelTotalRange(int playerLevelSum, int lessThanPlayer, int moreThanPlayer) {
  // The lower end stays at 4 or above, one level for each of four units: a sum of 5 with 2 less
  // and 4 more gives 4 to 9.
  return {std::max(playerLevelSum - lessThanPlayer, 4), playerLevelSum + moreThanPlayer};
}

// The third win in a row gives 0.1 and the fifth gives 0.3.
float StreakBonus(int winsInARow) { return winsInARow >= 3 ? static_cast<float>(winsInARow - 2) * 0.1f : 0.0f; }

int WantedDifficultyTotal(float streakBonus, float difficultyMultiplier, float jitter, int playerSetPower) {
  // A streak bonus of 0.3, a multiplier of 0.5 and no jitter turn a player power of 200 into 160.
  const float wanted = ((streakBonus + difficultyMultiplier) + jitter) * static_cast<float>(playerSetPower);
  return SaturatingToInt(std::nearbyint(wanted));  // the default rounding mode: halves to even
}

float OpponentCooldownMultiplier(int got, int wanted) {
  if (wanted == 0) return 1.0f;
  const float m = static_cast<float>(got) / static_cast<float>(wanted);
  // A total of 90 for 100 wanted gives 0.9; a ratio of zero or below falls back to 1.
  return std::isfinite(m) && m > 0 ? m : 1.0f;
}

namespace {

// One attempt: four picks from a copy of the pool.
DiceSetSearch searchOnce(const DicePowerPool& pool, int wanted, eng::Random& random) {
  // The copy is thinned out as dice are picked, while the caller's pool must stay whole for the
  // next attempt.
  DicePowerPool left = pool;
  // Empty lists go first, because a random index into one would have nothing to pick.
  for (auto it = left.begin(); it != left.end();) it = it->second.empty() ? left.erase(it) : std::next(it);
  DiceSetSearch attempt;
  int c = 0;
  for (int pick = 1; pick <= 4; ++pick) {
    if (left.empty()) break;
    const int n = static_cast<int>(attempt.set.size());
    const int m = left.begin()->first;
    // The ceiling is what remains of the wanted total, less the cheapest key m for each of the 4 -
    // n slots still open, this one included. With 100 wanted, nothing picked and m = 10, the keys
    // from 10 to 60 qualify. The sum is done in 64 bits so that large keys can't overflow it.
    const long long ceiling = static_cast<long long>(wanted) - c + static_cast<long long>(m) * (n - 4);
    int key = 0;
    std::vector<int> window;
    // The last pick skips the window and takes the key that brings the total nearest to the wanted
    // one; earlier picks do the same when no key fits the window.
    if (pick < 4)
      for (const auto& [k, dice] : left)
        if (k >= m && k <= ceiling) window.push_back(k);
    if (!window.empty()) {
      key = window[static_cast<size_t>(random.range(0, static_cast<int>(window.size())))];
    } else {
      long long best = -1;
      for (const auto& [k, dice] : left) {
        const long long gap = std::llabs(static_cast<long long>(k) + c - wanted);
        if (best < 0 || gap < best) {  // ascending keys: the smaller wins a tie
          best = gap;
          key = k;
        }
      }
    }
    const DiceList& under = left.at(key);
    const DiceCustomizationData* dice = under[static_cast<size_t>(random.range(0, static_cast<int>(under.size())))];
    attempt.set.push_back(dice);
    c += key;
    // The class is read before the lists change, as the erasing below can invalidate the reference
    // to the chosen list. Dropping each die of that class under every key makes the four picks
    // four different classes, so a pool with fewer classes can't fill a set.
    const MinionClass picked = dice->minionType;
    for (auto it = left.begin(); it != left.end();) {
      auto& list = it->second;
      list.erase(std::remove_if(list.begin(), list.end(),
                                [picked](const DiceCustomizationData* d) { return d->minionType == picked; }),
                 list.end());
      it = list.empty() ? left.erase(it) : std::next(it);
    }
  }
  attempt.total = c;
  attempt.found = attempt.set.size() == 4;
  return attempt;
}

const GameSettings* settings() { return R::get ? R::get->GS : (SaveManager::get ? SaveManager::get->GS : nullptr); }

const LeagueData* currentLeague() {
  const GameSettings* gs = settings();
  return gs && gs->leagueSettings ? gs->leagueSettings->GetCurrentLeague() : nullptr;
}

}  // namespace

DiceSetSearch SearchDiceSetForTotal(const DicePowerPool& pool, int wanted, eng::Random& random) {
  std::vector<DiceSetSearch> remembered;
  for (int attempt = 0; attempt < 5; ++attempt) {
    DiceSetSearch s = searchOnce(pool, wanted, random);
    if (!s.found) continue;
    if (s.total == wanted) return s;
    remembered.push_back(std::move(s));
  }
  if (remembered.empty()) return {};
  long long bestGap = -1;
  int bestTotal = 0;
  for (const auto& s : remembered) {
    const long long gap = std::llabs(static_cast<long long>(s.total) - wanted);
    // The strict comparison keeps the earlier attempt on a tie: with 100 wanted, a 98 found before
    // a 102 wins.
    if (bestGap < 0 || gap < bestGap) {
      bestGap = gap;
      bestTotal = s.total;
    }
  }
  for (auto& s : remembered)
    if (s.total == bestTotal) return std::move(s);
  return {};
}

std::vector<int> OpponentDiceSetBuilder::GetOpponentMinionsLevels() {
  int s = 0;
  if (SaveManager::get)
    for (MinionClass c : SaveManager::get->GetMinionsInUse()) s += SaveManager::get->GetMinionLevel(c);
  const GameSettings* gs = settings();
  const LevelTotalRange range = OpponentLevelTotalRange(s, gs ? gs->opponentTotalMinionLevelLessThanPlayer : 2,
                                                        gs ? gs->opponentTotalMinionLevelMoreThanPlayer : 4);
  // The upper end of an integer range is excluded, so the + 1 lets range.hi itself be drawn.
  const int total = eng::Random::global().range(range.lo, range.hi + 1);
  return U::DistributeTotal(total, 4, 0.4f);
}

DicePowerPool OpponentDiceSetBuilder::GetDicePool() {
  DicePowerPool pool;
  const GameSettings* gs = settings();
  const LeagueData* league = currentLeague();
  // An empty pool can't fill a set, so the caller then ends up with the player's own dice.
  if (!gs || !gs->leagueSettings || !league) return pool;
  const LeagueSettings& leagues = *gs->leagueSettings;
  for (const MinionClassData* data : gs->AvailableMinions) {
    if (!data || !leagues.IsMinionUnlocked(data->Class)) continue;
    for (const DiceCustomizationData* dice : data->GetAllDices()) {
      if (!dice) continue;
      const LeagueData* unlock = leagues.GetDiceUnlockLeague(dice);
      // A die without an unlock league stays in the pool, as does one whose threshold the current
      // league reaches.
      if (unlock && league->trophyThreshold < unlock->trophyThreshold) continue;
      pool[dice->GetPowerLevel(-1)].push_back(dice);
    }
  }
  return pool;
}

DiceList OpponentDiceSetBuilder::GetPlayerDiceSet() {
  DiceList set;
  if (!SaveManager::get) return set;
  for (MinionClass c : SaveManager::get->GetMinionsInUse())
    if (const auto* dice = SaveManager::get->GetDiceInUseForClass(c)) set.push_back(dice);
  return set;
}

DiceList OpponentDiceSetBuilder::GetRandomDicesForDifficultyTotal(int difficultyTotal, int& diffcultyOfOutputedDices) {
  try {
    DiceSetSearch s = SearchDiceSetForTotal(GetDicePool(), difficultyTotal, eng::Random::global());
    if (s.found) {
      diffcultyOfOutputedDices = s.total;
      return s.set;
    }
  } catch (const std::exception& e) {
    eng::log::error(std::string("Caught error when generating enemy deck \n") + e.what());
  }
  // Reached after an exception as well as after a failed search. The power of the player's own
  // dice is reported as the total, so the cooldown multiplier still reflects the set handed out.
  eng::log::error("Cant find a proper dice set for opponent with total difficulty of " +
                  eng::formatInt(difficultyTotal));
  DiceList own = GetPlayerDiceSet();
  long long power = 0;
  for (const auto* dice : own) power += dice->GetPowerLevel(-1);
  // The 64-bit sum is capped before the cast, which would otherwise not keep a larger value.
  diffcultyOfOutputedDices = static_cast<int>(std::min<long long>(power, INT32_MAX));
  return own;
}

DiceList OpponentDiceSetBuilder::GetPossibleDice(float& cooldownMultiplier) {
  const std::vector<int> levels = GetOpponentMinionsLevels();
  if (ReloadSceneSettings::opponentInfo) ReloadSceneSettings::opponentInfo->minionsLevel = levels;

  // The power of the player's dice at the levels just drawn for the opponent, matched by position;
  // the shorter of the two lists ends the sum.
  long long a = 0;
  if (SaveManager::get) {
    const std::vector<MinionClass> squad = SaveManager::get->GetMinionsInUse();
    for (size_t i = 0; i < squad.size() && i < levels.size(); ++i)
      if (const auto* dice = SaveManager::get->GetDiceInUseForClass(squad[i])) a += dice->GetPowerLevel(levels[i]);
  }
  const float b = StreakBonus(SaveManager::get ? SaveManager::get->GetWinsInARow() : 0);
  const float j = eng::Random::global().range(-0.05f, 0.05f);
  const LeagueData* league = currentLeague();
  const int wanted = WantedDifficultyTotal(b, league ? league->difficultyMultiplier : 0.5f, j,
                                           static_cast<int>(std::min<long long>(a, INT32_MAX)));

  int got = 0;
  DiceList set = GetRandomDicesForDifficultyTotal(wanted, got);
  // Needs the total that the call above wrote to got, so the order of the two matters.
  cooldownMultiplier = OpponentCooldownMultiplier(got, wanted);
  eng::log::info("Enemy team wanted a total of " + eng::formatInt(wanted) + "and got " + eng::formatInt(got) +
                 " with a cooldown multiplier of " + eng::formatReal(cooldownMultiplier));
  for (const auto* dice : set) eng::log::info(dice->ToString());
  return set;
}

}  // namespace game
