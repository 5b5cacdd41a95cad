/*
 * Passes a page's tab operations on to the shell's tab bar, keyed by the page's type; without a
 * shell or bar, locking does nothing and the button lookup gives null.
 */
#include "game/menu/main_menu_tab.h"

#include "game/menu/main_menu.h"
#include "game/menu/main_menu_tab_bar.h"

namespace game {

void MainMenuTab::LockWithMessage(const std::string& text) {
  if (MainMenuTabBar* bar = mainMenu ? mainMenu->tabBar.get() : nullptr) bar->LockWithMessage(type, text);
}

void MainMenuTab::OnScrollToPanel() {
  if (onScrollToPanel.hasListeners()) onScrollToPanel.invoke();
}

MainMenuButtonTab* MainMenuTab::GetButtonTab() const {
  MainMenuTabBar* bar = mainMenu ? mainMenu->tabBar.get() : nullptr;
  return bar ? bar->GetButton(type) : nullptr;
}

}  // namespace game
