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
#include "engine/nav/reach_pairs.h"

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

// Priority 0.5 gives slot 4; 1.0 gives 8, which is clamped to 7.
int avoidanceSlot(float priority) { return std::clamp(static_cast<int>(std::floor(8.f * priority)), 0, 7); }

// Walking, asked to stand still, at rest, sampling no velocities, its corridor one polygon: the
// crowd's update leaves such an agent where it is unless another pushes it.
bool standing(const dtCrowdAgent& ag) {
  static constexpr float kZero[3] = {0.f, 0.f, 0.f};
  return ag.active && ag.state == DT_CROWDAGENT_STATE_WALKING && ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY &&
         std::memcmp(ag.targetPos, kZero, sizeof kZero) == 0 && std::memcmp(ag.vel, kZero, sizeof kZero) == 0 &&
         !(ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) && ag.corridor.getPathCount() == 1;
}

bool sameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return sameBits(a.radius, b.radius) && sameBits(a.height, b.height) && sameBits(a.maxAcceleration, b.maxAcceleration) &&
         sameBits(a.maxSpeed, b.maxSpeed) && sameBits(a.collisionQueryRange, b.collisionQueryRange) &&
         sameBits(a.pathOptimizationRange, b.pathOptimizationRange) && sameBits(a.separationWeight, b.separationWeight) &&
         a.updateFlags == b.updateFlags && a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
         a.queryFilterType == b.queryFilterType;
}

bool sameVec(const float* a, const float* b) { return std::memcmp(a, b, 3 * sizeof(float)) == 0; }

// Bounds on how far agents get through an update's collision passes, each a little generous to
// cover rounding: one pass pushes an agent by at most 0.35 of its overlap with the one it touches
// (0.01 of its speed when right on top of it).
constexpr float kPush = 0.351f;
constexpr float kOnTop = 0.011f;
constexpr float kSlack = 1.001f;
constexpr float kTiny = 1e-4f;
constexpr float kGap = 1e-3f;  // clear by at least this much
constexpr int kPasses = 3;     // the pushes before the last of the four checks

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
  // As the last update left it, standing where nobody could reach it and not moved by the update:
  // while the crowd holds it so, the next update would leave it the same again.
  struct Rest {
    bool known = false;
    float pos[3] = {};
    dtPolyRef poly = 0;
    float replanTime = 0.f;
    bool replanTicks = false;  // the update adds dt to its replan timer
    dtCrowdAgentParams params{};
    float centre[3] = {};
    int walls = 0;
    bool holds(const dtCrowdAgent& ag) const {
      return known && sameVec(ag.npos, pos) && sameVec(ag.corridor.getPos(), pos) && ag.corridor.getFirstPoly() == poly &&
             sameBits(ag.targetReplanTime, replanTime) && sameParams(ag.params, params) &&
             sameVec(ag.boundary.getCenter(), centre) && ag.boundary.getSegmentCount() == walls;
    }
  } rest;
  // This update: standing at its start, nobody able to push it, left out of the crowd's update.
  bool standing = false;
  bool untouched = false;
  bool leftOut = false;
  float posBefore[3] = {};
  dtPolyRef polyBefore = 0;
  float replanBefore = 0.f;
  // The last destination asked for (its bits) and where it snapped: the mesh does not change under
  // a crowd, so the same point snaps the same way.
  struct Snap {
    bool known = false;
    glm::vec3 asked{0.f};
    std::optional<glm::vec3> to;
    uint32_t ref = 0;
  } snap;
};

struct Crowd::Body {
  int id;
  float x, z, r;
  float speed;  // the most it moves per second this update
  float drift;  // how far it gets before the collision passes
  float cap;    // the most one pass pushes it
  float reach;  // its radius and the most it moves
  bool standing, leftOut, clear;
  float moved;  // how far it may have got so far
  float push;   // this pass
};

Crowd::Crowd(const NavMesh& mesh, int maxAgents, float maxAgentRadius, int firstSlots)
    : mesh_(&mesh), maxAgentRadius_(maxAgentRadius) {
  states_.resize(std::max(maxAgents, 1));
  capacity_ = static_cast<int>(states_.size());
  crowd_ = newDetourCrowd(std::clamp(firstSlots, 1, static_cast<int>(states_.size())));
  if (!crowd_) return;
  agents_ = crowd_->getEditableAgent(0);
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
  agents_ = crowd_->getEditableAgent(0);
  return true;
}

