/*
 * Turns a trophy count and a win or defeat into the numbers the result popup shows, without
 * changing any saved state; the caller applies the change itself.
 */
#include "game/battle/screens/result_rules.h"

#include <algorithm>

#include "game/foundation/league_settings.h"
#include "game/foundation/saturating.h"

namespace game {

MatchResult ComputeMatchResult(const LeagueSettings& leagues, int trophiesBefore, bool playerWon) {
  MatchResult r;
  r.trophiesBefore = trophiesBefore;
  r.league = leagues.GetLeagueForTrophyCount(trophiesBefore);
  // The caller has to check league: when it is null, the other numbers keep their defaults.
  if (!r.league) return r;
  const int index = leagues.indexOfLeague(r.league);
  r.nextLeague = index + 1 < static_cast<int>(leagues.leagues.size()) ? leagues.leagues[static_cast<size_t>(index + 1)]
                                                                      : r.league;
  const int threshold = r.league->trophyThreshold;
  // With thresholds 100 and 250 the divider is 150. A win of 30 at 120 trophies moves the bar from
  // 20 to 50.
  r.barDivider = SaturatingAdd(r.nextLeague->trophyThreshold, -threshold);
  r.barCountBefore = SaturatingAdd(trophiesBefore, -threshold);
  r.trophyChange = playerWon ? r.league->trophiesPerWin : r.league->trophiesPerDefeat;
  r.opponentChange = playerWon ? r.league->trophiesPerDefeat : r.league->trophiesPerWin;
  r.trophiesAfter = std::max(0, SaturatingAdd(trophiesBefore, r.trophyChange));
  // Winning 30 at 240 gives 270, which is 170 past the threshold; the cap holds the bar at 150,
  // full, although the next league is reached.
  r.barCountAfter = std::min(SaturatingAdd(r.trophiesAfter, -threshold), r.barDivider);
  r.softReward = r.league->softReward;
  const LeagueData* reached = leagues.GetLeagueForTrophyCount(r.trophiesAfter);
  r.reachedLeagueName = reached ? reached->fullName : std::string();
  return r;
}

std::string FormatTrophyChange(int change) { return (change > 0 ? "+" : "") + std::to_string(change); }

std::vector<std::optional<bool>> InvertRounds(const std::vector<std::optional<bool>>& rounds) {
  std::vector<std::optional<bool>> out;
  out.reserve(rounds.size());
  for (const auto& r : rounds) out.push_back(r ? std::optional<bool>(!*r) : std::nullopt);
  return out;
}

}  // namespace game
