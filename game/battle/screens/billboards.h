#pragma once
// World-space UI turned towards the battle camera: a unit's bars every late
// frame whatever way the unit faces, or any element once when it starts.

#include <glm/gtc/quaternion.hpp>

#include "engine/core/core.h"

namespace eng {
class Camera;
class UIRect;
}  // namespace eng

namespace game {

class MinionBillboard : public eng::Component {
 public:
  eng::Ref<eng::UIRect> rectTransform;  // the element turned; its own object's when unset
  eng::Ref<eng::Camera> mainCamera;
  float xRot = 0;  // the camera's pitch, degrees

  void onStart() override;
  // World rotation (xRot, 0, 0), after every component's frame work.
  void onLateUpdate() override;

 private:
  // The rotation of the pitch facingFor_, kept while xRot stays that.
  glm::quat facing_{1, 0, 0, 0};
  float facingFor_ = 0;
  bool facingKnown_ = false;
};

class UIFacingCamera : public eng::Component {
 public:
  bool inverse = false;  // turn to the negated pitch
  eng::Ref<eng::Camera> mainCamera;
  eng::Ref<eng::UIRect> rectTransform;

  void onStart() override;
  // World rotation (camera pitch, own yaw, own roll); nothing without a camera.
  void LookAtCamera();
};

}  // namespace game
