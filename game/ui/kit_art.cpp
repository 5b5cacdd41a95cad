#include "game/ui/kit_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "engine/text/art.h"
#include "engine/text/bitmap.h"
#include "engine/text/sprite_atlas.h"
#include "engine/ui/ui.h"

namespace game::kit {

namespace {

constexpr int kIconSize = 128;

// Paints a shape given by a signed distance (pixels, negative inside) over `out` with a colour,
// a lighter top and a darker rim, so drawn icons read like the emoji beside them.
template <class F>
void paint(eng::Bitmap& out, glm::vec4 color, F&& dist, float rim = 5) {
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const glm::vec2 p(x + 0.5f, y + 0.5f);
      const float d = dist(p);
      const float a = std::clamp(0.5f - d, 0.f, 1.f) * color.a;
      if (a <= 0) continue;
      const float shade = 1.12f - 0.3f * (p.y / static_cast<float>(out.height));
      glm::vec3 c = glm::min(glm::vec3(color) * shade, glm::vec3(1));
      if (d > -rim) c *= 0.72f;  // the rim
      const glm::vec4 under = out.rgba(x, y);
      out.setRgba(x, y, glm::vec4(c * a, a) + under * (1 - a));
    }
}

float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 pa = p - a, ba = b - a;
  const float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * t);
}

float polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
  float d = 1e9f;
  bool inside = false;
  const size_t n = v.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    d = std::min(d, segment(p, v[j], v[i]));
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

float roundBox(glm::vec2 p, glm::vec2 half, float r) {
  const glm::vec2 q = glm::abs(p) - half + glm::vec2(r);
  return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

eng::Bitmap disc(glm::vec4 color) {
  eng::Bitmap out(kIconSize, kIconSize);
  const glm::vec2 c(kIconSize * 0.5f);
  paint(out, color, [&](glm::vec2 p) { return glm::length(p - c) - kIconSize * 0.44f; }, 9);
  return out;
}

// A faceted crystal, the shape of every shard.
eng::Bitmap crystal(glm::vec4 color) {
  eng::Bitmap out(kIconSize, kIconSize);
  const float s = kIconSize;
  const std::vector<glm::vec2> outline = {{s * 0.5f, s * 0.04f}, {s * 0.84f, s * 0.3f}, {s * 0.76f, s * 0.78f},
                                          {s * 0.5f, s * 0.97f}, {s * 0.24f, s * 0.78f}, {s * 0.16f, s * 0.3f}};
  paint(out, color, [&](glm::vec2 p) { return polygon(p, outline); }, 6);
  // A lighter facet on the left.
  const std::vector<glm::vec2> facet = {{s * 0.5f, s * 0.1f}, {s * 0.5f, s * 0.9f}, {s * 0.27f, s * 0.74f},
                                        {s * 0.21f, s * 0.32f}};
  paint(out, glm::vec4(1, 1, 1, 0.28f), [&](glm::vec2 p) { return polygon(p, facet); }, 0);
  return out;
}

// `top` drawn over `base`, scaled to `share` of its width, centred at (cx, cy) in shares.
eng::Bitmap overlay(eng::Bitmap base, const eng::Bitmap& top, float share, float cx, float cy) {
  if (top.empty()) return base;
  const int w = std::max(1, static_cast<int>(base.width * share));
  const int h = std::max(1, w * top.height / std::max(1, top.width));
  const eng::Bitmap small = eng::resized(top, w, h);
  const int x0 = static_cast<int>(base.width * cx) - w / 2, y0 = static_cast<int>(base.height * cy) - h / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int bx = x0 + x, by = y0 + y;
      if (bx < 0 || by < 0 || bx >= base.width || by >= base.height) continue;
      const glm::vec4 t = small.rgba(x, y);
      base.setRgba(bx, by, t + base.rgba(bx, by) * (1 - t.a));
    }
  return base;
}

