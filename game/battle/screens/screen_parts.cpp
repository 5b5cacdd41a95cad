/*
 * Wraps the kit's builders with the defaults the battle screens want, such as images that ignore
 * taps and labels that wrap, and converts screen pixels to canvas units. The builders return
 * references to objects placed under the given parent.
 */
#include "game/battle/screens/screen_parts.h"

#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "game/ui/kit_build.h"

namespace game::screens {

eng::UIRect& Rect(eng::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  return *kit::Place(parent, name, anchor, position, size).getComponent<eng::UIRect>();
}

eng::Object& FullScreen(eng::Object& parent, const std::string& name) { return kit::Fill(parent, name); }

eng::UIImage& Image(eng::Object& parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, glm::vec4 color, bool takesTaps) {
  eng::UIImage& image = kit::Picture(parent, name, sprite, anchor, position, size);
  // Without a picture there are no proportions to keep, so the rectangle fills its whole size.
  if (sprite.empty()) image.setPreserveAspect(false);
  image.setColor(color);
  image.raycastTarget = takesTaps;
  return image;
}

eng::UILabel& Label(eng::Object& parent, const std::string& name, const std::string& text, float fontSize,
                    glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color) {
  eng::UILabel& label = kit::Text(parent, name, text, fontSize, anchor, position, size, color);
  label.setWrap(true);
  return label;
}

eng::UILabel& PlainLabel(eng::Object& parent, const std::string& name, float fontSize, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size, glm::vec4 color) {
  eng::UILabel& label = kit::Text(parent, name, "", fontSize, anchor, position, size, color);
  // Player text may contain markup characters, which have to appear as typed.
  label.setRichText(false);
  // A long name is drawn smaller, then cut with an ellipsis; the text stays whole.
  label.setMinFontSize(fontSize * 0.6f);
  label.setEllipsis(true);
  return label;
}

float CanvasUnitsPerPixel() {
  const int h = eng::Screen::height();
  // A screen 1218 pixels high gives 2 units per pixel, so the point (300, 600) becomes (600,
  // 1200). A height of 0 falls back to 1 instead of dividing by zero.
  return h > 0 ? kCanvasHeight / static_cast<float>(h) : 1.0f;
}

glm::vec2 ScreenToCanvas(glm::vec2 pixels) { return pixels * CanvasUnitsPerPixel(); }

}  // namespace game::screens
