#pragma once
// The horizontal progress bar: the width of a fill rectangle set to a fraction
// of its parent's width, at once or by a timed routine.

#include "engine/core/core.h"

namespace eng {
class UIRect;
}

namespace game {

class BetterFillBar : public eng::Component {
 public:
  eng::Ref<eng::UIRect> barFill;
  eng::RoutineHandle fillBarRoutine;
  float currentAmount = 0;

  // The fraction, drawn clamped to 0..1 (NaN draws as empty).
  void SetBarFill(float fillAmount);
  void SetMax();
  // As SetBarFill without the clamp.
  void SetFill(float amount);
  void TweenBarToFill(float value, float duration, float delay);
  // The drawn fraction.
  float DrawnFill() const;

 private:
  eng::Routine TweenBarToFillRoutine(float value, float duration, float delay);
  void setWidth(float fraction);
};

}  // namespace game
