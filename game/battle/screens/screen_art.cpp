/*
 * Draws or rasterises the battle screens' sprites and registers them with the current UI under the
 * names in the header. The shape functions only produce bitmaps; EnsureBattleScreenArt decides
 * whether they are needed and adds them.
 */
#include "game/battle/screens/screen_art.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/text/art.h"
#include "engine/text/bitmap.h"
#include "engine/ui/ui.h"
#include "game/ui/kit_art.h"
#include "game/ui/sprite_drawing.h"

namespace game {

namespace {

constexpr char32_t kHand = U'\U0001F446';
constexpr char32_t kStar = U'\u2B50';
constexpr char32_t kCross = U'\u274C';
constexpr char32_t kUnlock = U'\U0001F513';

// A four-pointed sparkle: the ornament beside the loot screen's title.
eng::Bitmap sparkle(int size) {
  eng::Bitmap out(size, size);
  const float h = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Pixel centres are folded into one quarter, 0 at the middle and 1 at the edge, so a single
      // formula draws all four arms.
      const glm::vec2 p = glm::abs(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(h)) / h;
      // A star of four concave arms: |x|^0.5 + |y|^0.5 <= 1.
      const float v = std::sqrt(p.x) + std::sqrt(p.y);
      // Softens the edge. At size 96 the factor is 48 * 0.35 = 16.8, so alpha is full up to v of
      // about 0.94 and falls to 0 at v = 1.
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
      // Taking the larger value instead of the sum keeps the ring crisp and never brighter than it
      // was drawn.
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

}  // namespace

void EnsureBattleScreenArt() {
  eng::UI* ui = eng::UI::current();
  if (!ui) return;
  kit::EnsureKitSprites(*ui);
  // This one sprite stands for the whole set, so every sprite added below has to be added in the
  // same call.
  if (ui->sprite(kSpriteHighlight)) return;
  kit::AddSprite(*ui, kSpriteOrnament, sparkle(96));
  kit::AddSprite(*ui, kSpriteHighlight, highlight(256));
  kit::AddSprite(*ui, kSpriteRoundEmpty, emptyMark(96));
  kit::AddEmojiSprite(*ui, kSpriteHand, kHand, 160);
  kit::AddSprite(*ui, kSpriteRoundVictory, kit::EmojiImage(*ui, kStar, 96));
  kit::AddSprite(*ui, kSpriteRoundDefeat, kit::EmojiImage(*ui, kCross, 96));
  kit::AddSprite(*ui, kSpriteUnlocked, kit::EmojiImage(*ui, kUnlock, 96));
}

}  // namespace game
