#pragma once
// Tween internals: the timing core shared by every tween and the typed value
// nodes built on it. Reached through TweenSystem and TweenHandle only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/ease.h"
#include "engine/tween/punch_shake_jump.h"
#include "engine/tween/tween_math.h"

namespace eng {

enum class LoopType : std::uint8_t {
  Restart,      // every pass runs start -> end
  Yoyo,         // passes alternate direction; the ease is mirrored on the way back
  Incremental,  // every pass adds end - start
};

enum class TweenClock : std::uint8_t { Scaled, Real };

// What a tween animates. key identifies the target for kill-by-target (0: none);
// alive reports whether the target still exists (empty: always).
struct TweenTarget {
  std::uint64_t key = 0;
  std::function<bool()> alive;

  bool isNone() const { return key == 0 && !alive; }
  bool isAlive() const { return !alive || alive(); }
};

template <class T>
using TweenGetter = std::function<T()>;
template <class T>
using TweenSetter = std::function<void(const T&)>;

class TweenSystem;

namespace tweendetail {

class SequenceNode;

// Runs a user callback through the system's guard, unless callbacks are suppressed. Most tweens
// have none: that is found here, without a call.
void fireSetCallback(TweenSystem& system, const char* hook, const class Node& node, const std::function<void()>& fn);
inline void fireCallback(TweenSystem& system, const char* hook, const class Node& node,
                         const std::function<void()>& fn) {
  if (fn) fireSetCallback(system, hook, node, fn);
}

// Holds back every callback of the system while alive.
class CallbackSuppressor {
 public:
  explicit CallbackSuppressor(TweenSystem& system);
  ~CallbackSuppressor();
  CallbackSuppressor(const CallbackSuppressor&) = delete;
  CallbackSuppressor& operator=(const CallbackSuppressor&) = delete;

 private:
  TweenSystem& system_;
};

class Node {
 public:
  enum class State : std::uint8_t { Alive, Finishing, Dead };

  virtual ~Node() = default;

  // Moves to local time `local` (seconds since creation, or since the start
  // of its slot in a sequence), applying the value and onUpdate. True when
  // the end has been reached (the end value is then applied).
  bool seek(TweenSystem& system, double local);

  // Applies the value at the end of the last pass (the current pass if endless).
  void applyFinal(TweenSystem& system);

  // Captures start values when the tween starts (after its delay).
  virtual void begin() {}
  // Applies the value of pass `pass` at raw progress f in [0, 1].
  virtual void applyAt(TweenSystem& system, int pass, float f) = 0;
  virtual void setRelative(bool relative) {}
  // Turns a value tween that has not begun into a from-tween; false if it can't.
  virtual bool makeFrom() { return false; }
  virtual SequenceNode* asSequence() { return nullptr; }

  // Pass count: -1 when endless (never inside a sequence).
  int passes() const;
  // Delay plus all passes; infinite when endless.
  double length() const;
  // Eased progress of pass `pass` at raw progress f, mirrored on yoyo returns.
  float eased(int pass, float f) const { return applyEase(ease, yoyoBack(pass) ? 1.0f - f : f); }
  bool yoyoBack(int pass) const { return loopType == LoopType::Yoyo && (pass & 1) != 0; }
  int increments(int pass) const { return loopType == LoopType::Incremental ? pass : 0; }

  // Configuration.
  Ease ease = kDefaultEase;
  float delay = 0.0f;
  float duration = 0.0f;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  TweenClock clock = TweenClock::Scaled;
  // Set through setId, which keeps idHash with it.
  std::string id;
  std::size_t idHash = 0;
  void setId(std::string value) {
    id = std::move(value);
    idHash = hashId(id);
  }
  static std::size_t hashId(std::string_view value) { return std::hash<std::string_view>{}(value); }
  TweenTarget target;
  std::uint64_t scene = 0;
  bool persistent = false;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  // State.
  State state = State::Alive;
  bool begun = false;
  bool paused = false;
  int pass = 0;
  double origin = 0.0;
  double pausedLocal = 0.0;
  SequenceNode* parent = nullptr;
  std::uint32_t slot = 0;
};

// start -> end interpolation of any value with tweenmath::Traits.
template <class T>
class LerpNode final : public Node {
 public:
  LerpNode(TweenGetter<T> get, TweenSetter<T> set, T value, bool isFrom)
      : get_(std::move(get)), set_(std::move(set)), value_(value), isFrom_(isFrom) {}

  // A from-tween takes the current value as its end and shows its start at once.
  void applyFromValue() {
    end_ = get_();
    start_ = relative_ ? tweenmath::Traits<T>::add(end_, value_) : value_;
    set_(start_);
  }

  bool makeFrom() override {
    if (isFrom_ || begun) return isFrom_;
    isFrom_ = true;
    applyFromValue();
    return true;
  }

  void begin() override {
    if (isFrom_) return;
    start_ = get_();
    end_ = relative_ ? tweenmath::Traits<T>::add(start_, value_) : value_;
  }

  void setRelative(bool relative) override {
    relative_ = relative;
    if (isFrom_) {
      start_ = relative ? tweenmath::Traits<T>::add(end_, value_) : value_;
      set_(start_);
    }
  }

