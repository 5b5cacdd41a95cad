#pragma once
// The pause popup under the battle's pause button: it freezes the game, holds
// the aiming-mode switch ("UseSlingshotControls": 1 slingshot, 0 or missing
// plane aiming), resumes, or leaves for the menu granting nothing.

#include "engine/core/core.h"
#include "game/ui/popup_base.h"

namespace game {

class Controller;
class R;
class ToggleButton;

class PopupPause : public PopupBase {
 public:
  using PopupBase::Show;

  eng::Ref<ToggleButton> slingshotToggle;
  eng::Ref<R> registry;           // the battle's registry: its controls, time scale and scene loads
  eng::Ref<Controller> controls;  // the player's controls; the registry's match's when unset

  // Hidden at once; loads the aiming preference into the player's controls and shows it on the switch.
  void Init() override;
  // The popup's show, then the game frozen (time scale 0).
  void Show(bool instant, bool forceInstantBackground, float delay, float globalDelay) override;
  void SetPause();
  void RefreshSlingshotToggle();
  // Flips the aiming mode and stores it (1 or 0).
  void OnClickSlingshot();
  // Restores the time scale (1, or the one the cheats forced), then hides.
  void ResumeGame();
  // Loads the menu; nothing is granted, charged or saved.
  void GoToMenu();

  // The popup with its switch and its resume and leave buttons, on the battle canvas.
  static PopupPause& Build(eng::Object& canvas, R& registry);

 private:
  Controller* controller();
};

}  // namespace game
