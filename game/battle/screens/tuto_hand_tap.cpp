/*
 * Plays two kinds of tutorial: a screen that reveals its parts one after another, and a hand that
 * demonstrates a drag. For the hand, Show stores the start and target points in screen pixels,
 * closes a ring on the start, fades the hand in and then begins the endless drag. The lifting and
 * cutout methods come in pairs, one moving the picture forward and the other back, and they rely
 * on the points Show stored. EndTutorial records the tutorial as seen and fades everything out.
 */
#include "game/battle/screens/tuto_hand_tap.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "game/battle/screens/menu_start.h"
#include "game/battle/screens/screen_parts.h"
#include "game/foundation/save_manager.h"
#include "game/ui/button_cool.h"

namespace game {

// --- TutorialPart / TutorialScreen --------------------------------------------------------------

void TutorialPart::Show(float, bool skipAnim) {
  object().setActive(true);
  auto* group = canvasGroup.get();
  eng::Ref<eng::Object> self(&object());
  // Writes the end values directly, because an earlier animated Show may have left the part
  // transparent or at scale 0.
  if (skipAnim) {
    if (group) group->setAlpha(1);
    transform().setLocalScale(glm::vec3(1));
    return;
  }
  if (group) {
    group->setAlpha(0);
    eng::UITween::groupAlpha(canvasGroup, 1, 0.25f).setEase(eng::Ease::OutQuad);
  }
  transform().setLocalScale(glm::vec3(0));
  eng::Tween::scale(self, 1.0f, 0.4f).setEase(eng::Ease::OutBack);
}

void TutorialPart::Hide() { object().setActive(false); }

void TutorialScreen::Show() {
  object().setActive(true);
  startRoutine(ShowRoutine());
}

void TutorialScreen::Hide() { object().setActive(false); }

// Hides everything first, then reveals it on a timeline: the title at 0.35 s, the first part at
// 0.85 s, the others one delay apart, and the button one delay after the last part. With three
// parts and a delay of 0.5 the button appears at about 2.35 s.
eng::Routine TutorialScreen::ShowRoutine() {
  if (auto* bg = background.get()) {
    bg->setEnabled(true);
    bg->setAlpha(0);
    eng::UITween::alpha(background, 0.98f, 0.3f).setEase(eng::Ease::OutQuad).setDelay(0.1f);
  }
  if (auto* button = buttonContinue.get()) button->object().setActive(false);
  if (auto* t = title.get()) t->setEnabled(false);
  for (auto& part : parts)
    if (part) part->Hide();
  co_await eng::wait::seconds(0.35);
  if (auto* t = title.get()) {
    t->setEnabled(true);
    eng::Tween::punchScale(eng::Ref<eng::Object>(&t->object()), glm::vec3(0.15f), 0.4f, 1, 1);
  }
  co_await eng::wait::seconds(0.5);
  for (auto& part : parts) {
    if (part) part->Show(0, false);
    co_await eng::wait::seconds(delay);
  }
  if (auto* button = buttonContinue.get()) {
    button->object().setActive(true);
    eng::Tween::punchScale(eng::Ref<eng::Object>(&button->object()), glm::vec3(0.15f), 0.4f, 1, 1);
  }
}

// --- TutoHandTap --------------------------------------------------------------------------------

glm::vec2 TutoHandTap::TargetFor(int screenWidth, int screenHeight) {
  // The width is halved as an integer: a 1125 by 2436 screen gives (562, 1096.2).
  return {static_cast<float>(screenWidth / 2), 0.45f * static_cast<float>(screenHeight)};
}

void TutoHandTap::placeAt(eng::UIRect& rect, glm::vec2 screenPoint) {
  // The converted point is measured from the bottom left, so the rectangle has to be anchored
  // there.
  rect.setAnchoredPosition(screens::ScreenToCanvas(screenPoint));
}

void TutoHandTap::showFromTransparent(eng::UILabel& text) {
  text.object().setActive(true);
  text.setColor(glm::vec4(1, 1, 1, 0));
  eng::UITween::alpha(eng::Ref<eng::UIGraphic>(&text), 1, 0.3f);
}

void TutoHandTap::fadeOut(eng::UILabel& text) {
  eng::Ref<eng::UIGraphic> ref(&text);
  // A fade-in still running on this text would otherwise keep pulling its alpha towards 1.
  eng::Tween::kill(ref);
  eng::UITween::alpha(ref, 0, 0.3f);
}

namespace {

void moveCircleTo(const eng::Ref<eng::UIRect>& aimCircle, glm::vec2 screenPoint, float seconds, eng::Ease ease) {
  if (!aimCircle) return;
  // The circle's running tweens end where they were going, without their follow-ups.
  eng::Tween::complete(eng::Ref<eng::Object>(&aimCircle->object()), false);
  // The ring's scale tween was started on its object and its moves on its rectangle, so each
  // target needs its own call.
  eng::Tween::complete(aimCircle, false);
  eng::UITween::anchoredPosition(aimCircle, screens::ScreenToCanvas(screenPoint), seconds)
      .setEase(ease);
}

}  // namespace

void TutoHandTap::Show(glm::vec2 positionToHighlight) {
  WaitForDiceDrop = true;
  if (auto* t = tutoTxt2.get()) t->object().setActive(false);
  if (auto* t = tutoTxt1.get()) showFromTransparent(*t);
  TutorialTarget = TargetFor(eng::Screen::width(), eng::Screen::height());
  // Stays in pixels; the drag and the ring's way back convert it when they use it.
  baseHandPos = glm::vec3(positionToHighlight, 0);
  if (auto* h = hand.get()) h->object().setActive(false);
  object().setActive(true);
  if (auto* group = canvasGroup.get()) group->setAlpha(1);

  eng::UIRect* ring = aimCircle.get();
  if (!ring) return;
  placeAt(*ring, positionToHighlight);
  ring->object().transform().setLocalScale(glm::vec3(10));
  eng::Ref<TutoHandTap> self(this);
  // The steps are chained by completion: the ring closes in 0.3 s, the hand fades in for 0.2 s,
  // then the drag starts. Each callback looks the tutorial up again, since it may have been
  // destroyed meanwhile.
  eng::Tween::scale(eng::Ref<eng::Object>(&ring->object()), 0.8f, 0.3f).onComplete([self, positionToHighlight] {
    TutoHandTap* tuto = self.get();
    eng::UIImage* h = tuto ? tuto->hand.get() : nullptr;
    if (!h) return;
    h->object().setActive(true);
    if (auto* rect = h->object().getComponent<eng::UIRect>().get()) tuto->placeAt(*rect, positionToHighlight);
    h->setColor(glm::vec4(1, 1, 1, 0));
    eng::UITween::alpha(eng::Ref<eng::UIGraphic>(h), 1, 0.2f).onComplete([self] {
      if (TutoHandTap* t = self.get()) t->ShowDragContinuous();
    });
  });
}

void TutoHandTap::ShowDragContinuous() {
  eng::UIImage* h = hand.get();
  if (!h) return;
  eng::Ref<eng::Object> handObject(&h->object());
  auto rect = h->object().getComponent<eng::UIRect>();
  // Position and angle are reset first, so the drag begins at the start point wherever the hand
  // was left.
  placeAt(*rect, glm::vec2(baseHandPos));
  h->transform().setLocalEulerAngles(glm::vec3(0));
  eng::Tween::rotateLocal(handObject, glm::vec3(0, 0, 30), 0.5f);
  // Repeats without end, jumping back to the start after each 2 s pass, while the tilt above plays
  // once.
  eng::UITween::anchoredPosition(rect, screens::ScreenToCanvas(TutorialTarget), 2)
      .setEase(eng::Ease::InOutSine)
      .setLoops(-1, eng::LoopType::Restart);
}

void TutoHandTap::ShowHandLifting() {
  eng::UIImage* h = hand.get();
  if (!h) return;
  eng::Ref<eng::Object> handObject(&h->object());
  // Killed without their follow-ups, so the drag loop does not start again.
  eng::Tween::complete(handObject, false);
  eng::Tween::complete(h->object().getComponent<eng::UIRect>(), false);
  eng::Tween::complete(hand, false);
  eng::Tween::scale(handObject, 1.4f, 0.2f);
  eng::UITween::alpha(hand, 0, 0.2f);
}

// Brings back the hand's size and opacity after ShowHandLifting; it does not restart the drag.
void TutoHandTap::ResetHandLifting() {
  eng::UIImage* h = hand.get();
  if (!h) return;
  eng::Tween::scale(eng::Ref<eng::Object>(&h->object()), 1.0f, 0.2f);
  eng::UITween::alpha(hand, 1, 0.2f);
}

void TutoHandTap::MoveCutoutToDestination() {
  if (auto* t = tutoTxt1.get()) fadeOut(*t);
  if (auto* t = tutoTxt2.get()) showFromTransparent(*t);
  moveCircleTo(aimCircle, TutorialTarget, 0.8f, eng::Ease::InOutSine);
}

// Returns the ring in 0.15 s, against 0.8 s on the way out, and swaps the two texts back.
void TutoHandTap::ResetCutoutDestination() {
  if (auto* t = tutoTxt2.get()) fadeOut(*t);
  if (auto* t = tutoTxt1.get()) showFromTransparent(*t);
  moveCircleTo(aimCircle, glm::vec2(baseHandPos), 0.15f, eng::Ease::OutQuad);
}

void TutoHandTap::EndTutorial() {
  // Recorded before the fade, so quitting during it does not lose the progress.
  SaveManager::get->SetTutoSeen(TutorialScreen::FirstGameplayTutoName);
  eng::Ref<TutoHandTap> self(this);
  auto done = [self] {
    TutoHandTap* tuto = self.get();
    if (!tuto) return;
    tuto->object().setActive(false);
    if (MenuStart* start = tuto->menuStart.get()) start->Hide();
  };
  // Without a group there is nothing to fade, so the closing step runs at once instead of waiting
  // for a tween.
  if (canvasGroup)
    eng::UITween::groupAlpha(canvasGroup, 0, 0.25f).onComplete(done);
  else
    done();
}

}  // namespace game
