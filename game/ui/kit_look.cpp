#include "game/ui/kit_look.h"

#include "engine/ui/ui.h"
#include "game/ui/gradient_ui_background.h"

namespace game::kit {

void RegisterSprites(eng::UI& ui) {
  if (!ui.emoji()) return;
  struct Glyph {
    const char* name;
    char32_t codepoint;
  };
  const Glyph glyphs[] = {
      {kPadlock, U'\U0001F512'},      {"kit_rv", U'\U0001F3AC'},
      {"coin", U'\U0001FA99'},          {"battlecoin", U'\U0001F3C5'},
      {"gem", U'\U0001F48E'},         {"shard_soldier", U'\U0001F9E9'}, {"shard_archer", U'\U0001F9E9'},
      {"shard_tank", U'\U0001F9E9'},  {"shard_mage", U'\U0001F9E9'},    {"shard_gobelin", U'\U0001F9E9'},
      {"shard_breaker", U'\U0001F9E9'}, {"shard_demonic", U'\U0001F9E9'}, {"shard_healer", U'\U0001F9E9'},
  };
  for (const Glyph& g : glyphs)
    if (!ui.sprite(g.name)) ui.addEmojiSprite(g.name, g.codepoint, 96);
}

GradientUIBackground& Panel(eng::Object& object, glm::vec4 color, float cornerRadius) {
  auto& image = object.getComponent<eng::UIImage>() ? *object.getComponent<eng::UIImage>()
                                                     : object.addComponent<eng::UIImage>();
  image.setColor(glm::vec4(1));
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
  auto& background = object.addComponent<GradientUIBackground>();
  background.Setup(color);
  return background;
}

}  // namespace game::kit
