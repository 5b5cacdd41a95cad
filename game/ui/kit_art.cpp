/*
 * Draws the shared UI images in code or from emoji and adds those the atlas lacks. Shapes are
 * given to Paint as distance functions that are negative inside, so min joins two shapes and max
 * intersects them. A currency icon is either an emoji or a crystal tinted for the currency, with
 * the emoji of its class on top. The two Ensure functions are the entry points for filling the
 * atlas and can be run repeatedly; TrophyImage hands its bitmap back to the caller.
 */
#include "game/ui/kit_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <glm/glm.hpp>

#include "engine/text/art.h"
#include "engine/text/bitmap.h"
#include "engine/ui/ui.h"
#include "game/foundation/economy_manager.h"
#include "game/ui/class_icons.h"
#include "game/ui/sprite_drawing.h"

namespace game::kit {

namespace {

constexpr int kIconSize = 128;

eng::Bitmap disc(glm::vec4 color) {
  eng::Bitmap out(kIconSize, kIconSize);
  const glm::vec2 c(kIconSize * 0.5f);
  // The distance is negative inside the circle, whose radius is 0.44 x 128 = 56.32 pixels.
  Paint(out, color, [&](glm::vec2 p) { return glm::length(p - c) - kIconSize * 0.44f; }, 9);
  return out;
}

// A faceted crystal, the shape of every shard.
eng::Bitmap crystal(glm::vec4 color) {
  eng::Bitmap out(kIconSize, kIconSize);
  const float s = kIconSize;
  const std::vector<glm::vec2> outline = {{s * 0.5f, s * 0.04f}, {s * 0.84f, s * 0.3f}, {s * 0.76f, s * 0.78f},
                                          {s * 0.5f, s * 0.97f}, {s * 0.24f, s * 0.78f}, {s * 0.16f, s * 0.3f}};
  Paint(out, color, [&](glm::vec2 p) { return PolygonDistance(p, outline); }, 6);
  // A lighter facet on the left.
  const std::vector<glm::vec2> facet = {{s * 0.5f, s * 0.1f}, {s * 0.5f, s * 0.9f}, {s * 0.27f, s * 0.74f},
                                        {s * 0.21f, s * 0.32f}};
  Paint(out, glm::vec4(1, 1, 1, 0.28f), [&](glm::vec2 p) { return PolygonDistance(p, facet); }, 0);
  return out;
}

// `top` drawn over `base`, scaled to `share` of its width, centred at (cx, cy) in shares.
eng::Bitmap overlay(eng::Bitmap base, const eng::Bitmap& top, float share, float cx, float cy) {
  if (top.empty()) return base;
  // Half of a 128-pixel base gives w = 64, and h follows the aspect ratio of top; both stay at
  // least 1, so the resize never gets an empty size.
  const int w = std::max(1, static_cast<int>(base.width * share));
  const int h = std::max(1, w * top.height / std::max(1, top.width));
  const eng::Bitmap small = eng::resized(top, w, h);
  // At (0.5, 0.52) with a 64 x 64 overlay the corner is x0 = 64 - 32 = 32, y0 = 66 - 32 = 34.
  const int x0 = static_cast<int>(base.width * cx) - w / 2, y0 = static_cast<int>(base.height * cy) - h / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int bx = x0 + x, by = y0 + y;
      if (bx < 0 || by < 0 || bx >= base.width || by >= base.height) continue;
      const glm::vec4 t = small.rgba(x, y);
      // This is source-over for colours already multiplied by their alpha: t is added unscaled,
      // and at alpha 0.25 the base keeps 0.75.
      base.setRgba(bx, by, t + base.rgba(bx, by) * (1 - t.a));
    }
  return base;
}

// Two rounded bars.
eng::Bitmap pauseBars(int size) {
  eng::Bitmap out(size, size);
  const float s = static_cast<float>(size);
  const glm::vec2 half(s * 0.11f, s * 0.34f);
  Paint(out, glm::vec4(1), [&](glm::vec2 p) {
    const float a = RoundBoxDistance(p - glm::vec2(s * 0.33f, s * 0.5f), half, s * 0.06f);
    const float b = RoundBoxDistance(p - glm::vec2(s * 0.67f, s * 0.5f), half, s * 0.06f);
    // The smaller distance joins both bars into one shape.
    return std::min(a, b);
  }, 0);
  return out;
}

// A gear: a disc with teeth and a hole, grey like the other symbols of the bar.
eng::Bitmap gear(int size, int teeth) {
  eng::Bitmap out(size, size);
  const glm::vec2 c(size * 0.5f);
  const float s = static_cast<float>(size);
  Paint(out, glm::vec4(0.86f, 0.88f, 0.92f, 1), [&](glm::vec2 p) {
    const glm::vec2 d = p - c;
    const float r = glm::length(d);
    const float angle = std::atan2(d.y, d.x);
    // The cosine peaks once per tooth around the circle; a whole number of teeth makes it meet
    // itself where atan2 jumps from pi to -pi.
    const float wave = std::cos(angle * static_cast<float>(teeth));
    const float outer = s * (wave > 0.2f ? 0.46f : 0.37f);
    const float body = r - outer;
    const float hole = s * 0.15f - r;
    // The larger distance cuts the hole out of the body. At size 128, r = 10 gives hole = 9.2,
    // outside the shape; r = 50 gives -8.88 on a tooth (radius 58.88) and 2.64 in a gap (radius
    // 47.36).
    return std::max(body, hole);
  }, s * 0.05f);
  return out;
}

// The class whose shards `type` counts, or None for the other currencies.
MinionClass shardClass(CurrencyType type) {
  // Looks the class-to-currency mapping up in reverse by trying the classes in turn; the first
  // match wins.
  for (int i = 1; i < enumCount<MinionClass>(); ++i)
    if (EconomyManager::GetCurrencyTypeForClass(static_cast<MinionClass>(i)) == type) return static_cast<MinionClass>(i);
  return MinionClass::None;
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

eng::Bitmap currencyIcon(eng::UI& ui, CurrencyType type) {
  switch (type) {
    case CurrencyType::Soft: return EmojiOr(ui, U'\U0001FA99', kIconSize, [] { return disc({1.0f, 0.78f, 0.2f, 1}); });
    case CurrencyType::Ingame: return EmojiOr(ui, U'\U0001F3C5', kIconSize, [] { return disc({0.78f, 0.80f, 0.86f, 1}); });
    case CurrencyType::Hard: return EmojiOr(ui, U'\U0001F48E', kIconSize, [] { return crystal({0.35f, 0.75f, 1.0f, 1}); });
    default: {
      const MinionClass cls = shardClass(type);
      // Without a class the symbol is an empty bitmap, and overlay then returns the plain crystal.
      const eng::Bitmap symbol = cls == MinionClass::None ? eng::Bitmap() : EmojiImage(ui, ClassIconEmoji(cls), kIconSize);
      return overlay(crystal(shardColor(type)), symbol, 0.5f, 0.5f, 0.52f);
    }
  }
}

// Rows [top, bottom) of an image (rows run top to bottom).
eng::Bitmap rows(const eng::Bitmap& src, int top, int bottom) {
  top = std::clamp(top, 0, src.height);
  // Clamping to top keeps the height from going negative: a bottom above top gives zero rows.
  bottom = std::clamp(bottom, top, src.height);
  eng::Bitmap out(src.width, bottom - top, src.format);
  for (int y = top; y < bottom; ++y)
    std::copy_n(src.at(0, y), static_cast<size_t>(src.width * src.channels()), out.at(0, y - top));
  return out;
}

// The gift, its lid and bow, and its box: the lid sits above the widest band of the ribbon.
void addGift(eng::UI& ui) {
  // The three sprites are cut from one image, so a single missing one causes all of them to be
  // made again.
  if (ui.sprite(sprites::kGift) && ui.sprite(sprites::kGiftLid) && ui.sprite(sprites::kGiftBox)) return;
  // The emoji at the font's own size, laid out twice as high: scaling it first adds no detail.
  eng::Bitmap gift = EmojiImage(ui, U'\U0001F381', 0);
  // Taken before the fallback replaces an empty image, so the fallback keeps scale 1. An emoji 160
  // pixels high gets 256 / 160 = 1.6.
  const float scale = gift.empty() ? 1.f : 2.f * kIconSize / gift.height;
  if (gift.empty()) gift = Multiplied(eng::art::roundedRect(kIconSize, kIconSize, 18), {0.9f, 0.3f, 0.35f, 1});
  // For a height of 160 the split is round(67.2) = 67. At scale 1.6 the lid is laid out 107 high
  // and the box (93 rows) 149, together the 256 of the whole gift.
  const int lidSplit = static_cast<int>(std::lround(gift.height * 0.42));
  auto laidOut = [&](const eng::Bitmap& b) { return glm::ivec2(glm::round(glm::vec2(b.width, b.height) * scale)); };
  const eng::Bitmap lid = rows(gift, 0, lidSplit), box = rows(gift, lidSplit, gift.height);
  AddSprite(ui, sprites::kGift, gift, glm::vec4(0), laidOut(gift));
  AddSprite(ui, sprites::kGiftLid, lid, glm::vec4(0), laidOut(lid));
  AddSprite(ui, sprites::kGiftBox, box, glm::vec4(0), laidOut(box));
}

}  // namespace

eng::Bitmap TrophyImage(eng::UI& ui) {
  return EmojiOr(ui, U'\U0001F3C6', kIconSize, [] { return Multiplied(eng::art::star(kIconSize), {1, 0.8f, 0.2f, 1}); });
}

// The table holds functions rather than bitmaps, so building it draws nothing.
void EnsureKitSprites(eng::UI& ui) {
  // Every scene start calls this: each image is drawn only while the atlas lacks it.
  const std::pair<const char*, std::function<eng::Bitmap()>> images[] = {
      {sprites::kLogo, [&] { return EmojiOr(ui, U'\U0001F3B2', kIconSize, [] { return crystal({0.9f, 0.9f, 0.95f, 1}); }); }},
      {sprites::kGear, [] { return gear(kIconSize, 8); }},
      {sprites::kPause, [] { return pauseBars(kIconSize); }},
      {sprites::kRays, [] { return Rays(4 * kIconSize, 12); }},
      {sprites::kSparkle, [&] {
         return EmojiOr(ui, U'\u2728', kIconSize, [] { return Multiplied(eng::art::star(kIconSize), {1, 0.9f, 0.4f, 1}); });
       }},
      {sprites::kStar, [] { return Multiplied(eng::art::star(kIconSize), {1, 0.84f, 0.3f, 1}); }},
      {sprites::kTrophy, [&] { return TrophyImage(ui); }},
      {sprites::kPadlock, [&] {
         return EmojiOr(ui, U'\U0001F512', kIconSize, [] {
           return Multiplied(eng::art::roundedRect(kIconSize, kIconSize, 18), {0.95f, 0.75f, 0.25f, 1});
         });
       }},
      {sprites::kRV, [&] {
         return EmojiOr(ui, U'\U0001F3AC', kIconSize, [] {
           return Multiplied(eng::art::roundedRect(kIconSize, kIconSize, 18), {0.3f, 0.3f, 0.35f, 1});
         });
       }},
      {sprites::kKnob, [] {
         eng::Bitmap knob(96, 96);
         const glm::vec2 c(48);
         Paint(knob, glm::vec4(1), [&](glm::vec2 p) { return glm::length(p - c) - 44; }, 0);
         Paint(knob, glm::vec4(0.82f, 0.84f, 0.9f, 1), [&](glm::vec2 p) {
           const float r = glm::length(p - c);
           // Negative only for r between 38 and 44, so this paints a rim over the white disc: r =
           // 41 gives -3, r = 20 gives 18.
           return std::max(r - 44, 38 - r);
         }, 0);
         return knob;
       }},
  };
  for (const auto& [name, draw] : images)
    if (!ui.sprite(name)) AddSprite(ui, name, draw());
  // The gift stays out of the table because one drawing yields three sprites with their own layout
  // sizes.
  addGift(ui);
}

void EnsureCurrencySprites(eng::UI& ui, const std::vector<Currency>& currencies) {
  for (const Currency& row : currencies) {
    // Both names must be present; if either is missing, the icon is drawn once and added under
    // both.
    if (ui.sprite(row.icon) && ui.sprite(row.currencySpriteAtlasSpriteName)) continue;
    const eng::Bitmap icon = currencyIcon(ui, row.type);
    AddSprite(ui, row.icon, icon);
    AddSprite(ui, row.currencySpriteAtlasSpriteName, icon);
  }
}

}  // namespace game::kit
