#pragma once
// Events and delegates.
//
// Event<Args...>: add allows duplicates; remove drops the last added equal entry; invoke calls, in add
// order, the listeners present when it began (changes count from the next raise), each one guarded.
// Listeners whose target was destroyed are skipped and pruned.
//
//   onScore.add(Listener::member(ref, &Hud::refresh));   // equal by target and method
//   onScore.add(Listener::fn(&logScore));                 // equal by function
//   auto token = onScore.add([](int s) { ... });          // removed by token
//   onScore.add(ref, [](int s) { ... });                  // dies with ref's target
//
// UIEventOf<Args...> (UIEvent = no arguments): persistent listeners added by builders (copied and
// remapped by instantiate) and run-time listeners; invoke calls the persistent ones first.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/guard.h"
#include "engine/core/handle.h"

namespace eng {

struct ListenerToken {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(ListenerToken a, ListenerToken b) { return a.id == b.id; }
};

template <class T, class M>
struct MemberListener {
  Ref<T> target;
  M method;
};
template <class F>
struct FnListener {
  F* fn;
};

struct Listener {
  // A member function of the ref's target (object or component); equal by target and method.
  template <class T, class M>
  static MemberListener<T, M> member(const Ref<T>& target, M method) {
    static_assert(std::is_member_function_pointer_v<M>);
    return {target, method};
  }
  template <class T, class M>
  static MemberListener<T, M> member(T* target, M method) {
    return member(Ref<T>(target), method);
  }
  // A free function; equal by function.
  template <class F>
  static FnListener<F> fn(F* f) {
    static_assert(std::is_function_v<F>);
    return {f};
  }
};

namespace detail {
template <class X>
struct IsListenerSpec : std::false_type {};
template <class T, class M>
struct IsListenerSpec<MemberListener<T, M>> : std::true_type {};
template <class F>
struct IsListenerSpec<FnListener<F>> : std::true_type {};

// Bytes of a member function pointer, for equality.
struct MethodKey {
  alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
  const std::type_info* type = nullptr;
  template <class M>
  static MethodKey of(M m) {
    static_assert(sizeof(M) <= sizeof(bytes));
    MethodKey k;
    __builtin_memcpy(k.bytes, &m, sizeof(M));
    k.type = &typeid(M);
    return k;
  }
  friend bool operator==(const MethodKey& a, const MethodKey& b) {
    if (a.type == b.type) return __builtin_memcmp(a.bytes, b.bytes, sizeof(a.bytes)) == 0;
    if (!a.type || !b.type || *a.type != *b.type) return false;
    return __builtin_memcmp(a.bytes, b.bytes, sizeof(a.bytes)) == 0;
  }
};

using ContextFn = GuardContext (*)(Tracked*);
GuardContext listenerContextOfComponent(Tracked* t);
GuardContext listenerContextOfObject(Tracked* t);
GuardContext listenerContextNone(Tracked* t);
template <class T>
ContextFn contextFnFor() {
  if constexpr (std::is_base_of_v<Component, T>)
    return &listenerContextOfComponent;
  else if constexpr (std::is_same_v<Object, T>)
    return &listenerContextOfObject;
  else
    return &listenerContextNone;
}
uint64_t nextListenerToken();
}  // namespace detail

template <class... Args>
class Event {
 public:
  Event() = default;
  // Listeners are not copied with the event.
  Event(const Event&) : Event() {}
  Event& operator=(const Event&) { return *this; }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  template <class T, class M>
  void add(const MemberListener<T, M>& l) {
    Entry e;
    e.kind = Kind::Member;
    e.target = l.target;
    e.hasTarget = true;
    e.key = detail::MethodKey::of(l.method);
    e.context = detail::contextFnFor<T>();
    M m = l.method;
    e.call = [m](Tracked* t, Args... a) {
      T* self;
      if constexpr (std::is_base_of_v<Tracked, T>)
        self = static_cast<T*>(t);
      else
        self = dynamic_cast<T*>(t);
      std::invoke(m, *self, a...);
    };
    writable().push_back(std::move(e));
  }
  template <class F>
  void add(const FnListener<F>& l) {
    Entry e;
    e.kind = Kind::Fn;
    e.fnAddress = reinterpret_cast<void (*)()>(l.fn);
    e.context = &detail::listenerContextNone;
    F* f = l.fn;
    e.call = [f](Tracked*, Args... a) { f(a...); };
    writable().push_back(std::move(e));
  }
  // A callable; returns the token that removes it.
  template <class F>
    requires(!detail::IsListenerSpec<std::decay_t<F>>::value)
  ListenerToken add(F&& fn) {
    Entry e;
    e.kind = Kind::Token;
    e.token = detail::nextListenerToken();
    e.context = &detail::listenerContextNone;
    e.call = [f = std::forward<F>(fn)](Tracked*, Args... a) mutable { f(a...); };
    ListenerToken t{e.token};
    writable().push_back(std::move(e));
    return t;
  }
  // A callable skipped (and pruned) once `target` is destroyed.
  template <class T, class F>
  ListenerToken add(const Ref<T>& target, F&& fn) {
    Entry e;
    e.kind = Kind::Token;
    e.token = detail::nextListenerToken();
    e.target = target;
    e.hasTarget = true;
    e.context = detail::contextFnFor<T>();
    e.call = [f = std::forward<F>(fn)](Tracked*, Args... a) mutable { f(a...); };
    ListenerToken t{e.token};
    writable().push_back(std::move(e));
    return t;
  }

