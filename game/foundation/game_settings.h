#pragma once
// The game's global tuning and the lists that tie the content together, and
// the shared colour scheme.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "game/foundation/enums.h"

namespace game {

struct MinionClassData;
struct MinionSettings;
struct LeagueSettings;

// One kind of effect zone on the arena.
struct FieldEffectZoneData {
  std::string name;
  std::string EffectIcon;  // sprite name, optional
  FieldEffectType Type = FieldEffectType::None;
  std::string ZoneText;
  std::string ZoneFX;  // effect template name, optional
};

// A level of the scenery list; only the number of levels matters.
struct LevelData {
  std::string name;
};

struct GameSettings {
  std::string name;
  std::vector<const LevelData*> levels;
  std::vector<const FieldEffectZoneData*> EffectZones;
  std::vector<std::string> fakePseudos;
  std::vector<std::string> fieldBordersLayermask;  // physics layer names
  const MinionSettings* minionSettings = nullptr;
  const LeagueSettings* leagueSettings = nullptr;
  float startDiceGravityMultiplier = 2;
  float endDiceGravityMultiplier = 10;
  float timeBetweenGravityMultipliers = 2;
  float DiceBumpOnMinionsForce = 3;
  bool UseZones = false;
  std::vector<const MinionClassData*> AvailableMinions;
  int MinDifferentTypesOfShardsOnWin = 2;
  int MaxDifferentTypesOfShardsOnWin = 4;
  float BaseRoundTime = 180;
  int OvertimeDamage = 5;
  float OvertimeDamageInterval = 1;
  std::vector<std::string> diceStyleSprites;     // sprite names, in rarity order
  std::vector<std::string> diceRarityTemplates;  // die model templates, in rarity order
  std::string PlayerLifebar;  // life-bar template names
  std::string EnemyLifebar;
  int opponentTotalMinionLevelLessThanPlayer = 2;
  int opponentTotalMinionLevelMoreThanPlayer = 4;
  int LevelMax = 20;

  int GetLevelsCount() const { return static_cast<int>(levels.size()); }
  // The first class of AvailableMinions with that Class; otherwise an error
  // line and the first entry.
  const MinionClassData* GetMinionClass(MinionClass minionClass) const;
  // The entry at the rarity's index, the last one past the end; empty text
  // for an empty list.
  std::string GetDiceIconForRarity(DiceRarity rarity) const;
  std::string GetDiceMeshrendererTemplate(DiceRarity rarity) const;
  static int GetSoftUpgradePrice(int currentMinionLevel) { return 15 * currentMinionLevel + 35; }
};

struct ColorScheme {
  std::string name;
  glm::vec4 priceTooExpensiveColor{0, 0, 0, 0};
  glm::vec4 playerMinionsColor{0, 0, 0, 0};
  glm::vec4 enemyMinionsColor{0, 0, 0, 0};
  std::string unavailableDiceMaterialLight;  // material names
  std::string unavailableDiceFaceMaterialDark;

  const glm::vec4& sideColor(Faction faction) const {
    return faction == Faction::Player ? playerMinionsColor : enemyMinionsColor;
  }
};

}  // namespace game
