#pragma once
// An overlay sub-screen of the menu: a panel shown and hidden as a whole, over the pages.

#include <string>

#include "engine/core/core.h"

namespace game {

class Notification;

class MainMenuSubScreen : public eng::Component {
 public:
  // A full-screen panel `name` under `parent` carrying the sub-screen, hidden by Init.
  static MainMenuSubScreen& Build(eng::Object& parent, const std::string& name);

  // Hides the sub-screen.
  virtual void Init() { Hide(); }
  virtual void Refresh() {}
  virtual void Show() { object().setActive(true); }
  virtual void Hide() { object().setActive(false); }
  virtual bool PlaceholderCheckForNotif() { return false; }
  // Hangs the sub-screen's badges under `parentNotif`.
  virtual void SetChildNotifs(Notification& parentNotif) { (void)parentNotif; }

 protected:
  // The panel itself: stretched over `parent`, its background taking the taps meant for the pages.
  static eng::Object& BuildPanel(eng::Object& parent, const std::string& name);
};

}  // namespace game