  // Drop the last added equal entry; false if there is none.
  template <class T, class M>
  bool remove(const MemberListener<T, M>& l) {
    const RefBase target = l.target;
    const auto key = detail::MethodKey::of(l.method);
    return removeLast([&](const Entry& e) { return e.kind == Kind::Member && e.target == target && e.key == key; });
  }
  template <class F>
  bool remove(const FnListener<F>& l) {
    const auto addr = reinterpret_cast<void (*)()>(l.fn);
    return removeLast([&](const Entry& e) { return e.kind == Kind::Fn && e.fnAddress == addr; });
  }
  bool remove(ListenerToken t) {
    if (!t) return false;
    return removeLast([&](const Entry& e) { return e.kind == Kind::Token && e.token == t.id; });
  }
  void clear() { list_.reset(); }

  // Listeners whose target is alive (or that have none).
  bool hasListeners() const { return listenerCount() > 0; }
  int listenerCount() const {
    int n = 0;
    if (list_)
      for (const Entry& e : *list_)
        if (!e.hasTarget || e.target.resolve()) ++n;
    return n;
  }

  void invoke(Args... args) const {
    if (!list_ || list_->empty()) return;
    std::shared_ptr<List> snapshot = list_;
    bool sawDead = false;
    for (const Entry& e : *snapshot) {
      Tracked* t = nullptr;
      if (e.hasTarget) {
        t = e.target.resolve();
        if (!t) {
          sawDead = true;
          continue;
        }
      }
      try {
        e.call(t, args...);
      } catch (...) {
        reportFailure(e.context(t), std::current_exception());
      }
    }
    snapshot.reset();
    if (sawDead) pruneDead();
  }
  void operator()(Args... args) const { invoke(args...); }

 private:
  enum class Kind : uint8_t { Member, Fn, Token };
  struct Entry {
    Kind kind = Kind::Token;
    bool hasTarget = false;
    RefBase target;
    detail::MethodKey key;
    void (*fnAddress)() = nullptr;
    uint64_t token = 0;
    detail::ContextFn context = nullptr;
    std::function<void(Tracked*, Args...)> call;
  };
  using List = std::vector<Entry>;

  List& writable() const {
    if (!list_)
      list_ = std::make_shared<List>();
    else if (list_.use_count() > 1)
      list_ = std::make_shared<List>(*list_);
    return *list_;
  }
  template <class P>
  bool removeLast(P&& pred) {
    if (!list_) return false;
    for (size_t i = list_->size(); i-- > 0;)
      if (pred((*list_)[i])) {
        List& l = writable();
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    return false;
  }
  void pruneDead() const {
    List& l = writable();
    std::erase_if(l, [](const Entry& e) { return e.hasTarget && !e.target.resolve(); });
  }

  mutable std::shared_ptr<List> list_;
};

template <class... Args>
class UIEventOf {
 public:
  UIEventOf() = default;
  // Copies keep the persistent listeners only.
  UIEventOf(const UIEventOf& o) : persistent_(o.persistent_) {}
  UIEventOf& operator=(const UIEventOf& o) {
    persistent_ = o.persistent_;
    return *this;
  }
  UIEventOf(UIEventOf&&) noexcept = default;
  UIEventOf& operator=(UIEventOf&&) noexcept = default;

  // A builder's binding: calls (target->*method)(args...).
  template <class T, class M>
  void addPersistent(const Ref<T>& target, M method) {
    Persistent p;
    p.target = target;
    p.context = detail::contextFnFor<T>();
    p.call = [method](Tracked* t, Args... a) { std::invoke(method, *resolveAs<T>(t), a...); };
    persistent_.push_back(std::move(p));
  }
  // A binding with a fixed argument: calls (target->*method)(bound), ignoring the event's arguments.
  template <class T, class M, class B>
  void addPersistent(const Ref<T>& target, M method, B bound) {
    Persistent p;
    p.target = target;
    p.context = detail::contextFnFor<T>();
    p.call = [method, bound](Tracked* t, Args...) { std::invoke(method, *resolveAs<T>(t), bound); };
    persistent_.push_back(std::move(p));
  }
  int persistentCount() const { return static_cast<int>(persistent_.size()); }

  // Run-time listeners: the same forms as Event::add / Event::remove.
  template <class... L>
  auto addListener(L&&... l) {
    return runtime_.add(std::forward<L>(l)...);
  }
  template <class L>
  bool removeListener(const L& l) {
    return runtime_.remove(l);
  }
  // Clears the run-time listeners only.
  void removeAllListeners() { runtime_.clear(); }
  bool hasListeners() const { return !persistent_.empty() || runtime_.hasListeners(); }

  // Persistent listeners first, then run-time ones; each guarded, dead targets skipped.
  void invoke(Args... args) const {
    const size_t n = persistent_.size();
    for (size_t i = 0; i < n && i < persistent_.size(); ++i) {
      const Persistent& p = persistent_[i];
      Tracked* t = p.target.resolve();
      if (!t) continue;
      auto call = p.call;  // the list may change during the call
      try {
        call(t, args...);
      } catch (...) {
        reportFailure(p.context(t), std::current_exception());
      }
    }
    runtime_.invoke(args...);
  }
  void operator()(Args... args) const { invoke(args...); }

 private:
  template <class T>
  static T* resolveAs(Tracked* t) {
    if constexpr (std::is_base_of_v<Tracked, T>)
      return static_cast<T*>(t);
    else
      return dynamic_cast<T*>(t);
  }
  struct Persistent {
    RefBase target;
    detail::ContextFn context = nullptr;
    std::function<void(Tracked*, Args...)> call;
  };
  std::vector<Persistent> persistent_;
  Event<Args...> runtime_;
};

using UIEvent = UIEventOf<>;

}  // namespace eng
