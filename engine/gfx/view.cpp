/*
 * Turns a camera's pose and lens settings into matrices, maps points between world, viewport and
 * pixel space, and fits an orthographic light matrix around boxes for shadows. The point and ray
 * methods build on view() and projection(), and their pixel forms only scale by the pixel size.
 * The projections are left-handed with clip depth from -1 to 1, which the ray code relies on when
 * it unprojects both ends of that range.
 */
#include "engine/gfx/view.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

glm::mat4 CameraView::view() const {
  // Rows are the camera's right, up and forward: view space keeps x right, y up, z forward.
  const glm::mat4 r = glm::mat4_cast(glm::normalize(rotation));
  // A rotation matrix is orthonormal, so its transpose is its inverse. The translation applies
  // first, to turn the world about the camera.
  return glm::transpose(r) * glm::translate(glm::mat4(1.f), -position);
}

glm::mat4 CameraView::projection() const {
  // Keeps 0 < near < far, so the depth terms don't divide by zero: clips of 0 and 0 become 0.0001
  // and 0.0001001.
  const float n = std::max(nearClip, 1e-4f);
  const float f = std::max(farClip, n * 1.001f);
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.f)), aspect(), n, f);
}

glm::vec3 CameraView::worldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 v = view() * glm::vec4(world, 1.f);
  const glm::vec4 clip = projection() * v;
  // A point in the camera's own plane has w 0. Behind the camera w is negative and x and y come
  // out mirrored, so test z first.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, v.z};
}

glm::vec3 CameraView::worldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = worldToViewportPoint(world);
  return {v.x * pixelWidth, v.y * pixelHeight, v.z};
}

Ray CameraView::viewportPointToRay(const glm::vec2& viewport) const {
  const glm::mat4 inv = glm::inverse(viewProjection());
  const glm::vec2 ndc = viewport * 2.f - 1.f;
  glm::vec4 a = inv * glm::vec4(ndc, -1.f, 1.f);
  glm::vec4 b = inv * glm::vec4(ndc, 1.f, 1.f);
  a /= a.w;
  b /= b.w;
  return {glm::vec3(a), glm::normalize(glm::vec3(b - a))};
}

Ray CameraView::screenPointToRay(const glm::vec2& pixel) const {
  return viewportPointToRay(pixel / glm::vec2(pixelWidth, pixelHeight));
}

glm::mat4 fitDirectionalShadow(const glm::vec3& lightDirection, const glm::vec3& focusMin, const glm::vec3& focusMax,
                               const glm::vec3& castersMin, const glm::vec3& castersMax, int mapSize) {
  glm::vec3 dir = glm::length(lightDirection) > 0.f ? glm::normalize(lightDirection) : glm::vec3(0, -1, 0);
  // An up vector nearly parallel to the light would make the look-at cross product collapse, so
  // steep lights use z.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The eye stays at the world origin, so the texel grid below doesn't shift with the focus box.
  const glm::mat4 view = glm::lookAtLH(glm::vec3(0.f), dir, up);
  auto corners = [&](const glm::vec3& lo, const glm::vec3& hi, glm::vec3& mn, glm::vec3& mx) {
    for (int i = 0; i < 8; ++i) {
      // Three bits of i pick the corner: 5 gives hi.x, lo.y, hi.z.
      const glm::vec3 c(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      const glm::vec3 l = glm::vec3(view * glm::vec4(c, 1.f));
      mn = glm::min(mn, l);
      mx = glm::max(mx, l);
    }
  };
  glm::vec3 fmin(1e30f), fmax(-1e30f);
  corners(focusMin, focusMax, fmin, fmax);
  glm::vec3 cmin(1e30f), cmax(-1e30f);
  corners(castersMin, castersMax, cmin, cmax);
  // Depth reaches from the nearest caster to the farthest receiver.
  const float zNear = std::min(fmin.z, cmin.z) - 0.5f;
  const float zFar = fmax.z + 0.5f;
  // Snap the extent to whole texels so the shadow edges don't crawl as the view moves.
  float size = std::max(fmax.x - fmin.x, fmax.y - fmin.y) + 0.5f;
  size = std::max(size, 0.01f);
  const float texel = size / static_cast<float>(mapSize);
  // With size 10 and mapSize 1000 a texel is 0.01, so a midpoint of 3.456 snaps to 3.45.
  const float cx = std::floor((fmin.x + fmax.x) * 0.5f / texel) * texel;
  const float cy = std::floor((fmin.y + fmax.y) * 0.5f / texel) * texel;
  const float h = size * 0.5f;
  return glm::orthoLH_NO(cx - h, cx + h, cy - h, cy + h, zNear, zFar) * view;
}

}  // namespace eng
