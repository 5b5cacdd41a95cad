/*
 * Runs the pause popup: it freezes time when shown and lets the player switch aiming mode, resume
 * or leave. The aiming mode lives in the controller; the switch merely mirrors it, and each tap is
 * also written to the preferences. Build sets the registry, through which Init then finds the
 * controller, so Init belongs after Build.
 */
#include "game/battle/screens/popup_pause.h"

#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/battle/controller.h"
#include "game/battle/game_manager.h"
#include "game/battle/screens/screen_parts.h"
#include "game/foundation/registry.h"
#include "game/ui/button_cool.h"
#include "game/ui/popup_ref_holder.h"
#include "game/ui/toggle_button.h"

namespace game {

using namespace screens;

Controller* PopupPause::controller() {
  // Looked up on first need and then kept. A controller assigned from outside wins over the
  // registry's, and the result is null while there is no match.
  if (!controls && registry && registry->game) controls = registry->game->controls;
  return controls.get();
}

void PopupPause::Init() {
  PopupBase::Init();
  if (auto* toggle = slingshotToggle.get()) toggle->Init();
  // The stored preference is loaded before the refresh, so the switch opens on the saved mode.
  if (Controller* c = controller()) c->LoadAimingPreference(eng::prefs());
  RefreshSlingshotToggle();
}

void PopupPause::Show(bool instant, bool forceInstantBackground, float delay, float globalDelay) {
  PopupBase::Show(instant, forceInstantBackground, delay, globalDelay);
  eng::Time::setTimeScale(0);
}

void PopupPause::SetPause() { eng::Time::setTimeScale(0); }

void PopupPause::RefreshSlingshotToggle() {
  ToggleButton* toggle = slingshotToggle.get();
  Controller* c = controller();
  if (!toggle || !c) return;
  if (c->useSlingshotAim)
    toggle->SetOn();
  else
    toggle->SetOff();
}

void PopupPause::OnClickSlingshot() {
  Controller* c = controller();
  if (!c) return;
  c->useSlingshotAim = !c->useSlingshotAim;
  // For example, from plane aiming the flag turns true, 1 is stored and the switch goes on.
  // Without a controller nothing is stored.
  eng::prefs().setInt(kUseSlingshotControls, c->useSlingshotAim ? 1 : 0);
  RefreshSlingshotToggle();
}

void PopupPause::ResumeGame() {
  // Time runs again before the fade-out begins, not after it.
  if (auto* r = registry.get()) r->RestoreTimeScale();
  Hide(false);
}

void PopupPause::GoToMenu() {
  if (auto* r = registry.get()) r->LoadMainMenu();
}

PopupPause& PopupPause::Build(eng::Object& canvas, R& registry) {
  auto& popup = PopupBase::Build<PopupPause>(
      canvas, PopupDef{.name = "PopupPause", .title = "Pause", .size = {940, 1050}, .closingType = PopupCloseType::Fade});
  popup.registry = &registry;
  eng::Object& cont = popup.refHolder->cont->object();
  const eng::Ref<PopupPause> self(&popup);

  Label(cont, "aimingLabel", "Slingshot aiming", 64, {0.5f, 0.5f}, {-150, 170}, {520, 120});
  // Starts from the shared defaults and changes only the name and the place.
  ToggleButtonDef toggleDef = DefaultToggleButtonDef();
  toggleDef.name = "slingshotToggle";
  toggleDef.position = {270, 170};
  ToggleButton& toggle = BuildToggleButton(cont, toggleDef);
  popup.slingshotToggle = &toggle;
  toggle.getComponent<eng::UIButton>()->onClick.addPersistent(self, &PopupPause::OnClickSlingshot);
  Label(cont, "aimingHint", "Pull back from the die to aim", 44, {0.5f, 0.5f}, {0, 60}, {820, 80},
        glm::vec4(1, 1, 1, 0.7f));

  // Both buttons ignore the time scale, because they are used while it is 0.
  auto& resume = ButtonCool::Build(cont, ButtonCoolDef{.name = "ResumeGame", .label = "Resume", .position = {0, -130},
                                                       .size = {600, 170}, .ignoreTimeScale = true});
  resume.callback.addPersistent(self, &PopupPause::ResumeGame);
  auto& leave = ButtonCool::Build(cont, ButtonCoolDef{.name = "GoToMenu", .label = "Leave", .position = {0, -340},
                                                      .size = {600, 170}, .color = kit::kRed, .ignoreTimeScale = true});
  leave.callback.addPersistent(self, &PopupPause::GoToMenu);
  return popup;
}

}  // namespace game
