#pragma once
// The two clocks of a match: the countdown on the start overlay before the
// match, and the round clock on the battle HUD with its overtime banner.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "engine/tween/tween.h"

namespace eng {
class UIGroup;
class UILabel;
}  // namespace eng

namespace game {

class RoundTimer : public eng::Component {
 public:
  eng::Ref<eng::UILabel> timerText;
  eng::Ref<eng::UIGroup> suddenDeathPanel;
  eng::Ref<eng::UIGroup> suddenDeathPermaPanelParent;
  eng::Ref<eng::UILabel> suddenDeathTitle;
  eng::Ref<eng::UILabel> suddenDeathDescription;
  glm::vec4 baseColor{1, 1, 1, 1};
  float baseRoundTime = 0;
  float CurrentTimer = 0;
  bool enteredOvertime = false;
  eng::TweenHandle punchScaleTween;

  void Init();
  void UpdateTimerVisualisation();
  void onUpdate() override;

 private:
  void PlayOvertimeBanner();
};

class CountdownText : public eng::Component {
 public:
  eng::Ref<eng::UILabel> countdownText;
  float timeForEachString = 0.5f;
  std::vector<std::string> Strings;
  std::string finalText = "GO!!";
  bool animated = true;
  eng::TweenHandle textFadeTween;
  eng::TweenHandle textScaleTween;
  eng::UIEvent OnCountdownEnd;
  // The shrink of the current text, which runs beside textScaleTween.
  eng::TweenHandle textShrinkTween;

  void StartCooldown(float delay);
  void StopCooldown();
  eng::Routine CountdownRoutine(float delay);
  // The countdown's label is on screen (the debug keys wait for it to go).
  bool LabelActiveAndEnabled() const;

  void onStart() override;
};

}  // namespace game
