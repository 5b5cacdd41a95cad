/*
 * Keeps the row of tab buttons in step with the pager's current page. Init has to run first: it
 * collects the buttons, numbers them and fills the type map through which the lock, badge and
 * notification calls find their button. The two status updates then compare those numbers with the
 * current page, one with tweens and one at once, and move the highlighter to match.
 */
#include "game/menu/main_menu_tab_bar.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_button_tab.h"
#include "game/menu/main_menu_horizontal_scroll.h"
#include "game/menu/main_menu_tab.h"
#include "game/menu/menu_rules.h"
#include "game/ui/button_cool.h"
#include "game/ui/notification.h"

namespace game {

int MainMenuTabBar::currentPage() const {
  MainMenuHorizontalScroll* pager = mainMenu ? mainMenu->horizontalScroll.get() : nullptr;
  return pager ? pager->currentID : 0;
}

void MainMenuTabBar::Init() {
  listButtonTabs.clear();
  // The order of the children decides everything: a button's place in this list becomes its ID,
  // its page number and its type.
  for (auto& tab : object().getComponentsInChildren<MainMenuButtonTab>()) listButtonTabs.push_back(tab);
  // Checked before the division by the tab count and before the fixed indices 0 to 2 are read.
  if (NumTabs() < 3)
    throw std::logic_error("the menu's tab bar needs three tabs, it has " + std::to_string(NumTabs()));
  // Without a shell the width falls back to 1125, so three tabs get 375 each.
  const float w = (mainMenu ? mainMenu->ratioWidth : 1125.0f) / static_cast<float>(NumTabs());
  MainMenuHorizontalScroll* pager = mainMenu ? mainMenu->horizontalScroll.get() : nullptr;
  for (int i = 0; i < NumTabs(); ++i) {
    MainMenuButtonTab& tab = *listButtonTabs[static_cast<size_t>(i)];
    tab.ID = i;
    tab.mainMenu = mainMenu;
    tab.Init(w);
    if (MainMenuTab* page = pager ? pager->GetTab(i) : nullptr)
      if (tab.notif) page->onScrollToPanel.add(eng::Listener::member(tab.notif, &Notification::OnClick));
    if (std::find(forceLockTabs.begin(), forceLockTabs.end(), i) != forceLockTabs.end()) tab.Lock();
  }
  firstTab_ = listButtonTabs.front();
  tabsDictionary_.clear();
  tabsDictionary_[MainMenuTabType::Squad] = listButtonTabs[0];
  tabsDictionary_[MainMenuTabType::Main] = listButtonTabs[1];
  tabsDictionary_[MainMenuTabType::Leagues] = listButtonTabs[2];
}

void MainMenuTabBar::placeHighlighter(bool instant) {
  eng::UIRect* h = highlighter.get();
  MainMenuButtonTab* first = firstTab_.get();
  if (!h || !first) return;
  const menu::TabSizes sizes{first->highlightSize.x, first->lowlightSize.x};
  // The sizes of the first tab stand for the whole row.
  const float x = menu::TabCentreX(currentPage(), currentPage(), sizes);
  if (instant) {
    h->setSizeDelta(first->highlightSize);
    h->setAnchoredPositionX(x);
    return;
  }
  eng::UITween::sizeDelta(highlighter, first->highlightSize, 0.3f).setEase(eng::Ease::OutQuad);
  eng::UITween::anchoredPositionX(highlighter, x, 0.4f).setEase(eng::Ease::OutQuad);
}

void MainMenuTabBar::UpdateStatus() {
  const int c = currentPage();
  for (auto& tab : listButtonTabs)
    if (auto* t = tab.get()) t->ID == c ? t->Highlight() : t->Lowlight();
  placeHighlighter(false);
}

void MainMenuTabBar::UpdateStatusInstant() {
  const int c = currentPage();
  for (auto& tab : listButtonTabs)
    if (auto* t = tab.get()) t->ID == c ? t->HighlightInstant() : t->LowlightInstant();
  placeHighlighter(true);
}

// A tab in range whose reference has gone reads as unlocked, while an index out of range reads as
// locked.
bool MainMenuTabBar::IsLocked(int tabIndex) const {
  if (tabIndex < 0 || tabIndex >= NumTabs()) return true;
  MainMenuButtonTab* tab = listButtonTabs[static_cast<size_t>(tabIndex)].get();
  return tab && tab->IsLocked();
}

// Because of the fallback, a lock, unlock or badge call for an unmapped type acts on the first
// tab. Null comes back when the list is empty or the found button has gone.
MainMenuButtonTab* MainMenuTabBar::GetButton(MainMenuTabType type) const {
  if (auto it = tabsDictionary_.find(type); it != tabsDictionary_.end()) return it->second.get();
  return listButtonTabs.empty() ? nullptr : listButtonTabs.front().get();
}

void MainMenuTabBar::LockWithMessage(MainMenuTabType type, const std::string& popupText) {
  if (MainMenuButtonTab* tab = Tab(type)) tab->LockWithMessage(popupText);
}

void MainMenuTabBar::Unlock(MainMenuTabType type) {
  if (MainMenuButtonTab* tab = Tab(type)) tab->Unlock();
}

void MainMenuTabBar::SetNotificationChild(MainMenuTabType type, Notification& child) {
  if (MainMenuButtonTab* tab = Tab(type)) tab->SetNotificationChild(child);
}

void MainMenuTabBar::RefreshNotifications(MainMenuTabType type) {
  if (MainMenuButtonTab* tab = Tab(type))
    if (auto* n = tab->notif.get()) n->Refresh();
}

void MainMenuTabBar::SetNotificationChecker(MainMenuTabType type, std::function<bool()> checker) {
  if (MainMenuButtonTab* tab = Tab(type))
    if (auto* n = tab->notif.get()) n->checkIfNeedNotif = std::move(checker);
}

}  // namespace game
