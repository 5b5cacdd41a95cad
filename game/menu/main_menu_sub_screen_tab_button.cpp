/*
 * Colours a tab button by whether its tab is open and turns taps into a request to the sub-screen.
 * The colour goes on the ButtonCool's enabled part, and locking is left to the ButtonCool. Init
 * must have stored the sub-screen and the index before a tap can open anything.
 */
#include "game/menu/main_menu_sub_screen_tab_button.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/menu/main_menu_subscreen_with_tabs.h"
#include "game/ui/button_cool.h"
#include "game/ui/notification.h"

namespace game {

void MainMenuSubScreenTabButton::Init(MainMenuSubscreenWithTabs& parent, int _index) {
  if (forceLock) Lock();
  if (ButtonCool* button = buttonCool.get())
    if (Notification* badge = button->notif.get()) badge->Init();
  subScreenParent = &parent;
  index = _index;
}

void MainMenuSubScreenTabButton::paint(glm::u8vec4 color, bool instant) {
  ButtonCool* button = buttonCool.get();
  eng::UIImage* graphic = button ? button->enabledCont.get() : nullptr;
  if (!graphic) return;
  const eng::Ref<eng::UIGraphic> target(graphic);
  // A colour tween still running would overwrite the colour set now.
  eng::Tween::kill(target);
  // Bytes become fractions: 58, 104, 225 gives about 0.23, 0.41, 0.88.
  const glm::vec4 rgba = glm::vec4(color) / 255.0f;
  if (instant)
    graphic->setColor(rgba);
  else
    eng::UITween::color(target, rgba, 0.3f);
}

void MainMenuSubScreenTabButton::Show(bool instant) { paint(tabButtonEnabledColor, instant); }

void MainMenuSubScreenTabButton::Hide(bool instant) {
  // Jumps a tween on the button's rect to its end, so the button is not left part-way through a
  // movement.
  if (ButtonCool* button = buttonCool.get())
    if (eng::UIRect* rect = button->rectTransform.get()) eng::Tween::complete(eng::Ref<eng::UIRect>(rect));
  paint(tabButtonDisabledColor, instant);
}

void MainMenuSubScreenTabButton::Lock() {
  if (ButtonCool* button = buttonCool.get()) button->Lock();
}

void MainMenuSubScreenTabButton::LockWithMessage(const std::string& text) {
  if (ButtonCool* button = buttonCool.get()) button->LockWithMessage(text);
}

void MainMenuSubScreenTabButton::Unlock() {
  if (ButtonCool* button = buttonCool.get()) button->Unlock();
}

void MainMenuSubScreenTabButton::OnClick() {
  // Passes false for the simulated click: true would invoke this same button again and never
  // return.
  if (MainMenuSubscreenWithTabs* parent = subScreenParent.get()) parent->ShowTab(index, false);
}

}  // namespace game
