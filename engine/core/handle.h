#pragma once
// Generation-checked handles. A Ref<T> is a slot and a generation in a process-wide table.
// get() returns the target until the end-of-frame flush frees it, nullptr afterwards;
// operator-> on an empty or dead ref throws MissingReference.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {

class Object;
class Component;
class RefBase;

// Thrown when code reaches through an empty or destroyed reference.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Base of everything a Ref can point at (objects and components).
// Copying a Tracked yields a fresh, unregistered one.
class Tracked {
 public:
  virtual ~Tracked();
  // Process-wide, from 1, never reused. 0 until registered.
  int instanceId() const { return id_; }

 protected:
  Tracked() = default;
  Tracked(const Tracked&) : Tracked() {}
  Tracked& operator=(const Tracked&) { return *this; }

 private:
  friend class RefBase;
  friend struct detail_access;
  int id_ = 0;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

namespace detail {
struct Slot {
  Tracked* ptr = nullptr;
  uint32_t gen = 0;
};
// The process-wide slot table. Slot 0 is never used, so {0, 0} is the empty ref.
extern std::vector<Slot>& g_slots;  // never destroyed
struct CloneContext;
// Set while instantiate copies components; refs copied meanwhile are recorded for remapping.
extern CloneContext* g_cloneContext;
void trackRef(RefBase* r);
void untrackRef(RefBase* r);

void registerTracked(Tracked& t);    // gives an id and a slot
int nextInstanceId();                // the id the next registered object or component gets
void releaseTracked(Tracked& t);     // frees the slot: every ref to it reads as dead
[[noreturn]] void throwMissing(const std::type_info& type, bool wasSet);
}  // namespace detail

// Untyped part of Ref<T>; also what remapping works on.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Tracked* t) {
    if (t) {
      slot_ = t->slot_;
      gen_ = t->gen_;
    }
  }
  RefBase(const RefBase& o) noexcept : slot_(o.slot_), gen_(o.gen_) {
    if (detail::g_cloneContext && slot_) detail::trackRef(this);
  }
  RefBase& operator=(const RefBase& o) noexcept {
    slot_ = o.slot_;
    gen_ = o.gen_;
    if (detail::g_cloneContext && slot_) detail::trackRef(this);
    return *this;
  }
  ~RefBase() {
    if (detail::g_cloneContext) detail::untrackRef(this);
  }

  // The live target, or nullptr once it is destroyed (or if never set).
  Tracked* resolve() const {
    const detail::Slot& s = detail::g_slots[slot_];
    return s.gen == gen_ ? s.ptr : nullptr;
  }
  // True if the ref was ever pointed at something (even if that is now destroyed).
  bool isSet() const { return slot_ != 0; }
  void reset() { slot_ = gen_ = 0; }
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return gen_; }

  friend bool operator==(const RefBase& a, const RefBase& b) { return a.slot_ == b.slot_ && a.gen_ == b.gen_; }

 private:
  friend struct detail_access;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// A typed handle to an Object or a Component (or a type derived from them).
template <class T>
class Ref : public RefBase {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(toTracked(p)) {}
  Ref(T& p) : RefBase(toTracked(&p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Ref(const Ref<U>& o) : RefBase(static_cast<const RefBase&>(o)) {}

  // The target, or nullptr when empty or destroyed.
  T* get() const {
    Tracked* t = resolve();
    if (!t) return nullptr;
    if constexpr (std::is_base_of_v<Tracked, T>)
      return static_cast<T*>(t);
    else
      return dynamic_cast<T*>(t);
  }
  T* operator->() const {
    T* p = get();
    if (!p) detail::throwMissing(typeid(T), isSet());
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }

  // Checked downcast: an empty ref when the target is not a U.
  template <class U>
  Ref<U> as() const {
    T* p = get();
    return Ref<U>(p ? dynamic_cast<U*>(p) : nullptr);
  }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* p) { return a.get() == p; }

 private:
  static const Tracked* toTracked(const T* p) {
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Tracked, T>)
      return static_cast<const Tracked*>(p);
    else
      return dynamic_cast<const Tracked*>(p);
  }
};

template <class T>
Ref<T> refTo(T& t) {
  return Ref<T>(&t);
}

// Maps refs that point into an instantiated source tree to the copy.
class RefRemap {
 public:
  // Rewrites `r` in place if it points into the source; leaves it alone otherwise.
  void operator()(RefBase& r) const;
  template <class T>
  void operator()(std::vector<Ref<T>>& v) const {
    for (auto& r : v) (*this)(r);
  }
  // The copy of a source object or component, or the argument itself when it lies outside the source.
  Tracked* map(Tracked* t) const;

 private:
  friend struct detail::CloneContext;
  const detail::CloneContext* ctx_ = nullptr;
};

}  // namespace eng
