/*
 * Connects the tween system to the running engine. TweenService owns the one TweenSystem, gives it
 * clocks, a random source and a guard for callbacks, and drives it from the engine's hooks. The
 * static Tween functions reach it through install, which adds the service on first use. Targets
 * are identified by a 64-bit key, used both to stop tweens by ref and to find the object to name
 * when a callback throws.
 */
#include "engine/tween/tween.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/util/random.h"

namespace eng {
namespace {

// The slot goes in the high half and the generation in the low half: slot 3, generation 7 gives
// 0x0000000300000007. A ref to a later occupant of the slot therefore has a different key.
std::uint64_t keyOf(const RefBase& ref) {
  return (static_cast<std::uint64_t>(ref.slot()) << 32) | ref.generation();
}

// The live object or component behind a target key, for the guard's log line.
const Tracked* trackedOf(std::uint64_t key) {
  if (key == 0) return nullptr;
  const auto slot = static_cast<std::uint32_t>(key >> 32);
  const auto generation = static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
  if (slot >= detail::g_slots.size()) return nullptr;
  const detail::Slot& s = detail::g_slots[slot];
  return s.gen == generation ? s.ptr : nullptr;
}

// The callback runs first; the hook's name and its target are put together only for a failure.
// (A tween and its target outlive their callbacks: neither is freed before the frame's end.)
bool guardTweenCall(const TweenSystem::CallbackSite& site, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    std::string hook = "tween ";
    if (!site.tweenId.empty()) hook.append("'").append(site.tweenId).append("' ");
    hook.append(site.hook);
    const Tracked* t = trackedOf(site.targetKey);
    // A dynamic_cast of null gives null, so a target that no longer resolves falls through to the
    // report without an object.
    if (const auto* c = dynamic_cast<const Component*>(t))
      reportFailure(GuardContext(hook.c_str(), c), error);
    else if (const auto* o = dynamic_cast<const Object*>(t))
      reportFailure(GuardContext(hook.c_str(), o), error);
    else
      reportFailure(GuardContext(hook.c_str()), error);
    return false;
  }
}

}  // namespace

TweenTarget tweenTarget(const RefBase& ref) {
  // The lambda keeps a copy of the ref, because liveness has to be asked anew each time.
  return TweenTarget{keyOf(ref), [ref] { return ref.resolve() != nullptr; }};
}

// ---- TweenService ----

TweenService::TweenService()
    : system_([](TweenClock c) { return Time::clock(c == TweenClock::Real ? ClockKind::Real : ClockKind::Scaled); }) {
  system_.setGuard(guardTweenCall);
  system_.setRandom([] { return Random::global().value(); });
  system_.setScene(scene_);
}

TweenService& TweenService::install(Engine& engine) {
  if (auto* s = engine.service<TweenService>()) return *s;
  if (engine.phase() != FramePhase::Idle)
    log::warning("TweenService added during a frame; add it at boot (TweenService::install)");
  return engine.addService<TweenService>();
}

void TweenService::onTweens() { system_.update(); }

void TweenService::onSceneUnloaded() {
  // Called once the old scene is flushed and before the new one is built.
  system_.killScene(scene_);
  // The old number must be killed before it is advanced, or the new scene's tweens would be the
  // ones dropped.
  system_.setScene(++scene_);
}

void TweenService::onShutdown() { system_.clear(); }

// ---- Tween ----

TweenSystem& Tween::system() { return TweenService::install(Engine::get()).system(); }

TweenHandle Tween::delayedCall(float seconds, std::function<void()> fn) {
  return system().delayedCall(seconds, std::move(fn));
}

Sequence Tween::sequence() { return system().sequence(); }

int Tween::kill(std::string_view id) { return system().stopById(id, StopMode::Kill); }

int Tween::complete(std::string_view id, bool withCallbacks) {
  return system().stopById(id, withCallbacks ? StopMode::Complete : StopMode::CompleteWithoutCallbacks);
}

int Tween::kill(const RefBase& target) {
  // An unset ref stops nothing and is not looked up by key.
  return target.isSet() ? system().stopByTarget(keyOf(target), StopMode::Kill) : 0;
}

int Tween::complete(const RefBase& target, bool withCallbacks) {
  if (!target.isSet()) return 0;
  return system().stopByTarget(keyOf(target),
                               withCallbacks ? StopMode::Complete : StopMode::CompleteWithoutCallbacks);
}

}  // namespace eng
