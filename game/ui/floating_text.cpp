/*
 * Shows one short text over the HUD, moves it and returns it to its pool. Init must come first: it
 * sets the ID that TweenId is built from and finds the rect that Show moves. Show picks one label,
 * starts the motion for the type and schedules the return; Hide switches the text off and cancels
 * what is still scheduled.
 */
#include "game/ui/floating_text.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/random.h"
#include "game/ui/floating_text_manager.h"
#include "game/ui/kit_look.h"

namespace game {

eng::Object& FloatingText::Template() {
  if (eng::Object* found = eng::Templates::find("UI/FloatingText").get()) return *found;
  eng::Object& root = eng::Templates::create("UI/FloatingText");
  auto& rect = root.addComponent<eng::UIRect>();
  rect.setAnchors({0, 0}, {0, 0});
  rect.setSizeDelta({420, 160});
  auto& text = root.addComponent<FloatingText>();
  struct Style {
    const char* name;
    glm::vec4 color;
    float size;
  };
  const Style styles[] = {{"textNormal", {1, 1, 1, 1}, 64},
                          {"textBad", {1, 0.35f, 0.3f, 1}, 64},
                          {"textCoin", {1, 0.85f, 0.2f, 1}, 64},
                          {"textHeal", {0.4f, 1, 0.45f, 1}, 64},
                          {"textBadLuck", {1, 0.6f, 0.15f, 1}, 72}};
  // Same order as styles: entry i of one belongs to entry i of the other.
  eng::Ref<eng::UILabel>* slots[] = {&text.textNormal, &text.textBad, &text.textCoin, &text.textHeal,
                                     &text.textBadLuck};
  for (int i = 0; i < 5; ++i) {
    eng::UILabel& label = kit::Label(root, styles[i].name, "", styles[i].size, glm::vec4(0), 4);
    label.setColor(styles[i].color);
    *slots[i] = &label;
  }
  return root;
}

void FloatingText::Init() {
  ID = object().instanceId();
  rectTransform = getComponent<eng::UIRect>();
  Hide();
}

// Three keys are needed because the tweens are registered differently: the delayed return by id,
// the punches by the object and the drift by the rect.
void FloatingText::stopTweens() {
  eng::Tween::kill(TweenId());
  eng::Tween::kill(eng::Ref<eng::Object>(&object()));
  if (rectTransform) eng::Tween::kill(rectTransform);
}

// Show switches one label on and leaves the others alone, so a Hide between two shows is what
// keeps a single label visible.
void FloatingText::Hide() {
  for (auto* label : {textNormal.get(), textBad.get(), textCoin.get(), textHeal.get(), textBadLuck.get()})
    if (label) label->object().setActive(false);
  stopTweens();
  object().setActive(false);
}

void FloatingText::Show(glm::vec2 uiWorldPos, const std::string& value, FloatingTextType type, float delay,
                        float totalDuration) {
  // A drift or punch still pending from an earlier show (they run in scaled time, the text's
  // end in real time) would fight the new one.
  stopTweens();
  object().setActive(true);
  eng::UIRect* rect = rectTransform.get();
  if (rect) rect->setAnchoredPosition(uiWorldPos);
  eng::Ref<eng::UILabel> label;
  switch (type) {
    case FloatingTextType::Bad: label = textBad; break;
    case FloatingTextType::Coin: label = textCoin; break;
    case FloatingTextType::Heal: label = textHeal; break;
    case FloatingTextType::BadLuck: label = textBadLuck; break;
    default: label = textNormal; break;
  }
  currentText = label;
  if (label) {
    label->object().setActive(true);
    label->setText(value);
  }
  const eng::Ref<eng::Object> self(&object());
  glm::vec2 end = uiWorldPos;
  if (type == FloatingTextType::BadLuck) {
    // The resting scale is zero, so the word is visible only through the punch.
    transform().setLocalScale(glm::vec3(0));
    eng::Tween::punchScale(self, glm::vec3(1.5f), totalDuration, 0, 0).setEase(eng::Ease::InOutExpo);
    eng::Tween::punchRotation(self, glm::vec3(0, 0, 45), totalDuration, 0, 0).setEase(eng::Ease::InOutExpo);
  } else {
    // A pooled text may last have shown bad luck, which changes scale and rotation, so both are
    // reset here.
    transform().setLocalScale(glm::vec3(1));
    transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    eng::Random& random = eng::Random::global();
    // The drift ends at most 5 units to either side and 40 to 90 units up: from (200, 300) it ends
    // between x 195 and 205 and between y 340 and 390.
    end += glm::vec2(random.range(-5.0f, 5.0f), random.range(0.0f, 50.0f) + 40);
  }
  if (rect) {
    eng::UITween::anchoredPosition(rectTransform, end, totalDuration).setEase(eng::Ease::OutCubic).setDelay(delay);
    rect->setAnchoredPosition(uiWorldPos);
  }
  const eng::Ref<FloatingText> me(this);
  // With a delay of 0.2 and a duration of 0.7 the return fires after 0.9 s.
  eng::Tween::delayedCall(delay + totalDuration, [me] {
    // Back to its pool even when the HUD was hidden meanwhile, so no text stays stuck on screen.
    if (!me) return;
    if (FloatingTextManager* pool = me->manager.get())
      pool->AddFloatingTextBackToPool(*me);
    else
      me->Hide();
  })
      .setIgnoreTimeScale()
      .setId(TweenId());
}

}  // namespace game
