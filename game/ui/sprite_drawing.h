#pragma once
// Drawing helpers shared by the game's sprite makers (the kit, the battle's screens, the menu):
// shapes by signed distance, painted with a lighter top and a darker rim; emoji of the colour
// font; tinting; and adding an image to the UI atlas only while it lacks the name.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/text/bitmap.h"

namespace eng {
class UI;
}

namespace game::kit {

// Signed distances in pixels, negative inside: a segment's, a closed polygon's, and a box of
// half size `half` with corners rounded by `r`, centred at the origin.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b);
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& outline);
float RoundBoxDistance(glm::vec2 p, glm::vec2 half, float r);

// Paints the shape `dist` (a signed distance in pixels) over `out` in `color`, lighter at the top
// and darker within `rim` pixels of its edge, so drawn icons read like the emoji beside them.
template <class F>
void Paint(eng::Bitmap& out, glm::vec4 color, F&& dist, float rim = 5) {
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const glm::vec2 p(x + 0.5f, y + 0.5f);
      const float d = dist(p);
      const float a = std::clamp(0.5f - d, 0.f, 1.f) * color.a;
      if (a <= 0) continue;
      const float shade = 1.12f - 0.3f * (p.y / static_cast<float>(out.height));
      glm::vec3 c = glm::min(glm::vec3(color) * shade, glm::vec3(1));
      if (d > -rim) c *= 0.72f;
      const glm::vec4 under = out.rgba(x, y);
      out.setRgba(x, y, glm::vec4(c * a, a) + under * (1 - a));
    }
}

// `count` soft white wedges from the centre of a `size` square, fading outwards: the light behind
// a reward (tinted by the image colour).
eng::Bitmap Rays(int size, int count);

// Every pixel multiplied by `color`.
eng::Bitmap Multiplied(eng::Bitmap image, glm::vec4 color);

// The emoji `height` pixels high, or an empty image when the font is missing or lacks it.
eng::Bitmap EmojiImage(eng::UI& ui, char32_t codepoint, int height);
// The emoji, or the image `draw` makes when there is none (drawn only then).
eng::Bitmap EmojiOr(eng::UI& ui, char32_t codepoint, int height, const std::function<eng::Bitmap()>& draw);

// Adds `image` under `name` unless the atlas already holds the name, or the name or image is empty.
// `size` (zero: the image's) lays out an image drawn scaled.
void AddSprite(eng::UI& ui, const std::string& name, const eng::Bitmap& image, glm::vec4 border = glm::vec4(0),
               glm::ivec2 size = glm::ivec2(0));
// Adds the emoji `height` pixels high under `name` unless the atlas holds the name or the font lacks it.
void AddEmojiSprite(eng::UI& ui, const std::string& name, char32_t codepoint, int height);

}  // namespace game::kit
