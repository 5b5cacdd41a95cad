#pragma once
// Colours a panel's vertical gradient and its soft shadows from one colour.

#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "engine/ui/effects.h"

namespace game {

class GradientUIBackground : public eng::Component {
 public:
  eng::UIColorGradient baseGradient;
  glm::vec4 bottomInnerShadowColor{0};
  glm::vec4 topInnerShadowColor{0};
  glm::vec4 outerShadowColor{0};

  // A gradient from color x 0.9 (bottom) to color x 1.1 (top), then the two-argument form.
  void Setup(glm::vec4 color);
  // Inner shadows color x 1.2 (top) and x 0.8 (bottom), outer shadow black at alpha 0.2.
  void Setup(const eng::UIColorGradient& gradient, glm::vec4 color);
  void Setup(const eng::UIColorGradient& gradient, glm::vec4 topShadowColor, glm::vec4 bottomShadowColor,
             glm::vec4 outerShadowColor);
  // Gives the gradient to the panel's vertical gradient (added when missing) and the colours to
  // its shadows: outer ones the outer colour, inset ones offset upwards (angle below 180 degrees)
  // the top colour, other inset ones the bottom colour.
  void ApplyColors();
};

}  // namespace game
