/*
 * Gives a toolkit button its tap feedback and forwards the tap to a callback. Init fills the
 * references once, and Enable and Disable call it first, so they also work before the object
 * wakes. The punch tween is found again through an id made from the object's instance number.
 */
#include "game/ui/button_base.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/registry.h"

namespace game {

ButtonBase& ButtonBase::BuildOn(eng::Object& object) {
  object.addComponent<eng::UIHitArea>();
  auto& tap = object.addComponent<eng::UIButton>();
  auto& base = object.addComponent<ButtonBase>();
  base.button = tap;
  // Feedback is bound ahead of OnClick, so it has already started when the callback runs.
  tap.onClick.addPersistent(eng::Ref<ButtonBase>(&base), &ButtonBase::ClickFeedback);
  tap.onClick.addPersistent(eng::Ref<ButtonBase>(&base), &ButtonBase::OnClick);
  return base;
}

void ButtonBase::Init() {
  if (isInit) return;
  rectTransform = &eng::uiRect(object());
  if (!button) button = getComponent<eng::UIButton>();
  if (!haptics && R::get) haptics = R::get->haptics;
  // Recorded once, before later state changes can hide the label or icon, so that a subclass knows
  // not to reveal what was hidden from the start.
  if (auto* label = text.get()) invisibleText = !label->object().activeSelf();
  if (auto* image = icon.get()) invisibleIcon = !image->object().activeSelf();
  isInit = true;
}

void ButtonBase::Disable() {
  Init();
  if (auto* b = button.get()) b->interactable = false;
}

void ButtonBase::Enable() {
  Init();
  if (auto* b = button.get()) b->interactable = true;
}

std::string ButtonBase::ClickTweenId() const { return "ButttonClick" + std::to_string(object().instanceId()); }

void ButtonBase::ClickFeedbackNoScale() {
  if (auto* h = haptics.get()) h->Haptic(hapticForce);
  eng::Tween::complete(ClickTweenId());
}

void ButtonBase::ClickFeedback() {
  ClickFeedbackNoScale();
  eng::Tween::punchScale(eng::Ref<eng::Object>(&object()), glm::vec3(-0.1f), 0.35f, 1, 1).setId(ClickTweenId());
}

void ButtonBase::OnClick() { callback.invoke(); }

void ButtonBase::SetText(const std::string& _text) {
  if (auto* label = text.get()) label->setText(_text);
}

void ButtonBase::onDestroy() { eng::Tween::kill(ClickTweenId()); }

}  // namespace game
