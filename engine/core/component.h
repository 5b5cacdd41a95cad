#pragma once
// Components: behaviour attached to an object.
//
// Lifecycle, all run guarded, between components in creation order:
//   onWake     once, synchronously, the first time the object is active in the hierarchy
//              (end of a scene build by wakeOrder, or inside instantiate / setActive / addComponent)
//   onEnable   each time "active and enabled" turns true (right after the first wake)
//   onStart    once, at the next start pass, before its first fixed/frame/late call
//   onFixedUpdate, onUpdate, onLateUpdate   while active, enabled, started and not being destroyed
//   onDisable  each time "active and enabled" turns false (also just before onDestroy)
//   onDestroy  once, in the end-of-frame flush (only if the component woke)

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/type_id.h"
#include "engine/core/routine.h"

namespace eng {

class Object;
class Transform;
// Defined by the physics module.
class Collision;
class Collider;

namespace detail {
struct World;
struct RoutineState;

// Lookups by type without a dynamic_cast each time: every dynamic type of component keeps, per
// lookup id (type_id.h), where that base sits inside it (or that it has none), learnt with one
// dynamic_cast the first time the pair meets.
struct ComponentType {
  static constexpr int32_t kUnknown = INT32_MIN;
  static constexpr int32_t kNone = INT32_MIN + 1;
  std::vector<int32_t> offsets;  // by lookup id
  int32_t offset(int id) const { return size_t(id) < offsets.size() ? offsets[size_t(id)] : kUnknown; }
  void learn(int id, int32_t offset);
};
}  // namespace detail

enum class IncludeInactive : bool { No = false, Yes = true };

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override;

  Object& object() const { return *object_; }
  // The lookup record of this component's dynamic type (see componentCast).
  detail::ComponentType& lookupType() const {
    if (!type_) type_ = &typeRecord();
    return *type_;
  }
  bool hasObject() const { return object_ != nullptr; }
  // (transform, isActiveAndEnabled and isDestroying are defined inline in object.h.)
  inline Transform& transform() const;
  const std::string& name() const;  // the object's name

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // enabled and the object active in the hierarchy.
  inline bool isActiveAndEnabled() const;
  // Marked for destruction (itself or its object); it still resolves until the flush.
  inline bool isDestroying() const;
  bool hasWoken() const { return woken_; }
  bool hasStarted() const { return started_; }

  // Wakes at the end of a scene build run by ascending value.
  virtual int wakeOrder() const { return 0; }

  // Lookups on the owning object.
  template <class T>
  Ref<T> getComponent() const;
  template <class T>
  std::vector<Ref<T>> getComponents() const;
  template <class T>
  Ref<T> getComponentInChildren(IncludeInactive inactive = IncludeInactive::No) const;
  template <class T>
  std::vector<Ref<T>> getComponentsInChildren(IncludeInactive inactive = IncludeInactive::No) const;
  template <class T>
  Ref<T> getComponentInParent() const;

  // Starts a routine owned by this component. The handle is written to *handleField (if given)
  // before the first segment runs. Refused (error log, empty handle) when the object is inactive
  // or being destroyed.
  RoutineHandle startRoutine(Routine routine, RoutineHandle* handleField = nullptr);
  void stopRoutine(RoutineHandle& handle);
  void stopAllRoutines();

  // Contacts, called by physics during fixed steps.
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&);
  virtual void onCollisionExit(const Collision&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&);
  // The stay hooks come every step for every touching pair: false once this component is known
  // not to override them (learnt on the first call), so physics can skip the call.
  bool wantsCollisionStay() const { return !noCollisionStay_; }
  bool wantsTriggerStay() const { return !noTriggerStay_; }
  virtual void onTriggerExit(Collider&) {}

  // The copy used by instantiate; the default uses the copy constructor of the type given to
  // addComponent. Refs copied meanwhile that point into the source tree are remapped automatically.
  virtual std::unique_ptr<Component> clone() const;
  // Called on each copy after the automatic remap, for anything else that points into the source.
  virtual void remapRefs(const RefRemap& /*remap*/) {}

  // Lifecycle hooks; see the top of this file. Don't call the base versions.
  virtual void onWake() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onUpdate();
  virtual void onFixedUpdate();
  virtual void onLateUpdate();
  virtual void onDisable() {}
  virtual void onDestroy() {}

 protected:
  // Copies only `enabled`; the copy is registered by instantiate.
  Component(const Component& o) : Tracked(o), enabled_(o.enabled_), cloneFn_(o.cloneFn_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class Object;
  friend struct detail::World;
  friend struct detail::RoutineState;

  using CloneFn = std::unique_ptr<Component> (*)(const Component&);
  detail::ComponentType& typeRecord() const;

  Object* object_ = nullptr;
  bool enabled_ = true;
  bool woken_ = false;
  bool started_ = false;
  bool enableState_ = false;  // onEnable delivered and not yet matched by onDisable
  bool pending_ = false;      // destroy called on this component
  bool destroyed_ = false;    // onDestroy delivered / being freed
  bool noUpdate_ = false;     // hook not overridden (learnt on first call)
  bool noFixedUpdate_ = false;
  bool noLateUpdate_ = false;
  bool noCollisionStay_ = false;
  bool noTriggerStay_ = false;
  bool queuedStart_ = false;
  bool dispatched_ = false;   // in the engine's update lists (not templates)
  bool freed_ = false;
  uint8_t updateLists_ = 0;  // bits: in the engine's fixed, frame and late update lists
  CloneFn cloneFn_ = nullptr;
  detail::RoutineState* routines_ = nullptr;  // routines owned, intrusive list
  mutable detail::ComponentType* type_ = nullptr;
};

// The component as a T (a component type or any other base of it, such as a handler interface),
// or nullptr: what dynamic_cast<T*> gives, without its cost after the first time a type meets T.
template <class T>
T* componentCast(Component* c) {
  static_assert(std::is_polymorphic_v<T>, "componentCast needs a polymorphic type");
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    detail::ComponentType& type = c->lookupType();
    const int id = detail::lookupId<std::remove_cv_t<T>>();
    int32_t offset = type.offset(id);
    if (offset == detail::ComponentType::kUnknown) {
      auto* t = dynamic_cast<std::remove_cv_t<T>*>(c);
      offset = t ? int32_t(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) : detail::ComponentType::kNone;
      type.learn(id, offset);
    }
    if (offset == detail::ComponentType::kNone) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
  }
}
template <class T>
const T* componentCast(const Component* c) {
  return componentCast<const T>(const_cast<Component*>(c));
}

// A component its service keeps while it is enabled: it joins through Service::get().add(self)
// on enable, and leaves through Service::find()->remove(self) on disable and on destroy (no
// service is started only to be left). The hooks are defined in service_component_impl.h: the
// module that has the service instantiates them once, as
// `template class ServiceComponent<Self, Service>;`, and declares that `extern` in its header.
template <class Self, class Service>
class ServiceComponent : public Component {
 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
};

}  // namespace eng

// Object, for the accessors above that are defined inline with it.
#include "engine/core/object.h"
