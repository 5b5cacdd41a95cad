// The kit's drawn images: the rays behind a reward.

#include <gtest/gtest.h>

#include <cmath>

#include "game/ui/sprite_drawing.h"

namespace game::test {
namespace {

// Alpha 0..255 at angle `degrees` (counter-clockwise from +x, y up) and half the radius out.
int alphaAt(const eng::Bitmap& b, float degrees) {
  const float a = degrees * 3.14159265f / 180, r = b.width * 0.25f;
  const int x = int(std::floor(b.width * 0.5f + r * std::cos(a)));
  const int y = int(std::floor(b.height * 0.5f - r * std::sin(a)));
  return b.at(x, y)[3];
}

// Bright along each ray, dim halfway between; odd counts as well, where the left side is not the
// right one mirrored.
TEST(KitRays, BrightAlongEachRayAndDimBetweenForAnyCount) {
  for (const int count : {12, 5}) {
    SCOPED_TRACE(count);
    const eng::Bitmap rays = kit::Rays(128, count);
    const float step = 360.f / count;
    for (int k = 0; k < count; ++k) {
      EXPECT_GT(alphaAt(rays, k * step), 2 * alphaAt(rays, (k + 0.5f) * step)) << "ray " << k;
    }
    const uint8_t* p = rays.at(64, 64);
    EXPECT_TRUE(p[0] == p[3] && p[1] == p[3] && p[2] == p[3]) << "white, premultiplied";
  }
  // Along -x: a ray for 12, between two for 5.
  EXPECT_GT(alphaAt(kit::Rays(128, 12), 180), 2 * alphaAt(kit::Rays(128, 5), 180));
}

}  // namespace
}  // namespace game::test
