#pragma once
// The base of every modal popup: set up hidden, shown and hidden on request.

#include "engine/core/core.h"
#include "game/foundation/enums.h"
#include "game/ui/ui_screen.h"

namespace game {

class PopupBase : public eng::Component, public UIScreen {
 public:
  float delayBaseButtonClose = 0.25f;
  float delaySlidingButtonClose = 4;
  float baseAlphaBackground = 0.9f;
  PopupCloseType closingType = PopupCloseType::Base;

  // Hides the popup at once.
  void Init() override;
  void Show() override { Show(false, false, 0, 0); }
  virtual void Show(bool instant, bool forceInstantBackground, float delay, float globalDelay);
  virtual void AnimShow() {}
  virtual void AnimShowContent() {}
  void Hide() override { Hide(false); }
  virtual void Hide(bool instant);
};

}  // namespace game
