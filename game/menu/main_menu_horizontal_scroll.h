#pragma once
// The pager: the menu's pages side by side in a horizontal scroll view one page wide. It pages
// on a swipe or a tab press with a short snap, keeps only the current page and its neighbours
// active while it moves, and never shows a page whose tab is locked.

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/events.h"
#include "game/foundation/enums.h"

namespace eng {
class UIRect;
class UIScrollView;
}  // namespace eng

namespace game {

class MainMenu;
class MainMenuTab;
class MainMenuTabBar;

class MainMenuHorizontalScroll : public eng::Component, public eng::EndDragHandler {
 public:
  eng::Ref<eng::UIRect> scrollableContent;
  eng::Ref<eng::UIScrollView> scrollView;
  eng::Ref<eng::Object> baseCanvas;
  bool scrollActive = false;
  int currentID = 0;
  eng::Ref<MainMenu> mainMenu;  // the shell, set when the menu is built
  std::vector<eng::Ref<MainMenuTab>> listTabs;

  // Lays out the active pages under the content, each `ratioWidth` of the shell wide.
  void Init();
  // Animated page change (0.25 s, out-cubic); refused outside the pages or towards a locked tab.
  void ScrollToScreen(int idDest);
  // Page change at once; nothing when idDest is the current page.
  void ScrollToScreenInstant(int idDest);
  // The page at `i`, or the first page when i is not below the page count.
  MainMenuTab* GetTab(int i) const;
  MainMenuTab* GetTab(MainMenuTabType type) const;
  void ResetAllTabs();
  int PageCount() const { return static_cast<int>(listTabs.size()); }

  void onEndDrag(eng::PointerEventData& e) override;
  // The locked-page clamp, after the scroll view's own drag and inertia.
  void onLateUpdate() override;

 private:
  MainMenuTabBar* tabBar() const;
  float pageWidth() const;
  bool refused(int idDest) const;
};

}  // namespace game