Crowd::~Crowd() { dtFreeCrowd(crowd_); }

bool Crowd::valid(int id) const {
  return crowd_ && static_cast<unsigned>(id) < static_cast<unsigned>(capacity_) && states_[id].active;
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
  // Unchanged parameters return early, which keeps the service's call on every navigation step
  // cheap.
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
  // A velocity request replaces the move target, so the agent brakes and no longer follows its
  // corridor.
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
  // Restarts the corridor at the new polygon; the neighbours, corners and velocities cleared below
  // all describe the old place.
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
  // Puts an agent that had lost the mesh back into normal walking.
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  clearDestination(id);
  return true;
}

glm::vec3 Crowd::position(int id) const { return valid(id) ? gl(agents_[id].npos) : glm::vec3(0.f); }
glm::vec3 Crowd::velocity(int id) const { return valid(id) ? gl(agents_[id].vel) : glm::vec3(0.f); }
Crowd::Pose Crowd::pose(int id) const {
  if (!valid(id)) return {};
  const dtCrowdAgent* ag = &agents_[id];
  return {gl(ag->npos), gl(ag->vel), states_[id].arrived};
}
float Crowd::remainingDistance(int id) const { return valid(id) ? states_[id].remaining : kInfinity; }
bool Crowd::partialPath(int id) const { return valid(id) && states_[id].partial; }
bool Crowd::reachedCrowdedEnd(int id) const { return valid(id) && states_[id].crowdedEnd; }
bool Crowd::arrived(int id) const { return valid(id) && states_[id].arrived; }

Steering Crowd::steering(int id) const {
  if (!valid(id)) return {};
  const unsigned char flags = agents_[id].params.updateFlags;
  return {(flags & DT_CROWD_SEPARATION) != 0, (flags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0};
}

float Crowd::computeRemaining(int id) const {
  const State& st = states_[id];
  const dtCrowdAgent* ag = &agents_[id];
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
    st.lastPos = gl(agents_[id].npos);
    // Close to its end an agent presses on, so a taken spot ends in a crowd, not a detour.
    const bool closing = st.hasDest && !st.arrived &&
                         st.remaining <= st.params.stoppingDistance + 2.f * st.params.radius + kClosingRange;
    st.closing = closing;
    if (updateFlags(st.params, st.closing, st.arrived) != agents_[id].params.updateFlags) applyParams(id);
  }
  leaveOutResting(dt);
  crowd_->update(dt, nullptr);
  keepRests(dt);
  for (const int id : live_) {
    State& st = states_[id];
    const dtCrowdAgent* ag = &agents_[id];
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
        const dtCrowdAgent* other = &agents_[ag->neis[j].idx];
        const float reach = st.params.radius + other->params.radius + kTouchMargin;
        crowded = dtVdist2DSqr(ag->npos, other->npos) <= reach * reach;
      }
    }
    st.crowdedEnd = crowded;
  }
}

void Crowd::setRestingLeftOut(bool on) {
  leaveResting_ = on;
  leftOut_.clear();
  for (State& st : states_) {
    st.rest.known = false;
    st.standing = st.untouched = st.leftOut = false;
  }
}

