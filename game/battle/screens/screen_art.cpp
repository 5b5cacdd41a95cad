#include "game/battle/screens/screen_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "engine/text/art.h"
#include "engine/text/bitmap.h"
#include "engine/text/sprite_atlas.h"
#include "engine/ui/ui.h"
#include "game/foundation/league_settings.h"

namespace game {

namespace {

constexpr char32_t kGift = U'\U0001F381';
constexpr char32_t kHand = U'\U0001F446';
constexpr char32_t kTrophy = U'\U0001F3C6';
constexpr char32_t kStar = U'\u2B50';
constexpr char32_t kCross = U'\u274C';
constexpr char32_t kUnlock = U'\U0001F513';

eng::Bitmap emoji(eng::UI& ui, char32_t codepoint, int height) {
  eng::EmojiFont* font = ui.emoji();
  return font ? font->render(codepoint, height) : eng::Bitmap();
}

// Rows [top, bottom) of an image (rows run top to bottom).
eng::Bitmap rows(const eng::Bitmap& src, int top, int bottom) {
  top = std::clamp(top, 0, src.height);
  bottom = std::clamp(bottom, top, src.height);
  eng::Bitmap out(src.width, bottom - top, src.format);
  for (int y = top; y < bottom; ++y)
    std::copy_n(src.at(0, y), static_cast<size_t>(src.width * src.channels()), out.at(0, y - top));
  return out;
}

// The first row, from the top, at which the gift's box starts: the lid and
// bow sit above the widest band of the ribbon.
int lidSplit(const eng::Bitmap& gift) { return static_cast<int>(std::lround(gift.height * 0.42)); }

// Twelve soft white wedges from the centre: the light behind the gift.
eng::Bitmap rays(int size) {
  eng::Bitmap out(size, size);
  const glm::vec2 c(size * 0.5f);
  constexpr int kRays = 12;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const glm::vec2 d = glm::vec2(x + 0.5f, y + 0.5f) - c;
      const float r = glm::length(d) / (size * 0.5f);
      if (r > 1) continue;
      const float a = std::atan2(d.y, d.x) * kRays / (2 * 3.14159265f);
      const float wedge = std::abs(a - std::round(a)) * 2;  // 0 at a ray's middle, 1 between rays
      const float edge = std::clamp((0.55f - wedge) * 6, 0.f, 1.f);
      const float fade = (1 - r) * (1 - r);
      const float alpha = std::clamp(edge * fade * 0.9f + (1 - r) * 0.25f, 0.f, 1.f);
      out.setRgba(x, y, glm::vec4(alpha));
    }
  return out;
}

// A four-pointed sparkle: the ornament beside the loot screen's title.
eng::Bitmap sparkle(int size) {
  eng::Bitmap out(size, size);
  const float h = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const glm::vec2 p = glm::abs(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(h)) / h;
      // A star of four concave arms: |x|^0.5 + |y|^0.5 <= 1.
      const float v = std::sqrt(p.x) + std::sqrt(p.y);
      const float alpha = std::clamp((1.0f - v) * h * 0.35f, 0.f, 1.f);
      out.setRgba(x, y, glm::vec4(alpha));
    }
  return out;
}

// A soft halo with a crisp ring: the tutorial's highlight.
eng::Bitmap highlight(int size) {
  eng::Bitmap out = eng::art::ring(size, size * 0.07f);
  const eng::Bitmap glow = eng::art::softDot(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const glm::vec4 a = out.rgba(x, y), g = glow.rgba(x, y);
      out.setRgba(x, y, glm::max(a, g * 0.35f));
    }
  return out;
}

// An empty round mark: a grey disc with a ring.
eng::Bitmap emptyMark(int size) {
  eng::Bitmap out = eng::art::circle(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) out.setRgba(x, y, out.rgba(x, y) * 0.35f);
  return out;
}

// The trophy recoloured: its shading kept, its hue the league's.
eng::Bitmap tinted(const eng::Bitmap& src, glm::vec3 tint) {
  eng::Bitmap out = src;
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      const glm::vec4 c = src.rgba(x, y);
      if (c.a <= 0) continue;
      const glm::vec3 straight = glm::vec3(c) / c.a;
      const float luma = glm::dot(straight, glm::vec3(0.299f, 0.587f, 0.114f));
      const glm::vec3 rgb = glm::clamp(tint * (0.35f + 1.1f * luma), 0.f, 1.f);
      out.setRgba(x, y, glm::vec4(rgb * c.a, c.a));
    }
  return out;
}

glm::vec3 leagueTint(const std::string& iconName) {
  struct Tint { const char* key; glm::vec3 color; };
  static const Tint tints[] = {
      {"pebble", {0.62f, 0.62f, 0.6f}},  {"bronze", {0.8f, 0.5f, 0.28f}}, {"silver", {0.8f, 0.84f, 0.9f}},
      {"gold", {1.0f, 0.78f, 0.2f}},     {"platinum", {0.6f, 0.9f, 0.9f}}, {"emerald", {0.3f, 0.85f, 0.45f}},
      {"diamond", {0.45f, 0.7f, 1.0f}},  {"master", {0.72f, 0.45f, 1.0f}}, {"legend", {1.0f, 0.35f, 0.3f}},
  };
  for (const Tint& t : tints)
    if (iconName.find(t.key) != std::string::npos) return t.color;
  return {1.0f, 0.78f, 0.2f};
}

void add(eng::UI& ui, const char* name, const eng::Bitmap& image) {
  if (!ui.sprite(name) && !image.empty()) ui.addSprite(name, image, glm::vec4(0));
}

}  // namespace

void EnsureBattleScreenArt() {
  eng::UI* ui = eng::UI::current();
  if (!ui || ui->sprite(kSpriteRays)) return;
  const eng::Bitmap gift = emoji(*ui, kGift, 256);
  add(*ui, kSpriteGift, gift);
  if (!gift.empty()) {
    add(*ui, kSpriteGiftLid, rows(gift, 0, lidSplit(gift)));
    add(*ui, kSpriteGiftBox, rows(gift, lidSplit(gift), gift.height));
  }
  add(*ui, kSpriteRays, rays(512));
  add(*ui, kSpriteOrnament, sparkle(96));
  add(*ui, kSpriteHighlight, highlight(256));
  add(*ui, kSpriteRoundEmpty, emptyMark(96));
  add(*ui, kSpriteHand, emoji(*ui, kHand, 160));
  add(*ui, kSpriteRoundVictory, emoji(*ui, kStar, 96));
  add(*ui, kSpriteRoundDefeat, emoji(*ui, kCross, 96));
  add(*ui, kSpriteUnlocked, emoji(*ui, kUnlock, 96));
  add(*ui, kSpriteTrophy, emoji(*ui, kTrophy, 128));
}

void EnsureLeagueIcons(const LeagueSettings& leagues) {
  eng::UI* ui = eng::UI::current();
  if (!ui) return;
  eng::Bitmap trophy;
  for (const LeagueData* league : leagues.leagues) {
    if (!league || league->icon.empty() || ui->sprite(league->icon)) continue;
    if (trophy.empty()) trophy = emoji(*ui, kTrophy, 128);
    if (trophy.empty()) return;
    ui->addSprite(league->icon, tinted(trophy, leagueTint(league->icon)), glm::vec4(0));
  }
}

}  // namespace game
