/*
 * Builds the menu's rectangles, labels, pictures and pages in code. Place makes a child and sets
 * its rectangle; the placed label, the picture and the level badge start from it and then add
 * their own components. Labels, pictures and the badge disc have raycastTarget off, so a tap on
 * them is left to what lies beneath. A page is a plain child shaped by ShapeAsPage, which can also
 * be applied to an object that exists already.
 */
#include "game/menu/menu_layout.h"

#include "engine/ui/ui.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_look.h"

namespace game::menu {

// With both anchors on one point the size delta is the plain size. The pivot is that same point,
// so {1, 0} with {-8, 14} puts the child's bottom-right corner 8 left of and 14 above the
// parent's.
eng::Object& Place(eng::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  eng::Object& o = eng::Object::create(name, &parent);
  eng::UIRect& r = eng::uiRect(o);
  r.setAnchors(anchor, anchor);
  r.setPivot(anchor);
  r.setSizeDelta(size);
  r.setAnchoredPosition(position);
  return o;
}

eng::UILabel& Text(eng::Object& object, const TextDef& def) {
  eng::UILabel& l = object.addComponent<eng::UILabel>();
  l.setText(def.text);
  l.setFontSize(def.size);
  l.setColor(def.color);
  l.setAlignment(def.align);
  l.setVerticalAlignment(eng::TextVAlign::Middle);
  l.raycastTarget = false;
  if (def.shadow) {
    auto& s = object.addComponent<eng::UISoftShadow>();
    s.setDistance(3);
    s.setBlur(4);
    s.setColor({0, 0, 0, 0.55f});
  }
  return l;
}

eng::UILabel& Text(eng::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   const TextDef& def) {
  return Text(Place(parent, name, anchor, position, size), def);
}

eng::UIImage& Picture(eng::Object& parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size, glm::vec4 color, float cornerRadius) {
  eng::Object& o = Place(parent, name, anchor, position, size);
  eng::UIImage& i = o.addComponent<eng::UIImage>();
  if (!sprite.empty()) i.setSprite(sprite);
  // Without a sprite there is no aspect to keep, and the plain rectangle fills its size.
  i.setPreserveAspect(!sprite.empty());
  i.setColor(color);
  i.setCornerRadius(cornerRadius);
  i.raycastTarget = false;
  return i;
}

// The label must stay a direct child of the disc: MenuUnitCard::ShowLockLook hides the badge
// through the label's parent. Half the side as corner radius makes the disc, 35 for a size of 70.
eng::UILabel& LevelBadge(eng::Object& parent, glm::vec2 anchor, glm::vec2 position, float size, float fontSize) {
  eng::Object& level = Place(parent, "level", anchor, position, {size, size});
  kit::Panel(level, kit::kGold, size / 2).object().getComponent<eng::UIImage>()->raycastTarget = false;
  return Text(Fill(level, "levelText"), {.text = "1", .size = fontSize, .color = {0.25f, 0.15f, 0.05f, 1}, .shadow = false});
}

eng::Object& ShapeAsPage(eng::Object& page) {
  eng::UIRect& r = eng::uiRect(page);
  r.setAnchors({0, 0}, {0, 1});
  r.setPivot({0, 0.5f});
  // The anchors span the parent's height, so a height delta of 0 means exactly as tall as the
  // parent.
  r.setSizeDelta({1125, 0});
  if (!page.getComponent<eng::UIHitArea>()) page.addComponent<eng::UIHitArea>();
  return page;
}

eng::Object& Page(eng::Object& content, const std::string& name) {
  return ShapeAsPage(eng::Object::create(name, &content));
}

}  // namespace game::menu
