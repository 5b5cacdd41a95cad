#pragma once
// The surrender popup under the battle's pause button: it ends the match as a
// defeat (the league's defeat change saved, nothing paid) and leaves for the
// menu 0.8 s of real time later.

#include "engine/core/core.h"
#include "game/ui/popup_base.h"

namespace eng {
class UIGroup;
class UIImage;
class UILabel;
}  // namespace eng

namespace game {

class R;

class PopupSurrender : public PopupBase {
 public:
  using PopupBase::Show;

  eng::Ref<eng::UIImage> trophyType;
  eng::Ref<eng::UIGroup> lostTrophiesCartel;
  eng::Ref<eng::UILabel> lostTrophiesText;
  eng::Ref<R> registry;  // the battle's registry: the match, the time scale and scene loads

  // Shows with no delay whatever the arguments; refused once the round has ended.
  void Show(bool instant, bool forceInstantBackground, float delay, float globalDelay) override;
  void SetPause();
  // Hides the popup; a surrender already made still leaves for the menu.
  void ResumeGame();
  // Once, and only while the round is being played: the defeat's trophy change saved, the match
  // stopped, the lost-trophies card risen, and the menu 0.8 s (real time) later.
  void Surrender();
  bool surrendered() const { return surrendered_; }

  static PopupSurrender& Build(eng::Object& canvas, R& registry);

 private:
  bool surrendered_ = false;
};

}  // namespace game
