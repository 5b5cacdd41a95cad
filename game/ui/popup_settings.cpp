#include "game/ui/popup_settings.h"

#include "engine/ui/ui.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/sound_manager.h"
#include "game/ui/toggle_button.h"

namespace game {

void PopupSettings::Show() {
  for (const eng::Ref<ToggleButton>& t : {haptics, music, sfx})
    if (t) t->Init();
  if (saves && saves->CheckIfHasHaptics() && haptics) haptics->SetOnInstant();
  if (registry && registry->hasMusic && music) music->SetOn();
  if (registry && registry->hasSFX && sfx) sfx->SetOn();
  if (playerName && saves) playerName->setText(saves->GetPlayerName());
  PopupBase::Show(false, false, 0, 0);
}

void PopupSettings::OnClickHaptics() {
  HapticManager* manager = registry ? registry->haptics.get() : nullptr;
  if (!manager) return;
  manager->ChangeHaptic();
  if (!haptics) return;
  if (manager->HapticActived())
    haptics->SetOn();
  else
    haptics->SetOff();
}

void PopupSettings::OnClickMusic() {
  if (!registry) return;
  registry->hasMusic = !registry->hasMusic;
  if (saves) saves->SetMusic(registry->hasMusic);
  if (registry->hasMusic) {
    if (sound) sound->TurnOnMusic();
    if (music) music->SetOn();
  } else {
    if (sound) sound->TurnOffMusic();
    if (music) music->SetOff();
  }
}

void PopupSettings::OnClickSFX() {
  if (!registry) return;
  registry->hasSFX = !registry->hasSFX;
  if (saves) saves->SetSFX(registry->hasSFX);
  if (registry->hasSFX) {
    if (sound) sound->TurnOnSFX();
    if (sfx) sfx->SetOn();
  } else {
    if (sound) sound->TurnOffSFX();
    if (sfx) sfx->SetOff();
  }
}

void PopupSettings::OnExitPlayerName() {
  if (playerName && saves) saves->SetPlayerName(playerName->text());
}

void PopupSettings::CheatCode() {
  nbClicks_ += 1;
  eng::log::info("Cheat code clicks: " + std::to_string(nbClicks_));
  if (nbClicks_ > kCheatsThreshold && ShowCheatsButton) ShowCheatsButton();
}

void PopupSettings::OnClickPrivacy() { eng::log::warning("Privacy settings are not implemented", this); }

void PopupSettings::Hide(bool) { PopupBase::Hide(false); }

}  // namespace game
