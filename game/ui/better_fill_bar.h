#pragma once
// The horizontal progress bar: the width of a fill rectangle set to a fraction of its parent's
// width, at once or by a timed routine.
//
//   BetterFillBar& bar = BetterFillBar::Build(barObject, FillBarDef{.width = 180, .height = 24});
//   bar.TweenBarToFill(0.4f, 0.1f, 0);

#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "engine/ui/effects.h"
#include "game/ui/kit_look.h"

namespace eng {
class UIRect;
}

namespace game {

struct FillBarDef {
  float width = 400;   // the full bar, canvas units
  float height = 40;
  glm::vec4 fillColor = kit::kGreen;
  glm::vec4 backColor = kit::kTrack;
  float roundness = 0.3f;  // corner radius as a fraction of the height
};

class BetterFillBar : public eng::Component {
 public:
  eng::Ref<eng::UIRect> barFill;
  eng::RoutineHandle fillBarRoutine;
  float currentAmount = 0;

  // Gives `bar` (an object with a rect `def.width` wide) a track "Back" and a fill "barFill"
  // anchored on its left edge, and the component.
  static BetterFillBar& Build(eng::Object& bar, const FillBarDef& def = {});

  // The fraction, drawn clamped to 0..1 (NaN draws as empty); stored unclamped.
  void SetBarFill(float fillAmount);
  void SetMax();
  // As SetBarFill without the clamp.
  void SetFill(float amount);
  // Animates the drawn fill from where it stands to `value` over `duration` seconds after
  // `delay` (scaled time), ending exactly on `value`.
  void TweenBarToFill(float value, float duration, float delay);
  // Stops a running TweenBarToFill where it stands.
  void StopTween();
  void SetGradient(const eng::UIColorGradient& gradient);
  // A gradient from `color` to color x 1.2.
  void SetColor(glm::vec4 color);
  // The drawn fraction (0 while the parent has no width).
  float DrawnFill() const;

 private:
  eng::Routine TweenBarToFillRoutine(float value, float duration, float delay);
  void setWidth(float fraction);
};

}  // namespace game
