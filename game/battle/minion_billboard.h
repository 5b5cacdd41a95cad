#pragma once
// Keeps a unit's world-space UI turned to the battle camera whatever way the unit faces.

#include <glm/gtc/quaternion.hpp>

#include "engine/core/core.h"

namespace game {

class MinionBillboard : public eng::Component {
 public:
  glm::quat facing{1, 0, 0, 0};  // the world rotation that faces the camera

  void onLateUpdate() override { transform().setRotation(facing); }
};

}  // namespace game
