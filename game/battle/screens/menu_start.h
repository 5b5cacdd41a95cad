#pragma once
// The start overlay of the battle: the countdown before the match, the
// tutorial's pointing hand, and the start of the match; the between-rounds
// panel and the result text of a match of several rounds.

#include "engine/core/core.h"
#include "game/ui/ui_screen.h"

namespace eng {
class UIGroup;
class UILabel;
}  // namespace eng

namespace game {

class CountdownText;
class InterroundManager;
class TutoHandTap;

class MenuStart : public eng::Component, public UIScreen {
 public:
  eng::Ref<eng::Object> buttonStart;
  eng::Ref<eng::Object> firstTuto;
  eng::Ref<CountdownText> countdownText;
  eng::Ref<TutoHandTap> tutoHand;
  eng::Ref<InterroundManager> InterroundManagerTemplate;
  eng::Ref<eng::UIGroup> countdownVignette;
  eng::Ref<eng::UILabel> VictoryDefeatText;

  void Init() override {}
  void Show() override { object().setActive(true); }
  void Hide() override { object().setActive(false); }
  // A 2.5 s wait before the countdown that changes nothing.
  void ShowThenHideRoundTitle();
  // Starts the match (bound to the countdown's end).
  void ClickButtonStart();
  // After `waitTime` seconds, opens the between-rounds panel and starts its countdown.
  void WaitAndShowInterround(float waitTime);
  // Shows "You win!" or "You lose." and the overlay.
  void ShowAndUpdateIcons(bool won);

  // The start overlay: the countdown label, the vignette and the tutorial hint.
  static MenuStart& Build(eng::Object& canvas);

 private:
  eng::Routine RoundTitleRoutine();
  eng::Routine WaitAndShowInterroundRoutine(float waitTime);
};

}  // namespace game
