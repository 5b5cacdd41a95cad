#pragma once
// The camera and the directional light as components.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/gfx/view.h"

namespace eng {

// A perspective camera looking along its object's +z. Pixel positions are the drawable's,
// from the bottom left (Screen size).
class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
  bool clearColor = true;  // false: draw over the cameras of lower depth
  float depth = 0.f;       // lower depths draw first
  uint32_t cullingMask = ~0u;  // layers drawn (bit n = layer n)

  // The first enabled camera tagged "MainCamera", else the first enabled camera; null if none.
  static Camera* main();
  // Every enabled camera, in the order they were enabled.
  static const std::vector<Camera*>& all();

  // The view at this moment: the object's world pose and the Screen size.
  CameraView view() const;
  int pixelWidth() const;
  int pixelHeight() const;

  glm::vec3 worldToScreenPoint(const glm::vec3& world) const { return view().worldToScreenPoint(world); }
  glm::vec3 worldToViewportPoint(const glm::vec3& world) const { return view().worldToViewportPoint(world); }
  Ray screenPointToRay(const glm::vec2& pixel) const { return view().screenPointToRay(pixel); }
  Ray viewportPointToRay(const glm::vec2& viewport) const { return view().viewportPointToRay(viewport); }

  void onEnable() override;
  void onDisable() override;
};

// A directional light shining along its object's +z. The first enabled one lights the scene.
class Light : public Component {
 public:
  glm::vec3 color{1.f};
  float intensity = 1.f;
  bool shadows = true;
  float shadowStrength = 1.f;  // 0: shadows invisible, 1: only ambient in shadow

  static Light* main();
  static const std::vector<Light*>& all();

  void onEnable() override;
  void onDisable() override;
};

// Scene-wide lighting values.
struct RenderSettings {
  static glm::vec3 ambientLight();
  static void setAmbientLight(glm::vec3 color);
  // Shadows cover what a camera sees up to this distance.
  static float shadowDistance();
  static void setShadowDistance(float distance);
};

}  // namespace eng
