#pragma once
// Where the minions of a settled die appear: the layouts by count and the
// rule that keeps each point inside the arena's borders.

#include <functional>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

namespace game {

// The spawn points of `count` minions of size `unitSize` around `center`: the
// center for 1, a circle up to 4, rings of 3 or 4 up to 20 (the center filling
// what the rings miss), a sunflower beyond. None for a count of 0 or less.
std::vector<glm::vec3> GetMinionSpawnPoints(glm::vec3 center, int count, float idealRadius, float unitSize);

// A ray cast against the arena's borders: the hit point, if any.
using BorderRaycast = std::function<std::optional<glm::vec3>(glm::vec3 origin, glm::vec3 direction, float maxDistance)>;

// The spawn point kept one radius inside any border between it and the die.
// A point on the die itself stays where it is.
glm::vec3 GetFieldBorderProofMinionPosition(glm::vec3 minionPos, glm::vec3 spawnFrom, float minionRadius,
                                            const BorderRaycast& raycast);

// The points sorted by their distance to `center`, nearest first; equal
// distances keep their order.
void SortByDistance(std::vector<glm::vec3>& points, glm::vec3 center);

}  // namespace game
