#pragma once
// A crowd of agents moving over one NavMesh with DetourCrowd's steering and local avoidance.
//
// On top of DetourCrowd: a destination's path is planned at once (so the remaining distance is
// known straight away), agents stop within their stopping distance, and the remaining distance
// and the crowded-end flag are kept after every update.
//
// Priority p (about 0..1, higher = more important) picks one of 8 avoidance settings,
// slot = clamp(floor(8p), 0, 7), whose desired-velocity weight is 1 + 2 slot / 7, and sets the
// separation weight to 0.5 + 2 (1 - p): a lower priority holds its course less and keeps more
// clear of others, so it gives way. An agent stopped at its end keeps clear of others but does not
// steer round them; walking ones steer round it.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/navmesh.h"
#include "engine/nav/reach_pairs.h"

class dtCrowd;
struct dtCrowdAgent;

namespace eng::nav {

struct AgentParams {
  float radius = 0.5f;
  float height = 2.f;
  float maxSpeed = 3.5f;
  float acceleration = 8.f;
  float stoppingDistance = 0.f;
  float priority = 0.5f;
  int maxNeighbours = 10;  // 0: this agent does not avoid others (they still avoid it)
  friend bool operator==(const AgentParams&, const AgentParams&) = default;
};

// How an agent moves among others just now.
struct Steering {
  bool separation = false;  // keeps clear of those close by
  bool avoidance = false;   // picks its velocity round those in its way
  friend bool operator==(const Steering&, const Steering&) = default;
};

class Crowd {
 public:
  static constexpr int kDefaultMaxAgents = 256;
  // The slots a crowd starts with: it doubles them when full, up to maxAgents (DetourCrowd walks
  // every slot several times per update, used or not).
  static constexpr int kFirstSlots = 16;

  explicit Crowd(const NavMesh& mesh, int maxAgents = kDefaultMaxAgents, float maxAgentRadius = 2.f,
                 int firstSlots = kFirstSlots);
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  // An agent at the mesh point nearest to `position`; -1 when none is near or the crowd is full.
  // Ids are the lowest free slots and stay as they are while the crowd grows.
  int add(const glm::vec3& position, const AgentParams& params);
  void remove(int id);
  bool valid(int id) const;
  int count() const;
  void setParams(int id, const AgentParams& params);
  const AgentParams& params(int id) const;

  // Plans the path now; false (and no destination) when the point is not near the mesh.
  bool setDestination(int id, const glm::vec3& destination);
  // Stops where it stands, forgetting the destination.
  void clearDestination(int id);
  bool hasDestination(int id) const;
  glm::vec3 destination(int id) const;
  // Moves the agent to the mesh point nearest to `position`, with no velocity and no destination.
  bool warp(int id, const glm::vec3& position);

  // Advances every agent by dt seconds; dt <= 0 does nothing.
  void update(float dt);

  glm::vec3 position(int id) const;
  glm::vec3 velocity(int id) const;
  // Position, velocity and arrival at once.
  struct Pose {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    bool arrived = false;
  };
  Pose pose(int id) const;
  // Along the straight path to the end of the path; kInfinity without one.
  float remainingDistance(int id) const;
  bool partialPath(int id) const;
  // Stopped at its end: within the stopping distance, or crowded near it (slow for 0.2 s with a
  // neighbour touching), or at the end of a partial path.
  bool reachedCrowdedEnd(int id) const;
  // Within the stopping distance of the path's end (or at the end of a partial path).
  bool arrived(int id) const;
  // How the last update moved the agent (as set at its start).
  Steering steering(int id) const;

  // Another one once the crowd has grown.
  dtCrowd* detourCrowd() const { return crowd_; }
  int slots() const;
  // Agents standing at rest where nobody can reach them are left out of DetourCrowd's update, which
  // would leave them exactly as they are (on by default; off to compare).
  void setRestingLeftOut(bool on);
  // How many the last update left out.
  int restingLeftOut() const { return static_cast<int>(leftOut_.size()); }

 private:
  struct State;
  struct Body;
  float computeRemaining(int id) const;
  void leaveOutResting(float dt);
  void keepRests(float dt);
  void applyParams(int id);
  void stopHere(int id);
  dtCrowd* newDetourCrowd(int slots) const;
  bool grow();

  const NavMesh* mesh_;
  float maxAgentRadius_;
  dtCrowd* crowd_ = nullptr;
  dtCrowdAgent* agents_ = nullptr;  // the crowd's agents, one array
  std::vector<State> states_;
  int capacity_ = 0;  // states_.size(), which never changes
  std::vector<int> live_;  // the active ids, ascending
  bool leaveResting_ = true;
  std::vector<Body> bodies_;
  std::vector<ReachPair> near_;
  std::vector<int> byX_;  // bodies_ sorted by x, kept for the next update
  std::vector<int> leftOut_;
};

}  // namespace eng::nav
