#include "game/ui/ui_manager.h"

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/ui/menu_top.h"
#include "game/ui/popup_base.h"
#include "game/ui/ui_screen.h"

namespace game {

namespace {

// The screens of the battle are the battle subsystem's types; the root reaches them through
// what every screen and popup offers.
UIScreen* screen(const eng::RefBase& ref) { return dynamic_cast<UIScreen*>(ref.resolve()); }
PopupBase* popup(const eng::RefBase& ref) { return dynamic_cast<PopupBase*>(ref.resolve()); }

void init(const eng::RefBase& ref) {
  if (UIScreen* s = screen(ref)) s->Init();
}

void initPopup(const eng::RefBase& ref) {
  if (PopupBase* p = popup(ref)) p->Init();
}

}  // namespace

void UIManager::Init() {
  onStart = true;
  init(menuStart);
  if (menuTop) menuTop->Init();
  init(menuIngame);
  initPopup(menuWinLoose);
  initPopup(menuSurrender);
  init(lootScreen);
  if (UIScreen* s = screen(menuStart)) s->Show();
  if (menuTop) menuTop->Show();
  if (UIScreen* s = screen(menuIngame)) s->Hide();
  isInit = true;
}

bool UIManager::IsMouseOverUI() const { return !eng::UI::raycastAll(eng::Input::pointerPosition()).empty(); }

}  // namespace game
