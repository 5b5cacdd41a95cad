#pragma once
// The top bar of both scenes: the scene's currency counters (its bank) and one button, the pause
// button in the battle scene and the settings button in the menu scene.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/foundation/enums.h"
#include "game/ui/ui_screen.h"

namespace game {

class Bank;
class PopupSettings;
class R;

class MenuTop : public eng::Component, public UIScreen {
 public:
  eng::Ref<Bank> bank;
  // The scene's registry: its kind and its screens.
  eng::Ref<R> registry;

  // The settings popup of the menu scene (the menu shell's `settings`); set by the menu.
  static inline PopupSettings* (*menuSettings)(R&) = nullptr;

  // Initialises the bank (the battle UI root's start-up; the menu shell initialises the bank itself).
  void Init() override;
  void Show() override;
  void Hide() override;
  // The battle scene's pause button: shows the battle UI root's `menuSurrender`. Nothing in the menu.
  void ClickButtonPause();
  // The menu scene's settings button: opens the settings popup. Nothing in the battle.
  void ClickButtonSettings();
};

// The top bar as a scene places it.
struct MenuTopDef {
  enum class Button { Pause, Settings };
  std::vector<CurrencyType> counters{CurrencyType::Soft, CurrencyType::Hard};
  Button button = Button::Settings;
  float height = 230;  // canvas units, from the top of the screen
};
MenuTopDef DefaultMenuTopDef();

// Builds the bar on its own overlay canvas (above the scene's screens), and the flying-currency
// layer above that; both are new roots of the scene being built. Counters start hidden.
MenuTop& BuildMenuTop(R& registry, const MenuTopDef& def = DefaultMenuTopDef());

}  // namespace game
