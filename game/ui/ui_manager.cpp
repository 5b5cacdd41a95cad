/*
 * Sets up the battle screens through the UIScreen interface, found by a dynamic cast. A reference
 * that is empty or holds something else is skipped.
 */
#include "game/ui/ui_manager.h"

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/ui/popup_base.h"
#include "game/ui/ui_screen.h"

namespace game {

namespace {

// The screen behind a ref of a type this library only names.
UIScreen* screen(const eng::RefBase& ref) { return dynamic_cast<UIScreen*>(ref.resolve()); }

void init(const eng::RefBase& ref) {
  if (UIScreen* s = screen(ref)) s->Init();
}

}  // namespace

void UIManager::Init() {
  onStart = true;
  init(menuStart);
  init(menuTop);
  init(menuIngame);
  init(menuWinLoose);
  init(menuSurrender);
  init(lootScreen);
  // Showing comes after the init calls because an Init may hide its own screen, as PopupBase does.
  if (UIScreen* s = screen(menuStart)) s->Show();
  if (UIScreen* s = screen(menuTop)) s->Show();
  if (UIScreen* s = screen(menuIngame)) s->Hide();
  isInit = true;
}

bool UIManager::IsMouseOverUI() const { return !eng::UI::raycastAll(eng::Input::pointerPosition()).empty(); }

}  // namespace game