  void applyAt(TweenSystem&, int pass, float f) override {
    using Tr = tweenmath::Traits<T>;
    const float p = eased(pass, f);
    const int k = increments(pass);
    if (k == 0) {
      set_(lerp(start_, end_, p));
    } else {
      set_(lerp(Tr::passStart(start_, end_, k), Tr::passStart(start_, end_, k + 1), p));
    }
  }

 private:
  // Traits<T>::lerp; a rotation keeps its arc while its ends stay.
  T lerp(const T& a, const T& b, float p) {
    if constexpr (std::is_same_v<T, glm::quat>) {
      if (p == 0.0f) return a;
      if (p == 1.0f) return b;
      if (!arc_.joins(a, b)) arc_ = tweenmath::SlerpArc(a, b);
      return arc_.at(p);
    } else {
      return tweenmath::Traits<T>::lerp(a, b, p);
    }
  }
  struct NoArc {};

  TweenGetter<T> get_;
  TweenSetter<T> set_;
  T value_;
  T start_{};
  T end_{};
  bool isFrom_ = false;
  bool relative_ = false;
  [[no_unique_address]] std::conditional_t<std::is_same_v<T, glm::quat>, tweenmath::SlerpArc, NoArc> arc_;
};

// start + strength * punch factor; ends exactly at start.
template <class T>
class PunchNode final : public Node {
 public:
  PunchNode(TweenGetter<T> get, TweenSetter<T> set, T strength, tweenmath::PunchShape shape)
      : get_(std::move(get)), set_(std::move(set)), strength_(strength), shape_(shape) {}
  void begin() override { start_ = get_(); }
  void applyAt(TweenSystem&, int pass, float f) override {
    const float k = tweenmath::punchFactor(shape_, eased(pass, f));
    set_(k == 0.0f ? start_ : start_ + strength_ * k);
  }

 private:
  TweenGetter<T> get_;
  TweenSetter<T> set_;
  T strength_;
  tweenmath::PunchShape shape_;
  T start_{};
};

// start + piecewise-linear shake offset; ends exactly at start.
template <class T>
class ShakeNode final : public Node {
 public:
  ShakeNode(TweenGetter<T> get, TweenSetter<T> set, std::vector<T> targets)
      : get_(std::move(get)), set_(std::move(set)), targets_(std::move(targets)) {}
  void begin() override { start_ = get_(); }
  void applyAt(TweenSystem&, int pass, float f) override {
    const float p = eased(pass, f);
    set_(p > 0.0f && p < 1.0f ? start_ + tweenmath::shakeOffset(targets_, p) : start_);
  }

 private:
  TweenGetter<T> get_;
  TweenSetter<T> set_;
  std::vector<T> targets_;
  T start_{};
};

// A rotation offset in Euler degrees (punch or shake) applied on top of the start rotation.
class RotationOffsetNode final : public Node {
 public:
  RotationOffsetNode(TweenGetter<glm::quat> get, TweenSetter<glm::quat> set, std::function<glm::vec3(float)> offset)
      : get_(std::move(get)), set_(std::move(set)), offset_(std::move(offset)) {}
  void begin() override { start_ = get_(); }
  void applyAt(TweenSystem&, int pass, float f) override {
    const glm::vec3 o = offset_(eased(pass, f));
    set_(o == glm::vec3(0.0f) ? start_ : glm::normalize(tweenmath::quatFromEuler(o) * start_));
  }

 private:
  TweenGetter<glm::quat> get_;
  TweenSetter<glm::quat> set_;
  std::function<glm::vec3(float)> offset_;
  glm::quat start_{};
};

// Turns by `degrees` about an axis of the target's own frame.
class AxisRotationNode final : public Node {
 public:
  AxisRotationNode(TweenGetter<glm::quat> get, TweenSetter<glm::quat> set, glm::vec3 axis, float degrees)
      : get_(std::move(get)), set_(std::move(set)), axis_(glm::normalize(axis)), degrees_(degrees) {}
  void begin() override { start_ = get_(); }
  void applyAt(TweenSystem&, int pass, float f) override {
    const float turns = static_cast<float>(increments(pass)) + eased(pass, f);
    set_(turns == 0.0f ? start_ : glm::normalize(start_ * glm::angleAxis(glm::radians(degrees_ * turns), axis_)));
  }

 private:
  TweenGetter<glm::quat> get_;
  TweenSetter<glm::quat> set_;
  glm::vec3 axis_;
  float degrees_;
  glm::quat start_{};
};

// lerp(start, end, p) plus a hop of `power` along +y, `count` times.
class JumpNode final : public Node {
 public:
  JumpNode(TweenGetter<glm::vec3> get, TweenSetter<glm::vec3> set, glm::vec3 end, float power, int count)
      : get_(std::move(get)), set_(std::move(set)), end_(end), power_(power), count_(count) {}
  void begin() override { start_ = get_(); }
  void applyAt(TweenSystem&, int pass, float f) override {
    const float p = eased(pass, f);
    glm::vec3 v = tweenmath::Traits<glm::vec3>::lerp(start_, end_, p);
    v.y += tweenmath::jumpHeight(power_, count_, p);
    set_(v);
  }

 private:
  TweenGetter<glm::vec3> get_;
  TweenSetter<glm::vec3> set_;
  glm::vec3 end_;
  float power_;
  int count_;
  glm::vec3 start_{};
};

// A delayed call: no value, onComplete holds the call.
class CallNode final : public Node {
 public:
  void applyAt(TweenSystem&, int, float) override {}
};

}  // namespace tweendetail
}  // namespace eng
