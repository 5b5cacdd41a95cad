/*
 * Builds the field from the outside in: the box and its shadow, the input component, then the
 * labels the input is told to use. Both labels come from one helper, so the placeholder and the
 * typed text share the same margins and shrink alike.
 */
#include "game/ui/text_input.h"

#include "engine/ui/ui.h"
#include "game/ui/kit_build.h"

namespace game {

namespace {

eng::UILabel& fieldLabel(eng::Object& field, const std::string& name, float fontSize, glm::vec4 color) {
  eng::Object& o = kit::Fill(field, name, {34, 0, 34, 0});
  auto& text = o.addComponent<eng::UILabel>();
  text.setFontSize(fontSize);
  // The text may shrink to five eighths before the ellipsis cuts it: size 64 goes down to 40.
  text.setMinFontSize(fontSize * 0.625f);
  text.setEllipsis(true);
  text.setWrap(false);
  // Markup typed by the player has to appear as plain characters.
  text.setRichText(false);
  text.setAlignment(eng::TextAlign::Center);
  text.setVerticalAlignment(eng::TextVAlign::Middle);
  text.setColor(color);
  // The label lies over the field and must not take the taps meant for it.
  text.raycastTarget = false;
  return text;
}

}  // namespace

eng::UITextField& BuildTextInput(eng::Object& parent, const TextInputDef& def) {
  eng::Object& field = kit::Place(parent, def.name, def.anchor, def.position, def.size);
  auto& box = field.addComponent<eng::UIImage>();
  box.setColor({1, 1, 1, 0.96f});
  box.setCornerRadius(30);
  auto& inset = field.addComponent<eng::UISoftShadow>();
  inset.setInset(true);
  inset.setAngle(270);
  inset.setDistance(6);
  inset.setBlur(8);
  inset.setColor({0, 0, 0, 0.3f});
  auto& input = field.addComponent<eng::UITextField>();
  if (!def.placeholder.empty()) {
    eng::UILabel& placeholder = fieldLabel(field, "Placeholder", def.fontSize, {0.12f, 0.14f, 0.22f, 0.45f});
    placeholder.setText(def.placeholder);
    input.placeholder = &placeholder;
  }
  input.textLabel = &fieldLabel(field, "Text", def.fontSize, {0.12f, 0.14f, 0.22f, 1});
  input.characterLimit = def.characterLimit;
  return input;
}

}  // namespace game
