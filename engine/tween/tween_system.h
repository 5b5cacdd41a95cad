#pragma once
// The tween runner: every tween, sequence and delayed call, updated in
// creation order on an injected clock. Knows nothing of objects or scenes
// beyond the target liveness predicate and an opaque scene tag.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_node.h"

namespace eng {

enum class StopMode : std::uint8_t {
  Kill,                      // remove where it stands
  Complete,                  // end value, onUpdate once, onComplete, remove
  CompleteWithoutCallbacks,  // end value, remove
};

// Generation-checked reference to a tween or sequence. Every method is a
// no-op on a handle that is empty or whose tween has ended. The setters
// configure a tween right after creation and chain.
class TweenHandle {
 public:
  TweenHandle() = default;

  // Still running (or waiting on its delay), its target alive.
  bool isActive() const;
  // Active and not paused.
  bool isPlaying() const;
  // Removes it where it stands, without callbacks.
  void kill() const;
  // Applies the end value; with callbacks, onUpdate once and onComplete; then removes it.
  void complete(bool withCallbacks = true) const;
  void pause() const;
  void play() const;

  TweenHandle& setEase(Ease ease);
  // Seconds before the first pass; counted once.
  TweenHandle& setDelay(float seconds);
  // 0 or 1: once; -1: endless.
  TweenHandle& setLoops(int count, LoopType type = LoopType::Restart);
  TweenHandle& setId(std::string id);
  // Runs on the real clock, unaffected by the time scale.
  TweenHandle& setIgnoreTimeScale(bool ignore = true);
  // The end is an offset from the start value.
  TweenHandle& setRelative(bool relative = true);
  // Turns a value tween that has not started into a from-tween: the given value is shown
  // at once and the tween runs back to the value read now.
  TweenHandle& from();
  // Target-less tweens normally die with the scene that created them.
  TweenHandle& setPersistent(bool persistent = true);
  TweenHandle& onUpdate(std::function<void()> fn);
  TweenHandle& onComplete(std::function<void()> fn);

  bool operator==(const TweenHandle&) const = default;

 protected:
  friend class TweenSystem;
  friend class Sequence;
  TweenHandle(TweenSystem* system, std::uint32_t slot, std::uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}
  tweendetail::Node* node() const;
  // The node if it is top-level and alive: what kill, complete, pause and play act on.
  tweendetail::Node* topLevel() const;

  TweenSystem* system_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

// A timeline of tweens. Children are reached only through their sequence (handle controls on a
// child do nothing) and keep their own ease; the timeline itself is linear, so setEase has no
// effect. Yoyo loops play it backwards; incremental loops replay it like restart. Callbacks fire
// whenever the playhead crosses them; endless children play once.
class Sequence : public TweenHandle {
 public:
  Sequence() = default;

  // Adds a top-level tween at the end of the timeline.
  Sequence& append(const TweenHandle& tween);
  // Adds a tween at the start time of the last added one.
  Sequence& join(const TweenHandle& tween);
  // Adds a tween at `seconds` from the start.
  Sequence& insert(float seconds, const TweenHandle& tween);
  Sequence& appendInterval(float seconds);
  Sequence& appendCallback(std::function<void()> fn);
  // The target kill-by-target matches, and whose death ends the sequence.
  Sequence& setTarget(TweenTarget target);

 private:
  friend class TweenSystem;
  Sequence(TweenSystem* system, std::uint32_t slot, std::uint32_t generation)
      : TweenHandle(system, slot, generation) {}
  tweendetail::SequenceNode* sequence() const;
  tweendetail::Node* adoptable(const TweenHandle& tween) const;
};

class TweenSystem {
 public:
  // Current reading of a clock in seconds (double, monotonic).
  using ClockFn = std::function<double(TweenClock)>;
  struct CallbackSite {
    std::string_view hook;  // "onUpdate", "onComplete", "update", ...
    std::string_view tweenId;
    std::uint64_t targetKey = 0;
  };
  // Runs fn, containing anything it throws; returns false if it failed.
  using Guard = std::function<bool(const CallbackSite& site, const std::function<void()>& fn)>;

  explicit TweenSystem(ClockFn clock);
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  void setGuard(Guard guard);
  // Source of [0, 1] draws for shakes.
  void setRandom(std::function<float()> random01);
  // Scene tag given to tweens created from now on.
  void setScene(std::uint64_t scene) { scene_ = scene; }
  std::uint64_t scene() const { return scene_; }

  // One frame: every live tween in creation order. Tweens created during
  // this call first update on the next one.
  void update();
  // Removes, without callbacks, the target-less tweens of `scene` not marked persistent.
  void killScene(std::uint64_t scene);
  // Removes every tween without callbacks.
  void clear();

