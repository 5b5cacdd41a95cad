#pragma once
// The call-to-action button: an enabled and a disabled background, a pulse and a shine to draw
// the eye (optionally only while its badge shows), and a padlock, optionally with a message that
// a tap on the locked button shows in the menu.
//
//   auto& play = ButtonCool::Build(canvas, ButtonCoolDef{.name = "buttonPlay", .label = "Play"});
//   play.callback.addListener([] { ... });

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "game/ui/button_base.h"
#include "game/ui/kit_look.h"

namespace eng {
class UIShine;
}

namespace game {

class Notification;
class R;

struct ButtonCoolDef {
  std::string name = "Button";   // the object's name: the field or operation it serves
  std::string label;             // empty: the label is hidden
  std::string iconSprite;        // empty: no icon
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0, 0};
  glm::vec2 size{520, 170};
  glm::vec4 color = kit::kGreen;
  float fontSize = 64;
  ButtonCoolBehavior behavior = ButtonCoolBehavior::None;
  float callToActionRatio = 1;
  bool behaviorOnNotifOnly = false;
  bool ignoreTimeScale = false;
  HapticForce hapticForce = HapticForce::Light;
  bool clickScale = true;  // the tap punches the scale (ClickFeedback) or not (ClickFeedbackNoScale)
  bool badge = false;      // a notification badge "notif" on the top-right corner
};

class ButtonCool : public ButtonBase {
 public:
  eng::Ref<eng::UIImage> enabledCont;
  eng::Ref<eng::UIImage> disabledCont;
  eng::Ref<eng::UIShine> shine;
  eng::Ref<eng::UIImage> padlock;
  eng::Ref<Notification> notif;
  ButtonCoolBehavior behavior = ButtonCoolBehavior::None;
  float callToActionRatio = 1;
  bool behaviorOnNotifOnly = false;
  bool ignoreTimeScale = false;
  bool invisibleBackground = false;
  glm::vec3 baseScale{0};
  bool locked = false;

  // How the menu shows a locked button's message (set by installMainMenu, called by
  // installMenuScene; none in the battle).
  static inline void (*showInfoMessage)(R& registry, const std::string& message) = nullptr;

  template <class T = ButtonCool>
  static T& Build(eng::Object& parent, const ButtonCoolDef& def);

  // Init, the resting scale (when not zero), Enable.
  void onWake() override;
  void Init() override;
  void Disable() override;
  // Interactable with the enabled background and the behaviour's effect; a locked button keeps
  // its locked look.
  void Enable() override;
  // Ignored while locked.
  void OnClick() override;
  void onEnable() override { Enable(); }
  // Stops the pulse and the shine, then Enable when the component is enabled.
  virtual void Refresh();

  void SetBehavior(ButtonCoolBehavior _behavior);
  void EnablePulse();
  void DisablePulse();
  void EnableShine();
  void DisableShine();
  void ShineOnce();
  void EnablePulseAndShine();
  void DisablePulseAndShiny();
  void Lock();
  // Lock, yet tappable: in the menu a tap shows `message`; in the battle it does nothing.
  void LockWithMessage(const std::string& message);
  void Unlock();
  bool IsLocked() const { return locked; }

  // The object's instance number and "Pulse".
  std::string PulseTweenId() const;

  void onDisable() override;
  void onDestroy() override;

 protected:
  struct Parts {
    eng::Object* root = nullptr;
    eng::UIButton* button = nullptr;
    eng::UILabel* text = nullptr;
    eng::UIImage* icon = nullptr;
    eng::UIImage* enabledCont = nullptr;
    eng::UIImage* disabledCont = nullptr;
    eng::UIShine* shine = nullptr;
    eng::UIImage* padlock = nullptr;
  };
  // The button's objects under `parent`, its root left inactive until the component is wired.
  static Parts BuildParts(eng::Object& parent, const ButtonCoolDef& def);
  // Sets the parts and values on the component and binds the tap to the click feedback, then to
  // OnClick when `bindOnClick`.
  static void Wire(ButtonCool& button, const Parts& parts, const ButtonCoolDef& def, bool bindOnClick);
  void StopEffects();
  void startPulse(float delay);
};

template <class T>
T& ButtonCool::Build(eng::Object& parent, const ButtonCoolDef& def) {
  const Parts parts = BuildParts(parent, def);
  T& button = parts.root->addComponent<T>();
  Wire(button, parts, def, true);
  parts.root->setActive(true);
  return button;
}

}  // namespace game
