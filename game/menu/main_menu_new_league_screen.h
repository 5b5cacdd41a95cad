#pragma once
// The promotion screen: a league reached for the first time, announced once the menu's cover has
// gone: the bar fills, the trophy changes, the greeting and the classes whose shards it unlocks.

#include "engine/core/core.h"
#include "game/menu/main_menu.h"

namespace eng {
class UIGroup;
class UIImage;
class UILabel;
}  // namespace eng

namespace game {

class BetterFillBar;
class ButtonCool;
struct LeagueData;

class MainMenuNewLeagueScreen : public eng::Component, public LeagueAnnouncer {
 public:
  eng::Ref<eng::UIGroup> canvasGroup;
  eng::Ref<ButtonCool> buttonContinue;
  eng::Ref<eng::UILabel> titleText;
  eng::Ref<eng::Object> congratsCont;
  eng::Ref<eng::Object> titleCont;
  eng::Ref<eng::Object> rewardCont;
  eng::Ref<BetterFillBar> completionBar;
  eng::Ref<eng::UIImage> newLeagueTrophy;
  eng::Ref<eng::Object> unlockedCont;
  eng::Ref<eng::Object> unlockedLineTemplate;  // the first row; copied for further classes
  const LeagueData* newLeague = nullptr;
  eng::Ref<MainMenu> mainMenu;

  static MainMenuNewLeagueScreen& Build(eng::Object& parent, const eng::Ref<MainMenu>& shell);

  void ShowAfterOverlayHidden(const LeagueData* league) override;
  void Show(const LeagueData* league);
  void Hide(bool instant);
  void ClickButtonContinue() { Hide(false); }

 private:
  eng::Routine WaitForCover();
  eng::Routine ShowRoutine();
};

}  // namespace game
