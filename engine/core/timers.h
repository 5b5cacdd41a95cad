#pragma once
// Delayed calls owned by no object. Due timers run first in phase 5, in creation order.

#include <functional>
#include <memory>

#include "engine/core/time.h"

namespace eng {

// Cancels every timer it was passed to. Assigning a fresh token starts a new set
// ("one token per enable"). Copies made by instantiate are fresh.
class CancelToken {
 public:
  CancelToken();
  CancelToken(const CancelToken& o);
  CancelToken& operator=(const CancelToken& o);
  void cancel() { *flag_ = true; }
  bool cancelled() const { return *flag_; }

 private:
  friend class Timers;
  std::shared_ptr<bool> flag_;
};

// Scene: cancelled when the scene it was created in unloads. Persistent: survives switches.
enum class TimerScope { Scene, Persistent };

class Timers {
 public:
  using Clock = ClockKind;
  // Calls fn (guarded) in the first phase 5 where `seconds` have passed on `clock`; a negative delay
  // counts as 0. A timer made during phase 5 runs in a later frame at the earliest.
  static void after(double seconds, std::function<void()> fn, Clock clock = Clock::Scaled,
                    CancelToken* token = nullptr, TimerScope scope = TimerScope::Scene);
  static void afterMs(int milliseconds, std::function<void()> fn, Clock clock = Clock::Scaled,
                      CancelToken* token = nullptr, TimerScope scope = TimerScope::Scene) {
    after(milliseconds / 1000.0, std::move(fn), clock, token, scope);
  }
  // Timers waiting (cancelled ones excluded).
  static int pending();
};

}  // namespace eng
