/*
 * Builds the button's object tree and switches its look between enabled, disabled and locked.
 * BuildParts makes the objects, Wire connects them to the component, and the root is activated
 * last. Enable is the centre of the state handling: waking, Refresh, SetBehavior and Unlock lead
 * to it, and it picks the background and starts the pulse or shine. The locked flag overrides that
 * choice until Unlock clears it. The pulse moves the object's own scale, so baseScale keeps the
 * value to return to.
 */
#include "game/ui/button_cool.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/foundation/registry.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_art.h"
#include "game/ui/notification.h"

namespace game {

namespace {

bool isZero(glm::vec3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }

void setActive(const eng::RefBase& ref, bool on) {
  // An empty reference gives a null cast and is skipped.
  if (auto* c = dynamic_cast<eng::Component*>(ref.resolve())) c->object().setActive(on);
}

eng::UIImage& centredImage(eng::Object& parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                           glm::vec2 position, float side) {
  eng::Object& o = eng::Object::create(name, &parent);
  auto& rect = eng::uiRect(o);
  rect.setAnchors(anchor, anchor);
  rect.setAnchoredPosition(position);
  rect.setSizeDelta(glm::vec2(side));
  auto& image = o.addComponent<eng::UIImage>();
  image.setSprite(sprite);
  image.setPreserveAspect(true);
  image.raycastTarget = false;
  return image;
}

}  // namespace

// --- building -----------------------------------------------------------------------------------

ButtonCool::Parts ButtonCool::BuildParts(eng::Object& parent, const ButtonCoolDef& def) {
  Parts p;
  eng::Object& root = eng::Object::create(def.name, &parent);
  // Waking reads the references and the behaviour that Wire sets, so the root stays inactive until
  // then.
  root.setActive(false);
  p.root = &root;
  auto& rect = eng::uiRect(root);
  rect.setAnchors(def.anchor, def.anchor);
  rect.setAnchoredPosition(def.position);
  rect.setSizeDelta(def.size);
  root.addComponent<eng::UIHitArea>();
  p.button = &root.addComponent<eng::UIButton>();

  // A height of 100 gives a radius of 30; the default 170 would give 51 and is capped at 44.
  const float radius = std::min(def.size.y * 0.3f, 44.0f);
  eng::Object& on = eng::Object::create("enabledCont", &root);
  eng::uiRect(on).stretch();
  kit::Panel(on, def.color, radius);
  p.enabledCont = on.getComponent<eng::UIImage>().get();
  p.enabledCont->raycastTarget = false;
  p.shine = &on.addComponent<eng::UIShine>();
  p.shine->setEnabled(false);
  p.shine->ignoreTimeScale = def.ignoreTimeScale;

  eng::Object& off = eng::Object::create("disabledCont", &root);
  eng::uiRect(off).stretch();
  kit::Panel(off, kit::kGrey, radius);
  p.disabledCont = off.getComponent<eng::UIImage>().get();
  p.disabledCont->raycastTarget = false;
  off.setActive(false);

  const float iconSide = def.size.y * 0.62f;
  const bool withIcon = !def.iconSprite.empty();
  const bool withLabel = !def.label.empty();
  // An icon with a label sits on the left; alone it is centred.
  const glm::vec2 iconAnchor = withLabel ? glm::vec2(0, 0.5f) : glm::vec2(0.5f);
  const glm::vec2 iconPos = withLabel ? glm::vec2(def.size.y * 0.5f, 0) : glm::vec2(0);
  p.icon = &centredImage(root, "icon", def.iconSprite, iconAnchor, iconPos, iconSide);
  if (!withIcon) p.icon->object().setActive(false);
  // At a height of 170 the label's left margin is 153 beside an icon and 24 without one.
  const float left = withIcon && withLabel ? def.size.y * 0.9f : 24.0f;
  p.text = &kit::Label(root, "text", def.label, def.fontSize, glm::vec4(left, 8, 24, 8), 4, true);
  p.padlock = &centredImage(root, "padlock", kit::sprites::kPadlock, glm::vec2(0.5f), glm::vec2(0), iconSide);
  p.padlock->object().setActive(false);
  return p;
}

void ButtonCool::Wire(ButtonCool& b, const Parts& p, const ButtonCoolDef& def, bool bindOnClick) {
  b.button = p.button;
  b.text = p.text;
  b.icon = p.icon;
  b.enabledCont = p.enabledCont;
  b.disabledCont = p.disabledCont;
  b.shine = p.shine;
  b.padlock = p.padlock;
  b.behavior = def.behavior;
  b.callToActionRatio = def.callToActionRatio;
  b.behaviorOnNotifOnly = def.behaviorOnNotifOnly;
  b.ignoreTimeScale = def.ignoreTimeScale;
  b.hapticForce = def.hapticForce;
  eng::Ref<ButtonCool> self(&b);
  if (def.clickScale)
    p.button->onClick.addPersistent(self, &ButtonBase::ClickFeedback);
  else
    p.button->onClick.addPersistent(self, &ButtonBase::ClickFeedbackNoScale);
  // A subclass with its own tap handler passes false, as ButtonPurchase does, so that the tap does
  // not also invoke callback.
  if (bindOnClick) p.button->onClick.addPersistent(self, &ButtonBase::OnClick);
  if (def.badge) {
    Notification& badge = Notification::Build(*p.root);
    badge.buttonParent = p.button;
    b.notif = &badge;
  }
}

// --- state --------------------------------------------------------------------------------------

std::string ButtonCool::PulseTweenId() const { return std::to_string(object().instanceId()) + "Pulse"; }

void ButtonCool::onWake() {
  Init();
  const glm::vec3 scale = transform().localScale();
  // A button may wake at scale zero, for instance ahead of an appearing animation. Zero is not
  // taken as the rest scale; startPulse looks again later.
  if (!isZero(scale)) baseScale = scale;
  Enable();
}

void ButtonCool::Init() {
  ButtonBase::Init();
  // Neither background showing means the button is meant to have none, and Enable and Disable then
  // reveal neither. This test runs on every Init call, since isInit guards only the base part.
  // Disable shows the grey background before it hides the coloured one, so with both present a
  // disabled button is not mistaken for this case.
  if (enabledCont && !enabledCont->object().activeSelf() && (!disabledCont || !disabledCont->object().activeSelf()))
    invisibleBackground = true;
}

void ButtonCool::Enable() {
  ButtonBase::Enable();
  if (locked) {
    // Locked: interactable as the lock left it, with the locked look.
    if (disabledCont && !invisibleBackground) setActive(disabledCont, true);
    if (enabledCont) setActive(enabledCont, false);
    StopEffects();
    return;
  }
  if (disabledCont) setActive(disabledCont, false);
  if (enabledCont && !invisibleBackground) setActive(enabledCont, true);
  if (behavior == ButtonCoolBehavior::None) {
    StopEffects();
    return;
  }
  const Notification* badge = notif.get();
  // Only skips the start. An effect already running goes on unless the caller stopped it, as
  // Refresh does.
  if (behaviorOnNotifOnly && !(badge && badge->isActiveAndEnabled())) return;
  switch (behavior) {
    case ButtonCoolBehavior::Pulse: EnablePulse(); break;
    case ButtonCoolBehavior::Shine: EnableShine(); break;
    case ButtonCoolBehavior::PulseAndShine: EnablePulseAndShine(); break;
    case ButtonCoolBehavior::None: break;
  }
}

void ButtonCool::Disable() {
  ButtonBase::Disable();
  if (disabledCont && !invisibleBackground) setActive(disabledCont, true);
  if (enabledCont) setActive(enabledCont, false);
  StopEffects();
}

void ButtonCool::Refresh() {
  StopEffects();
  if (enabled()) Enable();
}

void ButtonCool::OnClick() {
  if (locked) return;
  callback.invoke();
}

void ButtonCool::SetBehavior(ButtonCoolBehavior _behavior) {
  behavior = _behavior;
  // An inactive button only stores the behaviour; onEnable starts it later.
  if (object().activeInHierarchy() && enabled()) Enable();
}

void ButtonCool::StopEffects() {
  DisablePulse();
  DisableShine();
}

// --- pulse and shine ----------------------------------------------------------------------------

void ButtonCool::startPulse(float delay) {
  // A button that woke at scale zero takes its first visible scale as its rest; at zero it
  // would pulse out of sight.
  if (isZero(baseScale)) baseScale = transform().localScale();
  if (isZero(baseScale)) return;
  // With a rest scale of 1 and a ratio of 1 the scale swings between 1 and 1.1, 0.6 s each way,
  // without end. A ratio of 1.2 raises the peak to 1.32.
  eng::Tween::scale(eng::Ref<eng::Object>(&object()), baseScale * 1.1f * callToActionRatio, 0.6f)
      .setEase(eng::Ease::InOutQuad)
      .setLoops(-1, eng::LoopType::Yoyo)
      .setDelay(delay)
      .setId(PulseTweenId())
      .setIgnoreTimeScale(ignoreTimeScale);
}

void ButtonCool::EnablePulse() {
  DisablePulse();
  startPulse(0);
}

void ButtonCool::EnablePulseAndShine() {
  DisablePulse();
  ShineOnce();
  // The first shine plays alone for a second before the pulse begins. The shine then repeats every
  // 1.2 s, the length of one full swing of the pulse.
  startPulse(1);
  eng::Ref<ButtonCool> self(this);
  // Shares the pulse's id, so DisablePulse and onDestroy reach both tweens with one call. The
  // captured reference is tested because the call comes later.
  eng::Tween::delayedCall(1.2f, [self] {
    if (self) self->ShineOnce();
  })
      .setLoops(-1)
      .setId(PulseTweenId())
      .setIgnoreTimeScale(ignoreTimeScale);
}

void ButtonCool::DisablePulse() {
  eng::Tween::complete(PulseTweenId(), false);
  // Put back after the tween has ended, as it can end away from the rest scale; the next pulse
  // then starts from rest.
  if (!isZero(baseScale)) transform().setLocalScale(baseScale);
}

void ButtonCool::EnableShine() {
  eng::UIShine* s = shine.get();
  if (!s) return;
  s->setEnabled(true);
  s->setEffectFactor(0);
  s->loop = true;
  s->play();
}

void ButtonCool::ShineOnce() {
  eng::UIShine* s = shine.get();
  if (!s) return;
  s->setEnabled(true);
  s->loop = false;
  // Rewound to 0 so that each repeat sweeps from the beginning.
  s->setEffectFactor(0);
  s->play();
}

void ButtonCool::DisableShine() {
  eng::UIShine* s = shine.get();
  if (!s) return;
  s->stop();
  s->setEnabled(false);
  s->setEffectFactor(0);
}

void ButtonCool::DisablePulseAndShiny() { StopEffects(); }

// --- locking ------------------------------------------------------------------------------------

void ButtonCool::Lock() {
  // Enable reads this flag, so reactivating the object does not bring back the enabled look.
  locked = true;
  Disable();
  if (icon) setActive(icon, false);
  if (padlock) setActive(padlock, true);
  if (auto* label = text.get()) label->setEnabled(false);
}

void ButtonCool::LockWithMessage(const std::string& message) {
  Lock();
  eng::UIButton* b = button.get();
  if (!b) return;
  // Lock has just made the button not interactable; the message needs the tap. OnClick still
  // returns early while locked, so callback stays silent.
  b->interactable = true;
  // Clears the message of an earlier call, so that one tap does not show two.
  b->onClick.removeAllListeners();
  R* registry = R::get;
  if (!registry || registry->mode != Mode::Menu) return;
  eng::Ref<R> reg(registry);
  b->onClick.addListener(eng::Ref<ButtonCool>(this), [reg, message] {
    // The function pointer is read at the tap, so it may be installed after the lock.
    if (reg && showInfoMessage) showInfoMessage(*reg, message);
  });
}

void ButtonCool::Unlock() {
  // Cleared before Enable, which would otherwise take its locked branch and keep the grey
  // background.
  locked = false;
  Enable();
  if (icon && !invisibleIcon) setActive(icon, true);
  if (padlock) setActive(padlock, false);
  // Removes the listener that showed the lock message.
  if (auto* b = button.get()) b->onClick.removeAllListeners();
  if (auto* label = text.get()) label->setEnabled(!invisibleText);
}

// Also returns the scale to rest, so a button hidden in mid-pulse does not come back enlarged.
void ButtonCool::onDisable() { StopEffects(); }

void ButtonCool::onDestroy() {
  ButtonBase::onDestroy();
  eng::Tween::kill(PulseTweenId());
}

}  // namespace game
