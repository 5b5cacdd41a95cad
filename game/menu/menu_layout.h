#pragma once
// Small building helpers shared by the menu's screen builders: rectangles placed by a corner or
// edge (anchor and pivot alike), labels and images named after the fields they fill.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/text/text_layout.h"
#include "game/ui/kit_build.h"

namespace eng {
class Object;
class UIImage;
class UILabel;
}  // namespace eng

namespace game::menu {

// A child of `parent` anchored at `anchor` (also its pivot), offset by `position`, of `size`.
eng::Object& Place(eng::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

struct TextDef {
  std::string text;
  float size = 48;
  glm::vec4 color{1, 1, 1, 1};
  eng::TextAlign align = eng::TextAlign::Center;
  bool shadow = true;
};
// A label filling `object` (taking no taps).
eng::UILabel& Text(eng::Object& object, const TextDef& def);
// A child stretched over its parent with insets (left, bottom, right, top).
using kit::Fill;
// Shapes `page` as a page of the menu's pager: as tall as the view, one page wide, laid out by the
// pager's Init; a drag anywhere on it reaches the pager.
eng::Object& ShapeAsPage(eng::Object& page);
// A new page named `name` in the pager's content.
eng::Object& Page(eng::Object& content, const std::string& name);
// A placed label.
eng::UILabel& Text(eng::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   const TextDef& def);
// A card's level: a gold disc of diameter `size` holding `levelText` ("1" until set).
eng::UILabel& LevelBadge(eng::Object& parent, glm::vec2 anchor, glm::vec2 position, float size, float fontSize);
// A placed image of a sprite (or a plain rounded rectangle when the sprite is empty).
eng::UIImage& Picture(eng::Object& parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size, glm::vec4 color = glm::vec4(1), float cornerRadius = 0);

}  // namespace game::menu
