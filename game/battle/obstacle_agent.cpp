/*
 * Passes a unit's speed, priority and destinations to its pathfinding agent and answers whether
 * the unit has arrived. Init comes first, since it finds the agent and the parent whose log is
 * written to. SetDestination also keeps its own copy of the target, which GetDestination falls
 * back on while the agent is disabled.
 */
#include "game/battle/obstacle_agent.h"

#include <glm/geometric.hpp>

#include "engine/nav/nav.h"
#include "engine/util/random.h"
#include "game/battle/minion.h"
#include "game/battle/minion_rules.h"

namespace game {

namespace {

bool differs(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = a - b;
  // Compares the squared length, so points count as different from a distance of about 0.00001.
  return glm::dot(d, d) >= 0.0000000001f;
}

}  // namespace

void ObstacleAgent::Init(Minion& parent) {
  pathAgent = getComponent<eng::NavAgent>();
  if (auto* agent = pathAgent.get()) agent->radius = parent.GetRadius();
  minionParent = &parent;
}

void ObstacleAgent::SetSpeed(float speed) {
  auto* agent = pathAgent.get();
  if (!agent) return;
  agent->maxSpeed = speed;
  // The random whole number from -5 to 4 lets units of equal speed get different priorities. It is
  // drawn anew on each call, and the result replaces a value set through SetPriority.
  agent->avoidancePriority = AvoidancePriorityForSpeed(speed, eng::Random::global().range(-5, 5));
}

void ObstacleAgent::SetPriority(float value) {
  if (auto* agent = pathAgent.get()) agent->avoidancePriority = value;
}

float ObstacleAgent::GetPriority() const {
  const auto* agent = pathAgent.get();
  return agent ? agent->avoidancePriority : 0.0f;
}

void ObstacleAgent::SetUseLocalAvoidance(bool value) {
  if (auto* agent = pathAgent.get()) agent->maxNeighbours = value ? 10 : 0;
}

float ObstacleAgent::GetStartMovementDistance() const {
  const auto* agent = pathAgent.get();
  return (agent ? agent->stoppingDistance : 0.0f) + 0.1f;
}

const eng::NavAgent* ObstacleAgent::enabledAgent() const {
  const eng::NavAgent* agent = pathAgent.get();
  return agent && agent->enabled() ? agent : nullptr;
}

bool ObstacleAgent::AgentEnabled() const { return enabledAgent() != nullptr; }

bool ObstacleAgent::ReachedDestination() const {
  const eng::NavAgent* agent = enabledAgent();
  // A missing or disabled agent counts as arrived, so a caller waiting for arrival isn't held up
  // by it.
  return !agent || agent->remainingDistance() < agent->stoppingDistance;
}

bool ObstacleAgent::ReachedDestinationAndRotation() const {
  const eng::NavAgent* agent = enabledAgent();
  return !agent || agent->reachedCrowdedEnd();
}

void ObstacleAgent::SetDestination(glm::vec3 Position, glm::vec3 lookAt) {
  // A line is logged when the target or facing changes, so repeating the same order doesn't fill
  // the log.
  if (differs(Position, Destination) || differs(lookAt, Forward))
    if (auto* m = minionParent.get())
      if (auto* log = m->minionLog.get()) log->Log("Setting destination ", Position, " and lookat ", SafeNormalize(lookAt));
  Destination = Position;
  Forward = lookAt;
  auto* agent = pathAgent.get();
  if (!agent) return;
  // An agent switched off by DisableAgent comes back on with the next destination.
  if (!agent->enabled()) agent->setEnabled(true);
  agent->setDestination(Position, lookAt);
}

void ObstacleAgent::SetForward(glm::vec3 forward) {
  // Hands the agent its own destination back with the new facing, so the place it heads for stays
  // the same.
  if (AgentEnabled()) pathAgent->setDestination(pathAgent->destination(), forward);
  transform().lookAlong(forward);
}

glm::vec3 ObstacleAgent::GetDestination() const {
  const auto* agent = pathAgent.get();
  if (!agent) return transform().position();
  if (agent->enabled()) return agent->destination();
  return Destination;
}

void ObstacleAgent::DisableAgent() {
  Log("Disabling agent");
  if (auto* agent = pathAgent.get()) agent->setEnabled(false);
}

void ObstacleAgent::ForceDisableAll() { DisableAgent(); }

void ObstacleAgent::Log(const std::string& text) const {
  if (auto* m = minionParent.get())
    if (auto* log = m->minionLog.get()) log->Log(text);
}

}  // namespace game
