#pragma once
// Scenes, the persistent set and the dormant template library; creating, finding and destroying objects.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/load_op.h"
#include "engine/core/object.h"

namespace eng {

// --- scene registry and switching ---------------------------------------------------------------

// Builds a scene's objects. Runs with wakes held back; wakes follow by wakeOrder once it returns.
using SceneBuilder = std::function<void()>;
// Decodes some of a scene's assets within `budgetSeconds`; returns progress 0..1 (1 = all in).
using ScenePreload = std::function<float(double budgetSeconds)>;

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

// Registers (or replaces) the scene with this build index.
void registerScene(int buildIndex, std::string name, SceneBuilder builder, ScenePreload preload = {});
int sceneCount();
// Build index of a registered scene, or -1.
int sceneIndex(std::string_view name);

// Requests a switch in phase 8 of this frame; code after the call still runs on the old scene.
// A newer request replaces a pending one, with a warning. Unknown scenes log an error.
void loadScene(std::string_view name);
void loadScene(int buildIndex);
// Background load: phase 8 decodes assets (at most 4 ms a frame) and switches when all are in.
LoadOp loadSceneAsync(std::string_view name);
LoadOp loadSceneAsync(int buildIndex);
// Reloads the active scene by index at the next phase 8.
void reloadActiveScene();
// The scene currently loaded (build index -1 before the first load).
const SceneInfo& activeScene();
// True while a builder runs.
bool isBuildingScene();

// --- creating ------------------------------------------------------------------------------------

// Where an instantiated copy goes, relative to the new parent.
struct Placement {
  enum class Kind { KeepLocal, KeepWorld, AtWorld };
  Kind kind = Kind::KeepLocal;
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};

  Placement() = default;
  Placement(ParentMode m) : kind(m == ParentMode::KeepWorld ? Kind::KeepWorld : Kind::KeepLocal) {}
};
// The copy's root at this world pose.
inline Placement AtWorld(const glm::vec3& position, const glm::quat& rotation = {1.f, 0.f, 0.f, 0.f}) {
  Placement p;
  p.kind = Placement::Kind::AtWorld;
  p.position = position;
  p.rotation = rotation;
  return p;
}

// Deep-copies a template or live object under `parent` (a scene root when null). Names, layers,
// tags, active flags and local poses are kept; fields are copied by each component's clone();
// refs and persistent listeners pointing inside the source are remapped to the copy. Routines,
// run-time listeners and tweens are not copied. An active copy wakes and enables before returning.
Object& instantiate(const Object& source, Object* parent = nullptr, Placement placement = {});
// The same, returning the copy of `component` (which lies in the copied tree).
template <class T>
T& instantiate(const T& component, Object* parent = nullptr, Placement placement = {});

// The dormant library of templates: trees that belong to no scene and never wake.
class Templates {
 public:
  // A new template root. Build the tree under it with Object::create(name, &root).
  static Object& create(std::string name);
  // The template root with this name, or an empty ref.
  static Ref<Object> find(std::string_view name);
  static std::vector<Ref<Object>> all();
};

// --- destroying ---------------------------------------------------------------------------------

// Marks the target (and its subtree) pending and stops its routines at once; the end-of-frame
// flush runs onDisable/onDestroy and frees it. Idempotent.
void destroy(Object& object);
void destroy(Component& component);
// Acts at the first flush after `seconds` of scaled time.
void destroy(Object& object, double seconds);
void destroy(const Ref<Object>& object);
void destroy(const Ref<Component>& component);

// Keeps a root across scene switches (with its routines, tweens and timers). A non-root is first
// detached to the root keeping its world pose, with a warning.
void makePersistent(Object& object);

// --- finding ------------------------------------------------------------------------------------

// The first active object with this name ("a/b" paths walk down), scene first, then persistent.
Ref<Object> findByName(std::string_view nameOrPath);
// Objects whose path ends with `namePath`: one name ("upgradeBtn") or names separated by '/' that
// must be the object's own name and its nearest ancestors' ("Soldier/upgradeBtn"). Scene first,
// then persistent, in hierarchy order (depth-first); inactive objects included, pending ones not.
std::vector<Ref<Object>> findAllByPathEnd(std::string_view namePath);
// The first match of findAllByPathEnd that is active in the hierarchy, or an empty ref.
Ref<Object> findByPathEnd(std::string_view namePath);
// Names from the root down to the object, separated by '/'.
std::string pathOf(const Object& object);
// Components of type T in the scene, then the persistent set, in hierarchy order.
// Pending objects are included (see isDestroying()).
template <class T>
Ref<T> findFirst(IncludeInactive inactive = IncludeInactive::No);
template <class T>
std::vector<Ref<T>> findAll(IncludeInactive inactive = IncludeInactive::No);
// The first T among persistent objects (active or not): lets a component detect an earlier copy,
//   if (auto first = findPersistent<Music>(); first && first.get() != this) { destroy(object()); return; }
template <class T>
Ref<T> findPersistent();

namespace detail {
// Roots of the active scene (or the one being built) and of the persistent set.
const std::vector<Object*>& sceneRoots();
const std::vector<Object*>& persistentRoots();
}  // namespace detail

template <class T>
T& instantiate(const T& component, Object* parent, Placement placement) {
  const Object& src = component.object();
  Object& copy = instantiate(src, parent, placement);
  // The same component index on the copied root.
  const auto& from = src.components();
  for (size_t i = 0; i < from.size(); ++i)
    if (from[i].get() == &component) return static_cast<T&>(*copy.components()[i]);
  throw MissingReference("instantiate: component not found on its object");
}

template <class T>
std::vector<Ref<T>> findAll(IncludeInactive inactive) {
  std::vector<Ref<T>> out;
  for (const auto* roots : {&detail::sceneRoots(), &detail::persistentRoots()})
    for (const Object* r : *roots) {
      auto part = r->getComponentsInChildren<T>(inactive);
      out.insert(out.end(), part.begin(), part.end());
    }
  return out;
}

template <class T>
Ref<T> findFirst(IncludeInactive inactive) {
  for (const auto* roots : {&detail::sceneRoots(), &detail::persistentRoots()})
    for (const Object* r : *roots)
      if (auto found = r->getComponentInChildren<T>(inactive)) return found;
  return {};
}

template <class T>
Ref<T> findPersistent() {
  for (const Object* r : detail::persistentRoots())
    if (auto found = r->getComponentInChildren<T>(IncludeInactive::Yes)) return found;
  return {};
}

}  // namespace eng
