/*
 * Each enable starts two timelines that do not wait for each other: EventRoutine raises the timed
 * events, while playFrom builds and plays the tween sequence. With a delay, playFrom hands the
 * remaining entries to a timer that calls it again. Restarting or ending therefore takes two
 * steps: token_ stops a waiting timer and killing the sequence stops what has been built.
 */
#include "game/ui/ui_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui.h"

namespace game {

void UIAnimation::onEnable() {
  sequence.kill();
  // Listeners run before Delay, Duration and the entries are read, so what they change here counts
  // for this run.
  OnActivateEvent.invoke();
  if (!rect) rect = getComponent<eng::UIRect>();
  stopRoutine(WaitAndTrigger);
  startRoutine(EventRoutine(), &WaitAndTrigger);
  // The old token stops the earlier run's timer; the new run needs a fresh one, not yet cancelled.
  token_.cancel();
  token_ = eng::CancelToken();
  sequence = eng::Tween::sequence();
  sequence.setIgnoreTimeScale(IgnoreTimeScale);
  playFrom(0, sequence);
}

void UIAnimation::playFrom(size_t index, eng::Sequence seq) {
  for (; index < Animations.size(); ++index) {
    const AnimatedProperties& entry = Animations[index];
    const eng::TweenHandle tween = makeTween(entry);
    // A fade on an object with neither image nor group makes no tween; only the interval is added.
    if (tween.isActive()) seq.append(tween);
    seq.appendInterval(entry.LoopDelay);
    // Loops belong to the whole sequence, so the last entry handled decides them.
    seq.setLoops(entry.LoopCount, entry.LoopType);
    seq.pause();
    // Cut to whole milliseconds: 1.25 gives 1250, while a negative delay or one below a
    // millisecond gives 0 and plays at once.
    const int ms = static_cast<int>(std::max(0.0f, Delay) * 1000);
    if (ms > 0) {
      const eng::Ref<UIAnimation> self(this);
      eng::Timers::afterMs(
          ms,
          [self, index, seq] {
            // The component may be gone by the time the timer fires.
            if (!self) return;
            seq.play();
            self->playFrom(index + 1, seq);
          },
          eng::ClockKind::Real, &token_);
      // The timer carries on from here: with three entries and a Delay of 0.5 they are appended at
      // 0, 0.5 and 1 s.
      return;
    }
    seq.play();
  }
}

// The start value is applied as soon as the tween is made, not when its turn in the sequence
// comes.
eng::TweenHandle UIAnimation::makeTween(const AnimatedProperties& e) {
  const eng::Ref<eng::Object> self(&object());
  eng::Transform& t = transform();
  eng::TweenHandle tween;
  switch (e.AnimationType) {
    case AnimationType::Scale:
      t.setLocalScale(e.scaleStart);
      tween = eng::Tween::scale(self, e.scaleEnd, Duration);
      break;
    case AnimationType::Position:
      // A UI object moves by its anchored position, using x and y only; without a rect the full
      // local position is used.
      if (rect) {
        rect->setAnchoredPosition(glm::vec2(e.positionStart));
        tween = eng::UITween::anchoredPosition(rect, glm::vec2(e.positionEnd), Duration);
      } else {
        t.setLocalPosition(e.positionStart);
        tween = eng::Tween::moveLocal(self, e.positionEnd, Duration);
      }
      break;
    case AnimationType::Fade: {
      const eng::Ref<eng::UIImage> image = getComponent<eng::UIImage>();
      const eng::Ref<eng::UIGroup> group = getComponent<eng::UIGroup>();
      if (image) {
        image->setAlpha(e.fadeStart);
        tween = eng::UITween::alpha(image, e.fadeEnd, Duration);
        // Set here because a group's tween may replace this one below, and the ease at the end
        // reaches only the tween that is returned.
        if (e.EaseType) tween.setEase(*e.EaseType);
      }
      // With both, the image's fade runs by itself and the group's joins the sequence.
      if (group) {
        group->setAlpha(e.fadeStart);
        tween = eng::UITween::groupAlpha(group, e.fadeEnd, Duration);
      }
      break;
    }
    case AnimationType::Rotate:
      t.setEulerAngles(e.startRotation);
      tween = eng::Tween::rotate(self, e.endRotation, Duration,
                                 e.useShortestRotation ? eng::RotateMode::Shortest : eng::RotateMode::Euler);
      break;
    case AnimationType::PunchScale:
      t.setLocalScale(e.punchScaleStart);
      tween = eng::Tween::punchScale(self, e.punchScaleEnd, Duration, e.punchScaleVibration, e.punchScaleElasticity);
      break;
    case AnimationType::PunchRotation:
      t.setEulerAngles(e.punchRotationStart);
      tween = eng::Tween::punchRotation(self, e.punchRotationEnd, Duration, e.punchRotationVibration,
                                        e.punchRotationElasticity);
      break;
    case AnimationType::PunchPosition:
      t.setPosition(e.punchPositionStart);
      tween = eng::Tween::punchPosition(self, e.punchPositionEnd, Duration, e.punchPositionVibration,
                                        e.punchPositionElasticity);
      break;
  }
  if (e.EaseType) tween.setEase(*e.EaseType);
  return tween;
}

// The times ignore the number of entries and loops: with Delay 0.5 and Duration 1, OnStart comes
// at 0.5 s and OnComplete at 1.5 s.
eng::Routine UIAnimation::EventRoutine() {
  co_await eng::wait::seconds(std::max(0.0f, Delay));
  OnStart.invoke();
  co_await eng::wait::seconds(Duration);
  OnComplete.invoke();
  WaitAndTrigger.reset();
}

void UIAnimation::onDisable() {
  // Anchored moves are tweens of the rect, while scales, rotations and punches are tweens of the
  // object, so both targets are needed.
  if (rect) eng::Tween::kill(rect);
  eng::Tween::kill(eng::Ref<eng::Object>(&object()));
}

void UIAnimation::ForceDisable() {
  if (rect) eng::Tween::kill(rect);
  sequence.kill();
}

void UIAnimation::onDestroy() {
  // Cancelled as well, so that no waiting timer tries to play the killed sequence.
  token_.cancel();
  sequence.kill();
}

}  // namespace game
