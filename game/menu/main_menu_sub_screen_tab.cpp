/*
 * Keeps a tab page and its button in step: opening, closing and locking act on the page's own
 * state and are passed on to the button. Init has to run first, as it links the two; a tab without
 * a button still opens, closes and records its lock.
 */
#include "game/menu/main_menu_sub_screen_tab.h"

#include <vector>

#include "game/foundation/enums.h"
#include "game/menu/main_menu_sub_screen_tab_button.h"
#include "game/menu/main_menu_subscreen_with_tabs.h"
#include "game/ui/button_cool.h"
#include "game/ui/notification.h"

namespace game {

void MainMenuSubScreenTab::Init(MainMenuSubscreenWithTabs& _parent, MainMenuSubScreenTabButton* _tabButton,
                                int _index) {
  parent = &_parent;
  tabButton = _tabButton;
  index = _index;
  // Comes after the button is stored, because Lock reaches it through `tabButton`.
  if (forceLock) Lock();
  MainMenuSubScreenTabButton* button = tabButton.get();
  if (!button) return;
  button->Init(_parent, _index);
  // The button's Init has already initialised this badge, so the setup goes second.
  if (ButtonCool* cool = button->buttonCool.get())
    if (Notification* badge = cool->notif.get()) badge->Setup([] { return false; }, std::vector<ActionType>{});
}

void MainMenuSubScreenTab::Show(bool instant) {
  object().setActive(true);
  if (auto* button = tabButton.get()) button->Show(instant);
}

void MainMenuSubScreenTab::Hide(bool instant) {
  if (auto* button = tabButton.get()) button->Hide(instant);
  object().setActive(false);
}

void MainMenuSubScreenTab::Lock() {
  if (auto* button = tabButton.get()) button->Lock();
  isLocked = true;
}

void MainMenuSubScreenTab::LockWithMessage(const std::string& text) {
  isLocked = true;
  if (auto* button = tabButton.get()) button->LockWithMessage(text);
}

void MainMenuSubScreenTab::Unlock() {
  if (auto* button = tabButton.get()) button->Unlock();
  isLocked = false;
}

}  // namespace game
