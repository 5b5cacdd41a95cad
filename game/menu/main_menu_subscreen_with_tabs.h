#pragma once
// A sub-screen of tab pages, each opened by its tab button; it reopens on the tab last opened.
//
//   auto& screen = MainMenuSubscreenWithTabs::Build(root, SubscreenWithTabsDef{.name = "subScreen1"});

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/menu/main_menu_sub_screen.h"

namespace game {

class MainMenuSubScreenTab;
class MainMenuSubScreenTabButton;

struct SubscreenWithTabsDef {
  std::string name = "subScreen";
  int tabCount = 3;                  // pages "tab0"... with their buttons "tabButton0"...
  std::vector<int> forceLockedTabs;  // the tabs that start locked
  glm::vec2 buttonSize{320, 140};
  float buttonsTop = 250;            // from the top of the screen down to the row of buttons
};

class MainMenuSubscreenWithTabs : public MainMenuSubScreen {
 public:
  std::vector<eng::Ref<MainMenuSubScreenTab>> tabs;
  std::vector<eng::Ref<MainMenuSubScreenTabButton>> tabButtons;  // by the index of `tabs`
  int currentTab = 0;  // the tab last opened

  static MainMenuSubscreenWithTabs& Build(eng::Object& parent, const SubscreenWithTabsDef& def);

  // Hides the sub-screen, initialises every tab with its button, then opens tab 0.
  void Init() override;
  void Refresh() override;
  // Shows the sub-screen on the tab last opened, through a simulated tap on its button.
  void Show() override;
  // Closes every tab; then opens `tabIndex` directly, or raises the click of its button (none past
  // the last button). `currentTab` becomes `tabIndex` either way. Tabs always switch at once.
  void ShowTab(int tabIndex, bool simulateClick, bool instant = true);
  bool PlaceholderCheckForNotif() override { return false; }
  void SetChildNotifs(Notification& parentNotif) override;
};

}  // namespace game
