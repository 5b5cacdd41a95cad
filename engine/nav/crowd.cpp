#include "engine/nav/crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/same_bits.h"

namespace eng::nav {
namespace {

constexpr int kAvoidanceSlots = 8;
constexpr int kMaxPath = 256;
constexpr float kArriveDistance = 0.05f;  // arrival when the stopping distance is smaller
constexpr float kSlowFraction = 0.1f;     // "slow" below this share of the maximum speed
constexpr float kCrowdedTime = 0.2f;      // seconds slow before a crowded end counts
constexpr float kTouchMargin = 0.2f;
constexpr float kClosingRange = 1.5f;
// Others and walls within this many radii are steered round (twelve cost a quarter more of the
// crowd's update and steered no better).
constexpr float kQueryRadii = 8.f;

glm::vec3 gl(const float* v) { return {v[0], v[1], v[2]}; }

// Separation while it keeps clear of others; velocity sampling round them only while it walks
// (stopped at its end it has no course to hold, and the others steer round it). The path is planned
// whole when the destination is set, so no shortcuts by sight at every update.
unsigned char updateFlags(const AgentParams& a, bool closing, bool arrived) {
  unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  if (a.maxNeighbours > 0 && !closing) flags |= DT_CROWD_SEPARATION;
  if (a.maxNeighbours > 0 && !closing && !arrived) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  return flags;
}

int avoidanceSlot(float priority) { return std::clamp(static_cast<int>(std::floor(8.f * priority)), 0, 7); }

}  // namespace

struct Crowd::State {
  bool active = false;
  AgentParams params;
  bool hasDest = false;
  glm::vec3 dest{0.f};  // the destination, snapped to the mesh
  glm::vec3 end{0.f};   // the end of the path: the destination or the nearest reachable point
  bool partial = false;
  bool arrived = false;
  float remaining = kInfinity;
  float slowTime = 0.f;
  bool crowdedEnd = false;
  bool closing = false;      // near its end: walks straight in instead of steering round others
  glm::vec3 lastPos{0.f};
  // The last destination asked for (its bits) and where it snapped: the mesh does not change under
  // a crowd, so the same point snaps the same way.
  struct Snap {
    bool known = false;
    glm::vec3 asked{0.f};
    std::optional<glm::vec3> to;
    uint32_t ref = 0;
  } snap;
};

Crowd::Crowd(const NavMesh& mesh, int maxAgents, float maxAgentRadius, int firstSlots)
    : mesh_(&mesh), maxAgentRadius_(maxAgentRadius) {
  states_.resize(std::max(maxAgents, 1));
  crowd_ = newDetourCrowd(std::clamp(firstSlots, 1, static_cast<int>(states_.size())));
  if (!crowd_) return;
  crowd_->getEditableFilter(0)->setIncludeFlags(mesh.filter().getIncludeFlags());
  crowd_->getEditableFilter(0)->setExcludeFlags(0);
  for (int slot = 0; slot < kAvoidanceSlots; ++slot) {
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    // One pass of 15 candidate velocities round the desired one (a second, finer pass cost about
    // a tenth more of the crowd's update and steered no better).
    p.adaptiveDivs = 7;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    p.weightDesVel = 1.f + 2.f * static_cast<float>(slot) / 7.f;
    crowd_->setObstacleAvoidanceParams(slot, &p);
  }
}

dtCrowd* Crowd::newDetourCrowd(int slots) const {
  dtCrowd* c = dtAllocCrowd();
  if (!c || !mesh_->valid() || !c->init(slots, maxAgentRadius_, mesh_->detourMesh())) {
    dtFreeCrowd(c);
    return nullptr;
  }
  return c;
}

int Crowd::slots() const { return crowd_ ? crowd_->getAgentCount() : 0; }

// Twice the slots, every slot (used or free) carried over as it is, so the crowd moves on exactly
// as one made that big would. Only a path search still running is started again: the searches
// belong to the old crowd. (Our meshes have no off-mesh links, whose moves the old crowd keeps too.)
bool Crowd::grow() {
  const int have = crowd_->getAgentCount();
  if (have >= static_cast<int>(states_.size())) return false;
  dtCrowd* next = newDetourCrowd(std::min(2 * have, static_cast<int>(states_.size())));
  if (!next) return false;
  for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) *next->getEditableFilter(i) = *crowd_->getFilter(i);
  for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
    next->setObstacleAvoidanceParams(i, crowd_->getObstacleAvoidanceParams(i));
  for (int i = 0; i < have; ++i) {
    const dtCrowdAgent& from = *crowd_->getAgent(i);
    dtCrowdAgent& to = *next->getEditableAgent(i);
    to.active = from.active;
    to.state = from.state;
    to.partial = from.partial;
    if (from.corridor.getPathCount() > 0) {
      to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
      to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    }
    // Plain data behind a copy the library keeps private.
    std::memcpy(static_cast<void*>(&to.boundary), static_cast<const void*>(&from.boundary), sizeof to.boundary);
    to.topologyOptTime = from.topologyOptTime;
    std::copy(std::begin(from.neis), std::end(from.neis), std::begin(to.neis));
    to.nneis = from.nneis;
    to.desiredSpeed = from.desiredSpeed;
    dtVcopy(to.npos, from.npos);
    dtVcopy(to.disp, from.disp);
    dtVcopy(to.dvel, from.dvel);
    dtVcopy(to.nvel, from.nvel);
    dtVcopy(to.vel, from.vel);
    to.params = from.params;
    std::copy(std::begin(from.cornerVerts), std::end(from.cornerVerts), std::begin(to.cornerVerts));
    std::copy(std::begin(from.cornerFlags), std::end(from.cornerFlags), std::begin(to.cornerFlags));
    std::copy(std::begin(from.cornerPolys), std::end(from.cornerPolys), std::begin(to.cornerPolys));
    to.ncorners = from.ncorners;
    to.targetState = from.targetState;
    to.targetRef = from.targetRef;
    dtVcopy(to.targetPos, from.targetPos);
    to.targetPathqRef = from.targetPathqRef;
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
    if (to.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
      to.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
      to.targetPathqRef = DT_PATHQ_INVALID;
    }
  }
  dtFreeCrowd(crowd_);
  crowd_ = next;
  return true;
}

