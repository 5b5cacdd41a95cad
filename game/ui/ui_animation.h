#pragma once
// A designer's component: plays a list of authored entries (scale, move, fade, rotate, or a
// punch of scale, rotation or position) every time its object is enabled, after an optional
// start delay, and raises three events around it.

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/core.h"
#include "engine/core/timers.h"
#include "engine/tween/tween.h"

namespace eng {
class UIRect;
}

namespace game {

enum class AnimationType { Scale = 0, Position = 1, Fade = 2, Rotate = 3, PunchScale = 4, PunchRotation = 5, PunchPosition = 6 };

struct AnimatedProperties {
  game::AnimationType AnimationType = game::AnimationType::Scale;
  std::optional<eng::Ease> EaseType;  // unset: the default ease
  int LoopCount = 0;                  // loops of the whole sequence, -1 endless
  float LoopDelay = 0;
  eng::LoopType LoopType = eng::LoopType::Restart;
  glm::vec3 positionStart{0};
  glm::vec3 scaleStart{0};
  glm::vec3 startRotation{0};
  float fadeStart = 0;
  glm::vec3 punchScaleStart{0};
  glm::vec3 punchPositionStart{0};
  glm::vec3 punchRotationStart{0};
  glm::vec3 scaleEnd{0};
  glm::vec3 positionEnd{0};
  float fadeEnd = 0;
  glm::vec3 endRotation{0};
  glm::vec3 punchScaleEnd{0};
  glm::vec3 punchPositionEnd{0};
  glm::vec3 punchRotationEnd{0};
  bool useShortestRotation = false;
  float punchScaleElasticity = 1;
  int punchScaleVibration = 10;
  float punchRotationElasticity = 1;
  int punchRotationVibration = 10;
  float punchPositionElasticity = 1;
  int punchPositionVibration = 10;
};

// An authored record with no fields of its own yet.
struct PunchSettings {};

class UIAnimation : public eng::Component {
 public:
  float Delay = 0;     // seconds: the start of each entry (real time, whole ms) and of OnStart (scaled)
  float Duration = 1;  // seconds of every entry's tween, and from OnStart to OnComplete
  bool IgnoreTimeScale = false;
  std::vector<AnimatedProperties> Animations;
  eng::Ref<eng::UIRect> rect;  // the object's own when not set
  eng::UIEvent OnActivateEvent;
  eng::UIEvent OnStart;
  eng::UIEvent OnComplete;
  eng::Sequence sequence;
  eng::RoutineHandle WaitAndTrigger;

  // Rebuilds and plays the sequence. A newer enable, or the component's end, cancels the
  // waits of an older one, so only the latest sequence plays.
  void onEnable() override;
  // Stops the tweens aimed at `rect` where they stand.
  void onDisable() override;
  void onDestroy() override;
  // Stops the tweens aimed at `rect` and the sequence.
  void ForceDisable();

 private:
  eng::Routine EventRoutine();
  // Entry `index` onwards: each appended, then the sequence paused, the real-time wait, played.
  void playFrom(size_t index, eng::Sequence seq);
  eng::TweenHandle makeTween(const AnimatedProperties& entry);
  eng::CancelToken token_;
};

}  // namespace game
