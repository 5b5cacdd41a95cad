#pragma once
// Tweening: eased animation of any value over time, run in the tweens phase of the frame.
//
//   Tween::move(cube, {0, 2, 0}, 0.5f).setEase(Ease::OutBack).onComplete([] { ... });
//   Tween::to(image, [=] { return image->alpha(); }, [=](float a) { image->setAlpha(a); }, 0.0f, 0.3f);
//   Tween::sequence().append(Tween::scale(obj, 1.2f, 0.1f)).append(Tween::scale(obj, 1.0f, 0.1f));
//
// - A tween has a target ref (or none): once the target is destroyed the tween is dropped,
//   unapplied and without callbacks. Target-less tweens die with the scene that made them,
//   unless setPersistent().
// - To-tweens read their start when they start (after the delay); from-tweens show their start
//   value at once and end at the value read at creation. Any value tween, helpers included,
//   becomes a from-tween with .from():  Tween::scale(popup, 0.0f, 0.3f).from();
// - The default ease is out-quad; punches are linear unless an ease is set.
// - Tweens update in creation order, each on its clock (scaled, or real with
//   setIgnoreTimeScale); one created during the tweens phase first updates next frame.
// - Callbacks run guarded.

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_system.h"

namespace eng {

enum class RotateMode : std::uint8_t {
  Shortest,       // slerp, at most 180 degrees
  Euler,          // per component from the current reading in [0, 360), unwrapped: 0 -> 360 turns once
  RelativeEuler,  // start + the given angles; incremental loops add them again
};

// The tween target for a ref: kill-by-target matches exactly this ref; dead once it reads as none.
TweenTarget tweenTarget(const RefBase& ref);

// Runs the engine's tweens in the tweens phase.
class TweenService final : public EngineService {
 public:
  TweenService();

  // The engine's tween service, added if missing. Prefer adding it at boot, outside any frame.
  static TweenService& install(Engine& engine);

  TweenSystem& system() { return system_; }

  void onTweens() override;
  void onSceneUnloaded() override;
  void onShutdown() override;

 private:
  TweenSystem system_;
  std::uint64_t scene_ = 1;
};

// Tween creation and control on the running engine.
class Tween {
 public:
  // The running engine's tween system.
  static TweenSystem& system();

  // Generic tweens of a property of `target` (float, int, vec2, vec3, vec4 colours, quat).
  template <class T, class R>
  static TweenHandle to(const Ref<R>& target, std::type_identity_t<TweenGetter<T>> get,
                        std::type_identity_t<TweenSetter<T>> set, T end, float seconds) {
    return system().to<T>(tweenTarget(target), std::move(get), std::move(set), end, seconds);
  }
  template <class T, class R>
  static TweenHandle from(const Ref<R>& target, std::type_identity_t<TweenGetter<T>> get,
                          std::type_identity_t<TweenSetter<T>> set, T start, float seconds) {
    return system().from<T>(tweenTarget(target), std::move(get), std::move(set), start, seconds);
  }
  // Target-less getter/setter tweens (use onUpdate to read the value as it goes).
  template <class T>
  static TweenHandle to(std::type_identity_t<TweenGetter<T>> get, std::type_identity_t<TweenSetter<T>> set, T end,
                        float seconds) {
    return system().to<T>(TweenTarget{}, std::move(get), std::move(set), end, seconds);
  }
  template <class T>
  static TweenHandle from(std::type_identity_t<TweenGetter<T>> get, std::type_identity_t<TweenSetter<T>> set,
                          T start, float seconds) {
    return system().from<T>(TweenTarget{}, std::move(get), std::move(set), start, seconds);
  }

  // Calls fn after `seconds` (a target-less tween: completes only through complete with callbacks).
  static TweenHandle delayedCall(float seconds, std::function<void()> fn);
  static Sequence sequence();

  // Kill (where it stands) or complete (end value; with callbacks onUpdate and onComplete) every
  // top-level tween with this id or aimed at this ref. Returns how many.
  static int kill(std::string_view id);
  static int complete(std::string_view id, bool withCallbacks = true);
  static int kill(const RefBase& target);
  static int complete(const RefBase& target, bool withCallbacks = true);

  // ---- transform helpers: the target is the object ----
  static TweenHandle move(const Ref<Object>& obj, glm::vec3 end, float seconds);
  static TweenHandle moveX(const Ref<Object>& obj, float end, float seconds);
  static TweenHandle moveY(const Ref<Object>& obj, float end, float seconds);
  static TweenHandle moveZ(const Ref<Object>& obj, float end, float seconds);
  static TweenHandle moveLocal(const Ref<Object>& obj, glm::vec3 end, float seconds);
  static TweenHandle moveLocalX(const Ref<Object>& obj, float end, float seconds);
  static TweenHandle moveLocalY(const Ref<Object>& obj, float end, float seconds);
  static TweenHandle moveLocalZ(const Ref<Object>& obj, float end, float seconds);
  // Local scale.
  static TweenHandle scale(const Ref<Object>& obj, glm::vec3 end, float seconds);
  static TweenHandle scale(const Ref<Object>& obj, float end, float seconds);
  // World / local rotation to Euler degrees.
  static TweenHandle rotate(const Ref<Object>& obj, glm::vec3 eulerDegrees, float seconds,
                            RotateMode mode = RotateMode::Shortest);
  static TweenHandle rotateLocal(const Ref<Object>& obj, glm::vec3 eulerDegrees, float seconds,
                                 RotateMode mode = RotateMode::Shortest);
  // Turns by `degrees` about an axis of the object's own frame; incremental loops keep turning.
  static TweenHandle rotateAround(const Ref<Object>& obj, glm::vec3 localAxis, float degrees, float seconds);

  // Punches and shakes of the local pose; they end exactly where they started.
  static TweenHandle punchPosition(const Ref<Object>& obj, glm::vec3 strength, float seconds, int vibrato = 10,
                                   float elasticity = 1.0f);
  static TweenHandle punchScale(const Ref<Object>& obj, glm::vec3 strength, float seconds, int vibrato = 10,
                                float elasticity = 1.0f);
  static TweenHandle punchRotation(const Ref<Object>& obj, glm::vec3 degrees, float seconds, int vibrato = 10,
                                   float elasticity = 1.0f);
  static TweenHandle shakePosition(const Ref<Object>& obj, glm::vec3 strength, float seconds, int vibrato = 10,
                                   float randomness = 90.0f, bool fadeOut = true);
  static TweenHandle shakeScale(const Ref<Object>& obj, glm::vec3 strength, float seconds, int vibrato = 10,
                                float randomness = 90.0f, bool fadeOut = true);
  static TweenHandle shakeRotation(const Ref<Object>& obj, glm::vec3 degrees, float seconds, int vibrato = 10,
                                   float randomness = 90.0f, bool fadeOut = true);
  // Moves to a world position hopping `count` times `power` high.
  static TweenHandle jump(const Ref<Object>& obj, glm::vec3 end, float power, int count, float seconds);
  // The same in local position: the hops follow the parent as it moves.
  static TweenHandle jumpLocal(const Ref<Object>& obj, glm::vec3 end, float power, int count, float seconds);
};

}  // namespace eng
