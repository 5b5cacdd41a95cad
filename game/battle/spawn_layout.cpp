#include "game/battle/spawn_layout.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace game {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

std::vector<glm::vec3> PositionsOnCircle(int num, glm::vec3 center, float radius, float startAngle) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < num; ++i) {
    const float theta = (360.0f / static_cast<float>(num) * static_cast<float>(i) + startAngle) * kDegToRad;
    points.push_back(center + glm::vec3(std::sin(theta), 0, std::cos(theta)) * radius);
  }
  return points;
}

std::vector<glm::vec3> SunflowerPoints(glm::vec3 center, int count, float radius) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) + 0.5f;
    const float angle = t * 10.166408f;
    const float distance = std::sqrt(t / static_cast<float>(count)) * radius;
    points.emplace_back(center.x + distance * std::cos(angle), center.y, center.z + distance * std::sin(angle));
  }
  return points;
}

std::vector<glm::vec3> GetMinionSpawnPoints(glm::vec3 center, int count, float idealRadius, float unitSize) {
  if (count == 1) return {center};
  if (count <= 4) return PositionsOnCircle(count, center, std::max(idealRadius, 1.5f * unitSize), 0);
  if (count > 20) return SunflowerPoints(center, count, idealRadius);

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
    for (const auto& p : PositionsOnCircle(k, center, radius, static_cast<float>(i) * 180.0f / static_cast<float>(k)))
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
  const auto hit = raycast(spawnFrom, offset / distance, distance + minionRadius);
  if (!hit) return minionPos;
  return *hit + (-offset / distance) * minionRadius;
}

void SortByDistance(std::vector<glm::vec3>& points, glm::vec3 center) {
  std::stable_sort(points.begin(), points.end(),
                   [&](const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, center) < glm::distance(b, center); });
}

}  // namespace game