Crowd::~Crowd() { dtFreeCrowd(crowd_); }

bool Crowd::valid(int id) const {
  return crowd_ && id >= 0 && id < static_cast<int>(states_.size()) && states_[id].active;
}

int Crowd::count() const { return static_cast<int>(live_.size()); }

int Crowd::add(const glm::vec3& position, const AgentParams& params) {
  if (!crowd_) return -1;
  auto at = mesh_->snap(position);
  if (!at) return -1;
  if (count() == crowd_->getAgentCount() && !grow()) return -1;
  dtCrowdAgentParams ap{};
  ap.radius = params.radius;
  ap.height = params.height;
  const float p[3] = {at->x, at->y, at->z};
  const int id = crowd_->addAgent(p, &ap);
  if (id < 0) return -1;
  states_[id] = State{};
  states_[id].active = true;
  states_[id].params = params;
  live_.insert(std::lower_bound(live_.begin(), live_.end(), id), id);
  applyParams(id);
  return id;
}

void Crowd::remove(int id) {
  if (!valid(id)) return;
  crowd_->removeAgent(id);
  states_[id] = State{};
  live_.erase(std::lower_bound(live_.begin(), live_.end(), id));
}

void Crowd::setParams(int id, const AgentParams& params) {
  if (!valid(id) || states_[id].params == params) return;
  states_[id].params = params;
  applyParams(id);
}

const AgentParams& Crowd::params(int id) const {
  static const AgentParams none;
  return valid(id) ? states_[id].params : none;
}

void Crowd::applyParams(int id) {
  const State& st = states_[id];
  const AgentParams& a = st.params;
  dtCrowdAgentParams ap{};
  ap.radius = std::max(a.radius, 0.01f);
  ap.height = std::max(a.height, 0.01f);
  ap.maxAcceleration = std::max(a.acceleration, 0.f);
  ap.maxSpeed = std::max(a.maxSpeed, 0.f);
  ap.collisionQueryRange = ap.radius * kQueryRadii;
  ap.updateFlags = updateFlags(a, st.closing, st.arrived);
  ap.obstacleAvoidanceType = static_cast<unsigned char>(avoidanceSlot(a.priority));
  ap.separationWeight = std::max(0.5f + 2.f * (1.f - a.priority), 0.f);
  ap.queryFilterType = 0;
  crowd_->updateAgentParameters(id, &ap);
}

