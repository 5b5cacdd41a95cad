/*
 * Connects scene objects to the navigation mesh and its crowd. NavSurface::build() gathers the
 * colliders beneath its NavSources, builds a mesh from them and puts a crowd on top. A NavAgent
 * holds no path of its own: once the NavigationService has placed it on a surface, its methods
 * pass the id in placed_ to that surface's crowd. Until then it keeps its wanted destination and
 * answers with neutral values.
 */
#include "engine/nav/components.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/service_component_impl.h"
#include "engine/nav/navigation_service.h"
#include "engine/physics/components.h"

namespace eng {

template class ServiceComponent<NavSurface, NavigationService>;
template class ServiceComponent<NavAgent, NavigationService>;
namespace {

// The solid colliders that belong to `source` (not to a NavSource nested beneath it).
void addSourceGeometry(NavSource& source, nav::BuildInput& in) {
  for (const Ref<Collider>& ref : source.getComponentsInChildren<Collider>()) {
    Collider* c = ref.get();
    if (!c || !c->enabled() || c->isTrigger) continue;
    // The search also reaches colliders under nested sources. Without this test they would be
    // added once for each source above them, perhaps with different `walkable` values.
    if (c->getComponentInParent<NavSource>().get() != &source) continue;
    const glm::mat4& toWorld = c->object().transform().localToWorld();
    const bool walkable = source.walkable;
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      in.addBox(toWorld, c->center, box->size, walkable);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
      // A sphere goes in as the cube around it: radius 0.5 gives sides of 1.
      in.addBox(toWorld, c->center, glm::vec3(2.f * sphere->radius), walkable);
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
      const float d = 2.f * capsule->radius;
      // The box is never lower than it is wide, since a capsule can't be shorter than its two
      // caps: radius 0.5 and height 0.6 give 1 x 1 x 1.
      in.addBox(toWorld, c->center, {d, std::max(capsule->height, d), d}, walkable);
    } else if (auto* plane = dynamic_cast<PlaneCollider*>(c)) {
      // The plane lies in its local XZ, so the second size component runs along z. A size of 4 x 2
      // spans -2 to 2 in x and -1 to 1 in z.
      const glm::vec2 h = plane->size * 0.5f;
      std::vector<glm::vec3> verts;
      for (const glm::vec2 corner : {glm::vec2(-h.x, -h.y), glm::vec2(-h.x, h.y), glm::vec2(h.x, h.y), glm::vec2(h.x, -h.y)})
        verts.push_back(glm::vec3(toWorld * glm::vec4(c->center + glm::vec3(corner.x, 0.f, corner.y), 1.f)));
      // Two triangles share the diagonal from corner 0 to corner 2, both wound so that their
      // normal points along the plane's local +Y. Reordering the corners could turn them over.
      in.add(verts, {0, 1, 2, 0, 2, 3}, walkable);
    } else if (auto* mc = dynamic_cast<MeshCollider*>(c); mc && mc->mesh) {
      std::vector<glm::vec3> verts;
      verts.reserve(mc->mesh->vertices.size());
      for (const glm::vec3& v : mc->mesh->vertices) verts.push_back(glm::vec3(toWorld * glm::vec4(v + c->center, 1.f)));
      std::vector<int> tris;
      tris.reserve(mc->mesh->indices.size());
      for (uint32_t i : mc->mesh->indices)
        if (i < verts.size()) tris.push_back(static_cast<int>(i));
      // Cuts a remainder that can't form a triangle: 8 indices become 6.
      tris.resize(tris.size() / 3 * 3);
      in.add(verts, tris, walkable);
    }
  }
}

}  // namespace

// --- NavSurface ----------------------------------------------------------------------------------

nav::BuildResult NavSurface::build() {
  // Agents hold ids of the old crowd, so they must be taken off before it is destroyed.
  if (auto* svc = NavigationService::find()) svc->unplaceAll(*this);
  // The crowd was built on the old mesh and has to go before the mesh is replaced. If the build
  // fails, there is no crowd.
  state_.crowd.reset();
  state_.mesh = std::make_unique<nav::NavMesh>();
  nav::BuildInput in;
  for (const Ref<NavSource>& src : getComponentsInChildren<NavSource>())
    if (src) addSourceGeometry(*src, in);
  nav::BuildResult r = state_.mesh->build(in, settings);
  if (!r.ok) {
    log::error("NavSurface: navigation mesh not built: " + r.error, this);
    return r;
  }
  state_.crowd = std::make_unique<nav::Crowd>(*state_.mesh, maxAgents);
  return r;
}

void NavSurface::onWake() { build(); }

// --- NavAgent ------------------------------------------------------------------------------------


bool NavAgent::setDestination(const glm::vec3& position, const glm::vec3& facing) {
  if (!enabled()) setEnabled(true);
  // The agent can still be inactive after being enabled, for instance through its object. The
  // request is then not stored.
  if (!isActiveAndEnabled()) return false;
  // Stored before placing, so the request survives when place() fails.
  placed_.facing = facing;
  placed_.wanted = position;
  placed_.wantsDestination = true;
  NavigationService& svc = NavigationService::get();
  if (!svc.place(*this)) return false;  // kept until the agent can be placed
  nav::Crowd* crowd = placed_.surface->crowd();
  // Sent with each order, so that changed agent settings reach the crowd before it plans.
  crowd->setParams(placed_.id, params());
  // A destination the crowd refuses is dropped, not kept for later.
  placed_.wantsDestination = crowd->setDestination(placed_.id, position);
  return placed_.wantsDestination;
}

float NavAgent::remainingDistance() const {
  const nav::Crowd* c = placedCrowd();
  return c ? c->remainingDistance(placed_.id) : nav::kInfinity;
}

glm::vec3 NavAgent::destination() const {
  // The crowd's own target comes first, then a request still waiting for placement, then the
  // agent's position, so callers get a usable point in each case.
  if (const nav::Crowd* c = placedCrowd(); c && c->hasDestination(placed_.id)) return c->destination(placed_.id);
  if (placed_.wantsDestination) return placed_.wanted;
  return transform().position();
}

glm::vec3 NavAgent::velocity() const {
  const nav::Crowd* c = placedCrowd();
  return c ? c->velocity(placed_.id) : glm::vec3(0.f);
}

bool NavAgent::warp(const glm::vec3& position) {
  nav::Crowd* crowd = placedCrowd();
  if (!crowd) return false;
  if (!crowd->warp(placed_.id, position)) return false;
  // The old request is dropped, or destination() could go on reporting it.
  placed_.wantsDestination = false;
  // Read back from the crowd instead of using the argument, so that object and crowd agree on the
  // place.
  transform().setPosition(crowd->position(placed_.id));
  return true;
}

bool NavAgent::reachedCrowdedEnd() const {
  const nav::Crowd* c = placedCrowd();
  return c && c->reachedCrowdedEnd(placed_.id);
}

bool NavAgent::hasPath() const {
  const nav::Crowd* c = placedCrowd();
  // A destination that still waits for placement doesn't count as a path.
  return c && c->hasDestination(placed_.id);
}

}  // namespace eng
