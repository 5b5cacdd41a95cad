/*
 * Shows short texts over world positions and recycles them through a pool. The manager takes a
 * text from the front of the pool or instantiates one, projects the position to UI coordinates and
 * calls Show. A delayed call later hands the text to AddFloatingTextBackToPool, which hides it and
 * queues it at the back. Init has to run before Show, because it sets the rectangle reference and
 * the ID used in the tween name.
 */
#include "game/ui/floating_text.h"

#include "engine/gfx/gfx.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/random.h"
#include "engine/window/window.h"
#include "game/foundation/u.h"

namespace game {

void FloatingText::Init() {
  // Set before Hide, which already builds the tween name from it.
  ID = object().instanceId();
  rectTransform = getComponent<eng::UIRect>();
  Hide();
}

void FloatingText::Hide() {
  for (auto* label : {textNormal.get(), textBad.get(), textCoin.get(), textHeal.get(), textBadLuck.get()})
    if (label) label->object().setActive(false);
  // Cancels the pending return call, so a text hidden early is not put back in the pool a second
  // time by that call.
  eng::Tween::kill(tweenId());
  object().setActive(false);
}

void FloatingText::Show(glm::vec2 uiWorldPos, const std::string& value, FloatingTextType type, float delay,
                        float totalDuration) {
  // A reused text must not be cut short by the return call of its previous showing.
  eng::Tween::kill(tweenId());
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
  eng::Ref<eng::Object> self(&object());
  glm::vec2 end = uiWorldPos;
  // This type stays where it is, since end is left at the starting point, and punches its scale
  // and rotation instead. The other types reset scale and rotation, which an earlier showing may
  // have changed, and drift upwards.
  if (type == FloatingTextType::BadLuck) {
    object().transform().setLocalScale(glm::vec3(0));
    eng::Tween::punchScale(self, glm::vec3(1.5f), totalDuration, 0, 0).setEase(eng::Ease::InOutExpo);
    eng::Tween::punchRotation(self, glm::vec3(0, 0, 45), totalDuration, 0, 0).setEase(eng::Ease::InOutExpo);
  } else {
    object().transform().setLocalScale(glm::vec3(1));
    object().transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    eng::Random& random = eng::Random::global();
    // Starting from (100, 200), the end lies between 95 and 105 across and between 240 and 290 up,
    // so texts spawned together spread out.
    end += glm::vec2(random.range(-5.0f, 5.0f), random.range(0.0f, 50.0f) + 40);
  }
  if (rect) {
    eng::Ref<eng::UIRect> r(rect);
    eng::Tween::to<glm::vec2>(
        r, [r] { return r->anchoredPosition(); }, [r](const glm::vec2& p) { r->setAnchoredPosition(p); }, end,
        totalDuration)
        .setEase(eng::Ease::OutCubic)
        .setDelay(delay);
    rect->setAnchoredPosition(uiWorldPos);
  }
  eng::Ref<FloatingText> me(this);
  // Fires when the delay and the movement are both over. The text may have been destroyed or
  // deactivated by then, in which case it is not returned.
  eng::Tween::delayedCall(delay + totalDuration, [me] {
    if (!me || !me->object().activeInHierarchy()) return;
    // The pool that made the text is the HUD's, on the text's parent.
    if (auto manager = me->getComponentInParent<FloatingTextManager>()) manager->AddFloatingTextBackToPool(*me);
  })
      .setIgnoreTimeScale()
      .setId(tweenId());
}

FloatingText* FloatingTextManager::create() {
  if (!templateFloatingText) return nullptr;
  eng::Object& copy = eng::instantiate(*templateFloatingText, &object());
  auto text = copy.getComponent<FloatingText>();
  if (text) text->Init();
  return text.get();
}

void FloatingTextManager::Init() {
  poolFloatingText.clear();
  // Fills the pool ahead of use. It can grow past six, because ShowFloatingText creates a text
  // when the pool is empty and that text joins the pool afterwards.
  for (int i = 0; i < 6; ++i)
    if (FloatingText* t = create()) poolFloatingText.emplace_back(t);
}

void FloatingTextManager::ShowFloatingText(glm::vec3 pos, int value, FloatingTextType type, float delay,
                                           float uiYOffset) {
  ShowFloatingText(pos, std::to_string(value), type, delay, uiYOffset, 0.7f);
}

void FloatingTextManager::ShowFloatingText(glm::vec3 pos, const std::string& value, FloatingTextType type,
                                           float delay, float uiYOffset, float totalDuration) {
  FloatingText* text = nullptr;
  // A pooled reference whose text no longer exists resolves to null; it is dropped and the next
  // one is tried.
  while (!poolFloatingText.empty() && !text) {
    text = poolFloatingText.front().get();
    poolFloatingText.erase(poolFloatingText.begin());
  }
  if (!text) text = create();
  if (!text) return;
  eng::Camera* camera = eng::Camera::main();
  const glm::vec3 screen = camera ? camera->worldToScreenPoint(pos) : glm::vec3(0);
  const glm::vec2 screenSize(static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height()));
  glm::vec2 at = U::WorldToUIPos(glm::vec2(screen), glm::vec2(1125, 2436), 1, screenSize);
  // Added after the projection, so the offset is in UI units and does not depend on the camera.
  at.y += uiYOffset;
  text->Show(at, value, type, delay, totalDuration);
}

void FloatingTextManager::AddFloatingTextBackToPool(FloatingText& text) {
  text.Hide();
  poolFloatingText.emplace_back(&text);
}

}  // namespace game
