/*
 * Keeps the state in isOn and mirrors it in two backgrounds and the knob's position.
 * BuildToggleButton creates and connects the parts, but Init must run afterwards: it alone records
 * the two knob positions, which are both zero until then. All setters, and Init itself, end in
 * Set, so the parts change together.
 */
#include "game/ui/toggle_button.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/ui/kit_art.h"
#include "game/ui/kit_build.h"

namespace game {

void ToggleButton::Init() {
  // Guarded because a later Init may find the knob at the on position, which would then be
  // recorded as off.
  if (!positionsTaken_ && knob) {
    eng::UIRect& k = eng::uiRect(knob->object());
    k.sync();
    buttonPosNo = k.transform().localPosition();
    if (baseButtonPosYes) {
      baseButtonPosYes->sync();
      buttonPosYes = baseButtonPosYes->transform().localPosition();
    }
    positionsTaken_ = true;
  }
  SetOffInstant();
}

void ToggleButton::SetOn() { Set(true, true); }
void ToggleButton::SetOff() { Set(false, true); }
void ToggleButton::SetOnInstant() { Set(true, false); }
void ToggleButton::SetOffInstant() { Set(false, false); }

void ToggleButton::Set(bool on, bool animated) {
  isOn = on;
  // Finishes the last punch even for an instant change, so no switch is left mid-punch and a new
  // punch starts from rest.
  eng::Tween::complete(kTweenId, true);
  if (backgroundYes) backgroundYes->setEnabled(on);
  if (backgroundNo) backgroundNo->setEnabled(!on);
  if (knob) knob->transform().setLocalPosition(on ? buttonPosYes : buttonPosNo);
  if (animated && toggle)
    eng::Tween::punchScale(eng::Ref<eng::Object>(&toggle->object()), glm::vec3(0.1f), 0.3f, 1, 1).setId(kTweenId);
}

ToggleButtonDef DefaultToggleButtonDef() { return {}; }

ToggleButton& BuildToggleButton(eng::Object& parent, const ToggleButtonDef& def) {
  eng::Object& root = kit::Place(parent, def.name, def.anchor, def.position, def.size);
  auto& hit = root.addComponent<eng::UIHitArea>();
  hit.raycastTarget = true;
  root.addComponent<eng::UIButton>();
  auto& toggle = root.addComponent<ToggleButton>();
  toggle.toggle = &eng::uiRect(root);
  const float radius = def.size.y * 0.5f;
  for (bool yes : {false, true}) {
    eng::Object& back = kit::Fill(root, yes ? "backgroundYes" : "backgroundNo");
    auto& image = back.addComponent<eng::UIImage>();
    image.setColor(yes ? def.colorYes : def.colorNo);
    image.setCornerRadius(radius);
    // The backgrounds cover the whole switch, so hits are left to the root's hit area.
    image.raycastTarget = false;
    auto& inset = back.addComponent<eng::UISoftShadow>();
    inset.setInset(true);
    inset.setAngle(270);
    inset.setDistance(6);
    inset.setBlur(10);
    inset.setColor({0, 0, 0, 0.35f});
    (yes ? toggle.backgroundYes : toggle.backgroundNo) = &image;
  }
  // At the default height of 110 the knob is 94 across, leaving 8 units above and below.
  const float knobSize = def.size.y - 16;
  // Puts the knob's centre at the centre of the rounded end: 230 / 2 - 55 = 60 either way by
  // default. The knob then reaches 60 + 47 = 107 of 115, the same gap of 8 as above and below.
  const float travel = def.size.x * 0.5f - radius;
  // Only this marker's position matters; Init reads it as the knob's on position.
  eng::Object& yesMark = kit::Place(root, "baseButtonPosYes", {0.5f, 0.5f}, {travel, 0}, {10, 10});
  toggle.baseButtonPosYes = &eng::uiRect(yesMark);
  auto& knob = kit::Picture(root, "knob", kit::sprites::kKnob, {0.5f, 0.5f}, {-travel, 0}, {knobSize, knobSize});
  auto& shadow = knob.object().addComponent<eng::UISoftShadow>();
  shadow.setDistance(4);
  shadow.setBlur(6);
  shadow.setColor({0, 0, 0, 0.35f});
  toggle.knob = &knob;
  return toggle;
}

}  // namespace game
