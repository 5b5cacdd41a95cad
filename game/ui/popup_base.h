#pragma once
// The base of every modal popup: a dimming background that fades in, a content panel that pops
// and slides into place, a group alpha that fades in, and one of three close-button styles. All
// its tweens ignore the time scale, so a popup animates while the game is paused; its two waits
// (the global delay, and the delay + 0.6 s before the content step) use scaled time.
//
//   auto& popup = PopupBase::Build<PopupSettings>(canvas, PopupDef{.name = "PopupSettings", .title = "Settings"});
//   popup.Init();   // hidden until shown
//   popup.Show(false, false, 0, 0);
//
// A derived popup that overrides Show(instant, ...) adds `using PopupBase::Show;` to keep Show().

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "engine/ui/effects.h"
#include "game/foundation/enums.h"
#include "game/ui/kit_look.h"
#include "game/ui/popup_ref_holder.h"
#include "game/ui/ui_screen.h"

namespace game {

struct PopupDef {
  std::string name = "Popup";
  std::string title;                // empty: no title
  std::string content;              // empty: no body text
  glm::vec2 size{960, 1200};        // the content panel
  glm::vec2 position{0, 0};         // the panel's resting place, from the screen's centre
  glm::vec4 color = kit::kPanel;
  PopupCloseType closingType = PopupCloseType::Base;
  std::string slidingCloseLabel = "Close";
  std::string mainButtonLabel;      // not empty: a main button "baseButtonCool" at the panel's bottom
  float baseAlphaBackground = 0.9f;
  float delayBaseButtonClose = 0.25f;
  float delaySlidingButtonClose = 4;
};

class PopupBase : public eng::Component, public UIScreen {
 public:
  eng::Ref<PopupRefHolder> refHolder;
  float delayBaseButtonClose = 0.25f;
  float delaySlidingButtonClose = 4;
  float baseAlphaBackground = 0.9f;
  PopupCloseType closingType = PopupCloseType::Base;
  float baseBgAlpha = 0;
  float basePosY = 0;
  float scaleMult = 0;
  float posMult = 0;
  float animTime = 0;
  glm::vec2 baseSize{0, 0};

  // The popup's objects under `parent` (a canvas), its parts on a PopupRefHolder and the close
  // buttons bound to Hide; the popup is unseen until its first show.
  template <class T = PopupBase>
  static T& Build(eng::Object& parent, const PopupDef& def);

  // Once, before any show: the resting values, then hidden at once.
  void Init() override;
  void Show() override { Show(false, false, 0, 0); }
  // Activates the popup and runs AnimShow on it.
  virtual void Show(bool instant, bool forceInstantBackground, float delay, float globalDelay);
  // The show routine. A show started while a hide is animating ends shown.
  virtual eng::Routine AnimShow(bool instant, bool forceInstantBackground, float delay, float globalDelay);
  // Started once the popup is in place; the base waits one frame.
  virtual eng::Routine AnimShowContent();
  void Hide() override { Hide(false); }
  // Animated: inactive 0.15 s (real time) later; instant: inactive at once.
  virtual void Hide(bool instant);

  // The next show grows the content from half size over 0.5 s, without sliding.
  void ShowWithScale(bool instant, bool forceInstantBackground, float delay, float globalDelay);
  void ShowBackground(bool instant);
  void EnableBackground();
  void SetGradientUIBackgroundColor(glm::vec4 color);
  void SetGradientUIBackgroundColor(const eng::UIColorGradient& gradient, glm::vec4 color);
  void SetGradientUIBackgroundColor(const eng::UIColorGradient& gradient, glm::vec4 topShadowColor,
                                    glm::vec4 bottomShadowColor, glm::vec4 outerShadowColor);

  // "PopupTween" and the object's instance number: the body, background and group alpha tweens.
  std::string PopupTweenId() const;

  void onDestroy() override;

 protected:
  static PopupRefHolder& BuildFrame(eng::Object& parent, const PopupDef& def);
  static void Configure(PopupBase& popup, PopupRefHolder& holder, const PopupDef& def);

 private:
  // The close buttons' tweens and delayed call, stopped by the next show.
  std::string closeTweenId() const;
  bool hasParts() const;
  void showCloseButton(float delay);

  unsigned hideGeneration_ = 0;  // a hide's end deactivates only while no show came after it
  glm::vec3 baseCloseScale_{0};  // the Base close button's rest scale, captured once
  bool warnedParts_ = false;
};

template <class T>
T& PopupBase::Build(eng::Object& parent, const PopupDef& def) {
  PopupRefHolder& holder = BuildFrame(parent, def);
  T& popup = holder.object().template addComponent<T>();
  Configure(popup, holder, def);
  holder.object().setActive(true);
  return popup;
}

}  // namespace game
