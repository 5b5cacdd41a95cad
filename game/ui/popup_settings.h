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
class SaveManager;
class SoundManager;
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
  // Where the popup reads and writes: the scene's registry (switches of music and sounds, haptics),
  // the save and preferences, and the scene's sound manager.
  eng::Ref<R> registry;
  eng::Ref<SaveManager> saves;
  eng::Ref<SoundManager> sound;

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

}  // namespace game