  // Tweens `get`/`set` from the value at start (after the delay) to `end`.
  template <class T>
  TweenHandle to(TweenTarget target, std::type_identity_t<TweenGetter<T>> get,
                 std::type_identity_t<TweenSetter<T>> set, T end, float duration);
  // Shows `start` at once and tweens back to the value read now.
  template <class T>
  TweenHandle from(TweenTarget target, std::type_identity_t<TweenGetter<T>> get,
                   std::type_identity_t<TweenSetter<T>> set, T start, float duration);
  // Slerps a rotation the short way (at most 180 degrees).
  TweenHandle rotate(TweenTarget target, TweenGetter<glm::quat> get, TweenSetter<glm::quat> set, glm::quat end,
                     float duration);
  // Turns by `degrees` about `localAxis` of the rotation's own frame.
  TweenHandle rotateAround(TweenTarget target, TweenGetter<glm::quat> get, TweenSetter<glm::quat> set,
                           glm::vec3 localAxis, float degrees, float duration);
  // Swings around the start value with peak `strength`; linear unless an ease is set.
  template <class T>
  TweenHandle punch(TweenTarget target, std::type_identity_t<TweenGetter<T>> get,
                    std::type_identity_t<TweenSetter<T>> set, T strength, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
  // Shakes around the start value; randomness in degrees [0, 180].
  template <class T>
  TweenHandle shake(TweenTarget target, std::type_identity_t<TweenGetter<T>> get,
                    std::type_identity_t<TweenSetter<T>> set, T strength, float duration, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
  // Punch and shake of a rotation, strength in Euler degrees.
  TweenHandle punchRotation(TweenTarget target, TweenGetter<glm::quat> get, TweenSetter<glm::quat> set,
                            glm::vec3 degrees, float duration, int vibrato = 10, float elasticity = 1.0f);
  TweenHandle shakeRotation(TweenTarget target, TweenGetter<glm::quat> get, TweenSetter<glm::quat> set,
                            glm::vec3 degrees, float duration, int vibrato = 10, float randomness = 90.0f,
                            bool fadeOut = true);
  // Moves to `end` while hopping `count` times `power` high along +y.
  TweenHandle jump(TweenTarget target, TweenGetter<glm::vec3> get, TweenSetter<glm::vec3> set, glm::vec3 end,
                   float power, int count, float duration);
  // Calls fn after `delay` seconds (negative counts as 0).
  TweenHandle delayedCall(float delay, std::function<void()> fn);
  Sequence sequence();

  // Stops the top-level tweens with this id / target key, snapshotted and
  // handled in creation order. Returns how many were stopped.
  int stopById(std::string_view id, StopMode mode);
  int stopByTarget(std::uint64_t key, StopMode mode);

  // Live top-level tweens and sequences.
  std::size_t activeCount() const;

 private:
  friend class TweenHandle;
  friend class Sequence;
  friend class tweendetail::CallbackSuppressor;
  friend void tweendetail::fireSetCallback(TweenSystem&, const char*, const tweendetail::Node&,
                                           const std::function<void()>&);

  struct Slot {
    std::unique_ptr<tweendetail::Node> node;
    std::uint32_t generation = 1;
  };

  TweenHandle adopt(std::unique_ptr<tweendetail::Node> node, TweenTarget target);
  tweendetail::Node* resolve(std::uint32_t slot, std::uint32_t generation) const;
  double now(TweenClock clock) const { return clock_(clock); }
  double localTime(const tweendetail::Node& node) const;
  void setClock(tweendetail::Node& node, TweenClock clock);
  void stopNode(tweendetail::Node& node, StopMode mode);
  void markDead(tweendetail::Node& node);
  void compact();
  void freeNode(tweendetail::Node& node);
  void fire(const char* hook, const tweendetail::Node& node, const std::function<void()>& fn);
  void reportFailure(const char* hook, const tweendetail::Node& node, std::exception_ptr error);
  bool isLive(const tweendetail::Node& node) const;
  template <class Pred>
  int stopMatching(Pred pred, StopMode mode);

  ClockFn clock_;
  Guard guard_;
  std::function<float()> random01_;
  std::uint32_t randomState_ = 0x9E3779B9u;
  std::uint64_t scene_ = 0;
  int suppress_ = 0;
  bool updating_ = false;
  bool compactDue_ = false;  // a node was adopted or marked dead since the last compact()
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> order_;  // top-level nodes in creation order
};

// ---- templates ----

template <class T>
TweenHandle TweenSystem::to(TweenTarget target, std::type_identity_t<TweenGetter<T>> get,
                            std::type_identity_t<TweenSetter<T>> set, T end, float duration) {
  auto node = std::make_unique<tweendetail::LerpNode<T>>(std::move(get), std::move(set), end, false);
  node->duration = duration;
  return adopt(std::move(node), std::move(target));
}

template <class T>
TweenHandle TweenSystem::from(TweenTarget target, std::type_identity_t<TweenGetter<T>> get,
                              std::type_identity_t<TweenSetter<T>> set, T start, float duration) {
  auto node = std::make_unique<tweendetail::LerpNode<T>>(std::move(get), std::move(set), start, true);
  node->duration = duration;
  if (target.isAlive()) node->applyFromValue();
  return adopt(std::move(node), std::move(target));
}

template <class T>
TweenHandle TweenSystem::punch(TweenTarget target, std::type_identity_t<TweenGetter<T>> get,
                               std::type_identity_t<TweenSetter<T>> set, T strength, float duration, int vibrato,
                               float elasticity) {
  auto node = std::make_unique<tweendetail::PunchNode<T>>(std::move(get), std::move(set), strength,
                                                          tweenmath::punchShape(duration, vibrato, elasticity));
  node->duration = duration;
  node->ease = Ease::Linear;
  return adopt(std::move(node), std::move(target));
}

template <class T>
TweenHandle TweenSystem::shake(TweenTarget target, std::type_identity_t<TweenGetter<T>> get,
                               std::type_identity_t<TweenSetter<T>> set, T strength, float duration, int vibrato,
                               float randomness, bool fadeOut) {
  auto targets = tweenmath::shakeTargets(strength, tweenmath::shakeSegments(duration, vibrato), randomness, fadeOut,
                                         random01_);
  auto node = std::make_unique<tweendetail::ShakeNode<T>>(std::move(get), std::move(set), std::move(targets));
  node->duration = duration;
  return adopt(std::move(node), std::move(target));
}

}  // namespace eng