bool Crowd::setDestination(int id, const glm::vec3& destination) {
  if (!valid(id)) return false;
  State::Snap& snap = states_[id].snap;
  if (!snap.known || !sameBits(snap.asked, destination)) {
    snap.ref = 0;
    snap.to = mesh_->snap(destination, &snap.ref);
    snap.asked = destination;
    snap.known = true;
  }
  const uint32_t ref = snap.ref;
  const std::optional<glm::vec3> to = snap.to;
  if (!to) return false;
  const float target[3] = {to->x, to->y, to->z};
  if (!crowd_->requestMoveTarget(id, ref, target)) return false;
  State& st = states_[id];
  st.hasDest = true;
  st.dest = *to;
  st.end = *to;
  st.partial = false;
  st.arrived = false;
  st.slowTime = 0.f;
  st.crowdedEnd = false;
  st.remaining = kInfinity;

  // Plan the whole path now instead of leaving it to the crowd's next update.
  dtCrowdAgent* ag = crowd_->getEditableAgent(id);
  const dtPolyRef start = ag->corridor.getFirstPoly();
  if (start == 0) return true;  // off the mesh: the crowd keeps the request
  dtPolyRef path[kMaxPath];
  int n = 0;
  dtNavMeshQuery* q = mesh_->query();
  if (dtStatusFailed(q->findPath(start, ref, ag->npos, target, &mesh_->filter(), path, &n, kMaxPath)) || n == 0)
    return true;
  float end[3] = {target[0], target[1], target[2]};
  const bool partial = path[n - 1] != ref;
  if (partial) q->closestPointOnPoly(path[n - 1], target, end, nullptr);
  ag->corridor.setCorridor(end, path, n);
  ag->boundary.reset();
  ag->partial = partial;
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0.f;
  ag->targetPathqRef = DT_PATHQ_INVALID;
  ag->ncorners = 0;
  st.partial = partial;
  st.end = gl(end);
  st.remaining = computeRemaining(id);
  if (st.remaining <= std::max(st.params.stoppingDistance, kArriveDistance)) {
    st.arrived = true;
    stopHere(id);
  }
  st.crowdedEnd = st.arrived;
  return true;
}

void Crowd::stopHere(int id) {
  const float zero[3] = {0.f, 0.f, 0.f};
  crowd_->requestMoveVelocity(id, zero);
}

void Crowd::clearDestination(int id) {
  if (!valid(id)) return;
  stopHere(id);
  State& st = states_[id];
  st.hasDest = false;
  st.arrived = false;
  st.partial = false;
  st.remaining = kInfinity;
  st.crowdedEnd = false;
  st.slowTime = 0.f;
}

bool Crowd::hasDestination(int id) const { return valid(id) && states_[id].hasDest; }
glm::vec3 Crowd::destination(int id) const { return valid(id) ? states_[id].dest : glm::vec3(0.f); }

bool Crowd::warp(int id, const glm::vec3& position) {
  if (!valid(id)) return false;
  uint32_t ref = 0;
  auto at = mesh_->snap(position, &ref);
  if (!at) return false;
  dtCrowdAgent* ag = crowd_->getEditableAgent(id);
  const float p[3] = {at->x, at->y, at->z};
  ag->corridor.reset(ref, p);
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0.f;
  ag->targetReplanTime = 0.f;
  ag->nneis = 0;
  ag->ncorners = 0;
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->disp, 0, 0, 0);
  dtVcopy(ag->npos, p);
  ag->desiredSpeed = 0.f;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  clearDestination(id);
  return true;
}

glm::vec3 Crowd::position(int id) const { return valid(id) ? gl(crowd_->getAgent(id)->npos) : glm::vec3(0.f); }
glm::vec3 Crowd::velocity(int id) const { return valid(id) ? gl(crowd_->getAgent(id)->vel) : glm::vec3(0.f); }
float Crowd::remainingDistance(int id) const { return valid(id) ? states_[id].remaining : kInfinity; }
bool Crowd::partialPath(int id) const { return valid(id) && states_[id].partial; }
bool Crowd::reachedCrowdedEnd(int id) const { return valid(id) && states_[id].crowdedEnd; }
bool Crowd::arrived(int id) const { return valid(id) && states_[id].arrived; }

