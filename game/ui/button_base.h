#pragma once
// The game's plain button, on the same object as a toolkit button: a haptic pulse and a short
// squashing punch on a tap, and the tap forwarded to `callback`.

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class UIButton;
class UIImage;
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

class HapticManager;

class ButtonBase : public eng::Component {
 public:
  eng::UIEvent callback;
  eng::Ref<eng::UILabel> text;
  eng::Ref<eng::UIImage> icon;
  eng::Ref<eng::UIButton> button;  // the one on the same object when not set
  HapticForce hapticForce = HapticForce::Light;
  eng::Ref<eng::UIRect> rectTransform;
  bool isInit = false;
  bool invisibleText = false;  // the label's object was inactive at Init
  bool invisibleIcon = false;  // the icon's object was inactive at Init
  // The pulses' manager; the registry's when not set at Init.
  eng::Ref<HapticManager> haptics;

  // Makes the whole rectangle of `object` a plain button: a hit area, the toolkit button and a
  // ButtonBase, whose tap gives the click feedback and then invokes `callback`.
  static ButtonBase& BuildOn(eng::Object& object);

  void onWake() override { Init(); }
  // Once: takes the rect, the toolkit button and the label and icon visibility.
  virtual void Init();
  // Not interactable.
  virtual void Disable();
  virtual void Enable();
  // The haptic pulse, then a punch of the scale by -0.1 over 0.35 s (the previous punch first
  // forced to its end, so punches never add up).
  virtual void ClickFeedback();
  virtual void ClickFeedbackNoScale();
  // Invokes `callback`.
  virtual void OnClick();

  void SetText(const std::string& _text);

  // "ButttonClick" and the object's instance number.
  std::string ClickTweenId() const;

  void onDestroy() override;
};

}  // namespace game
