#pragma once
// Objects: named nodes of a scene hierarchy carrying a transform and components.
// An object belongs to the active scene, the persistent set, or the dormant template library.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace eng {

namespace detail {
struct World;
struct ObjectSet;
}

class Object final : public Tracked {
 public:
  // A new, active object under `parent` (its local pose at the origin), or a root of the scene
  // being built / the active scene.
  static Object& create(std::string name = "Object", Object* parent = nullptr);

  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  Object* root();
  void setParent(Object* parent, ParentMode mode = KeepWorld);
  // Grows each time any object changes parent: caches that follow the hierarchy compare it.
  static uint64_t hierarchyRevision();
  // Changes, to a value no object had before, whenever a component is added to or removed from
  // this object, or a child is added, removed or moved among its siblings: caches of what an
  // object holds compare it.
  uint64_t structureRevision() const { return structureRevision_; }
  // The latest structure revision given to any object: while it stands, no object's components
  // or children changed.
  static uint64_t latestStructureRevision();
  // The structure revision last given to this object or any below it: while it stands, nothing in
  // the subtree gained or lost a component or a child.
  uint64_t subtreeRevision() const { return subtreeRevision_; }
  // Direct child by name (inactive ones included); "a/b" walks down.
  Ref<Object> child(std::string_view nameOrPath) const;
  bool isChildOf(const Object& ancestor) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);

  // 0 to 31.
  int layer() const { return layer_; }
  void setLayer(int layer);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  void setActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }

  bool isDestroying() const { return pending_; }
  bool isPersistent() const;
  bool isTemplate() const;

  // Adds a component with its type's default fields; wakes (and enables) it before returning when
  // the object is active.
  template <class T, class... Args>
  T& addComponent(Args&&... args);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Derived types match; results in add order.
  template <class T>
  Ref<T> getComponent() const;
  template <class T>
  std::vector<Ref<T>> getComponents() const;
  // Self, then descendants depth-first.
  template <class T>
  Ref<T> getComponentInChildren(IncludeInactive inactive = IncludeInactive::No) const;
  template <class T>
  std::vector<Ref<T>> getComponentsInChildren(IncludeInactive inactive = IncludeInactive::No) const;
  // Self, then ancestors.
  template <class T>
  Ref<T> getComponentInParent() const;

 private:
  friend class Transform;
  friend struct detail::World;
  friend struct detail::ObjectSet;

  Object(std::string name);
  Component& attach(std::unique_ptr<Component> c);
  void structureChanged();
  // Counts as active for lookups: activeInHierarchy, or for templates all activeSelf up the chain.
  bool lookupActive() const;
  template <class T, class F>
  bool visitInChildren(bool includeInactive, bool parentActive, F& f) const;

  std::string name_;
  Transform transform_{this};
  Object* parent_ = nullptr;
  std::vector<Object*> children_;  // owned
  std::vector<std::unique_ptr<Component>> components_;
  detail::ObjectSet* set_ = nullptr;  // scene, persistent set or template library
  uint64_t structureRevision_ = 0;
  uint64_t subtreeRevision_ = 0;
  std::string tag_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pending_ = false;
  bool freed_ = false;
};

// --- the component's accessors that read its object (called on every hot path) ---------------

inline Transform& Component::transform() const { return object_->transform(); }
inline bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }
inline bool Component::isDestroying() const { return pending_ || (object_ && object_->isDestroying()); }

// --- templates -------------------------------------------------------------------------------

template <class T, class... Args>
T& Object::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  if constexpr (std::is_copy_constructible_v<T>) {
    static_cast<Component&>(ref).cloneFn_ = [](const Component& src) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(src));
    };
  }
  attach(std::move(c));
  return ref;
}

template <class T>
Ref<T> Object::getComponent() const {
  for (const auto& c : components_)
    if (auto* t = componentCast<T>(c.get())) return Ref<T>(t);
  return {};
}

template <class T>
std::vector<Ref<T>> Object::getComponents() const {
  std::vector<Ref<T>> out;
  for (const auto& c : components_)
    if (auto* t = componentCast<T>(c.get())) out.emplace_back(t);
  return out;
}

template <class T, class F>
bool Object::visitInChildren(bool includeInactive, bool parentActive, F& f) const {
  const bool active = parentActive && activeSelf_;
  if (!includeInactive && !active) return true;
  for (const auto& c : components_)
    if (auto* t = componentCast<T>(c.get()))
      if (!f(t)) return false;
  for (const Object* ch : children_)
    if (!ch->visitInChildren<T>(includeInactive, active, f)) return false;
  return true;
}

template <class T>
Ref<T> Object::getComponentInChildren(IncludeInactive inactive) const {
  T* found = nullptr;
  const bool parentActive = parent_ ? parent_->lookupActive() : true;
  auto take = [&](T* t) {
    found = t;
    return false;
  };
  visitInChildren<T>(inactive == IncludeInactive::Yes, parentActive, take);
  return Ref<T>(found);
}

template <class T>
std::vector<Ref<T>> Object::getComponentsInChildren(IncludeInactive inactive) const {
  std::vector<Ref<T>> out;
  const bool parentActive = parent_ ? parent_->lookupActive() : true;
  auto add = [&](T* t) {
    out.emplace_back(t);
    return true;
  };
  visitInChildren<T>(inactive == IncludeInactive::Yes, parentActive, add);
  return out;
}

template <class T>
Ref<T> Object::getComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (auto r = o->getComponent<T>()) return r;
  return {};
}

template <class T>
Ref<T> Component::getComponent() const {
  return object_->getComponent<T>();
}
template <class T>
std::vector<Ref<T>> Component::getComponents() const {
  return object_->getComponents<T>();
}
template <class T>
Ref<T> Component::getComponentInChildren(IncludeInactive inactive) const {
  return object_->getComponentInChildren<T>(inactive);
}
template <class T>
std::vector<Ref<T>> Component::getComponentsInChildren(IncludeInactive inactive) const {
  return object_->getComponentsInChildren<T>(inactive);
}
template <class T>
Ref<T> Component::getComponentInParent() const {
  return object_->getComponentInParent<T>();
}

}  // namespace eng
