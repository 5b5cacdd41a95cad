/*
 * Each builder creates an object or takes one, sets it up and returns a reference that the caller
 * can go on configuring. They build on each other: Text goes through Place and CentredLabel, and
 * Picture through Place, so a change to a lower helper reaches what is built on it. OverlayCanvas
 * creates its object without a parent, which makes it a root.
 */
#include "game/ui/kit_build.h"

#include "engine/ui/ui.h"

namespace game::kit {

eng::Object& OverlayCanvas(const std::string& name, int sortOrder) {
  eng::Object& o = eng::Object::create(name);
  eng::uiRect(o);
  auto& canvas = o.addComponent<eng::UICanvas>();
  canvas.mode = eng::CanvasMode::ScreenOverlay;
  canvas.sortOrder = sortOrder;
  auto& scaler = o.addComponent<eng::UIScaler>();
  scaler.referenceResolution = {1125, 2436};
  // Matching height alone, a screen 1218 pixels high gives half a pixel per unit, and the visible
  // width in units varies with the aspect ratio.
  scaler.match = 1;
  return o;
}

eng::Object& Place(eng::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                   glm::vec2 size) {
  eng::Object& o = eng::Object::create(name, &parent);
  eng::UIRect& r = eng::uiRect(o);
  // Both anchors are the same point, so the size delta is the full size and does not follow the
  // parent's.
  r.setAnchors(anchor, anchor);
  r.setPivot({0.5f, 0.5f});
  r.setSizeDelta(size);
  r.setAnchoredPosition(position);
  return o;
}

eng::Object& Fill(eng::Object& parent, const std::string& name, glm::vec4 insets) {
  eng::Object& o = eng::Object::create(name, &parent);
  eng::uiRect(o).stretch(insets);
  return o;
}

eng::UILabel& CentredLabel(eng::Object& object, const std::string& text, float size) {
  auto& l = object.addComponent<eng::UILabel>();
  l.setText(text);
  l.setFontSize(size);
  l.setAlignment(eng::TextAlign::Center);
  l.setVerticalAlignment(eng::TextVAlign::Middle);
  l.raycastTarget = false;
  return l;
}

eng::UILabel& Text(eng::Object& parent, const std::string& name, const std::string& text, float size,
                   glm::vec2 anchor, glm::vec2 position, glm::vec2 box, glm::vec4 color) {
  auto& l = CentredLabel(Place(parent, name, anchor, position, box), text, size);
  l.setWrap(false);
  l.setColor(color);
  return l;
}

eng::UIImage& Picture(eng::Object& parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size) {
  eng::Object& o = Place(parent, name, anchor, position, size);
  auto& image = o.addComponent<eng::UIImage>();
  image.setSprite(sprite);
  // `size` is the box the sprite is fitted into, so a sprite of another shape leaves part of it
  // empty.
  image.setPreserveAspect(true);
  image.raycastTarget = false;
  return image;
}

}  // namespace game::kit
