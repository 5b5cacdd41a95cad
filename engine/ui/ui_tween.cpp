/*
 * Animates UI properties by handing the generic tween system a getter, a setter, an end value and
 * a duration. Every function goes through make(), which wraps the component's ref so that both
 * lambdas check it before use. The functions differ only in the property they read and write, and
 * the start value comes from the getter.
 */
#include "engine/ui/ui_tween.h"

#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll_view.h"

namespace eng::UITween {

namespace {
// Getter/setter pairs over a ref; the tween system drops the tween once the target dies, so the
// lambdas never see a dead ref while applied.
template <class T, class C, class G, class S>
TweenHandle make(const Ref<C>& ref, G get, S set, T end, float seconds) {
  // The ref is captured by value, so the caller's own ref may go out of scope while the tween
  // runs. With a dead ref the getter yields T{}, which is 0 for a float, and the setter does
  // nothing.
  return Tween::to<T>(
      ref, [ref, get]() { return ref.get() ? get(*ref.get()) : T{}; },
      [ref, set](const T& v) {
        if (C* c = ref.get()) set(*c, v);
      },
      end, seconds);
}
}  // namespace

TweenHandle anchoredPosition(const Ref<UIRect>& r, glm::vec2 end, float s) {
  return make<glm::vec2>(
      r, [](UIRect& x) { return x.anchoredPosition(); }, [](UIRect& x, glm::vec2 v) { x.setAnchoredPosition(v); }, end,
      s);
}

// Reads and writes x alone, so it can run beside a tween of y with its own duration;
// anchoredPosition() sets both axes on each step.
TweenHandle anchoredPositionX(const Ref<UIRect>& r, float end, float s) {
  return make<float>(
      r, [](UIRect& x) { return x.anchoredPosition().x; }, [](UIRect& x, float v) { x.setAnchoredPositionX(v); }, end,
      s);
}

TweenHandle anchoredPositionY(const Ref<UIRect>& r, float end, float s) {
  return make<float>(
      r, [](UIRect& x) { return x.anchoredPosition().y; }, [](UIRect& x, float v) { x.setAnchoredPositionY(v); }, end,
      s);
}

TweenHandle sizeDelta(const Ref<UIRect>& r, glm::vec2 end, float s) {
  return make<glm::vec2>(
      r, [](UIRect& x) { return x.sizeDelta(); }, [](UIRect& x, glm::vec2 v) { x.setSizeDelta(v); }, end, s);
}

TweenHandle color(const Ref<UIGraphic>& g, glm::vec4 end, float s) {
  return make<glm::vec4>(
      g, [](UIGraphic& x) { return x.color(); }, [](UIGraphic& x, glm::vec4 v) { x.setColor(v); }, end, s);
}

// UI::raycastAll() skips a graphic whose alpha is 0, so a fade to 0 also stops it from taking
// hits, while one that ends at 0.01 still takes them.
TweenHandle alpha(const Ref<UIGraphic>& g, float end, float s) {
  return make<float>(
      g, [](UIGraphic& x) { return x.alpha(); }, [](UIGraphic& x, float v) { x.setAlpha(v); }, end, s);
}

TweenHandle groupAlpha(const Ref<UIGroup>& g, float end, float s) {
  return make<float>(
      g, [](UIGroup& x) { return x.alpha(); }, [](UIGroup& x, float v) { x.setAlpha(v); }, end, s);
}

TweenHandle fillAmount(const Ref<UIImage>& im, float end, float s) {
  return make<float>(
      im, [](UIImage& x) { return x.fillAmount(); }, [](UIImage& x, float v) { x.setFillAmount(v); }, end, s);
}

TweenHandle normalizedPosition(const Ref<UIScrollView>& v, glm::vec2 end, float s) {
  return make<glm::vec2>(
      v, [](UIScrollView& x) { return x.normalizedPosition(); },
      [](UIScrollView& x, glm::vec2 p) { x.setNormalizedPosition(p); }, end, s);
}

TweenHandle horizontalNormalizedPosition(const Ref<UIScrollView>& v, float end, float s) {
  return make<float>(
      v, [](UIScrollView& x) { return x.horizontalNormalizedPosition(); },
      [](UIScrollView& x, float p) { x.setHorizontalNormalizedPosition(p); }, end, s);
}

TweenHandle verticalNormalizedPosition(const Ref<UIScrollView>& v, float end, float s) {
  return make<float>(
      v, [](UIScrollView& x) { return x.verticalNormalizedPosition(); },
      [](UIScrollView& x, float p) { x.setVerticalNormalizedPosition(p); }, end, s);
}

}  // namespace eng::UITween
