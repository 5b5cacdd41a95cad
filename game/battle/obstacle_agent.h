#pragma once
// A unit's adapter over its pathfinding agent: speed and avoidance priority,
// destinations with a facing, and whether it has arrived.

#include <glm/vec3.hpp>

#include "engine/core/core.h"

namespace eng {
class NavAgent;
}

namespace game {

class Minion;

class ObstacleAgent : public eng::Component {
 public:
  eng::Ref<eng::NavAgent> pathAgent;
  glm::vec3 Destination{0};
  glm::vec3 Forward{0};
  eng::Ref<Minion> minionParent;

  void Init(Minion& parent);
  void SetSpeed(float speed);
  void SetPriority(float value);
  float GetPriority() const;
  void SetUseLocalAvoidance(bool value);
  float GetStartMovementDistance() const;
  bool ReachedDestination() const;
  bool ReachedDestinationAndRotation() const;
  void SetDestination(glm::vec3 Position, glm::vec3 lookAt);
  void SetForward(glm::vec3 forward);
  glm::vec3 GetDestination() const;
  void DisableAgent();
  void ForceDisableAll();
  bool AgentEnabled() const;

 private:
  // The path agent while it is there and enabled; nullptr otherwise.
  const eng::NavAgent* enabledAgent() const;
  void Log(const std::string& text) const;
};

}  // namespace game
