/*
 * Keeps one-shot timers in World's list: Timers::after appends an entry, and runTimers calls those
 * that are due and erases finished ones. A timer shares its CancelToken's flag and is dropped
 * uncalled once that reads true.
 */
#include "engine/core/timers.h"

#include <algorithm>

#include "engine/core/world.h"

namespace eng {

CancelToken::CancelToken() : flag_(std::make_shared<bool>(false)) {}

// Plain copies share one flag. During instantiate the copy gets a fresh one, so cancelling through
// it leaves the source's timers alone.
CancelToken::CancelToken(const CancelToken& o)
    : flag_(detail::g_cloneContext ? std::make_shared<bool>(false) : o.flag_) {}

CancelToken& CancelToken::operator=(const CancelToken& o) {
  flag_ = detail::g_cloneContext ? std::make_shared<bool>(false) : o.flag_;
  return *this;
}

void Timers::after(double seconds, std::function<void()> fn, Clock clock, CancelToken* token, TimerScope scope) {
  detail::World& w = detail::world();
  detail::Timer t;
  t.clock = clock;
  t.start = clock == ClockKind::Scaled ? w.scaledTime : w.realTime;
  t.delay = std::max(0.0, seconds);
  t.scope = scope;
  t.fn = std::move(fn);
  if (token) t.cancelled = token->flag_;
  w.timers.push_back(std::move(t));
}

int Timers::pending() {
  int n = 0;
  for (const auto& t : detail::world().timers) n += (!t.done && !(t.cancelled && *t.cancelled)) ? 1 : 0;
  return n;
}

namespace detail {

void World::runTimers() {
  // Timers added by a callback lie beyond n and wait for the next call. Finished ones are only
  // marked in the loop, which keeps the indices valid until the erase.
  const size_t n = timers.size();
  bool anyDone = false;
  for (size_t i = 0; i < n; ++i) {
    Timer& t = timers[i];
    if (t.done) continue;
    if (t.cancelled && *t.cancelled) {
      t.done = anyDone = true;
      continue;
    }
    const double now = t.clock == ClockKind::Scaled ? scaledTime : realTime;
    if (now - t.start < t.delay) continue;
    t.done = anyDone = true;
    std::function<void()> fn = std::move(t.fn);  // timers may grow while it runs
    try {
      if (fn) fn();
    } catch (...) {
      reportFailure(GuardContext("timer"), std::current_exception());
    }
  }
  if (anyDone) std::erase_if(timers, [](const Timer& t) { return t.done; });
}

}  // namespace detail
}  // namespace eng
