#pragma once
// The computer opponent's choices that need no scene: defend or attack from the
// threat on the arena, the throw scenario, and the aim points it derives.

#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/util/enum_names.h"

namespace eng {
class Random;
}

namespace game {

enum class BotMode { Attack = 0, Defense = 1 };
enum class ThrowScenario { Random = 0, ClosestEnemy = 1, RandomEnemy = 2, EmptyColumn = 3, RandomAlly = 4 };

// What one minion weighs in the opponent's threat and defence sums.
struct ThreatSource {
  glm::vec3 position{0};
  float attackValue = 0;         // its current attack's baseline value
  float moveThresholdRange = 0;  // half the longer attack range of its class
  bool dying = false;
};

// Sum of max(0, depth - (distance to the tower - range)) x attack over the living minions
// whose attack value is above 0.
float ThreatSum(const std::vector<ThreatSource>& minions, glm::vec3 towerPosition, float depth);

// Defense when bias x defense < (1 - bias) x threat, else Attack.
BotMode ChooseBotMode(float attackBias, float defenseLevel, float threatLevel);

// The scenario a draw r in [0, 1] picks for a mode.
ThrowScenario ScenarioFor(BotMode mode, float r);

// The rectangle the opponent aims into, on the ground at height 0.1.
struct AimRect {
  float left = -4;
  float right = 4;
  float bot = 0;
  float top = 8;
  glm::vec3 Clamp(glm::vec3 p) const;
};

// The x of the first of ten columns (left + width x i / 10) with no minion nearer in x than its
// range; none when all are taken. Each entry is (minion x, range).
std::optional<float> FirstEmptyColumnX(const AimRect& rect, const std::vector<glm::vec2>& minionXAndRange);

// The index the opponent's "random enemy" takes among n: k in [0, n), then 0 when k = 0, else a
// random index below k (low indexes favoured; with n >= 2 never the last). -1 when n = 0.
int BiasedMinionIndex(int n, eng::Random& random);

// The feint's aim point: x drawn first in [-1.5, 1.5], then z in [0, 6], at height 0.1.
glm::vec3 FeintPoint(eng::Random& random);

}  // namespace game

ENG_ENUM_NAMES(game::BotMode, "Attack", "Defense")
ENG_ENUM_NAMES(game::ThrowScenario, "Random", "ClosestEnemy", "RandomEnemy", "EmptyColumn", "RandomAlly")
