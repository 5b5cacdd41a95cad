/*
 * Builds the settings popup, fills its controls and handles their taps. BuildPopupSettings adds
 * the switches, name field, privacy button and hidden spot to the common popup frame and binds
 * them to the methods here. Show copies the current settings into the controls and then starts the
 * base animation. A tap on a switch changes the setting first and moves the switch last, so the
 * switch follows the setting and not the reverse.
 */
#include "game/ui/popup_settings.h"

#include "engine/ui/ui.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/sound_manager.h"
#include "game/ui/button_cool.h"
#include "game/ui/kit_build.h"
#include "game/ui/text_input.h"
#include "game/ui/toggle_button.h"

namespace game {

namespace {

// Fetched anew at each use and possibly null, so callers test the result and skip just that step
// when there is no manager.
SaveManager* saves() { return SaveManager::get; }
SoundManager* sound() { return SoundManager::get; }

}  // namespace

void PopupSettings::Show() {
  // No switch is set to off here, so one whose setting is off keeps the state Init gives it. The
  // four-argument Show and ShowWithScale bypass this method and leave the controls unfilled.
  for (const eng::Ref<ToggleButton>& t : {haptics, music, sfx})
    if (t) t->Init();
  if (saves() && saves()->CheckIfHasHaptics() && haptics) haptics->SetOnInstant();
  if (registry && registry->hasMusic && music) music->SetOn();
  if (registry && registry->hasSFX && sfx) sfx->SetOn();
  if (playerName && saves()) playerName->setText(saves()->GetPlayerName());
  PopupBase::Show(false, false, 0, 0);
}

void PopupSettings::OnClickHaptics() {
  HapticManager* manager = registry ? registry->haptics.get() : nullptr;
  if (!manager) return;
  manager->ChangeHaptic();
  if (!haptics) return;
  // The manager has changed its own state, so the switch is set from its answer and not from a
  // value assumed here.
  if (manager->HapticActived())
    haptics->SetOn();
  else
    haptics->SetOff();
}

void PopupSettings::OnClickMusic() {
  if (!registry) return;
  // The registry's flag leads and the rest follows its new value: from true it becomes false,
  // false is saved, the music is turned off and the switch goes off.
  registry->hasMusic = !registry->hasMusic;
  if (saves()) saves()->SetMusic(registry->hasMusic);
  if (registry->hasMusic) {
    if (sound()) sound()->TurnOnMusic();
    if (music) music->SetOn();
  } else {
    if (sound()) sound()->TurnOffMusic();
    if (music) music->SetOff();
  }
}

void PopupSettings::OnClickSFX() {
  if (!registry) return;
  registry->hasSFX = !registry->hasSFX;
  if (saves()) saves()->SetSFX(registry->hasSFX);
  if (registry->hasSFX) {
    if (sound()) sound()->TurnOnSFX();
    if (sfx) sfx->SetOn();
  } else {
    if (sound()) sound()->TurnOffSFX();
    if (sfx) sfx->SetOff();
  }
}

void PopupSettings::OnExitPlayerName() {
  if (playerName && saves()) saves()->SetPlayerName(playerName->text());
}

void PopupSettings::CheatCode() {
  nbClicks_ += 1;
  eng::log::info("Cheat code clicks: " + std::to_string(nbClicks_));
  // The count is not reset between shows: five taps in one visit and three in the next make 8,
  // which passes 7.
  if (nbClicks_ > kCheatsThreshold && ShowCheatsButton) ShowCheatsButton();
}

void PopupSettings::OnClickPrivacy() { eng::log::warning("Privacy settings are not implemented", this); }

// Init's Hide(true) lands here too, so the popup stays active for the 0.15 s of the animation,
// unseen because its alphas start at 0. A show within that time keeps it active.
void PopupSettings::Hide(bool) { PopupBase::Hide(false); }

PopupSettings& BuildPopupSettings(eng::Object& canvas, R& registry) {
  const glm::vec2 size{960, 1320};
  PopupSettings& popup = PopupBase::Build<PopupSettings>(
      canvas, PopupDef{.name = "settings", .title = "Settings", .size = size, .position = {0, 40}});
  popup.registry = &registry;
  eng::Object& cont = popup.refHolder->cont->object();
  const eng::Ref<PopupSettings> self(&popup);

  // The three switches, each a row with its name.
  struct Row {
    const char* field;
    const char* label;
    void (PopupSettings::*tap)();
    eng::Ref<ToggleButton> PopupSettings::*slot;
  };
  const Row rows[] = {{"music", "Music", &PopupSettings::OnClickMusic, &PopupSettings::music},
                      {"sfx", "Sounds", &PopupSettings::OnClickSFX, &PopupSettings::sfx},
                      {"haptics", "Haptics", &PopupSettings::OnClickHaptics, &PopupSettings::haptics}};
  // With a height of 1320 the rows sit at y 340, 170 and 0. The loop leaves y at -170, which puts
  // the name's label at -180 and its field at -300, so another row would push both down.
  float y = size.y * 0.5f - 320;
  for (const Row& row : rows) {
    auto& name = kit::Text(cont, std::string(row.field) + "Label", row.label, 72, {0.5f, 0.5f}, {-170, y}, {460, 120});
    name.setAlignment(eng::TextAlign::Left);
    name.object().addComponent<eng::UISoftShadow>().setDistance(4);
    ToggleButton& toggle = BuildToggleButton(cont, ToggleButtonDef{.name = row.field, .position = {250, y}});
    // The toggle's object must carry a UIButton, as the result is used without a test.
    toggle.getComponent<eng::UIButton>()->onClick.addPersistent(self, row.tap);
    popup.*row.slot = &toggle;
    y -= 170;
  }

  // The player's name: stored as typed, shown literally, drawn within its box.
  kit::Text(cont, "playerNameLabel", "Name", 60, {0.5f, 0.5f}, {0, y - 10}, {760, 90}, {1, 1, 1, 0.85f});
  eng::UITextField& input =
      BuildTextInput(cont, TextInputDef{.name = "playerName", .position = {0, y - 130}, .size = {760, 130}});
  input.onEndEdit.addListener([self](const std::string&) {
    if (self) self->OnExitPlayerName();
  });
  popup.playerName = &input;

  ButtonCool& privacy = ButtonCool::Build(cont, ButtonCoolDef{.name = "OnClickPrivacy",
                                                              .label = "Privacy",
                                                              .anchor = {0.5f, 0},
                                                              .position = {0, 150},
                                                              .size = {420, 130},
                                                              .color = kit::kBlue,
                                                              .fontSize = 56});
  privacy.callback.addPersistent(self, &PopupSettings::OnClickPrivacy);

  // The hidden spot: the panel's bottom-left corner.
  eng::Object& spot = kit::Place(cont, "CheatCode", {0, 0}, {90, 90}, {180, 180});
  spot.addComponent<eng::UIHitArea>();
  spot.addComponent<eng::UIButton>().onClick.addPersistent(self, &PopupSettings::CheatCode);
  return popup;
}

}  // namespace game
