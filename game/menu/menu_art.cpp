/*
 * Draws or registers the menu's sprites at run time and holds the colours of classes and rarities.
 * EnsureMenuArt adds each sprite of its own under a fixed name and skips names the UI already has,
 * so it can run again. The names of portraits and tab icons come from lower-cased enum names, so
 * renaming an enum value also renames its sprite. RarityColor tints the dice icons as well as
 * serving callers.
 */
#include "game/menu/menu_art.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/text/art.h"
#include "engine/text/bitmap.h"
#include "engine/ui/ui.h"
#include "game/ui/class_icons.h"
#include "game/ui/kit_art.h"
#include "game/ui/sprite_drawing.h"

namespace game::menu {

namespace {

// One row drives both the portrait sprite and the class colour. A class without a row gets no
// portrait here and the grey of ClassColor.
struct Portrait {
  MinionClass cls;
  char32_t emoji;
  glm::vec4 color;
};

const std::array<Portrait, 8>& portraits() {
  static const std::array<Portrait, 8> list{{
      {MinionClass::Soldier, U'\U0001F482', {0.55f, 0.62f, 0.78f, 1}},
      {MinionClass::Archer, U'\U0001F9DD', {0.38f, 0.66f, 0.34f, 1}},
      {MinionClass::Tank, U'\U0001F98D', {0.50f, 0.50f, 0.56f, 1}},
      {MinionClass::Mage, U'\U0001F9D9', {0.55f, 0.40f, 0.82f, 1}},
      {MinionClass::Gobelin, U'\U0001F47A', {0.60f, 0.74f, 0.26f, 1}},
      {MinionClass::Breaker, U'\U0001F477', {0.80f, 0.55f, 0.28f, 1}},
      {MinionClass::Demonic, U'\U0001F479', {0.76f, 0.22f, 0.26f, 1}},
      {MinionClass::Healer, U'\U0001F9DA', {0.40f, 0.78f, 0.70f, 1}},
  }};
  return list;
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A die seen from above: a rounded square in the rarity's colour, lighter at the top, with a
// dark rim and the five pips of a five.
eng::Bitmap dieIcon(int size, glm::vec4 color) {
  eng::Bitmap out(size, size);
  const float s = static_cast<float>(size);
  const glm::vec2 half(s * 0.5f);
  const float inset = s * 0.06f;
  const float pip = s * 0.085f;
  const glm::vec2 pips[5] = {{0.3f, 0.3f}, {0.7f, 0.3f}, {0.5f, 0.5f}, {0.3f, 0.7f}, {0.7f, 0.7f}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples the centre of the pixel, so the shape stays symmetric.
      const glm::vec2 p(x + 0.5f, y + 0.5f);
      const float d = kit::RoundBoxDistance(p - half, half - glm::vec2(inset), s * 0.2f);
      // Turns the distance to the edge, negative inside, into coverage over one pixel: -0.5 gives
      // 1, 0 gives 0.5 and 0.5 gives 0.
      const float body = std::clamp(0.5f - d, 0.f, 1.f);
      if (body <= 0) continue;
      // Runs from 1.15 at the top to 0.80 at the bottom; the next line caps channels that pass 1.
      const float shade = 1.15f - 0.35f * (p.y / s);
      glm::vec3 rgb = glm::min(glm::vec3(color) * shade, glm::vec3(1));
      // Full from the edge to a depth of 3.5% of the size, then gone within one more pixel: at
      // size 128 it ends between 4.48 and 5.48 pixels.
      const float rim = std::clamp(1.0f - (-d - s * 0.035f), 0.f, 1.f);
      rgb = glm::mix(rgb, glm::vec3(color) * 0.45f, rim);
      float pipCover = 0;
      // The largest cover among the five pips wins; at size 128 a pip's radius is 10.88 pixels.
      for (const glm::vec2& c : pips) pipCover = std::max(pipCover, std::clamp(0.5f - (glm::length(p - c * s) - pip), 0.f, 1.f));
      rgb = glm::mix(rgb, glm::vec3(1), pipCover);
      // The colour is stored multiplied by its coverage, so edge pixels darken as they turn
      // transparent.
      out.setRgba(x, y, glm::vec4(rgb * body, body));
    }
  return out;
}

}  // namespace

std::string TabIconSprite(MainMenuTabType type) { return "tab_" + lower(enumName(type)); }

glm::vec4 RarityColor(DiceRarity rarity) {
  switch (rarity) {
    case DiceRarity::Common: return {0.62f, 0.66f, 0.72f, 1};
    case DiceRarity::Uncommon: return {0.36f, 0.74f, 0.36f, 1};
    case DiceRarity::Rare: return {0.28f, 0.56f, 0.94f, 1};
    case DiceRarity::Epic: return {0.66f, 0.36f, 0.90f, 1};
    case DiceRarity::Legendary: return {0.98f, 0.70f, 0.18f, 1};
  }
  // Reached for a value outside the enum, which gives white.
  return {1, 1, 1, 1};
}

glm::vec4 ClassColor(MinionClass c) {
  for (const Portrait& p : portraits())
    if (p.cls == c) return p.color;
  return {0.6f, 0.6f, 0.6f, 1};
}

void EnsureMenuArt(eng::UI& ui) {
  EnsureClassIcons(ui);
  for (const Portrait& p : portraits()) {
    const std::string name = "menu_" + lower(enumName(p.cls));
    if (!ui.sprite(name)) ui.addEmojiSprite(name, p.emoji, 160);
  }
  const std::pair<MainMenuTabType, char32_t> tabs[] = {{MainMenuTabType::Squad, U'\U0001F465'},
                                                       {MainMenuTabType::Main, U'\U0001F3E0'}};
  for (const auto& [type, emoji] : tabs)
    if (!ui.sprite(TabIconSprite(type))) ui.addEmojiSprite(TabIconSprite(type), emoji, 128);
  if (!ui.sprite(TabIconSprite(MainMenuTabType::Leagues)))
    kit::AddSprite(ui, TabIconSprite(MainMenuTabType::Leagues), kit::TrophyImage(ui));
  if (!ui.sprite(kCardFrameSprite)) ui.addSprite(kCardFrameSprite, eng::art::roundedFrame(96, 96, 30, 7), glm::vec4(32));
  if (!ui.sprite(kStarSprite)) ui.addSprite(kStarSprite, eng::art::star(64), glm::vec4(0));
  if (!ui.sprite(kCheckSprite)) ui.addSprite(kCheckSprite, eng::art::check(96), glm::vec4(0));
  // The loop casts the index to DiceRarity, so this order must follow the enum's numeric order
  // from 0.
  const char* dice[] = {"dice_common", "dice_uncommon", "dice_rare", "dice_epic", "dice_legendary"};
  for (int r = 0; r < 5; ++r)
    if (!ui.sprite(dice[r])) ui.addSprite(dice[r], dieIcon(128, RarityColor(static_cast<DiceRarity>(r))), glm::vec4(0));
}

}  // namespace game::menu
