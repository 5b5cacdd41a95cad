#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Door::open(float s) { co_await wait::seconds(s); ... }
//   startRoutine(open(2.f), &openRoutine_);
//
// The first segment runs synchronously inside startRoutine (the handle field is written before it).
// Later segments resume in phase 5 of the frame, in start order. Deactivating or destroying the owner
// stops its routines at once; a routine stopped from inside runs on to its next suspension and ends there.
// A routine that is a member of a component (or takes one as its first parameter) also ends, instead of
// resuming, once that component is gone, even when another component owns it.
// Lambda coroutines must not capture: pass what they need as parameters (those are copied into the frame).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/handle.h"
#include "engine/core/load_op.h"

namespace eng {

class Component;

namespace detail {
struct RoutineState;
}

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // the awaiting parent, for child routines
    std::exception_ptr error;
    RefBase self;  // the component the coroutine belongs to, if any

    promise_type() = default;
    // Member coroutines receive their object first.
    template <class S, class... A>
    explicit promise_type(S& s, A&&...) {
      // (GCC deduces S as a reference for the object argument.)
      if constexpr (std::is_base_of_v<Component, std::remove_cvref_t<S>>) self = RefBase(&s);
    }

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  // Awaiting a routine runs it inline, with the same owner, until it returns.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const;
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{h_}; }
  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Identifies a started routine. Empty when the start was refused; reads as not running once the
// routine ends or is stopped. Copies made by instantiate are empty (routines are not copied).
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(const RoutineHandle& o);
  RoutineHandle& operator=(const RoutineHandle& o);

  bool running() const;
  // Stops the routine (no-op when empty or finished).
  void stop();
  bool isSet() const { return index_ != 0; }
  void reset() { index_ = gen_ = 0; }
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
    return a.index_ == b.index_ && a.gen_ == b.gen_;
  }

 private:
  friend class Component;
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

// Awaiters for use inside a Routine.
namespace wait {

// Scaled seconds. Ends in the first later frame where now - start >= s; s <= 0 means the next frame.
struct seconds {
  explicit seconds(double s) : duration(s) {}
  double duration;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Real seconds (run at time scale 0).
struct realSeconds {
  explicit realSeconds(double s) : duration(s) {}
  double duration;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
// Resumes in the next frame's routine phase.
inline constexpr NextFrame nextFrame{};

struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
// Resumes after the next fixed step's physics and contacts; stalls at time scale 0.
inline constexpr NextFixedStep nextFixedStep{};

// Resumes once pred() is true; first tested in the next frame.
struct until {
  template <class F>
  explicit until(F&& f) : pred(std::forward<F>(f)) {}
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Resumes once pred() is false; first tested in the next frame.
struct whileTrue {
  template <class F>
  explicit whileTrue(F&& f) : pred(std::forward<F>(f)) {}
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Resumes once the load is done (the new scene's wakes have run).
struct done {
  explicit done(LoadOp op) : op(std::move(op)) {}
  LoadOp op;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace wait
}  // namespace eng