// Soft light rays from the centre, white (tinted by the image colour).
eng::Bitmap rays(int size, int count) {
  eng::Bitmap out(size, size);
  const glm::vec2 c(size * 0.5f);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const glm::vec2 d = glm::vec2(x + 0.5f, y + 0.5f) - c;
      const float r = glm::length(d) / (size * 0.5f);
      if (r >= 1) continue;
      const float angle = std::atan2(d.y, d.x);
      const float wave = 0.5f + 0.5f * std::cos(angle * static_cast<float>(count));
      const float beam = std::clamp((wave - 0.45f) * 4.f, 0.f, 1.f);
      const float fall = (1 - r) * (1 - r);
      const float a = std::clamp(beam * fall * 1.2f + (1 - r) * 0.15f, 0.f, 1.f);
      out.setRgba(x, y, glm::vec4(a));
    }
  return out;
}

// Two rounded bars.
eng::Bitmap pauseBars(int size) {
  eng::Bitmap out(size, size);
  const float s = static_cast<float>(size);
  const glm::vec2 half(s * 0.11f, s * 0.34f);
  paint(out, glm::vec4(1), [&](glm::vec2 p) {
    const float a = roundBox(p - glm::vec2(s * 0.33f, s * 0.5f), half, s * 0.06f);
    const float b = roundBox(p - glm::vec2(s * 0.67f, s * 0.5f), half, s * 0.06f);
    return std::min(a, b);
  }, 0);
  return out;
}

// A gear: a disc with teeth and a hole, grey like the other symbols of the bar.
eng::Bitmap gear(int size, int teeth) {
  eng::Bitmap out(size, size);
  const glm::vec2 c(size * 0.5f);
  const float s = static_cast<float>(size);
  paint(out, glm::vec4(0.86f, 0.88f, 0.92f, 1), [&](glm::vec2 p) {
    const glm::vec2 d = p - c;
    const float r = glm::length(d);
    const float angle = std::atan2(d.y, d.x);
    const float wave = std::cos(angle * static_cast<float>(teeth));
    const float outer = s * (wave > 0.2f ? 0.46f : 0.37f);
    const float body = r - outer;
    const float hole = s * 0.15f - r;
    return std::max(body, hole);
  }, s * 0.05f);
  return out;
}

eng::Bitmap tinted(eng::Bitmap image, glm::vec4 color) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.setRgba(x, y, image.rgba(x, y) * color);
  return image;
}

struct Emoji {
  eng::UI& ui;
  // The emoji, or an empty image when the font is missing or lacks it.
  eng::Bitmap get(char32_t cp, int height = kIconSize) const {
    if (const eng::EmojiFont* font = ui.emoji(); font && font->has(cp)) return font->render(cp, height);
    return {};
  }
};

void add(eng::UI& ui, const std::string& name, const eng::Bitmap& image, glm::vec4 border = glm::vec4(0)) {
  if (!name.empty() && !ui.sprite(name) && !image.empty()) ui.addSprite(name, image, border);
}

// The emoji, or the drawn image when there is none.
eng::Bitmap emojiOr(const Emoji& emoji, char32_t cp, const eng::Bitmap& drawn) {
  eng::Bitmap e = emoji.get(cp);
  return e.empty() ? drawn : e;
}

char32_t classSymbol(CurrencyType type) {
  switch (type) {
    case CurrencyType::SoldierShard: return U'\u2694';
    case CurrencyType::ArcherShard: return U'\U0001F3F9';
    case CurrencyType::TankShard: return U'\U0001F6E1';
    case CurrencyType::MageShard: return U'\U0001F9D9';
    case CurrencyType::GobelinShard: return U'\U0001F47A';
    case CurrencyType::BreakerShard: return U'\U0001F528';
    case CurrencyType::DemonicShard: return U'\U0001F608';
    case CurrencyType::HealerShard: return U'\U0001F49A';
    default: return 0;
  }
}

glm::vec4 shardColor(CurrencyType type) {
  switch (type) {
    case CurrencyType::SoldierShard: return {0.55f, 0.62f, 0.80f, 1};
    case CurrencyType::ArcherShard: return {0.40f, 0.72f, 0.36f, 1};
    case CurrencyType::TankShard: return {0.58f, 0.58f, 0.64f, 1};
    case CurrencyType::MageShard: return {0.62f, 0.42f, 0.88f, 1};
    case CurrencyType::GobelinShard: return {0.62f, 0.80f, 0.25f, 1};
    case CurrencyType::BreakerShard: return {0.85f, 0.55f, 0.28f, 1};
    case CurrencyType::DemonicShard: return {0.85f, 0.25f, 0.30f, 1};
    case CurrencyType::HealerShard: return {0.40f, 0.85f, 0.62f, 1};
    default: return {0.7f, 0.5f, 0.9f, 1};
  }
}

