#pragma once
// One tab of the menu's tab bar: its button, icon, name and badge, drawn as the current tab
// (wider, lifted) or not.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/core.h"

namespace eng {
class UIImage;
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

class ButtonCool;
class MainMenu;
class Notification;

class MainMenuButtonTab : public eng::Component {
 public:
  static constexpr float HighlightFactor = 1.45f;
  int ID = 0;
  eng::Ref<eng::UIRect> rectTransform;
  eng::Ref<eng::UIRect> iconNameCont;
  eng::Ref<ButtonCool> buttonCool;
  glm::vec2 highlightSize{0};
  glm::vec2 lowlightSize{0};
  eng::Ref<Notification> notif;
  eng::Ref<eng::UILabel> tabName;
  eng::Ref<eng::UIImage> icon;
  glm::vec2 baseIconNamePos{0};
  eng::Ref<MainMenu> mainMenu;  // the shell, set when the menu is built

  // Sizes the tab from the even share `tabWidth` of the page width.
  void Init(float tabWidth);
  // The tab's press: the pager moves to this tab's page (a locked tab does nothing).
  void OnClick();
  void Highlight();
  void HighlightInstant();
  void Lowlight();
  void LowlightInstant();
  void Lock();
  void LockWithMessage(const std::string& text);
  bool IsLocked() const;
  void Unlock();
  void SetNotificationChild(Notification& child);
  void CallToActionNotif() {}

 private:
  int numTabs() const;
  int currentPage() const;
  float currentX() const;
  float otherX() const;
  void draw(bool current, bool instant);
};

}  // namespace game
