#pragma once
// The base of the menu's pages: numbered by the pager, linked to its tab's badge, with the
// operations a page may override.

#include <string>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace game {

class MainMenu;
class MainMenuButtonTab;

class MainMenuTab : public eng::Component {
 public:
  int ID = 0;
  MainMenuTabType type = MainMenuTabType::Squad;
  // Raised when the pager arrives at this page; the tab bar adds the tab badge's OnClick.
  eng::Event<> onScrollToPanel;
  eng::Ref<MainMenu> mainMenu;  // the shell, set when the menu is built

  virtual void Init() { SetupNotifs(); }
  // Locks this page's tab; a press on it shows `text`.
  virtual void LockWithMessage(const std::string& text);
  virtual void OnScrollToPanel();
  virtual bool PlaceholderCheckForNotif() { return false; }
  virtual void Reset() {}
  virtual void SetupNotifs() {}

  // The tab button of this page's type.
  MainMenuButtonTab* GetButtonTab() const;
};

}  // namespace game
