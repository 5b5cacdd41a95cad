#pragma once
// The battle's screens around the match: the start overlay with the countdown
// and the tutorial's pointing hand, the battle HUD with the round clock and
// the floating texts, the loot screen and the result popup. The overlay and
// the HUD do what the match needs of them; the loot screen, the result popup
// and the pointing hand are the plain forms that keep a match going.

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "game/battle/aim_math.h"
#include "game/foundation/economy_data.h"
#include "game/foundation/enums.h"
#include "game/ui/popup_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_screen.h"

namespace eng {
class UIGroup;
class UIImage;
class UILabel;
class UIRect;
class UIScaler;
}  // namespace eng

namespace game {

class CountdownText;
class FloatingTextManager;
class RoundTimer;

class TutorialScreen {
 public:
  static inline const std::string FirstGameplayTutoName = "FirstGameplayTuto";
};

// The tutorial's pointing hand: a ring on the ready die, then on the target.
class TutoHandTap : public eng::Component {
 public:
  eng::Ref<eng::UIGroup> canvasGroup;
  eng::Ref<eng::UIRect> hand;
  eng::Ref<eng::UILabel> tutoTxt1;
  eng::Ref<eng::UILabel> tutoTxt2;
  bool WaitForDiceDrop = false;
  eng::Ref<eng::UIRect> aimCircle;
  glm::vec3 baseHandPos{0};

  glm::vec2 TutorialTarget() const { return target_; }
  void Show(glm::vec2 positionToHighlight);
  void MoveCutoutToDestination();
  void ShowHandLifting();
  void ResetCutoutDestination();
  void ResetHandLifting();
  void EndTutorial();

 private:
  glm::vec2 target_{0};
  void placeCircle(glm::vec2 screenPoint);
};

class MenuStart : public eng::Component, public UIScreen {
 public:
  eng::Ref<eng::Object> buttonStart;
  eng::Ref<eng::Object> firstTuto;
  eng::Ref<CountdownText> countdownText;
  eng::Ref<TutoHandTap> tutoHand;
  eng::Ref<eng::Object> InterroundManagerTemplate;
  eng::Ref<eng::UIGroup> countdownVignette;
  eng::Ref<eng::UILabel> VictoryDefeatText;

  void Init() override {}
  void Show() override { object().setActive(true); }
  void Hide() override { object().setActive(false); }
  void ShowThenHideRoundTitle();
  void ClickButtonStart();

 private:
  eng::Routine RoundTitleRoutine();
};

class MenuIngame : public eng::Component, public UIScreen {
 public:
  eng::Ref<RoundTimer> roundTimer;
  eng::Ref<eng::Object> buttonPause;
  eng::Ref<eng::UILabel> PlayerPseudo;
  eng::Ref<eng::UILabel> EnemyPseudo;
  eng::Ref<eng::UIImage> TrophyImage;
  eng::Ref<game::FloatingTextManager> floatingTextManager;
  eng::Ref<eng::UIScaler> canvasScaler;

  void Init() override;
  void Show() override { object().setActive(true); }
  void Hide() override { object().setActive(false); }
  // A plain coloured rectangle over the HUD, in screen pixels (debug views).
  void AddDebugRect(const std::string& name, ScreenRect rect, glm::vec4 color);
};

// The first screen after a win: credits the shards of the win, then hands over.
class LootScreen : public eng::Component, public UIScreen {
 public:
  eng::Ref<eng::UILabel> titleText;
  std::vector<CurrencyWithAmount> rewards;

  void Init() override { object().setActive(false); }
  void Show(const std::vector<CurrencyWithAmount>& rewards);
  void ClickButtonContinue();

  void onUpdate() override;

 private:
  float shownFor_ = 0;
};

// The result popup: the match's outcome and the trophy change; the next tap
// goes back to the menu.
class PopupWinLose : public PopupBase {
 public:
  eng::Ref<eng::UILabel> resultText;
  int playerTrophiesReward = 0;
  int baseReward = 0;

  void ShowWithRewards(bool playerWon, const std::vector<std::optional<bool>>& roundsStatuses, bool instantBackground,
                       float globalDelay);
  virtual void ClickButtonContinue();

  void onUpdate() override;

 private:
  bool playerWon_ = false;
  bool leaving_ = false;
  float shownFor_ = 0;
};

// A floating text over the arena on the battle HUD.
void ShowFloatingText(const std::string& text, FloatingTextType type, glm::vec3 worldPos, float totalDuration = 0.7f);

}  // namespace game
