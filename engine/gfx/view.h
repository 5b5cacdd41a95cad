#pragma once
// Camera and light maths, free of components: what a frame is seen through and lit by.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

// m * (p, 1) for an affine m, summed as glm sums it (the same numbers) without the row nobody
// reads: for hot loops over vertices.
inline glm::vec3 transformPoint(const glm::mat4& m, const glm::vec3& p) {
  return (glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y) + (glm::vec3(m[2]) * p.z + glm::vec3(m[3]));
}

// The x, y and w of m * (p, 1) for a projection m, summed as glm sums them.
inline glm::vec3 projectXYW(const glm::mat4& m, const glm::vec3& p) {
  const auto row = [&](int r) { return (m[0][r] * p.x + m[1][r] * p.y) + (m[2][r] * p.z + m[3][r]); };
  return {row(0), row(1), row(3)};
}

struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
  glm::vec3 at(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its local +z, with +y up and +x right.
struct CameraView {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.f;
  int pixelWidth = 1;
  int pixelHeight = 1;

  float aspect() const { return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight > 0 ? pixelHeight : 1); }
  glm::vec3 forward() const { return rotation * glm::vec3(0, 0, 1); }
  glm::mat4 view() const;
  glm::mat4 projection() const;
  glm::mat4 viewProjection() const { return projection() * view(); }

  // x, y in 0..1 from the bottom left; z is the distance in front of the camera, in world units.
  glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
  // x, y in pixels from the bottom left; z as above.
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  // From the near plane through a pixel position (bottom left origin).
  Ray screenPointToRay(const glm::vec2& pixel) const;
  Ray viewportPointToRay(const glm::vec2& viewport) const;
};

// Orthographic view-projection of a directional light that covers `focus` (a world box seen
// by the camera) and reaches back to every shadow caster in `casters`.
glm::mat4 fitDirectionalShadow(const glm::vec3& lightDirection, const glm::vec3& focusMin, const glm::vec3& focusMax,
                               const glm::vec3& castersMin, const glm::vec3& castersMax, int mapSize);

}  // namespace eng
