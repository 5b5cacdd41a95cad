/*
 * Makes enabled cameras and lights findable and holds the scene-wide lighting values. Enabling or
 * disabling a component adds it to or removes it from a registry for its type; all() exposes that
 * list and main() chooses from it. The lighting values are file-level variables, so they belong to
 * no scene and stay until set again.
 */
#include "engine/gfx/camera.h"

#include "engine/core/object.h"
#include "engine/gfx/registry.h"
#include "engine/window/window.h"

namespace eng {

namespace {
glm::vec3 g_ambient{0.4f};
float g_shadowDistance = 60.f;
}  // namespace

Camera* Camera::main() {
  const auto& cams = all();
  for (Camera* c : cams)
    if (c->object().compareTag("MainCamera")) return c;
  return cams.empty() ? nullptr : cams.front();
}

const std::vector<Camera*>& Camera::all() { return detail::Registry<Camera>::list(); }

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

// Returns a snapshot, which later moves of the object or a resize do not change. The conversion
// helpers build a new one per call, so a loop over many points should take one view and reuse it.
CameraView Camera::view() const {
  CameraView v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.pixelWidth = Screen::width();
  v.pixelHeight = Screen::height();
  return v;
}

void Camera::onEnable() { detail::Registry<Camera>::add(this); }
void Camera::onDisable() { detail::Registry<Camera>::remove(this); }

Light* Light::main() {
  const auto& l = all();
  return l.empty() ? nullptr : l.front();
}
const std::vector<Light*>& Light::all() { return detail::Registry<Light>::list(); }
void Light::onEnable() { detail::Registry<Light>::add(this); }
void Light::onDisable() { detail::Registry<Light>::remove(this); }

glm::vec3 RenderSettings::ambientLight() { return g_ambient; }
void RenderSettings::setAmbientLight(glm::vec3 color) { g_ambient = color; }
float RenderSettings::shadowDistance() { return g_shadowDistance; }
void RenderSettings::setShadowDistance(float distance) { g_shadowDistance = distance; }

}  // namespace eng
