#pragma once
// A tab page of a tabbed sub-screen, opened and closed with its tab button; the lock lives in the
// button.

#include <string>

#include "engine/core/core.h"

namespace game {

class MainMenuSubScreenTabButton;
class MainMenuSubscreenWithTabs;

class MainMenuSubScreenTab : public eng::Component {
 public:
  eng::Ref<MainMenuSubScreenTabButton> tabButton;
  bool forceLock = false;  // the tab starts locked
  bool isLocked = false;
  eng::Ref<MainMenuSubscreenWithTabs> parent;
  int index = 0;

  // Keeps the sub-screen, the button and the index, locks the tab when `forceLock` is set and
  // initialises the button; its badge shows only through child badges.
  virtual void Init(MainMenuSubscreenWithTabs& _parent, MainMenuSubScreenTabButton* _tabButton, int _index);
  // Activates the page and marks its button open.
  virtual void Show(bool instant);
  virtual void Refresh() {}
  // Marks the button closed and deactivates the page.
  virtual void Hide(bool instant);
  virtual void Lock();
  virtual void LockWithMessage(const std::string& text);
  virtual void Unlock();
  bool PlaceholderCheckForNotif() { return false; }
};

}  // namespace game
