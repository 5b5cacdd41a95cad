#include "game/battle/screens/screen_parts.h"

#include "engine/ui/ui.h"
#include "engine/window/window.h"

namespace game::screens {

eng::UIRect& Rect(eng::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  eng::Object& o = eng::Object::create(name, &parent);
  auto& rect = o.addComponent<eng::UIRect>();
  rect.setAnchors(anchor, anchor);
  rect.setAnchoredPosition(position);
  rect.setSizeDelta(size);
  return rect;
}

eng::Object& FullScreen(eng::Object& parent, const std::string& name) {
  eng::Object& o = eng::Object::create(name, &parent);
  o.addComponent<eng::UIRect>().stretch();
  return o;
}

eng::UIImage& Image(eng::Object& parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, glm::vec4 color, bool takesTaps) {
  eng::UIRect& rect = Rect(parent, name, anchor, position, size);
  auto& image = rect.object().addComponent<eng::UIImage>();
  if (!sprite.empty()) {
    image.setSprite(sprite);
    image.setPreserveAspect(true);
  }
  image.setColor(color);
  image.raycastTarget = takesTaps;
  return image;
}

eng::UILabel& Label(eng::Object& parent, const std::string& name, const std::string& text, float fontSize,
                    glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec4 color) {
  eng::UIRect& rect = Rect(parent, name, anchor, position, size);
  auto& label = rect.object().addComponent<eng::UILabel>();
  label.setText(text);
  label.setFontSize(fontSize);
  label.setAlignment(eng::TextAlign::Center);
  label.setVerticalAlignment(eng::TextVAlign::Middle);
  label.setColor(color);
  label.raycastTarget = false;
  return label;
}

eng::UILabel& PlainLabel(eng::Object& parent, const std::string& name, float fontSize, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size, glm::vec4 color) {
  eng::UILabel& label = Label(parent, name, "", fontSize, anchor, position, size, color);
  label.setRichText(false);
  return label;
}

float CanvasUnitsPerPixel() {
  const int h = eng::Screen::height();
  return h > 0 ? kCanvasHeight / static_cast<float>(h) : 1.0f;
}

glm::vec2 ScreenToCanvas(glm::vec2 pixels) { return pixels * CanvasUnitsPerPixel(); }

}  // namespace game::screens
