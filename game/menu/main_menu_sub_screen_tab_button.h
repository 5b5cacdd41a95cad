#pragma once
// A tab button of a tabbed sub-screen: its background colour marks the open tab; it can be locked
// (optionally with a message shown on a tap) and carries a badge.

#include <string>

#include <glm/gtc/type_precision.hpp>

#include "engine/core/core.h"

namespace game {

class ButtonCool;
class MainMenuSubscreenWithTabs;

class MainMenuSubScreenTabButton : public eng::Component {
 public:
  // The button itself: its `enabledCont` carries the tab colour and its `notif` the badge.
  eng::Ref<ButtonCool> buttonCool;
  glm::u8vec4 tabButtonEnabledColor{58, 104, 225, 255};
  glm::u8vec4 tabButtonDisabledColor{96, 127, 205, 255};
  bool forceLock = false;
  int index = 0;
  eng::Ref<MainMenuSubscreenWithTabs> subScreenParent;

  // Locks the button when `forceLock` is set, initialises its badge, keeps the sub-screen and index.
  virtual void Init(MainMenuSubscreenWithTabs& parent, int _index);
  // The open tab's colour: at once, or over 0.3 s.
  virtual void Show(bool instant);
  // The closed tab's colour: at once, or over 0.3 s.
  virtual void Hide(bool instant);
  virtual void Lock();
  virtual void LockWithMessage(const std::string& text);
  virtual void Unlock();
  // The button's tap (bound to its ButtonCool, which ignores taps while locked): opens this tab.
  void OnClick();
  bool PlaceholderCheckForNotif() { return false; }

 private:
  void paint(glm::u8vec4 color, bool instant);
};

}  // namespace game
