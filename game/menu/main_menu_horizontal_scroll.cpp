/*
 * Lays the menu pages side by side in one wide rect and moves that rect to change page. currentID
 * records the page in view and is read by the tabs, so both scroll methods set it before they
 * update the bar. Tab presses and finished drags go through ScrollToScreen, start-up through the
 * instant form, and both refuse the same targets. Init must come first, as it fills the page list
 * the moves index.
 */
#include "game/menu/main_menu_horizontal_scroll.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_tab.h"
#include "game/menu/main_menu_tab_bar.h"
#include "game/menu/menu_rules.h"

namespace game {

MainMenuTabBar* MainMenuHorizontalScroll::tabBar() const { return mainMenu ? mainMenu->tabBar.get() : nullptr; }

float MainMenuHorizontalScroll::pageWidth() const { return mainMenu ? mainMenu->ratioWidth : 1125.0f; }

void MainMenuHorizontalScroll::Init() {
  if (!scrollActive)
    if (auto* view = scrollView.get()) view->setEnabled(false);
  listTabs.clear();
  eng::UIRect* content = scrollableContent.get();
  if (!content) return;
  // The order of the pages under the content becomes their index, and so decides which tab opens
  // which page.
  for (auto& page : content->object().getComponentsInChildren<MainMenuTab>()) listTabs.push_back(page);
  const float W = pageWidth();
  // Three pages of 1125 give a content width of 3375, with the pages at 0, 1125 and 2250.
  content->setSizeWithCurrentAnchors(eng::Axis::Horizontal, W * static_cast<float>(listTabs.size()));
  for (size_t i = 0; i < listTabs.size(); ++i) {
    MainMenuTab& page = *listTabs[i];
    page.ID = static_cast<int>(i);
    eng::UIRect& r = eng::uiRect(page.object());
    r.setSizeWithCurrentAnchors(eng::Axis::Horizontal, W);
    r.setAnchoredPositionX(W * static_cast<float>(i));
  }
}

bool MainMenuHorizontalScroll::refused(int idDest) const {
  // The range is checked first, so the bar is not asked about a tab that does not exist. Without a
  // bar no page is locked.
  if (idDest < 0 || idDest >= PageCount()) return true;
  MainMenuTabBar* bar = tabBar();
  return bar && bar->IsLocked(idDest);
}

void MainMenuHorizontalScroll::ScrollToScreen(int idDest) {
  if (!scrollActive) {
    ScrollToScreenInstant(idDest);
    return;
  }
  // The current page is not refused: a drag too short to change page ends here too and needs the
  // slide back.
  if (refused(idDest)) return;
  // Ends a slide still under way before a new one starts on the same view.
  eng::Tween::complete(scrollView);
  ResetAllTabs();
  currentID = idDest;
  // Keeps only the target and its direct neighbours active: of three pages, target 0 leaves 0 and
  // 1 on, while target 1 leaves all on.
  for (int i = 0; i < PageCount(); ++i)
    if (auto* page = listTabs[static_cast<size_t>(i)].get()) page->object().setActive(i >= idDest - 1 && i <= idDest + 1);
  // The normalised position runs from 0 at the first page to 1 at the last, so the middle one of
  // three is at 0.5.
  if (scrollView)
    eng::UITween::horizontalNormalizedPosition(scrollView, menu::PageScrollPosition(idDest, PageCount()), 0.25f)
        .setEase(eng::Ease::OutCubic);
  if (MainMenuTabBar* bar = tabBar()) bar->UpdateStatus();
  if (MainMenuTab* page = GetTab(idDest)) page->OnScrollToPanel();
}

void MainMenuHorizontalScroll::ScrollToScreenInstant(int idDest) {
  if (idDest == currentID || refused(idDest)) return;
  eng::Tween::complete(scrollView);
  ResetAllTabs();
  currentID = idDest;
  if (auto* view = scrollView.get()) {
    view->setHorizontalNormalizedPosition(menu::PageScrollPosition(idDest, PageCount()));
    // Drops any speed left from a drag, so the view does not drift off the position just set.
    view->stopMovement();
  }
  if (MainMenuTabBar* bar = tabBar()) bar->UpdateStatusInstant();
  if (MainMenuTab* page = GetTab(idDest)) page->OnScrollToPanel();
}

MainMenuTab* MainMenuHorizontalScroll::GetTab(int i) const {
  if (listTabs.empty()) return nullptr;
  // An index out of range gives the first page, not null, so a result does not prove that the
  // index was valid.
  if (i < 0 || i >= PageCount()) return listTabs.front().get();
  return listTabs[static_cast<size_t>(i)].get();
}

MainMenuTab* MainMenuHorizontalScroll::GetTab(MainMenuTabType type) const {
  for (const auto& page : listTabs)
    if (page && page->type == type) return page.get();
  // An absent type also falls back to the first page; callers that care must compare the type.
  return listTabs.empty() ? nullptr : listTabs.front().get();
}

void MainMenuHorizontalScroll::ResetAllTabs() {
  for (const auto& page : listTabs)
    if (auto* p = page.get()) p->Reset();
}

void MainMenuHorizontalScroll::onEndDrag(eng::PointerEventData& e) {
  if (!scrollActive) return;
  MainMenuTabBar* bar = tabBar();
  // The target is chosen from where the pointer was pressed and released, with locked pages taken
  // into account.
  const int target = menu::SwipeTarget(currentID, e.pressPosition.x, e.position.x, pageWidth(), PageCount(),
                                       [bar](int t) { return bar && bar->IsLocked(t); });
  ScrollToScreen(target);
}

// Runs late in the frame, after ordinary updates have moved the content, and pulls it back within
// the limits that the locked tabs set.
void MainMenuHorizontalScroll::onLateUpdate() {
  eng::UIRect* content = scrollableContent.get();
  MainMenuTabBar* bar = tabBar();
  if (!content || !bar) return;
  const auto bounds = menu::LockedPageBounds(currentID, bar->NumTabs(), pageWidth(),
                                             [bar](int t) { return bar->IsLocked(t); });
  const float x = content->anchoredPosition().x;
  const float clamped = bounds.apply(x);
  // Written only when the clamp changed something, so a content rect within its limits is left
  // untouched.
  if (clamped != x) content->setAnchoredPositionX(clamped);
}

}  // namespace game
