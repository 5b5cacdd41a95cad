/*
 * Dresses objects that the kit's builders make: Panel stacks an image, a gradient and three
 * shadows, Label adds a shadowed text child, and TextHalo outlines an existing label.
 */
#include "game/ui/kit_look.h"

#include "engine/ui/ui.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_build.h"

namespace game::kit {

GradientUIBackground& Panel(eng::Object& object, glm::vec4 color, float cornerRadius) {
  // An image already on the object is reused, with its colour and corner radius overwritten. The
  // gradient, shadows and background are added afresh on each call, so call this once per object.
  auto& image = object.getComponent<eng::UIImage>() ? *object.getComponent<eng::UIImage>()
                                                     : object.addComponent<eng::UIImage>();
  // The gradient is opaque, so a translucent colour keeps its alpha on the image it tints.
  image.setColor(glm::vec4(1, 1, 1, color.a));
  image.setCornerRadius(cornerRadius);
  object.addComponent<eng::UIGradient>();
  auto& outer = object.addComponent<eng::UISoftShadow>();
  outer.setAngle(-90);
  outer.setDistance(10);
  outer.setBlur(14);
  auto& top = object.addComponent<eng::UISoftShadow>();
  top.setInset(true);
  top.setAngle(90);
  top.setDistance(8);
  top.setBlur(10);
  auto& bottom = object.addComponent<eng::UISoftShadow>();
  bottom.setInset(true);
  bottom.setAngle(-90);
  bottom.setDistance(10);
  bottom.setBlur(10);
  // Added last, when the image, gradient and shadows that take their colours from it are all in
  // place.
  auto& background = object.addComponent<GradientUIBackground>();
  background.Setup(color);
  return background;
}

eng::UILabel& Label(eng::Object& parent, const std::string& name, const std::string& text, float size,
                    glm::vec4 insets, float shadow, bool hideEmpty) {
  eng::Object& o = eng::Object::create(name, &parent);
  eng::uiRect(o).stretch(insets);
  auto& label = CentredLabel(o, text, size);
  if (shadow > 0) {
    auto& drop = o.addComponent<eng::UISoftShadow>();
    drop.setColor(glm::vec4(0, 0, 0, 0.45f));
    drop.setDistance(shadow);
    drop.setBlur(shadow * 0.6f);
  }
  // The text is tested only here, so whoever fills an empty label later has to activate its object
  // too.
  if (hideEmpty && text.empty()) o.setActive(false);
  return label;
}

void TextHalo(eng::Object& label, float width) {
  // Eight offset copies around the glyphs: an outline whether or not the text draws from distance fields.
  for (int i = 0; i < 8; ++i) {
    // The angles run from 0 to 315 degrees in steps of 45; at the default width of 3, each copy
    // sits 3 units out with a blur of 1.5.
    auto& halo = label.addComponent<eng::UISoftShadow>();
    halo.setAngle(45.0f * static_cast<float>(i));
    halo.setDistance(width);
    halo.setBlur(width * 0.5f);
    halo.setColor(glm::vec4(0.05f, 0.05f, 0.12f, 0.85f));
  }
}

}  // namespace game::kit
