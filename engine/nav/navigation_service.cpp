/*
 * Keeps a list of surfaces and one of agents, puts each agent into the crowd of one surface, and
 * carries data both ways every step: component settings into the crowds, poses back out to the
 * transforms. The link is the agent's placement record, which holds its surface and its id in that
 * surface's crowd. An agent without a place stays listed and is tried again each step, so agents
 * and surfaces may turn up in either order.
 */
#include "engine/nav/navigation_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/nav/turn.h"

namespace eng {
namespace {

constexpr float kTurnSpeed = 0.05f;  // below this speed (m/s) the heading holds

std::string describe(const glm::vec3& p) {
  char text[128];
  std::snprintf(text, sizeof text, "(%f, %f, %f)", p.x, p.y, p.z);
  return text;
}

// Height is left out: with surfaces stacked above each other, place() takes the first listed one
// that is ready.
bool contains(const nav::NavMesh& m, const glm::vec3& p) {
  const glm::vec3 lo = m.boundsMin(), hi = m.boundsMax();
  return p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z;
}

}  // namespace

NavigationService* NavigationService::find() {
  Engine* e = Engine::current();
  return e ? e->service<NavigationService>() : nullptr;
}

NavigationService& NavigationService::get() {
  Engine* e = Engine::current();
  if (!e) throw std::logic_error("navigation needs a running engine");
  return install(*e);
}

NavigationService& NavigationService::install(Engine& engine) {
  if (auto* s = engine.service<NavigationService>()) return *s;
  return engine.addService<NavigationService>();
}

void NavigationService::add(NavSurface& s) {
  if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end()) surfaces_.push_back(&s);
}

void NavigationService::remove(NavSurface& s) {
  unplaceAll(s);
  std::erase(surfaces_, &s);
}

// The id is read for the crowd before unplace() drops the placement. Agents stay in agents_, which
// is what lets onNavigation place them again.
void NavigationService::unplaceAll(NavSurface& s) {
  for (NavAgent* a : agents_) {
    if (a->placed_.surface.get() != &s) continue;
    if (nav::Crowd* c = s.crowd()) c->remove(a->placed_.id);
    a->placed_.unplace();
  }
}

void NavigationService::add(NavAgent& a) {
  if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
  a.placed_.warned = false;
  place(a);
}

void NavigationService::remove(NavAgent& a) {
  if (a.isOnNavMesh()) a.placed_.surface->crowd()->remove(a.placed_.id);
  a.placed_.unplace();
  // Without this, place() would send the agent back to its old destination when it is added again.
  a.placed_.wantsDestination = false;
  std::erase(agents_, &a);
}

void NavigationService::onComponentDestroyed(Component& c) {
  if (auto* s = componentCast<NavSurface>(&c)) remove(*s);
  if (auto* a = componentCast<NavAgent>(&c)) remove(*a);
}

void NavigationService::onShutdown() {
  for (NavAgent* a : agents_) a->placed_.unplace();
  agents_.clear();
  surfaces_.clear();
}

bool NavigationService::place(NavAgent& a) {
  if (a.isOnNavMesh()) return true;
  a.placed_.surface = {};
  a.placed_.id = -1;
  const glm::vec3 at = a.transform().position();
  NavSurface* chosen = nullptr;
  for (NavSurface* s : surfaces_) {
    if (!s->ready()) continue;
    // The first ready surface is the fallback when none has the agent within its bounds; add()
    // then decides whether mesh is near enough.
    if (!chosen) chosen = s;
    if (contains(*s->mesh(), at)) {
      chosen = s;
      break;
    }
  }
  if (!chosen) return false;  // no surface yet: tried again each step
  const int id = chosen->crowd()->add(at, a.params());
  if (id < 0) {
    // Placing is retried every step, so the flag keeps this to one warning until the agent is
    // added again.
    if (!a.placed_.warned) {
      log::warning("NavAgent: no room on the navigation mesh near " + describe(at), &a);
      a.placed_.warned = true;
    }
    return false;
  }
  a.placed_.surface = Ref<NavSurface>(chosen);
  a.placed_.id = id;
  // A wanted destination that cannot be set is forgotten here, not retried.
  if (a.placed_.wantsDestination) a.placed_.wantsDestination = chosen->crowd()->setDestination(id, a.placed_.wanted);
  return true;
}

void NavigationService::writePose(NavAgent& a, const nav::Crowd& crowd, float dt) {
  const nav::Crowd::Pose pose = crowd.pose(a.placed_.id);
  Transform& t = a.transform();
  t.setPosition(pose.position);

  glm::vec3 dir(0.f);
  if (pose.arrived) {
    dir = {a.placed_.facing.x, 0.f, a.placed_.facing.z};
  } else {
    const glm::vec3 v = pose.velocity;
    if (glm::length(glm::vec2(v.x, v.z)) > kTurnSpeed) dir = {v.x, 0.f, v.z};
  }
  // Too slow, or arrived with no facing set: the heading stays as it is.
  if (glm::length(dir) < 1e-5f) return;
  const glm::vec3 fwd = t.forward();
  if (glm::length(glm::vec2(fwd.x, fwd.z)) < 1e-5f) return;
  auto& p = a.placed_;
  // Measured about +y from +z, to match angleAxis below: (0, 1) gives 0 and (1, 0) gives 90
  // degrees.
  const float current = p.headingAngle.of({fwd.x, fwd.z}, [&] { return std::atan2(fwd.x, fwd.z); });
  const float target = p.targetAngle.of({dir.x, dir.z}, [&] { return std::atan2(dir.x, dir.z); });
  const float turn = target - current;
  float delta = nav::wrapTurn(turn);
  // Degrees per second: 120 at dt 0.02 allows 2.4 degrees. A negative speed counts as 0, which
  // also keeps the clamp's bounds in order.
  const float maxStep = glm::radians(std::max(a.angularSpeed, 0.f)) * dt;
  delta = std::clamp(delta, -maxStep, maxStep);
  // Multiplied from the left, the turn is about the world's up axis, so any tilt of the object is
  // kept.
  if (delta != 0.f) t.setRotation(glm::normalize(glm::angleAxis(delta, glm::vec3(0, 1, 0)) * t.rotation()));
}

void NavigationService::onNavigation(float dt) {
  if (!(dt > 0.f)) return;  // time scale 0: the crowd stands still
  for (NavAgent* a : agents_) {
    nav::Crowd* c = a->placedCrowd();
    if (!c) {
      if (!place(*a)) continue;
      c = a->placedCrowd();
    }
    c->setParams(a->placed_.id, a->params());
  }
  // Settings go in for all agents before any crowd moves, and poses are read only after all have
  // moved.
  for (NavSurface* s : surfaces_)
    if (s->ready()) s->crowd()->update(dt);
  for (NavAgent* a : agents_)
    if (const nav::Crowd* c = a->placedCrowd()) writePose(*a, *c, dt);
}

}  // namespace eng