Steering Crowd::steering(int id) const {
  if (!valid(id)) return {};
  const unsigned char flags = crowd_->getAgent(id)->params.updateFlags;
  return {(flags & DT_CROWD_SEPARATION) != 0, (flags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0};
}

float Crowd::computeRemaining(int id) const {
  const State& st = states_[id];
  const dtCrowdAgent* ag = crowd_->getAgent(id);
  if (!st.hasDest) return kInfinity;
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return st.remaining;  // replanning: keep the last
  const glm::vec3 from = gl(ag->npos);
  if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    float len = glm::distance(from, gl(&ag->cornerVerts[0]));
    for (int i = 1; i < ag->ncorners; ++i) len += glm::distance(gl(&ag->cornerVerts[3 * (i - 1)]), gl(&ag->cornerVerts[3 * i]));
    return len;
  }
  float pts[kMaxPath * 3];
  int count = 0;
  const dtPathCorridor& c = ag->corridor;
  if (dtStatusFailed(mesh_->query()->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), pts,
                                                      nullptr, nullptr, &count, kMaxPath)) ||
      count == 0)
    return glm::distance(from, gl(c.getTarget()));
  float len = glm::distance(from, gl(pts));
  for (int i = 1; i < count; ++i) len += glm::distance(gl(&pts[3 * (i - 1)]), gl(&pts[3 * i]));
  return len;
}

void Crowd::update(float dt) {
  if (!crowd_ || !(dt > 0.f)) return;
  for (const int id : live_) {
    State& st = states_[id];
    st.lastPos = gl(crowd_->getAgent(id)->npos);
    // Close to its end an agent presses on, so a taken spot ends in a crowd, not a detour.
    const bool closing = st.hasDest && !st.arrived &&
                         st.remaining <= st.params.stoppingDistance + 2.f * st.params.radius + kClosingRange;
    st.closing = closing;
    if (updateFlags(st.params, st.closing, st.arrived) != crowd_->getAgent(id)->params.updateFlags) applyParams(id);
  }
  crowd_->update(dt, nullptr);
  for (const int id : live_) {
    State& st = states_[id];
    const dtCrowdAgent* ag = crowd_->getAgent(id);
    if (!st.hasDest) continue;
    // The distance actually covered: pushing against others shows as slow, whatever the velocity.
    const float speed = glm::distance(gl(ag->npos), st.lastPos) / dt;
    st.slowTime = speed < kSlowFraction * st.params.maxSpeed ? st.slowTime + dt : 0.f;
    const float stop = std::max(st.params.stoppingDistance, kArriveDistance);
    if (!st.arrived) {
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        st.partial = ag->partial;
        st.end = gl(ag->corridor.getTarget());
      }
      st.remaining = computeRemaining(id);
      if (st.remaining <= stop) {
        st.arrived = true;
        stopHere(id);
      }
    } else {
      st.remaining = glm::distance(gl(ag->npos), st.end);
      // Pushed away from its end: walk back.
      if (st.remaining > stop + std::max(0.2f, st.params.radius)) {
        const glm::vec3 dest = st.dest;
        setDestination(id, dest);
        continue;
      }
    }
    bool crowded = st.arrived;
    // At the end of a partial path, pressed against the edge of the reachable area.
    if (!crowded && st.partial && st.slowTime >= kCrowdedTime &&
        st.remaining <= st.params.stoppingDistance + st.params.radius + 0.1f)
      crowded = true;
    if (!crowded && st.remaining <= st.params.stoppingDistance + 2.f * st.params.radius + 0.5f &&
        st.slowTime >= kCrowdedTime) {
      for (int j = 0; j < ag->nneis && !crowded; ++j) {
        const dtCrowdAgent* other = crowd_->getAgent(ag->neis[j].idx);
        const float reach = st.params.radius + other->params.radius + kTouchMargin;
        crowded = dtVdist2DSqr(ag->npos, other->npos) <= reach * reach;
      }
    }
    st.crowdedEnd = crowded;
  }
}

}  // namespace eng::nav
