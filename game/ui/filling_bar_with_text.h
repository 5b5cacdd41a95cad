#pragma once
// A fill bar with a label "count/divider", both animated: the bar fills to count / divider (a
// divider of 0 or less draws a full bar).

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "game/ui/better_fill_bar.h"

namespace eng {
class UILabel;
}

namespace game {

struct FillingBarDef {
  std::string name = "fillingBar";
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0, 0};
  FillBarDef bar{.width = 700, .height = 70, .fillColor = kit::kOrange};
  float fontSize = 52;
};

class FillingBarWithText : public eng::Component {
 public:
  eng::Ref<eng::UILabel> countText;
  eng::Ref<BetterFillBar> fillBar;
  int divider = 0;
  int currentCount = 0;
  eng::TweenHandle currentCountTween;

  // A bar object named def.name under `parent` with the label "countText" over it.
  static FillingBarWithText& Build(eng::Object& parent, const FillingBarDef& def = {});

  // The label and the bar at once.
  void SetInitialValues(int count, int _divider);
  // Immediate: label and bar at once (any running count or fill stopped first). Otherwise the
  // count runs from the shown value to `count` over `duration` after `delay` while the bar
  // grows to match (scaled time).
  void SetCount(int count, bool immediate, float duration, float delay);
  void SetColor(glm::vec4 color);

  // count / divider, or a full bar when the divider is 0 or less.
  float FractionOf(int count) const;

 private:
  eng::Routine CountRoutine(int target, float duration, float delay);
  void writeLabel();
  eng::RoutineHandle countRoutine_;
};

}  // namespace game
