/*
 * Tilts world-space UI to the main camera's pitch: MinionBillboard rewrites its rotation every
 * late frame, UIFacingCamera sets it once from onStart.
 */
#include "game/battle/screens/billboards.h"

#include "engine/gfx/camera.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

eng::Transform& turned(const eng::Ref<eng::UIRect>& rect, const eng::Component& self) {
  return rect ? rect->transform() : self.transform();
}

}  // namespace

void MinionBillboard::onStart() {
  mainCamera = eng::Camera::main();
  // The pitch is read once here, so a later tilt of the camera shows only if xRot is written
  // again.
  if (auto* camera = mainCamera.get()) xRot = camera->transform().eulerAngles().x;
}

void MinionBillboard::onLateUpdate() {
  // The turn of a pitch is worked out again only when the pitch changes.
  if (!facingKnown_ || !eng::sameBits(xRot, facingFor_)) {
    facing_ = eng::Transform::fromEuler(glm::vec3(xRot, 0, 0));
    facingFor_ = xRot;
    facingKnown_ = true;
  }
  turned(rectTransform, *this).setRotation(facing_);
}

void UIFacingCamera::onStart() {
  mainCamera = eng::Camera::main();
  rectTransform = getComponent<eng::UIRect>();
  // Called last because it reads the camera and the rect found above.
  LookAtCamera();
}

void UIFacingCamera::LookAtCamera() {
  auto* camera = mainCamera.get();
  if (!camera) return;
  eng::Transform& t = turned(rectTransform, *this);
  const float pitch = camera->transform().eulerAngles().x;
  const glm::vec3 own = t.eulerAngles();
  t.setEulerAngles(glm::vec3(inverse ? -pitch : pitch, own.y, own.z));
}

}  // namespace game
