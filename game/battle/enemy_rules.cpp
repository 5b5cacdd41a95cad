/*
 * Works out the opponent's decisions from plain values. ThreatSum supplies the levels that
 * ChooseBotMode compares, the mode and one draw select a scenario, and the other functions help
 * turn it into a point. No state is kept between calls.
 */
#include "game/battle/enemy_rules.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/util/random.h"

namespace game {

float ThreatSum(const std::vector<ThreatSource>& minions, glm::vec3 towerPosition, float depth) {
  float sum = 0;
  for (const ThreatSource& m : minions) {
    if (m.dying || m.attackValue <= 0) continue;
    const float distance = glm::distance(m.position, towerPosition);
    // With depth 8, distance 6, range 2 and attack 5 this adds (8 - 4) x 5 = 20; from distance 10
    // on it adds nothing.
    sum += std::max(0.0f, depth - (distance - m.moveThresholdRange)) * m.attackValue;
  }
  return sum;
}

BotMode ChooseBotMode(float attackBias, float defenseLevel, float threatLevel) {
  // A tie means Attack.
  return attackBias * defenseLevel < (1 - attackBias) * threatLevel ? BotMode::Defense : BotMode::Attack;
}

ThrowScenario ScenarioFor(BotMode mode, float r) {
  if (mode == BotMode::Defense) {
    if (r < 0.5f) return ThrowScenario::ClosestEnemy;
    if (r < 0.6f) return ThrowScenario::EmptyColumn;
    return ThrowScenario::RandomEnemy;
  }
  if (r < 0.25f) return ThrowScenario::ClosestEnemy;
  if (r < 0.5f) return ThrowScenario::EmptyColumn;
  if (r < 0.75f) return ThrowScenario::RandomAlly;
  return ThrowScenario::Random;
}

glm::vec3 AimRect::Clamp(glm::vec3 p) const {
  // std::clamp needs its bounds in order, so swapped edges are sorted first.
  return {std::clamp(p.x, std::min(left, right), std::max(left, right)), 0.1f,
          std::clamp(p.z, std::min(bot, top), std::max(bot, top))};
}

std::optional<float> FirstEmptyColumnX(const AimRect& rect, const std::vector<glm::vec2>& minionXAndRange) {
  for (int i = 0; i < 10; ++i) {
    // Columns start at left and stop short of right: -4 to 3.2 in steps of 0.8 by default.
    const float x = rect.left + (rect.right - rect.left) * static_cast<float>(i) / 10.0f;
    const bool taken = std::any_of(minionXAndRange.begin(), minionXAndRange.end(),
                                   [x](glm::vec2 m) { return std::fabs(m.x - x) < m.y; });
    if (!taken) return x;
  }
  return std::nullopt;
}

int BiasedMinionIndex(int n, eng::Random& random) {
  if (n <= 0) return -1;
  const int k = random.range(0, n);
  // For n = 3, index 0 comes up 5 times in 6 and index 1 once.
  return k == 0 ? 0 : random.range(0, k);
}

glm::vec3 FeintPoint(eng::Random& random) {
  const float x = random.range(-1.5f, 1.5f);
  const float z = random.range(0.0f, 6.0f);
  return {x, 0.1f, z};
}

}  // namespace game
