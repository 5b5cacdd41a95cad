#pragma once
// The row of tab buttons under the pages: the current page's tab is wider and lifts its icon and
// name, the others shrink to make room, and a highlighter slides under the current tab.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class UIRect;
}

namespace game {

class MainMenu;
class MainMenuButtonTab;
class Notification;

class MainMenuTabBar : public eng::Component {
 public:
  eng::Ref<eng::UIRect> highlighter;
  std::vector<int> forceLockTabs;
  eng::Ref<MainMenu> mainMenu;  // the shell, set when the menu is built
  std::vector<eng::Ref<MainMenuButtonTab>> listButtonTabs;

  int NumTabs() const { return static_cast<int>(listButtonTabs.size()); }

  // Numbers and sizes the tabs and links each page to its tab's badge. Needs three tabs.
  void Init();
  void UpdateStatus();
  void UpdateStatusInstant();
  // True outside 0 .. NumTabs - 1 or when that tab's button is locked.
  bool IsLocked(int tabIndex) const;
  // The tab of `type`, or the first tab when there is none.
  MainMenuButtonTab* GetButton(MainMenuTabType type) const;

  void LockWithMessage(MainMenuTabType type, const std::string& popupText);
  void Unlock(MainMenuTabType type);
  void SetNotificationChild(MainMenuTabType type, Notification& child);
  void RefreshNotifications(MainMenuTabType type);
  void SetNotificationChecker(MainMenuTabType type, std::function<bool()> checker);

 private:
  MainMenuButtonTab* Tab(MainMenuTabType type) const { return GetButton(type); }
  int currentPage() const;
  void placeHighlighter(bool instant);

  std::map<MainMenuTabType, eng::Ref<MainMenuButtonTab>> tabsDictionary_;
  eng::Ref<MainMenuButtonTab> firstTab_;
};

}  // namespace game
