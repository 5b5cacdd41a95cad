/*
 * Computes bump, movement, reach and damage values from plain arguments and keeps no state between
 * calls; BumpImpulse builds on SafeNormalize for its direction and on BumpKeptShare for its
 * strength.
 */
#include "game/battle/minion_rules.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/foundation/saturating.h"

namespace game {

float BumpKeptShare(float kickbackPercentReduction, bool fromTower, bool fromDice) {
  const float d = fromDice ? 0.0f : 1.0f;
  const float t = fromTower ? 0.5f : 1.0f;
  // With a reduction of 0.4, a tower recoil keeps 1 - 1 x 0.5 x 0.4 = 0.8 and a die's bump keeps
  // 1.
  return 1 - d * t * kickbackPercentReduction;
}

std::optional<glm::vec3> BumpImpulse(glm::vec3 position, glm::vec3 origin, float force, float maxBumpForce,
                                     float kickbackPercentReduction, bool fromTower, bool fromDice) {
  // Written as a negation so that a NaN force is refused too.
  if (!(force > 1)) return std::nullopt;
  const glm::vec3 dir = SafeNormalize(position - origin);
  // The cap comes before the share: force 20 with a cap of 10 and a share of 0.8 pushes with 8.
  const float f = std::min(force, maxBumpForce);
  const float k = BumpKeptShare(kickbackPercentReduction, fromTower, fromDice);
  return glm::vec3(f * dir.x * k, std::clamp(f * dir.y * k, 0.0f, 1.0f), f * dir.z * k);
}

// Halves go to even under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(float v) { return SaturatingToInt(std::nearbyint(v)); }

float AvoidancePriorityForSpeed(float speed, int spread) {
  return 1 - static_cast<float>(RoundHalfEven(5 * speed) + spread) / 100.0f;
}

bool IsBeingBumped(float bodySpeed, float gravityLength, float step) { return bodySpeed > gravityLength * step + 0.1f; }

bool WithinReach(float distance, float targetRadius, float range, float ownRadius) {
  return distance <= targetRadius + range + ownRadius;
}

bool FacingWithin15Degrees(glm::vec3 forward, glm::vec3 toTarget) {
  const float lengths = glm::length(forward) * glm::length(toTarget);
  if (lengths < 1e-15f) return true;
  // Rounding can take the cosine slightly past 1, where acos would give NaN.
  const float c = std::clamp(glm::dot(forward, toTarget) / lengths, -1.0f, 1.0f);
  return std::acos(c) < glm::radians(15.0f);
}

int NearestIndex(const std::vector<glm::vec3>& points, glm::vec3 from) {
  int best = -1;
  float bestDistance = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const float d = glm::distance(points[i], from);
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

float WalkCycleSeconds(float speed, float multiplier) { return speed > 0 ? 0.3f / speed * multiplier : 0.0f; }

int SelfDamage(float percentageOfDamageToSelf, int attackStat) {
  if (!(percentageOfDamageToSelf > 0)) return 0;
  // floor rounds down for negative stats as well: 25 percent of 10 gives 2, of -10 gives -3.
  return SaturatingToInt(std::floor(percentageOfDamageToSelf / 100.0f * static_cast<float>(attackStat)));
}

glm::vec3 SafeNormalize(glm::vec3 v) {
  const float len = glm::length(v);
  return len > 0.00001f ? v / len : glm::vec3(0);
}

}  // namespace game