// Marks the standing agents nobody can push in this update, and leaves out of it those whose last
// update (with nobody able to push them either) left them as they were: the same update would leave
// them so again. The others see them the same either way: where they stand, at rest, their desired
// velocity zero (its sign of zero aside, which steers nobody).
void Crowd::leaveOutResting(float dt) {
  leftOut_.clear();
  if (!leaveResting_) return;
  dtCrowdAgent* agents = agents_;
  bodies_.resize(live_.size());
  int n = 0, standers = 0;
  float widest = 0.f;
  for (const int id : live_) {
    State& st = states_[id];
    const dtCrowdAgent& ag = agents[id];
    Body& b = bodies_[n++];
    b.id = id;
    b.x = ag.npos[0];
    b.z = ag.npos[2];
    b.r = ag.params.radius;
    widest = std::max(widest, b.r);
    st.untouched = st.leftOut = false;
    st.standing = b.standing = standing(ag);
    if (b.standing) {
      // It only moves when pushed: its desired velocity is zero.
      b.speed = b.drift = 0.f;
      b.leftOut = st.rest.holds(ag);
      dtVcopy(st.posBefore, ag.npos);
      st.polyBefore = ag.corridor.getFirstPoly();
      st.replanBefore = ag.targetReplanTime;
      ++standers;
      continue;
    }
    const float target = ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY ? dtVlenSqr(ag.targetPos) : 0.f;
    b.speed = std::sqrt(std::max({dtVlenSqr(ag.vel), dtVlenSqr(ag.dvel), dtSqr(ag.params.maxSpeed), dtSqr(ag.desiredSpeed), target})) + 0.01f;
    b.drift = b.speed * dt * kSlack + kTiny;
    b.leftOut = false;
  }
  if (standers == 0) return;

  for (int i = 0; i < n; ++i) {
    Body& b = bodies_[i];
    b.cap = std::max(kPush * (b.r + widest), kOnTop * b.speed) * kSlack + kTiny;
    b.reach = b.r + b.drift + kPasses * b.cap;
  }
  // The pairs that can come near enough to touch at all.
  pairsInReach(bodies_, kGap, byX_, near_);
  for (;;) {
    for (Body& b : bodies_) b.moved = b.leftOut ? 0.f : b.drift;
    for (int pass = 0; pass < kPasses; ++pass) {
      bool pushed = false;
      for (Body& b : bodies_) b.push = 0.f;
      for (const ReachPair& e : near_) {
        Body &p = bodies_[e.a], &q = bodies_[e.b];
        const float touch = p.r + q.r;
        const float overlap = touch - (e.dist - p.moved - q.moved) + kGap;
        if (overlap <= 0.f) continue;
        const float depth = kPush * std::min(touch, overlap);
        if (!p.leftOut) p.push = std::max({p.push, depth, kOnTop * p.speed});
        if (!q.leftOut) q.push = std::max({q.push, depth, kOnTop * q.speed});
        pushed = true;
      }
      if (!pushed) break;  // the later passes would push nobody either
      for (Body& b : bodies_)
        if (b.push > 0.f) b.moved += b.push * kSlack + kTiny;
    }
    // A standing one nobody reaches is never pushed, so it does not move either.
    for (Body& b : bodies_) b.clear = b.standing;
    for (const ReachPair& e : near_) {
      Body &p = bodies_[e.a], &q = bodies_[e.b];
      const float touch = p.r + q.r + kGap;
      if (e.dist - q.moved <= touch) p.clear = false;
      if (e.dist - p.moved <= touch) q.clear = false;
    }
    bool changed = false;
    for (Body& b : bodies_) {
      if (b.leftOut && !b.clear) {
        b.leftOut = false;
        changed = true;
      }
    }
    if (!changed) break;
  }
  for (const Body& b : bodies_) {
    if (!b.standing) continue;
    State& st = states_[b.id];
    st.untouched = b.clear;
    if (!b.leftOut) continue;
    st.leftOut = true;
    agents[b.id].state = DT_CROWDAGENT_STATE_INVALID;
    leftOut_.push_back(b.id);
  }
}

// Puts the left-out agents back as the update would have left them, and keeps the rest of those it
// left where they stood.
void Crowd::keepRests(float dt) {
  if (!leaveResting_) return;
  dtCrowdAgent* agents = agents_;
  for (const int id : leftOut_) {
    dtCrowdAgent& ag = agents[id];
    State::Rest& r = states_[id].rest;
    ag.state = DT_CROWDAGENT_STATE_WALKING;
    if (r.replanTicks) ag.targetReplanTime += dt;
    r.replanTime = ag.targetReplanTime;
  }
  for (const int id : live_) {
    State& st = states_[id];
    if (st.leftOut) continue;
    State::Rest& r = st.rest;
    r.known = false;
    if (!st.untouched) continue;
    const dtCrowdAgent& ag = agents[id];
    if (!standing(ag) || !sameVec(ag.npos, st.posBefore) || ag.corridor.getFirstPoly() != st.polyBefore ||
        !sameVec(ag.corridor.getPos(), ag.npos))
      continue;
    float ticked = st.replanBefore;
    ticked += dt;
    if (sameBits(ag.targetReplanTime, ticked))
      r.replanTicks = true;
    else if (sameBits(ag.targetReplanTime, st.replanBefore))
      r.replanTicks = false;
    else
      continue;
    r.known = true;
    dtVcopy(r.pos, ag.npos);
    r.poly = st.polyBefore;
    r.replanTime = ag.targetReplanTime;
    r.params = ag.params;
    dtVcopy(r.centre, ag.boundary.getCenter());
    r.walls = ag.boundary.getSegmentCount();
  }
}

}  // namespace eng::nav
