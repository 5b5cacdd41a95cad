/*
 * Runs the round clock on the battle HUD and the text countdown before play. RoundTimer counts
 * down in onUpdate once Init has set the time; from 30 s it pulses and reddens the text, and at
 * zero it plays the overtime banner, whose sequence also starts the tower damage. CountdownText
 * steps through its strings in a coroutine, invokes OnCountdownEnd, shows the final text and then
 * hides the start menu. The two components share no state beyond the global controller and
 * registry.
 */
#include "game/battle/round_timer.h"

#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "game/battle/screens/menu_start.h"
#include "game/ui/ui_manager.h"
#include "game/battle/controller.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/round_clock_rules.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/registry.h"

namespace game {

namespace {

// A tween of a group's alpha.
eng::TweenHandle fadeGroup(eng::UIGroup& group, float alpha, float seconds) {
  // The callbacks outlive this call, so they capture a Ref and not the reference passed in.
  eng::Ref<eng::UIGroup> ref(&group);
  return eng::Tween::to<float>(
      ref, [ref] { return ref->alpha(); }, [ref](const float& a) { ref->setAlpha(a); }, alpha, seconds);
}

eng::TweenHandle fadeLabel(eng::UILabel& label, float alpha, float seconds) {
  eng::Ref<eng::UILabel> ref(&label);
  return eng::Tween::to<float>(
      ref, [ref] { return ref->alpha(); }, [ref](const float& a) { ref->setAlpha(a); }, alpha, seconds);
}

eng::TweenHandle slideX(eng::UIRect& rect, float x, float seconds) {
  eng::Ref<eng::UIRect> ref(&rect);
  return eng::Tween::to<float>(
      ref, [ref] { return ref->anchoredPosition().x; }, [ref](const float& v) { ref->setAnchoredPositionX(v); }, x,
      seconds);
}

}  // namespace

// --- RoundTimer ----------------------------------------------------------------------------------

void RoundTimer::Init() {
  enteredOvertime = false;
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  baseRoundTime = CurrentTimer = gs ? gs->BaseRoundTime : 180;
  UpdateTimerVisualisation();
  // An empty handle is what lets onUpdate start the pulse again.
  punchScaleTween = {};
  if (auto* text = timerText.get()) text->setColor(baseColor);
  if (auto* banner = suddenDeathPanel.get()) banner->object().setActive(false);
  if (auto* perma = suddenDeathPermaPanelParent.get()) {
    perma->setAlpha(0);
    perma->object().setActive(false);
  }
  if (auto* description = suddenDeathDescription.get())
    description->setText(OvertimeDescription(gs ? gs->OvertimeDamage : 5));
}

void RoundTimer::UpdateTimerVisualisation() {
  if (auto* text = timerText.get()) text->setText(FormatRoundTimer(CurrentTimer));
}

void RoundTimer::onUpdate() {
  const Controller* controls = CurrentControls();
  // The clock stands still while the controls are off or the tutorial is playing.
  if (!controls || !controls->isOn || controls->TutorialIsPlaying) return;
  CurrentTimer -= eng::Time::delta();
  // CurrentTimer goes on falling below zero in overtime, but the label, its colour and the banner
  // are no longer touched.
  if (enteredOvertime) return;
  UpdateTimerVisualisation();
  auto* text = timerText.get();
  if (CurrentTimer <= 30 && text) {
    // The pulse loops without end, so it is started only while the handle is empty and not once
    // per frame.
    if (punchScaleTween == eng::TweenHandle{}) {
      eng::Ref<eng::Object> textObject(&text->object());
      punchScaleTween = eng::Tween::scale(textObject, 1.05f, 0.5f)
                            .setEase(eng::Ease::OutCubic)
                            .setLoops(-1, eng::LoopType::Yoyo);
    }
    text->setColor(RoundTimerColor(baseColor, CurrentTimer));
  }
  if (CurrentTimer <= 0) {
    // Set before the banner plays, so overtime is entered once per Init.
    enteredOvertime = true;
    if (text) text->setText("00:00");
    PlayOvertimeBanner();
  }
}

void RoundTimer::PlayOvertimeBanner() {
  auto* banner = suddenDeathPanel.get();
  auto* title = suddenDeathTitle.get();
  auto* description = suddenDeathDescription.get();
  // The screen's width in the canvas units of anchored positions, so the title
  // starts and ends wholly off screen whatever the window's size.
  float screenWidth = static_cast<float>(eng::Screen::width());
  if (title)
    if (auto canvas = title->object().getComponentInParent<eng::UICanvas>(); canvas && canvas->scaleFactor() > 0)
      screenWidth /= canvas->scaleFactor();
  eng::Ref<RoundTimer> self(this);
  auto startOvertime = [self] {
    // The damage starts before the timer is checked, so it does not depend on this component still
    // existing.
    if (Field* field = CurrentField()) field->StartOvertimeDamage();
    RoundTimer* timer = self.get();
    if (auto* perma = timer ? timer->suddenDeathPermaPanelParent.get() : nullptr) {
      perma->object().setActive(true);
      fadeGroup(*perma, 1, 0.4f);
    }
  };
  // Overtime is a rule of the match and the banner only its display, so a missing widget skips the
  // animation and starts the damage at once.
  if (!banner || !title || !description) {
    startOvertime();
    return;
  }
  banner->object().setActive(true);
  banner->setAlpha(0);
  eng::UIRect* titleRect = title->object().getComponent<eng::UIRect>().get();
  if (titleRect) titleRect->setAnchoredPositionX(-screenWidth);

  eng::Sequence sequence = eng::Tween::sequence();
  sequence.append(fadeGroup(*banner, 1, 0.2f));
  if (titleRect) sequence.append(slideX(*titleRect, 0, 0.2f).setEase(eng::Ease::OutCubic));
  sequence.append(fadeLabel(*description, 1, 0.2f));
  sequence.appendInterval(0.6f);
  // With a title rect, three steps of 0.2 s and the pause of 0.6 s put the start of the damage at
  // 1.2 s, while the banner is still up.
  sequence.appendCallback(startOvertime);
  sequence.append(fadeLabel(*description, 0, 0.2f));
  // Joined to the description's fade, so the title leaves to the right while the description
  // disappears.
  if (titleRect) sequence.join(slideX(*titleRect, screenWidth, 0.2f).setEase(eng::Ease::InCubic));
  // The position is absolute: the title is gone at 1.4 s, and the banner fades from 1.55 s to 1.75
  // s, when the sequence completes.
  sequence.insert(1.55f, fadeGroup(*banner, 0, 0.2f));
  eng::Ref<eng::UIGroup> bannerRef(banner);
  sequence.onComplete([bannerRef] {
    if (bannerRef) bannerRef->object().setActive(false);
  });
}

// --- CountdownText -------------------------------------------------------------------------------

void CountdownText::onStart() {
  if (auto* label = countdownText.get()) label->setText("");
}

bool CountdownText::LabelActiveAndEnabled() const {
  const auto* label = countdownText.get();
  return label && label->isActiveAndEnabled();
}

void CountdownText::StartCooldown(float delay) {
  // A finished countdown leaves its label's object inactive, so both objects are switched on again
  // before the routine starts.
  object().setActive(true);
  if (auto* label = countdownText.get()) label->object().setActive(true);
  startRoutine(CountdownRoutine(delay));
}

void CountdownText::StopCooldown() {
  // A countdown stopped before its last string has run out does not invoke OnCountdownEnd.
  stopAllRoutines();
  if (auto* label = countdownText.get()) label->setText("");
}

// Waits for the delay, then gives each string timeForEachString seconds: three strings at 0.5 s
// reach OnCountdownEnd 1.5 s after the delay. The final text follows for half a second before it
// fades.
eng::Routine CountdownText::CountdownRoutine(float delay) {
  eng::UILabel* label = countdownText.get();
  if (!label) co_return;
  eng::Ref<eng::Object> labelObject(&label->object());
  eng::Ref<eng::UILabel> labelRef(label);
  label->setText("");
  co_await eng::wait::seconds(delay);

  for (const std::string& text : Strings) {
    // Both scale tweens of the previous text are ended first, or they would go on scaling the same
    // label under the new one.
    textScaleTween.kill();
    textShrinkTween.kill();
    labelRef->setText(text);
    if (animated) {
      textScaleTween = eng::Tween::scale(labelObject, 1.0f, 0.4f).setDelay(0.2f).setEase(eng::Ease::OutCubic);
      textFadeTween.kill();
      labelRef->setColor(glm::vec4(1));
      labelObject->transform().setLocalScale(glm::vec3(1));
      textShrinkTween = eng::Tween::scale(labelObject, 0.35f, timeForEachString).setEase(eng::Ease::Linear);
    }
    co_await eng::wait::seconds(timeForEachString);
  }

  haptic(HapticForce::Medium);
  // Listeners run here, before the final text is set and before the start menu is hidden.
  OnCountdownEnd.invoke();
  UIManager* ui = R::get ? R::get->ui.get() : nullptr;
  if (ui && ui->menuStart)
    if (auto* vignette = ui->menuStart->countdownVignette.get()) fadeGroup(*vignette, 0, 0.2f);
  textScaleTween.kill();
  // The last shrink ends with its text, so it cannot undo the final scale.
  textShrinkTween.kill();
  if (animated)
    labelObject->transform().setLocalScale(glm::vec3(1 + 0.15f * static_cast<float>(Strings.size() + 1)));
  // Ending an earlier fade keeps it from overwriting the white set on the next line.
  textFadeTween.kill();
  labelRef->setColor(glm::vec4(1));
  labelRef->setText(finalText);
  co_await eng::wait::seconds(0.5);

  eng::Ref<CountdownText> self(this);
  // The fade stops at 0.2 in all four channels; its completion then sets the colour to zero and
  // switches the label off, which LabelActiveAndEnabled reports.
  textFadeTween = eng::Tween::to<glm::vec4>(
                      labelRef, [labelRef] { return labelRef->color(); },
                      [labelRef](const glm::vec4& c) { labelRef->setColor(c); }, glm::vec4(0.2f), 0.2f)
                      .setEase(eng::Ease::OutCubic)
                      .onComplete([self, labelRef] {
                        const Controller* controls = CurrentControls();
                        // During the tutorial the start menu stays open, but the label is hidden
                        // all the same.
                        if (!(controls && controls->TutorialIsPlaying)) {
                          UIManager* ui = R::get ? R::get->ui.get() : nullptr;
                          if (ui && ui->menuStart) ui->menuStart->Hide();
                        }
                        if (labelRef) {
                          labelRef->setColor(glm::vec4(0));
                          labelRef->object().setActive(false);
                        }
                      });
}

}  // namespace game
