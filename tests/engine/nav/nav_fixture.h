#pragma once
// A small arena for the navigation tests: a 12 x 20 floor (x -6..6, z -10..10, top at y = 0)
// with a 3 x 3 x 1.5 block in its middle and a raised 2 x 2 platform, top at 1.2, beyond reach.

#include <glm/glm.hpp>

#include "engine/nav/crowd.h"
#include "engine/nav/navmesh.h"

namespace navtest {

inline eng::nav::BuildInput arena(bool withBlock = true, bool withPlatform = false) {
  eng::nav::BuildInput in;
  in.addBox(glm::mat4(1.f), {0, -0.5f, 0}, {12, 1, 20}, true);
  if (withBlock) in.addBox(glm::mat4(1.f), {0, 0.75f, 0}, {3, 1.5f, 3}, false);
  // A platform too high to climb, walkable on top, off in a corner.
  if (withPlatform) in.addBox(glm::mat4(1.f), {4.5f, 0.6f, 8.5f}, {2, 1.2f, 2}, true);
  return in;
}

}  // namespace navtest