eng::Bitmap currencyIcon(const Emoji& emoji, CurrencyType type) {
  switch (type) {
    case CurrencyType::Soft: return emojiOr(emoji, U'\U0001FA99', disc({1.0f, 0.78f, 0.2f, 1}));
    case CurrencyType::Ingame: return emojiOr(emoji, U'\U0001F3C5', disc({0.78f, 0.80f, 0.86f, 1}));
    case CurrencyType::Hard: return emojiOr(emoji, U'\U0001F48E', crystal({0.35f, 0.75f, 1.0f, 1}));
    default: return overlay(crystal(shardColor(type)), emoji.get(classSymbol(type)), 0.5f, 0.5f, 0.52f);
  }
}

}  // namespace

void EnsureKitSprites(eng::UI& ui) {
  // Every scene start calls this: each image is drawn only while the atlas lacks it.
  const Emoji emoji{ui};
  const std::pair<const char*, std::function<eng::Bitmap()>> images[] = {
      {sprites::kLogo, [&] { return emojiOr(emoji, U'\U0001F3B2', crystal({0.9f, 0.9f, 0.95f, 1})); }},
      {sprites::kGear, [] { return gear(kIconSize, 8); }},
      {sprites::kPause, [] { return pauseBars(kIconSize); }},
      {sprites::kGift, [&] {
         return emojiOr(emoji, U'\U0001F381',
                        tinted(eng::art::roundedRect(kIconSize, kIconSize, 18), {0.9f, 0.3f, 0.35f, 1}));
       }},
      {sprites::kRays, [] { return rays(256, 12); }},
      {sprites::kSparkle, [&] { return emojiOr(emoji, U'\u2728', tinted(eng::art::star(kIconSize), {1, 0.9f, 0.4f, 1})); }},
      {sprites::kStar, [] { return tinted(eng::art::star(kIconSize), {1, 0.84f, 0.3f, 1}); }},
      {sprites::kTrophy, [&] { return emojiOr(emoji, U'\U0001F3C6', tinted(eng::art::star(kIconSize), {1, 0.8f, 0.2f, 1})); }},
      {sprites::kPadlock, [&] {
         return emojiOr(emoji, U'\U0001F512',
                        tinted(eng::art::roundedRect(kIconSize, kIconSize, 18), {0.95f, 0.75f, 0.25f, 1}));
       }},
      {sprites::kRV, [&] {
         return emojiOr(emoji, U'\U0001F3AC',
                        tinted(eng::art::roundedRect(kIconSize, kIconSize, 18), {0.3f, 0.3f, 0.35f, 1}));
       }},
      {sprites::kKnob, [] {
         eng::Bitmap knob(96, 96);
         const glm::vec2 c(48);
         paint(knob, glm::vec4(1), [&](glm::vec2 p) { return glm::length(p - c) - 44; }, 0);
         paint(knob, glm::vec4(0.82f, 0.84f, 0.9f, 1), [&](glm::vec2 p) {
           const float r = glm::length(p - c);
           return std::max(r - 44, 38 - r);
         }, 0);
         return knob;
       }},
  };
  for (const auto& [name, draw] : images)
    if (!ui.sprite(name)) add(ui, name, draw());
}

void EnsureCurrencySprites(eng::UI& ui, const std::vector<Currency>& currencies) {
  const Emoji emoji{ui};
  for (const Currency& row : currencies) {
    if (ui.sprite(row.icon) && ui.sprite(row.currencySpriteAtlasSpriteName)) continue;
    const eng::Bitmap icon = currencyIcon(emoji, row.type);
    add(ui, row.icon, icon);
    add(ui, row.currencySpriteAtlasSpriteName, icon);
  }
}

}  // namespace game::kit
