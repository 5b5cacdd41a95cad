#pragma once
// The root of the menu scene "MainMenu": it holds the menu's parts, computes the width of a page,
// initialises the parts in a fixed order, chooses the page the menu opens on and hides the
// rebuilding behind a cover for 0.6 s.

#include <string>

#include "engine/core/core.h"

namespace eng {
class UIScaler;
}

namespace game {

class ButtonCool;
class InfoMessage;
class LoadingScreen;
class MainMenuHorizontalScroll;
class MainMenuSquad;
class MainMenuSubScreen;
class MainMenuTab;
class MainMenuTabBar;
class MenuTop;
class PopupSettings;
class UnitTooltipPopup;
struct LeagueData;

// The leagues page's promotion screen as the shell sees it: shown once the cover is gone.
class LeagueAnnouncer {
 public:
  virtual ~LeagueAnnouncer() = default;
  virtual void ShowAfterOverlayHidden(const LeagueData* league) = 0;
};

class MainMenu : public eng::Component {
 public:
  eng::Ref<MainMenuHorizontalScroll> horizontalScroll;
  eng::Ref<MainMenuTabBar> tabBar;
  eng::Ref<MenuTop> menuTop;
  eng::Ref<MainMenuTab> map;  // the home page
  eng::Ref<MainMenuSquad> squad;
  eng::Ref<MainMenuTab> leagues;  // the leagues page
  eng::Ref<LeagueAnnouncer> newLeagueScreen;  // the leagues page's promotion screen
  eng::Ref<PopupSettings> settings;
  eng::Ref<UnitTooltipPopup> unitPopup;
  eng::Ref<LoadingScreen> loadingScreen;
  eng::Ref<MainMenuSubScreen> subScreen1;
  eng::Ref<MainMenuSubScreen> subScreen2;
  eng::Ref<InfoMessage> infoMessage;
  eng::Ref<eng::UIScaler> canvasScaler;
  eng::Ref<ButtonCool> demoButtonLocked;
  eng::Ref<ButtonCool> demoButtonLocked2;
  eng::Ref<eng::Object> confettiFX;
  float ratioWidth = 1125;
  bool isInit = false;

  // The menu's objects under `canvas`: the shell "MainMenu" with its pager, pages, tab bar, the two
  // sub-screens (hidden) and the unit popup. The scene adds the top bar, the settings popup and the cover.
  static MainMenu& Build(eng::Object& canvas);

  // Called once by the registry at scene start-up.
  void Init();
  void ShowInfoMessage(const std::string& text);
  void ShowSettings();
  void ResetAllPanels();

  void DemoTestNotification();
  void DemoHideNotification() {}
  bool DemoCheckForNotifPlaceholder() { return true; }
  void DemoTestButton();
  void DemoUnlockButtons();
  void DemoPlayConfetti();

 private:
  eng::Routine AnimTempLoading(int ID);
};

// Points the registry's menu start-up at the scene object "MainMenu".
void installMainMenu();

}  // namespace game
