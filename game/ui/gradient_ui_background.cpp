/*
 * Derives a panel's gradient and shadow colours through a chain of Setup overloads: the shorter
 * ones fill in defaults and call the next, and the last stores the values and applies them to the
 * panel's effects.
 */
#include "game/ui/gradient_ui_background.h"

#include <cmath>

namespace game {

void GradientUIBackground::Setup(glm::vec4 color) {
  eng::UIColorGradient gradient;
  // A channel of 0.5 runs from 0.45 to 0.55; alpha is scaled too but dropped by the vec3
  // conversion below.
  const glm::vec4 low = color * 0.9f, high = color * 1.1f;
  gradient.colorKeys = {{0, glm::vec3(low)}, {1, glm::vec3(high)}};
  gradient.alphaKeys = {{1, 1}};
  Setup(gradient, color);
}

void GradientUIBackground::Setup(const eng::UIColorGradient& gradient, glm::vec4 color) {
  // The factors scale alpha as well: an alpha of 0.5 becomes 0.6 and 0.4.
  Setup(gradient, color * 1.2f, color * 0.8f, glm::vec4(0, 0, 0, 0.2f));
}

void GradientUIBackground::Setup(const eng::UIColorGradient& gradient, glm::vec4 topShadowColor,
                                 glm::vec4 bottomShadowColor, glm::vec4 outerShadow) {
  baseGradient = gradient;
  topInnerShadowColor = topShadowColor;
  bottomInnerShadowColor = bottomShadowColor;
  outerShadowColor = outerShadow;
  ApplyColors();
}

void GradientUIBackground::ApplyColors() {
  eng::Ref<eng::UIGradient> found;
  for (const auto& g : getComponents<eng::UIGradient>())
    if (g->direction() == eng::UIGradient::Direction::Vertical) {
      found = g;
      break;
    }
  eng::UIGradient* gradient = found.get();
  if (!gradient) gradient = &object().addComponent<eng::UIGradient>();
  gradient->setGradient(baseGradient);
  for (const auto& shadow : getComponents<eng::UISoftShadow>()) {
    if (!shadow->inset()) {
      shadow->setColor(outerShadowColor);
      continue;
    }
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below, which takes the bottom colour;
    // 450 becomes 90, the top colour.
    float angle = std::fmod(shadow->angle(), 360.0f);
    if (angle < 0) angle += 360;
    shadow->setColor(angle < 180 ? topInnerShadowColor : bottomInnerShadowColor);
  }
}

}  // namespace game
