#pragma once
// Navigation components.
//
// NavSurface (on the arena root) builds a single-tile mesh at its wake from the NavSource objects
// beneath it: the solid colliders of a walkable source are ground, those of any other source are
// obstacles, carved out with their tops. Each surface runs one crowd.
//
// NavAgent moves its object over the nearest surface. While it is enabled it owns the object's
// position: each navigation step writes the transform (a body on the object is teleported along at
// the next fixed step and keeps its velocity). While it is disabled the object is left alone, and
// enabling it again places it where the object then stands.

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/nav/crowd.h"
#include "engine/nav/last_answer.h"
#include "engine/nav/navmesh.h"

namespace eng {

class NavigationService;

class NavSource : public Component {
 public:
  bool walkable = true;  // ground when set; an obstacle otherwise
};

namespace detail {
// Run-time navigation state: never copied by instantiate.
struct NavSurfaceState {
  std::unique_ptr<nav::NavMesh> mesh;
  std::unique_ptr<nav::Crowd> crowd;
  NavSurfaceState() = default;
  NavSurfaceState(const NavSurfaceState&) {}
  NavSurfaceState& operator=(const NavSurfaceState&) { return *this; }
};
}  // namespace detail

class NavSurface : public ServiceComponent<NavSurface, NavigationService> {
 public:
  nav::BuildSettings settings;
  int maxAgents = nav::Crowd::kDefaultMaxAgents;

  // Builds (again) from the sources beneath; agents on the old mesh are placed on the new one.
  nav::BuildResult build();
  bool ready() const { return state_.mesh && state_.mesh->valid() && state_.crowd; }
  const nav::NavMesh* mesh() const { return state_.mesh.get(); }
  nav::Crowd* crowd() const { return state_.crowd.get(); }

 protected:
  void onWake() override;

 private:
  friend class NavigationService;
  detail::NavSurfaceState state_;
};

class NavAgent : public ServiceComponent<NavAgent, NavigationService> {
 public:
  float radius = 0.5f;
  float height = 2.f;
  float maxSpeed = 3.5f;        // m/s
  float acceleration = 8.f;     // m/s^2
  float angularSpeed = 720.f;   // degrees per second
  float stoppingDistance = 0.f;
  float avoidancePriority = 0.5f;  // higher = more important; lower ones give way
  int maxNeighbours = 10;          // 0: this agent stops avoiding (others still avoid it)

  // Enables the agent if needed, snaps `position` to the mesh and plans the path at once, so
  // remainingDistance() is valid on return. `facing` is the direction to turn to once arrived
  // (zero: keep the heading). False when the point is not near the mesh or the agent cannot be
  // placed.
  bool setDestination(const glm::vec3& position, const glm::vec3& facing = glm::vec3(0.f));
  // Along the path to its end; infinity without a path.
  float remainingDistance() const;
  // The snapped destination; the object's position when there is none.
  glm::vec3 destination() const;
  glm::vec3 velocity() const;
  // Moves the agent (and the object) to the mesh point nearest to `position`; clears the path.
  bool warp(const glm::vec3& position);
  // At the end of its path: within the stopping distance, stuck in a crowd just short of it, or at
  // the end of a partial path.
  bool reachedCrowdedEnd() const;
  bool isOnNavMesh() const { return placedCrowd() != nullptr; }
  bool hasPath() const;

 private:
  friend class NavigationService;
  nav::AgentParams params() const {
    return {radius, height, maxSpeed, acceleration, stoppingDistance, avoidancePriority, maxNeighbours};
  }
  // The crowd it walks in; nullptr while off the mesh.
  nav::Crowd* placedCrowd() const {
    const NavSurface* s = placed_.surface.get();
    nav::Crowd* c = s ? s->crowd() : nullptr;
    return placed_.id >= 0 ? c : nullptr;
  }

  // Run-time state, never copied: a copy starts with no path.
  struct Placement {
    Ref<NavSurface> surface;
    int id = -1;
    bool warned = false;
    glm::vec3 facing{0.f};
    glm::vec3 wanted{0.f};  // the destination asked for, kept until the agent is placed
    bool wantsDestination = false;
    // The headings, worked out again only when the forward or the direction changes.
    nav::LastAnswer<2> headingAngle;
    nav::LastAnswer<2> targetAngle;
    Placement() = default;
    Placement(const Placement&) {}
    Placement& operator=(const Placement&) { return *this; }
    // Off the mesh; the destination asked for stays.
    void unplace() {
      surface = {};
      id = -1;
      warned = false;
    }
  };
  Placement placed_;
};

extern template class ServiceComponent<NavSurface, NavigationService>;
extern template class ServiceComponent<NavAgent, NavigationService>;

}  // namespace eng
