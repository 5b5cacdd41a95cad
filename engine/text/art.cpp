/*
 * Renders small sprites by sampling distances at pixel centres. The outlined shapes pass a
 * signed-distance lambda to shape(), which turns it into white coverage, while the soft dot and
 * the gradient write their pixels directly. Coordinates are pixels with y growing downwards, and
 * no state survives a call.
 */
#include "engine/text/art.h"

#include <algorithm>
#include <cmath>

namespace eng::art {

namespace {

// Fills a white shape from a signed distance (pixels, negative inside) sampled at pixel centres.
template <class F>
Bitmap shape(int w, int h, F&& dist) {
  Bitmap out(std::max(w, 1), std::max(h, 1));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const float d = dist(glm::vec2(x + 0.5f, y + 0.5f));
      // Coverage ramps over one pixel across the outline: d = -0.5 or less gives 1, d = 0.25 gives
      // 0.25, d = 0.5 or more gives 0.
      const float a = std::clamp(0.5f - d, 0.f, 1.f);
      out.setRgba(x, y, glm::vec4(a));
    }
  return out;
}

float roundBox(glm::vec2 p, glm::vec2 half, float r) {
  // q is relative to the corner arc's centre, folded into one quadrant. The length term measures
  // points beyond that centre, the min term those deeper inside, where the nearest side decides.
  const glm::vec2 q = glm::abs(p) - half + glm::vec2(r);
  return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 pa = p - a, ba = b - a;
  const float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * t);
}

// Inside test of a polygon by crossings, with the distance to its edges: a signed distance.
float polygon(glm::vec2 p, const glm::vec2* v, int n) {
  float d = 1e9f;
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    d = std::min(d, segment(p, v[j], v[i]));
    // An edge counts when just one end is below the row, so horizontal edges drop out before the
    // division by their height, and a vertex lying on the row is classed alike for both its edges.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

}  // namespace

Bitmap roundedRect(int w, int h, float radius) {
  const glm::vec2 half(w * 0.5f, h * 0.5f);
  const float r = std::clamp(radius, 0.f, std::min(half.x, half.y));
  return shape(w, h, [&](glm::vec2 p) { return roundBox(p - half, half, r); });
}

Bitmap roundedFrame(int w, int h, float radius, float thickness) {
  const glm::vec2 half(w * 0.5f, h * 0.5f);
  const float r = std::clamp(radius, 0.f, std::min(half.x, half.y));
  return shape(w, h, [&](glm::vec2 p) {
    const float d = roundBox(p - half, half, r);
    // Keeps the band between d = -thickness and d = 0. With thickness 3, d = -1 stays -1 (filled)
    // and d = -5 becomes 2 (hole).
    return std::max(d, -d - thickness);
  });
}

Bitmap circle(int d) {
  const float r = d * 0.5f;
  return shape(d, d, [&](glm::vec2 p) { return glm::length(p - glm::vec2(r)) - r; });
}

Bitmap ring(int d, float thickness) {
  const float r = d * 0.5f;
  return shape(d, d, [&](glm::vec2 p) {
    const float e = glm::length(p - glm::vec2(r)) - r;
    return std::max(e, -e - thickness);
  });
}

Bitmap softDot(int d) {
  Bitmap out(d, d);
  const float r = d * 0.5f;
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      const float t = std::clamp(1.f - glm::length(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(r)) / r, 0.f, 1.f);
      out.setRgba(x, y, glm::vec4(t * t * (3 - 2 * t)));
    }
  return out;
}

Bitmap verticalGradient(int w, int h, glm::vec4 top, glm::vec4 bottom) {
  Bitmap out(w, h);
  for (int y = 0; y < h; ++y) {
    // Dividing by h - 1 makes the last row exactly `bottom`; a single row takes `top`.
    const float t = h > 1 ? float(y) / (h - 1) : 0.f;
    glm::vec4 c = glm::mix(top, bottom, t);
    c = glm::vec4(glm::vec3(c) * c.a, c.a);
    for (int x = 0; x < w; ++x) out.setRgba(x, y, c);
  }
  return out;
}

Bitmap star(int size) {
  glm::vec2 v[10];
  const float c = size * 0.5f;
  for (int i = 0; i < 10; ++i) {
    const float r = (i % 2 == 0 ? 0.5f : 0.2f) * size;
    const float a = float(M_PI) * (-0.5f + i / 5.f);
    // The 4% shift down centres the star by eye: at size 100 the top tip is at y = 4 and the feet
    // near 94.5.
    v[i] = glm::vec2(c + r * std::cos(a), c + 0.04f * size + r * std::sin(a));
  }
  return shape(size, size, [&](glm::vec2 p) { return polygon(p, v, 10); });
}

Bitmap triangle(int size) {
  const glm::vec2 v[3] = {{size * 0.5f, 0.5f}, {size - 0.5f, size - 0.5f}, {0.5f, size - 0.5f}};
  return shape(size, size, [&](glm::vec2 p) { return polygon(p, v, 3); });
}

Bitmap check(int size) {
  const float s = float(size);
  // Half the stroke width, since it is subtracted from the distance to the centre line.
  const float t = s * 0.09f;
  const glm::vec2 a(0.18f * s, 0.52f * s), b(0.42f * s, 0.76f * s), c(0.84f * s, 0.26f * s);
  return shape(size, size, [&](glm::vec2 p) { return std::min(segment(p, a, b), segment(p, b, c)) - t; });
}

}  // namespace eng::art
