#pragma once
// Leagues and the rules of the trophy road.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "game/foundation/enums.h"

namespace game {

struct DiceCustomizationData;

struct LeagueData {
  std::string fullName;  // the asset's name
  int trophyThreshold = 0;
  std::string icon;          // sprite names
  std::string arenaPreview;
  int trophiesPerWin = 5;
  int trophiesPerDefeat = -3;
  int softReward = 0;
  int shardsPerWin = 5;
  float difficultyMultiplier = 0.5f;
  std::vector<MinionClass> minionShardsUnlocked;
  std::string arenaTemplate;  // template name of the arena
  glm::vec4 mainColor{1, 1, 1, 1};
  std::vector<glm::vec4> mainGradient;
};

struct LeagueSubReward {
  bool isDice = false;
  int threshold = 0;
  const DiceCustomizationData* diceReward = nullptr;
  int softAmount = 0;

  LeagueSubReward(int threshold_, const DiceCustomizationData* dice)
      : isDice(true), threshold(threshold_), diceReward(dice), softAmount(0) {}
  LeagueSubReward(int threshold_, int soft) : isDice(false), threshold(threshold_), softAmount(soft) {}
};

struct LeagueSettings {
  std::string name;
  std::vector<const LeagueData*> leagues;
  int subrewardEveryXTrophy = 50;
  int softSubReward = 100;
  std::vector<const DiceCustomizationData*> diceUnlockOrder;
  int newDiceEveryXReward = 0;
  int extraTowerHPPerLeague = 0;

  // The league with the highest threshold at most the count (the first listed
  // on equal thresholds); below every threshold, the first league.
  const LeagueData* GetLeagueForTrophyCount(int trophiesCount) const;
  const LeagueData* GetCurrentLeague() const;
  int GetCurrentLeagueIndex() const;
  int GetTowerBonusHP() const;
  int GetDiceUnlockTreshold(const DiceCustomizationData* dice) const;
  bool IsDiceUnlocked(const DiceCustomizationData* dice) const;
  const LeagueData* GetDiceUnlockLeague(const DiceCustomizationData* dice) const;
  bool IsMinionUnlocked(MinionClass minionClass) const;
  std::vector<LeagueSubReward> GetAllSubrewards() const;
  std::vector<const DiceCustomizationData*> GetUnlockableDicesForMinionClass(MinionClass minionClass) const;

  int indexOfLeague(const LeagueData* league) const;
};

}  // namespace game
