#pragma once
// The player's aiming and the throw, as plain maths: slingshot and plane
// aiming, the clamp to the player's half, the cancel zone, the previewed arc
// and the launch of a thrown die.

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

// A rectangle in screen pixels from the bottom-left corner.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  // Left and bottom edges inside, right and top edges outside.
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// The bounds of the player's aim on the arena.
inline constexpr float kAimMinX = -4, kAimMaxX = 4, kAimMinZ = -9.5f, kAimMaxZ = 0, kAimHeight = 0.05f;

// Height of the horizontal plane the pointer aims on.
inline constexpr float kAimPlaneHeight = 0.1f;

struct AimInput {
  bool useSlingshotAim = true;
  glm::vec2 slotScreen{0};   // the selected slot on the screen
  glm::vec2 pointer{0};      // the pointer on the screen
  glm::vec3 slotWorld{0};    // the selected slot in the world
  std::optional<glm::vec3> planeHit;  // where the pointer's ray meets the aim plane, if it does
  glm::vec3 previousAim{0};
};

struct AimResult {
  glm::vec3 aim{0};
  bool slingshot = false;
  float pixelsToMaxDistance = 0;  // set when slingshot aiming was used
};

// One hold frame's aim point, clamped to the player's half at aim height.
// The slingshot is used while the finger is below the die; otherwise the plane
// hit, or the previous x and z when the pointer's ray misses the plane.
AimResult ComputeAim(const AimInput& in);

// The pointer that slingshot aiming turns into `aim` for a die at `slotWorld` shown at
// `slotScreen`: the inverse of the slingshot, for aims beyond the die (aim z above the die's).
glm::vec2 SlingshotPointerFor(glm::vec2 slotScreen, glm::vec3 slotWorld, glm::vec3 aim);

// Where a ray meets the horizontal plane at `height`, when it is not parallel
// and the meeting point lies in front of the origin.
std::optional<glm::vec3> RayHitsHorizontalPlane(glm::vec3 origin, glm::vec3 direction, float height);

// The initial velocity that carries a point from `origin` to `target` in
// `flightTime` seconds under gravity `g` (a positive magnitude). Zero for a
// flight time of zero or less.
glm::vec3 CalculateVelocity(glm::vec3 target, glm::vec3 origin, float flightTime, float g);

// The previewed arc's point after `time` seconds.
inline glm::vec3 CalculatePosInTime(glm::vec3 origin, glm::vec3 velocity, float time, float g) {
  return origin + velocity * time - glm::vec3(0, g * time * time / 2, 0);
}

struct ThrowLaunch {
  glm::vec3 velocity{0};
  glm::vec3 force{0};            // a continuous force for one physics step
  glm::vec3 angularVelocity{0};
};

// The launch of a thrown die at `diePos` towards `aim`. `modelEulerDegrees`
// is the die model's world rotation, each angle in [0, 360). A gravity of
// zero gives no launch.
ThrowLaunch ThrowDiceLaunch(glm::vec3 diePos, glm::vec3 aim, glm::vec3 modelEulerDegrees, float throwingForce,
                            float throwingForceFromBelow, float startDiceGravityMultiplier, float gravityLength);

// The controller's throwing forces whose launch flies a die along the previewed arc. The
// preview takes `previewFlightTime` under gravity `g`; the die falls under (1 + m) g (m the
// start gravity multiplier), so it flies the same curve in previewFlightTime / sqrt(1 + m).
// The launch kick is one physics step (`fixedDelta`) of the force from below; the die's centre
// drops `dropHeight` from its slot to the ground.
struct ThrowForces {
  float throwingForce = 0;
  float throwingForceFromBelow = 0;
};
ThrowForces ThrowForcesAlongPreview(float previewFlightTime, float dropHeight, float startDiceGravityMultiplier,
                                    float g, float fixedDelta);

}  // namespace game
