#pragma once
// Sprite images drawn by code: white shapes with anti-aliased edges (tinted by the image colour),
// and a few coloured ones. All premultiplied RGBA.

#include <glm/glm.hpp>

#include "engine/text/bitmap.h"

namespace eng::art {

// A w x h rounded rectangle; nine-slice it with border = radius on every side.
Bitmap roundedRect(int w, int h, float radius);
// The outline of a rounded rectangle, `thickness` pixels wide.
Bitmap roundedFrame(int w, int h, float radius, float thickness);
Bitmap circle(int diameter);
Bitmap ring(int diameter, float thickness);
// A round dot fading from opaque at the centre to clear at the rim (glows, particles).
Bitmap softDot(int diameter);
// Top to bottom colour ramp (straight colours in, premultiplied out).
Bitmap verticalGradient(int w, int h, glm::vec4 top, glm::vec4 bottom);
// A five-pointed star and an upward triangle.
Bitmap star(int size);
Bitmap triangle(int size);
// A tick mark, for toggles.
Bitmap check(int size);

}  // namespace eng::art
