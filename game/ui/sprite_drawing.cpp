/*
 * Measures shapes as signed distances, makes bitmaps by calculation or from the emoji font, and
 * registers them as named sprites. An empty bitmap is the shared signal for "no picture":
 * EmojiImage returns it, EmojiOr replaces it with a drawn image and AddSprite ignores it.
 */
#include "game/ui/sprite_drawing.h"

#include <algorithm>
#include <cmath>

#include "engine/text/sprite_atlas.h"
#include "engine/ui/ui.h"

namespace game::kit {

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 pa = p - a, ba = b - a;
  // The clamp keeps the nearest point on the segment. For p (5, 3), a (0, 0), b (2, 0), t = 10 / 4
  // is cut to 1, so the distance is taken from b: about 4.24. The ends must differ, as the
  // division is by the squared length.
  const float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * t);
}

float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
  float d = 1e9f;
  bool inside = false;
  const size_t n = v.size();
  // j trails i by one and starts at the last point, which closes the outline. An empty outline
  // skips the loop and gives 1e9, far outside.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    d = std::min(d, SegmentDistance(p, v[j], v[i]));
    // Each edge crossed by a ray from p towards larger x flips the state, so an odd count means
    // inside. The first test rejects horizontal edges, which keeps the division from meeting zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

float RoundBoxDistance(glm::vec2 p, glm::vec2 half, float r) {
  // With half (10, 10) and r 4, the point (10, 10) gives q (4, 4) and 5.66 - 4 = 1.66, outside the
  // rounded corner; the centre gives q (-6, -6) and -6 - 4 = -10.
  const glm::vec2 q = glm::abs(p) - half + glm::vec2(r);
  return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

eng::Bitmap Rays(int size, int count) {
  eng::Bitmap out(size, size);
  const float c = size * 0.5f;
  // The bottom half mirrors the top one, and with an even count the right half the left one:
  // only one quarter (or half) is computed.
  const int half = (size + 1) / 2;
  const bool even = count % 2 == 0;
  for (int y = 0; y < half; ++y)
    for (int x = 0; x < (even ? half : size); ++x) {
      const glm::vec2 d(x + 0.5f - c, y + 0.5f - c);
      const float r = glm::length(d) / (size * 0.5f);
      if (r > 1) continue;
      // The angle counted in rays, so a whole number is a ray's middle: with count 8, 45 degrees
      // gives 1 and 22.5 degrees gives 0.5, halfway between two rays.
      const float a = std::atan2(d.y, d.x) * static_cast<float>(count) / (2 * 3.14159265f);
      const float wedge = std::abs(a - std::round(a)) * 2;  // 0 at a ray's middle, 1 between rays
      // Full strength up to a wedge of about 0.38, then a soft slope down to nothing at 0.55.
      const float edge = std::clamp((0.55f - wedge) * 6, 0.f, 1.f);
      const float fade = (1 - r) * (1 - r);
      const float alpha = std::clamp(edge * fade * 0.9f + (1 - r) * 0.25f, 0.f, 1.f);
      const auto v = static_cast<uint8_t>(std::lround(alpha * 255.f));  // white, premultiplied
      // With an odd size the middle row is its own mirror and simply gets the same value twice.
      for (const int py : {y, size - 1 - y}) {
        std::fill_n(out.at(x, py), 4, v);
        if (even) std::fill_n(out.at(size - 1 - x, py), 4, v);
      }
    }
  return out;
}

eng::Bitmap Multiplied(eng::Bitmap image, glm::vec4 color) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.setRgba(x, y, image.rgba(x, y) * color);
  return image;
}

eng::Bitmap EmojiImage(eng::UI& ui, char32_t codepoint, int height) {
  if (const eng::EmojiFont* font = ui.emoji(); font && font->has(codepoint)) return font->render(codepoint, height);
  return {};
}

eng::Bitmap EmojiOr(eng::UI& ui, char32_t codepoint, int height, const std::function<eng::Bitmap()>& draw) {
  eng::Bitmap e = EmojiImage(ui, codepoint, height);
  return e.empty() ? draw() : e;
}

void AddSprite(eng::UI& ui, const std::string& name, const eng::Bitmap& image, glm::vec4 border, glm::ivec2 size) {
  if (!name.empty() && !ui.sprite(name) && !image.empty()) ui.addSprite(name, image, border, size);
}

void AddEmojiSprite(eng::UI& ui, const std::string& name, char32_t codepoint, int height) {
  const eng::EmojiFont* font = ui.emoji();
  if (!name.empty() && !ui.sprite(name) && font && font->has(codepoint)) ui.addEmojiSprite(name, codepoint, height);
}

}  // namespace game::kit
