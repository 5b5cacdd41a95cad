#pragma once
// Small builders the battle's screens share: rectangles, images and labels on
// the battle canvas, and the conversion from screen pixels to canvas units.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/core.h"

namespace eng {
class UIImage;
class UILabel;
class UIRect;
}  // namespace eng

namespace game::screens {

// Height of the battle canvas in its own units (it matches the screen's height).
inline constexpr float kCanvasHeight = 2436;

// A child with a rectangle anchored at `anchor` (0..1 of the parent), at `position` from it, `size` big.
eng::UIRect& Rect(eng::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// A child stretched over its parent.
eng::Object& FullScreen(eng::Object& parent, const std::string& name);
// An image that takes no taps unless `takesTaps`; an empty sprite draws a plain (rounded) rectangle.
eng::UIImage& Image(eng::Object& parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, glm::vec4 color = glm::vec4(1), bool takesTaps = false);
// A centred label that takes no taps.
eng::UILabel& Label(eng::Object& parent, const std::string& name, const std::string& text, float fontSize,
                    glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color = glm::vec4(1));
// A label that shows text typed by a player literally (no markup).
eng::UILabel& PlainLabel(eng::Object& parent, const std::string& name, float fontSize, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size, glm::vec4 color = glm::vec4(1));

// Canvas units per screen pixel, and a screen point (pixels from the bottom left) in canvas units.
float CanvasUnitsPerPixel();
glm::vec2 ScreenToCanvas(glm::vec2 pixels);

}  // namespace game::screens
