#pragma once
// Tweens of UI properties, on top of the generic tween API. Each tween's target is the component
// (kill-by-target with that component's ref); see engine/tween/tween.h for the rest.

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/tween/tween.h"

namespace eng {

class UIRect;
class UIGraphic;
class UIGroup;
class UIScrollView;
class UIImage;

namespace UITween {

TweenHandle anchoredPosition(const Ref<UIRect>& rect, glm::vec2 end, float seconds);
TweenHandle anchoredPositionX(const Ref<UIRect>& rect, float end, float seconds);
TweenHandle anchoredPositionY(const Ref<UIRect>& rect, float end, float seconds);
TweenHandle sizeDelta(const Ref<UIRect>& rect, glm::vec2 end, float seconds);
// Images, labels and any other graphic.
TweenHandle color(const Ref<UIGraphic>& graphic, glm::vec4 end, float seconds);
TweenHandle alpha(const Ref<UIGraphic>& graphic, float end, float seconds);
TweenHandle groupAlpha(const Ref<UIGroup>& group, float end, float seconds);
TweenHandle fillAmount(const Ref<UIImage>& image, float end, float seconds);
TweenHandle normalizedPosition(const Ref<UIScrollView>& view, glm::vec2 end, float seconds);
TweenHandle horizontalNormalizedPosition(const Ref<UIScrollView>& view, float end, float seconds);
TweenHandle verticalNormalizedPosition(const Ref<UIScrollView>& view, float end, float seconds);

}  // namespace UITween
}  // namespace eng
