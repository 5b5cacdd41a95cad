#pragma once
// What a finished match does to the trophies, worked out before the result
// popup shows it: the change, the count after it, and the trophy bar of the
// league the match was played in, before and after.

#include <optional>
#include <string>
#include <vector>

namespace game {

struct LeagueData;
struct LeagueSettings;

struct MatchResult {
  const LeagueData* league = nullptr;      // the league the match was played in
  const LeagueData* nextLeague = nullptr;  // the one after it; itself when it is the last
  int trophiesBefore = 0;
  int trophyChange = 0;    // the player's; the opponent's row shows the other one
  int opponentChange = 0;
  int trophiesAfter = 0;   // never below 0
  int barCountBefore = 0;  // trophies past the league's threshold (negative below it)
  int barCountAfter = 0;   // capped at the divider
  int barDivider = 0;      // the next threshold minus this one; 0 in the last league
  int softReward = 0;
  std::string reachedLeagueName;  // the league of the count after the change
};

MatchResult ComputeMatchResult(const LeagueSettings& leagues, int trophiesBefore, bool playerWon);

// A row's trophy change: "+5" for a gain, "-3" and "0" as they are.
std::string FormatTrophyChange(int change);

// The round results as the opponent saw them: won and lost swapped, unplayed kept.
std::vector<std::optional<bool>> InvertRounds(const std::vector<std::optional<bool>>& rounds);

}  // namespace game
