#pragma once
// The menu's settings popup: switches for haptics, music and sound effects, the player's name,
// and a hidden spot whose taps reveal the cheats menu's button.

#include "engine/core/core.h"
#include "game/ui/popup_base.h"

namespace eng {
class UITextField;
}

namespace game {

class R;
class ToggleButton;

class PopupSettings : public PopupBase {
 public:
  // The hidden counter reveals the cheats button once the count passes this: the eighth tap and
  // every later one.
  static constexpr int kCheatsThreshold = 7;
  // Reveals the cheats button for good (the cheats menu's ShowButton); set by the cheats subsystem.
  static inline void (*ShowCheatsButton)() = nullptr;

  eng::Ref<ToggleButton> haptics;
  eng::Ref<ToggleButton> music;
  eng::Ref<ToggleButton> sfx;
  eng::Ref<eng::UITextField> playerName;
  // The scene's registry: the switches of music and sounds, and haptics. The stored settings go
  // through the game's SaveManager, music and sounds through its SoundManager.
  eng::Ref<R> registry;

  int nbClicks() const { return nbClicks_; }

  // Fills the popup from the stored settings and shows it.
  void Show() override;
  using PopupBase::Show;
  void OnClickHaptics();
  void OnClickMusic();
  void OnClickSFX();
  // The end of editing of the name field: stores the text as typed (the empty text too).
  void OnExitPlayerName();
  // A tap on the hidden spot.
  void CheatCode();
  void OnClickPrivacy();
  // Always hides with the animation, whatever `instant` says.
  void Hide(bool instant) override;
  using PopupBase::Hide;

 private:
  int nbClicks_ = 0;
};

// The popup as the menu places it, under `canvas` (hidden until its Init and Show). Its switches,
// name field, privacy button and hidden spot are bound to the popup's operations.
PopupSettings& BuildPopupSettings(eng::Object& canvas, R& registry);

}  // namespace game
