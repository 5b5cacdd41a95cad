/*
 * Builds a popup's object tree and animates it in and out. BuildFrame makes the parts, Configure
 * copies the settings and binds the close buttons, and Init, needed before the first show, records
 * the resting values. Show starts the AnimShow routine, which sets a start pose, launches tweens
 * towards rest, brings in the close button and ends by starting AnimShowContent. Hide tweens the
 * parts out and then deactivates the object. Shared tween ids and hideGeneration_ let a new show
 * cut short a hide that is still running.
 */
#include "game/ui/popup_base.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/ui/button_cool.h"
#include "game/ui/button_purchase.h"
#include "game/ui/gradient_ui_background.h"

namespace game {


// --- building -----------------------------------------------------------------------------------

PopupRefHolder& PopupBase::BuildFrame(eng::Object& parent, const PopupDef& def) {
  eng::Object& root = eng::Object::create(def.name, &parent);
  // Inactive while the parts are added; Build activates the root once the popup component exists
  // and Configure has filled it.
  root.setActive(false);
  eng::uiRect(root).stretch();
  auto& holder = root.addComponent<PopupRefHolder>();

  eng::Object& background = eng::Object::create("background", &root);
  eng::uiRect(background).stretch();
  auto& dim = background.addComponent<eng::UIImage>();
  dim.setColor(glm::vec4(glm::vec3(kit::kDim), def.baseAlphaBackground));  // takes the taps behind
  holder.background = &dim;

  eng::Object& canvas = eng::Object::create("canvas", &root);
  eng::uiRect(canvas).stretch();
  holder.canvas = &canvas.addComponent<eng::UIGroup>();
  // Unseen until its first show.
  holder.canvas->setAlpha(0);
  dim.setAlpha(0);

  eng::Object& cont = eng::Object::create("cont", &canvas);
  auto& contRect = eng::uiRect(cont);
  contRect.setSizeDelta(def.size);
  contRect.setAnchoredPosition(def.position);
  holder.cont = &contRect;
  holder.gradientUIBackgrounds.emplace_back(&kit::Panel(cont, def.color, 56));

  holder.titleText = &kit::Label(cont, "titleText", def.title, 88, glm::vec4(60, def.size.y - 200, 60, 30), 4, true);
  const float bottom = def.mainButtonLabel.empty() ? 60 : 260;
  holder.contentText = &kit::Label(cont, "contentText", def.content, 60, glm::vec4(70, bottom, 70, 220), 4, true);
  holder.contentText->setWrap(true);

  // Just the chosen style's button is made, and Fade gets neither; the other reference stays null,
  // so its users test it.
  if (def.closingType == PopupCloseType::Base)
    holder.baseButtonClose = &ButtonCool::Build(cont, ButtonCoolDef{.name = "baseButtonClose",
                                                                     .label = "X",
                                                                     .anchor = {1, 1},
                                                                     .position = {-30, -30},
                                                                     .size = {130, 130},
                                                                     .color = kit::kRed,
                                                                     .fontSize = 76});
  if (def.closingType == PopupCloseType::Sliding)
    holder.slidingButtonClose = &ButtonCool::Build(cont, ButtonCoolDef{.name = "slidingButtonClose",
                                                                        .label = def.slidingCloseLabel,
                                                                        .anchor = {0.5f, 0},
                                                                        .position = {0, -120},
                                                                        .size = {def.size.x * 0.6f, 150},
                                                                        .color = kit::kBlue});
  if (!def.mainButtonLabel.empty())
    holder.baseButtonCool = &ButtonCool::Build(cont, ButtonCoolDef{.name = "baseButtonCool",
                                                                    .label = def.mainButtonLabel,
                                                                    .anchor = {0.5f, 0},
                                                                    .position = {0, 140},
                                                                    .size = {def.size.x * 0.6f, 170}});
  return holder;
}

void PopupBase::Configure(PopupBase& popup, PopupRefHolder& holder, const PopupDef& def) {
  popup.refHolder = &holder;
  popup.delayBaseButtonClose = def.delayBaseButtonClose;
  popup.delaySlidingButtonClose = def.delaySlidingButtonClose;
  popup.baseAlphaBackground = def.baseAlphaBackground;
  popup.closingType = def.closingType;
  const eng::Ref<PopupBase> self(&popup);
  // Hide is overloaded, so the cast picks the bool form. The call through this pointer is still
  // virtual: a tap runs a derived popup's Hide(bool), with the false bound below.
  constexpr auto hide = static_cast<void (PopupBase::*)(bool)>(&PopupBase::Hide);
  for (ButtonCool* close : {holder.baseButtonClose.get(), holder.slidingButtonClose.get()})
    if (close) close->callback.addPersistent(self, hide, false);
}

// --- showing and hiding -------------------------------------------------------------------------

std::string PopupBase::PopupTweenId() const { return "PopupTween" + std::to_string(object().instanceId()); }

// Kept apart from PopupTweenId because a new show runs the body's tweens to their end but drops
// these midway.
std::string PopupBase::closeTweenId() const { return "PopupClose" + std::to_string(object().instanceId()); }

// Guards the code that dereferences cont, background or canvas. It is called on every show and
// hide, so the error is logged once per popup.
bool PopupBase::hasParts() const {
  const PopupRefHolder* h = refHolder.get();
  if (h && h->cont && h->background && h->canvas) return true;
  if (!warnedParts_) {
    const_cast<PopupBase*>(this)->warnedParts_ = true;
    eng::log::error("A popup needs its cont, background and canvas", *this);
  }
  return false;
}

// Build does not call this; without it a first show would run with animTime, scaleMult and
// basePosY at 0. The panel's current y is taken as its resting place, so a second call during a
// slide would record a displaced one. A later change to baseAlphaBackground takes effect once Init
// copies it again.
void PopupBase::Init() {
  baseBgAlpha = baseAlphaBackground;
  if (hasParts()) basePosY = refHolder->cont->anchoredPosition().y;
  scaleMult = 1;
  posMult = 1;
  animTime = 0.3f;
  Hide(true);
}

void PopupBase::Show(bool instant, bool forceInstantBackground, float delay, float globalDelay) {
  object().setActive(true);
  startRoutine(AnimShow(instant, forceInstantBackground, delay, globalDelay));
}

// The three values serve one show: AnimShow uses them, then restores 1, 1 and 0.3. They have to be
// set before Show starts the routine.
void PopupBase::ShowWithScale(bool instant, bool forceInstantBackground, float delay, float globalDelay) {
  animTime = 0.5f;
  scaleMult = 0.5f;
  posMult = 0;
  Show(instant, forceInstantBackground, delay, globalDelay);
}

eng::Routine PopupBase::AnimShow(bool instant, bool forceInstantBackground, float delay, float globalDelay) {
  // A hide still animating is forced to its end without deactivating the popup.
  ++hideGeneration_;
  // The counter must rise before this call, because completing a hide also runs its onComplete. If
  // the hide captured 3, the counter now reads 4, the two differ and the popup stays active.
  eng::Tween::complete(PopupTweenId());
  eng::Tween::kill(closeTweenId());
  if (!hasParts()) co_return;
  {
    // The block ends this reference before the wait below, during which the parts may go away;
    // they are checked and fetched again afterwards.
    PopupRefHolder& h = *refHolder;
    h.background->setAlpha(0);
    if (auto* b = h.slidingButtonClose.get()) b->object().setActive(false);
    if (auto* b = h.baseButtonClose.get()) b->object().setActive(false);
  }
  if (globalDelay > 0) co_await eng::wait::seconds(globalDelay);
  if (!hasParts()) co_return;
  PopupRefHolder& h = *refHolder;
  eng::UIRect& cont = *h.cont;
  const eng::Ref<eng::Object> contObject(&cont.object());
  if (instant) {
    h.canvas->setAlpha(1);
    cont.transform().setLocalScale(glm::vec3(1));
    cont.setAnchoredPositionY(basePosY);
    h.background->setAlpha(baseBgAlpha);
  } else {
    h.canvas->setAlpha(0);
    h.background->setAlpha(0);
    // The start pose. A plain show keeps scale 1 and begins 500 units below rest: with basePosY 40
    // the panel slides from -460 to 40. After ShowWithScale it grows from 0.5 and its y stays put.
    cont.transform().setLocalScale(glm::vec3(scaleMult));
    cont.setAnchoredPositionY(basePosY - 500 * posMult);
    const std::string id = PopupTweenId();
    eng::Tween::scale(contObject, glm::vec3(1), animTime)
        .setEase(eng::Ease::OutBack)
        .setId(id)
        .setDelay(delay)
        .setIgnoreTimeScale();
    eng::UITween::anchoredPositionY(h.cont, basePosY, animTime)
        .setEase(eng::Ease::OutBack)
        .setId(id)
        .setDelay(delay)
        .setIgnoreTimeScale();
    eng::UITween::groupAlpha(h.canvas, 1, 0.6f * animTime)
        .setEase(eng::Ease::OutQuad)
        .setId(id)
        .setDelay(delay)
        .setIgnoreTimeScale();
  }
  // Runs for an instant show too, so the close button still waits its delay and animates in.
  showCloseButton(delay);
  ShowBackground(instant || forceInstantBackground);
  // Restored here and not in ShowWithScale, because the routine may read these values only after
  // the global delay.
  scaleMult = 1;
  posMult = 1;
  animTime = 0.3f;
  // The 0.6 s outlasts the 0.5 s body animation of ShowWithScale, so at normal time scale the
  // content step finds the panel at rest.
  co_await eng::wait::seconds(delay + 0.6);
  startRoutine(AnimShowContent());
}

void PopupBase::showCloseButton(float delay) {
  PopupRefHolder& h = *refHolder;
  const std::string id = closeTweenId();
  switch (closingType) {
    case PopupCloseType::Sliding: {
      ButtonCool* button = h.slidingButtonClose.get();
      if (!button) {
        eng::log::error("A sliding popup needs its slidingButtonClose", *this);
        return;
      }
      button->object().setActive(true);
      eng::UIRect& rect = eng::uiRect(button->object());
      // The full size is captured once, before the height is set to 0 below; a later show could
      // otherwise read a half-unfolded button. For a 960-wide panel BuildFrame makes it {576,
      // 150}.
      if (baseSize.y == 0) baseSize = rect.sizeDelta();
      rect.setSizeDelta({baseSize.x, 0});
      const eng::Ref<eng::UILabel> label = button->text;
      if (label) {
        label->setAlpha(0);
        label->setEnabled(false);
      }
      // With no delay and the default 4 s, the height grows from 4.0 to 4.3 s, while the label is
      // enabled at 4.1 s and fades in until 4.3 s. No text appears while the button is still flat.
      const float unfold = delay + delaySlidingButtonClose;
      eng::Tween::delayedCall(unfold + 0.1f, [label] {
        if (label) label->setEnabled(true);
      })
          .setId(id)
          .setIgnoreTimeScale();
      eng::UITween::sizeDelta(eng::Ref<eng::UIRect>(&rect), baseSize, 0.3f)
          .setEase(eng::Ease::OutBack)
          .setDelay(unfold)
          .setId(id)
          .setIgnoreTimeScale();
      if (label)
        eng::UITween::alpha(label, 1, 0.2f)
            .setEase(eng::Ease::OutQuad)
            .setDelay(unfold + 0.1f)
            .setId(id)
            .setIgnoreTimeScale();
      break;
    }
    case PopupCloseType::Base: {
      if (ButtonCool* sliding = h.slidingButtonClose.get())
        if (auto* label = sliding->text.get()) label->setEnabled(false);
      ButtonCool* button = h.baseButtonClose.get();
      if (!button) return;
      button->object().setActive(true);
      const glm::vec3 scale = button->transform().localScale();
      // Zero means not captured yet. The next line shrinks the button to zero, so reading its
      // scale on every show could take a half-grown value as the rest scale.
      if (baseCloseScale_ == glm::vec3(0)) baseCloseScale_ = scale;
      button->transform().setLocalScale(glm::vec3(0));
      eng::Tween::scale(eng::Ref<eng::Object>(&button->object()), baseCloseScale_, 0.3f)
          .setEase(eng::Ease::OutBack)
          .setDelay(delay + delayBaseButtonClose)
          .setId(id)
          .setIgnoreTimeScale();
      break;
    }
    // Nothing to bring in: AnimShow has already deactivated any close button.
    case PopupCloseType::Fade: break;
  }
}

// The fade starts from the current alpha and takes no delay, so the dimming can arrive before a
// delayed panel does.
void PopupBase::ShowBackground(bool instant) {
  if (!hasParts()) return;
  eng::UIImage& background = *refHolder->background;
  if (instant) {
    background.setAlpha(baseBgAlpha);
    return;
  }
  eng::UITween::alpha(refHolder->background, baseBgAlpha, 0.2f)
      .setEase(eng::Ease::OutQuad)
      .setId(PopupTweenId())
      .setIgnoreTimeScale();
}

void PopupBase::EnableBackground() {
  if (hasParts()) refHolder->background->setAlpha(1);
}

// A step for derived popups to override. The co_await is also what makes this body a coroutine
// that yields a Routine.
eng::Routine PopupBase::AnimShowContent() { co_await eng::wait::nextFrame; }

void PopupBase::Hide(bool instant) {
  if (instant) object().setActive(false);
  if (!hasParts()) {
    object().setActive(false);
    return;
  }
  PopupRefHolder& h = *refHolder;
  const std::string id = PopupTweenId();
  const eng::Ref<PopupBase> self(this);
  const unsigned generation = hideGeneration_;
  // The panel is left at scale 0.9 when this ends; the next show sets its scale anew before the
  // panel is seen.
  eng::Tween::scale(eng::Ref<eng::Object>(&h.cont->object()), glm::vec3(0.9f), 0.15f)
      .setEase(eng::Ease::InBack)
      .setId(id)
      .setIgnoreTimeScale()
      .onComplete([self, generation] {
        if (self && self->hideGeneration_ == generation) self->object().setActive(false);
      });
  eng::UITween::alpha(h.background, 0, 0.15f).setEase(eng::Ease::InQuad).setId(id).setIgnoreTimeScale();
  eng::UITween::groupAlpha(h.canvas, 0, 0.15f).setEase(eng::Ease::InQuad).setId(id).setIgnoreTimeScale();
}

// The three overloads recolour each panel the holder lists, pass over empty entries and do
// nothing, without a log, when there is no holder.
void PopupBase::SetGradientUIBackgroundColor(glm::vec4 color) {
  if (auto* h = refHolder.get())
    for (const auto& g : h->gradientUIBackgrounds)
      if (g) g->Setup(color);
}

void PopupBase::SetGradientUIBackgroundColor(const eng::UIColorGradient& gradient, glm::vec4 color) {
  if (auto* h = refHolder.get())
    for (const auto& g : h->gradientUIBackgrounds)
      if (g) g->Setup(gradient, color);
}

void PopupBase::SetGradientUIBackgroundColor(const eng::UIColorGradient& gradient, glm::vec4 topShadowColor,
                                             glm::vec4 bottomShadowColor, glm::vec4 outerShadowColor) {
  if (auto* h = refHolder.get())
    for (const auto& g : h->gradientUIBackgrounds)
      if (g) g->Setup(gradient, topShadowColor, bottomShadowColor, outerShadowColor);
}

// Killed and not completed, since completing would run a pending hide's callback on a popup being
// destroyed.
void PopupBase::onDestroy() {
  eng::Tween::kill(PopupTweenId());
  eng::Tween::kill(closeTweenId());
}

}  // namespace game
