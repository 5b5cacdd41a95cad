/*
 * Lays out spawn points around a center, pulls a point back from the arena's border and orders
 * points by distance. The functions share no state, and the border test comes from the caller as a
 * ray cast.
 */
#include "game/battle/spawn_layout.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/foundation/u.h"

namespace game {

std::vector<glm::vec3> GetMinionSpawnPoints(glm::vec3 center, int count, float idealRadius, float unitSize) {
  if (count == 1) return {center};
  if (count <= 4) return U::GetPositionsOnCircle(count, center, std::max(idealRadius, 1.5f * unitSize), 0);
  if (count > 20) return U::Sunflower(center, count, idealRadius, 0);

  // Threes are tried first: 7 gives two rings of 3 and the center, 8 gives two rings of 4.
  int k = 3;
  float a = 1;
  if (count % 3 == 0 || (count - 1) % 3 == 0) {
    k = 3, a = 1;
  } else if (count % 4 == 0 || (count - 1) % 4 == 0) {
    k = 4, a = 1.5f;
  }
  const int rings = count / k;
  const float firstRadius = a * std::max(idealRadius / static_cast<float>(rings), 2 * unitSize);
  std::vector<glm::vec3> points;
  for (int i = 0; i < rings; ++i) {
    const float radius = firstRadius + static_cast<float>(i) * a * unitSize;
    // Each ring turns a further 180/k degrees, half the gap between neighbours: 60 for k = 3.
    for (const auto& p : U::GetPositionsOnCircle(k, center, radius, static_cast<float>(i) * 180.0f / static_cast<float>(k)))
      points.push_back(p);
  }
  while (static_cast<int>(points.size()) < count) points.push_back(center);
  return points;
}

glm::vec3 GetFieldBorderProofMinionPosition(glm::vec3 minionPos, glm::vec3 spawnFrom, float minionRadius,
                                            const BorderRaycast& raycast) {
  const glm::vec3 offset = minionPos - spawnFrom;
  const float distance = glm::length(offset);
  if (distance < 0.00001f || !raycast) return minionPos;
  // The ray reaches one radius past the point, so a border the body would touch counts too. With a
  // radius of 0.5, a point 5 away and a border at 5.2, the result lies 4.7 from the die.
  const auto hit = raycast(spawnFrom, offset / distance, distance + minionRadius);
  if (!hit) return minionPos;
  return *hit + (-offset / distance) * minionRadius;
}

void SortByDistance(std::vector<glm::vec3>& points, glm::vec3 center) {
  std::stable_sort(points.begin(), points.end(),
                   [&](const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, center) < glm::distance(b, center); });
}

}  // namespace game
