/*
 * Turns a pointer position into a clamped aim point, and that aim into the velocity and force of a
 * thrown die. The functions keep no state between calls. SlingshotPointerFor undoes the slingshot
 * branch of ComputeAim, and ThrowForcesAlongPreview solves ThrowDiceLaunch for its forces, so a
 * formula changed on one side must change on the other.
 */
#include "game/battle/aim_math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace game {

AimResult ComputeAim(const AimInput& in) {
  AimResult out;
  glm::vec3 aim = in.previousAim;
  const glm::vec2 s = in.slotScreen;
  const glm::vec2 m = in.pointer;
  // The slot must be on screen for the slingshot's scale to be positive.
  if (in.useSlingshotAim && s.y > m.y && s.y > 0) {
    out.slingshot = true;
    out.pixelsToMaxDistance = s.y * 0.55f;
    // Pulling the pointer one way aims the other way. With the slot at y 1000 the scale is 550
    // pixels, so a pointer 275 below and 55 to the left adds 6 to z and 1 to x.
    aim.x = in.slotWorld.x + (s.x - m.x) / out.pixelsToMaxDistance * 10;
    aim.z = in.slotWorld.z + (s.y - m.y) / out.pixelsToMaxDistance * 12;
  } else if (in.planeHit) {
    aim.x = in.planeHit->x;
    aim.z = in.planeHit->z;
  }
  aim.x = std::clamp(aim.x, kAimMinX, kAimMaxX);
  aim.z = std::clamp(aim.z, kAimMinZ, kAimMaxZ);
  aim.y = kAimHeight;
  out.aim = aim;
  return out;
}

glm::vec2 SlingshotPointerFor(glm::vec2 slotScreen, glm::vec3 slotWorld, glm::vec3 aim) {
  const float p = slotScreen.y * 0.55f;
  return {slotScreen.x - (aim.x - slotWorld.x) * p / 10, slotScreen.y - (aim.z - slotWorld.z) * p / 12};
}

std::optional<glm::vec3> RayHitsHorizontalPlane(glm::vec3 origin, glm::vec3 direction, float height) {
  if (std::abs(direction.y) < 1e-6f) return std::nullopt;
  const float t = (height - origin.y) / direction.y;
  // Written as a negation so that NaN is rejected too; an origin on the plane gives t = 0 and no
  // hit.
  if (!(t > 0)) return std::nullopt;
  return origin + direction * t;
}

glm::vec3 CalculateVelocity(glm::vec3 target, glm::vec3 origin, float flightTime, float g) {
  if (!(flightTime > 0)) return glm::vec3(0);
  const glm::vec2 offset(target.x - origin.x, target.z - origin.z);
  const float d = glm::length(offset);
  const glm::vec2 dir = d > 0.00001f ? offset / d : glm::vec2(0);
  const glm::vec2 horizontal = dir * d / flightTime;
  // Solves origin.y + v * t - g * t * t / 2 = target.y for v: a level one-second flight under g =
  // 10 starts at 5.
  const float vertical = (target.y - origin.y) / flightTime + g * flightTime / 2;
  return {horizontal.x, vertical, horizontal.y};
}

ThrowLaunch ThrowDiceLaunch(glm::vec3 diePos, glm::vec3 aim, glm::vec3 modelEulerDegrees, float throwingForce,
                            float throwingForceFromBelow, float startDiceGravityMultiplier, float gravityLength) {
  ThrowLaunch launch;
  if (!(gravityLength > 0)) return launch;
  const float k = startDiceGravityMultiplier / gravityLength;
  launch.velocity = glm::vec3(aim.x - diePos.x, 0, aim.z - diePos.z) * throwingForce * k;
  launch.force = glm::vec3(0, throwingForceFromBelow * k, 0);
  launch.angularVelocity = modelEulerDegrees * startDiceGravityMultiplier;
  return launch;
}

ThrowForces ThrowForcesAlongPreview(float previewFlightTime, float dropHeight, float startDiceGravityMultiplier,
                                    float g, float fixedDelta) {
  ThrowForces forces;
  if (!(previewFlightTime > 0) || !(startDiceGravityMultiplier > 0) || !(g > 0) || !(fixedDelta > 0)) return forces;
  const float k = startDiceGravityMultiplier / g;
  const float dieGravity = (1 + startDiceGravityMultiplier) * g;
  const float flight = previewFlightTime / std::sqrt(1 + startDiceGravityMultiplier);
  // ThrowDiceLaunch multiplies the offset by this and k, leaving offset / flight. For m = 3, g =
  // 10 and a one-second preview, k is 0.3, flight 0.5 and the force about 6.67.
  forces.throwingForce = 1 / (k * flight);
  const float upSpeed = -dropHeight / flight + dieGravity * flight / 2;
  // Dividing by the step length lets one step of the force give upSpeed to a body of mass 1.
  forces.throwingForceFromBelow = upSpeed / (k * fixedDelta);
  return forces;
}

}  // namespace game
