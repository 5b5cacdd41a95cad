/*
 * Checks the arithmetic that turns a pointer position into an aim point, a preview arc and finally
 * the launch of a die. The functions are called with plain values and no engine, and the tests
 * share no state. Expected values are either worked out by hand from the inputs or obtained by
 * going there and back, such as aim to pointer to aim. The last test joins the steps: forces
 * derived from the preview must carry the die along the previewed arc.
 */
#include "game/battle/aim_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

// Compares each component within an absolute tolerance and prints the label on failure. Callers
// loosen eps to 1e-3 where rounding adds up over several steps.
void expectVec(glm::vec3 actual, glm::vec3 expected, const char* what, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
  EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

TEST(Aim, ModesAndClamps) {
  const glm::vec3 slot(1, 0.5f, -8);
  const glm::vec2 slotScreen(500, 800);
  struct Case {
    const char* name;
    bool slingshot;
    glm::vec2 pointer;
    // Empty when the pointer's ray misses the aim plane; plane aiming then falls back to previous.
    std::optional<glm::vec3> planeHit;
    glm::vec3 previous;
    glm::vec3 expected;
    bool usedSlingshot;
  };
  // Slingshot scale: 800 × 0.55 = 440 pixels.
  const Case cases[] = {
      {"finger below the die pulls back the slingshot", true, {400, 600}, glm::vec3(0), {},
       {1 + 100.0f / 440 * 10, kAimHeight, -8 + 200.0f / 440 * 12}, true},
      {"finger right of and below the die aims left", true, {560, 780}, std::nullopt, {},
       {1 - 60.0f / 440 * 10, kAimHeight, -8 + 20.0f / 440 * 12}, true},
      {"finger above the die aims by the plane", true, {500, 900}, glm::vec3(2, 0.1f, -3), {}, {2, kAimHeight, -3},
       false},
      {"finger level with the die aims by the plane", true, {300, 800}, glm::vec3(-1, 0.1f, -2), {},
       {-1, kAimHeight, -2}, false},
      {"plane aiming", false, {400, 100}, glm::vec3(3, 0.1f, -7), {}, {3, kAimHeight, -7}, false},
      {"plane missed keeps the previous aim", false, {0, 0}, std::nullopt, {1.5f, 0.05f, -4},
       {1.5f, kAimHeight, -4}, false},
      {"clamped to x 4 and z 0", false, {0, 0}, glm::vec3(9, 0.1f, 6), {}, {4, kAimHeight, 0}, false},
      {"clamped to x -4 and z -9.5", false, {0, 0}, glm::vec3(-7, 0.1f, -20), {}, {-4, kAimHeight, -9.5f}, false},
      {"a long slingshot pull is clamped", true, {0, 0}, std::nullopt, {}, {4, kAimHeight, 0}, true},
  };
  for (const auto& c : cases) {
    AimInput in;
    in.useSlingshotAim = c.slingshot;
    in.slotScreen = slotScreen;
    in.pointer = c.pointer;
    in.slotWorld = slot;
    in.planeHit = c.planeHit;
    in.previousAim = c.previous;
    const AimResult r = ComputeAim(in);
    expectVec(r.aim, c.expected, c.name);
    EXPECT_EQ(r.slingshot, c.usedSlingshot) << c.name;
    if (r.slingshot) {
      // The pull scale is checked just for slingshot results; plane aiming makes no promise about
      // it here.
      EXPECT_FLOAT_EQ(r.pixelsToMaxDistance, 440) << c.name;
    }
  }
}

// With the die at screen height 0 the pull scale, a share of that height, would be 0 and the pull
// would be divided by it. The finger is below the die, so the height alone must cause the switch
// to plane aiming.
TEST(Aim, SlingshotNeedsTheDieOnScreen) {
  AimInput in;
  in.slotScreen = {500, 0};
  in.pointer = {500, -40};
  in.planeHit = glm::vec3(1, 0.1f, -2);
  const AimResult r = ComputeAim(in);
  EXPECT_FALSE(r.slingshot);
  expectVec(r.aim, {1, kAimHeight, -2}, "plane used");
}

// The scale here is 130 * 0.55 = 71.5 px. For the aim (-3, -9) the pointer belongs 4 / 10 * 71.5 =
// 28.6 px right of the die and 2 / 12 * 71.5 = 11.9 px below it. The second aim sits on the limits
// x 4 and z 0, the farthest corner that can still come back unchanged.
TEST(Aim, TheSlingshotPointerForAnAimComesBackToIt) {
  const glm::vec3 slot(1, 0.5f, -11);
  const glm::vec2 slotScreen(300, 130);
  for (const glm::vec3 aim : {glm::vec3(-3, kAimHeight, -9), glm::vec3(4, kAimHeight, 0), glm::vec3(0, kAimHeight, -5)}) {
    AimInput in;
    in.slotScreen = slotScreen;
    in.slotWorld = slot;
    in.pointer = SlingshotPointerFor(slotScreen, slot, aim);
    // Each aim lies ahead of the slot in z, so its pointer must be below the die; otherwise
    // ComputeAim would not use the slingshot.
    EXPECT_LT(in.pointer.y, slotScreen.y);
    const AimResult r = ComputeAim(in);
    EXPECT_TRUE(r.slingshot);
    expectVec(r.aim, aim, "round trip", 1e-3f);
  }
}

// The zone covers x 0 to 1290 and y 280 to 540. Its left and bottom edges belong to it, its right
// and top edges do not, so two zones that share an edge never both claim a point.
TEST(Aim, CancelZoneIsHalfOpen) {
  const ScreenRect zone{0, 280, 1290, 260};
  struct Case { glm::vec2 p; bool inside; };
  const Case cases[] = {
      {{0, 280}, true}, {{1289.9f, 539.9f}, true}, {{1290, 300}, false}, {{100, 540}, false},
      {{-0.1f, 300}, false}, {{100, 279.9f}, false}, {{640, 400}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(zone.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
}

TEST(Aim, RayAgainstTheAimPlane) {
  // From height 10 down to 0.1 is 9.9 steps of the direction, which is not normalised, so z = -12
  // + 9.9 = -2.1.
  const auto hit = RayHitsHorizontalPlane({0, 10, -12}, {0, -1, 1}, kAimPlaneHeight);
  ASSERT_TRUE(hit);
  expectVec(*hit, {0, 0.1f, -2.1f}, "hit");
  EXPECT_FALSE(RayHitsHorizontalPlane({0, 10, 0}, {0, 0, 1}, kAimPlaneHeight)) << "parallel";
  EXPECT_FALSE(RayHitsHorizontalPlane({0, 10, 0}, {0, 1, 1}, kAimPlaneHeight)) << "behind the origin";
}

// Puts the launch velocity back into the position formula: time 0 must give the origin and the
// full flight time the target, for short and long flights alike.
TEST(Aim, PreviewArcLandsOnTheAimPoint) {
  const float g = 9.81f;
  const glm::vec3 origin(1, 0.6f, -8), target(-2, 0.05f, -3);
  for (float t : {0.5f, 1.0f, 2.0f}) {
    const glm::vec3 v = CalculateVelocity(target, origin, t, g);
    expectVec(CalculatePosInTime(origin, v, 0, g), origin, "start");
    expectVec(CalculatePosInTime(origin, v, t, g), target, "end", 1e-3f);
  }
  // No flight time gives a zero velocity instead of a division by zero.
  expectVec(CalculateVelocity(target, origin, 0, g), glm::vec3(0), "zero flight time");
  // Rising 1 in 1 s against gravity needs 1 + g / 2, about 5.9. The horizontal distance of 0 must
  // not spoil the result.
  const glm::vec3 straightUp = CalculateVelocity(origin + glm::vec3(0, 1, 0), origin, 1, g);
  expectVec(straightUp, {0, 1 + g / 2, 0}, "no horizontal offset");
}

TEST(Aim, ThrowLaunch) {
  const float g = 9.81f, k = 2 / g;
  const ThrowLaunch l = ThrowDiceLaunch({0, 1, -8}, {2, 0.05f, -3}, {90, 0, 270}, 1.25f, 80, 2, g);
  // Just the horizontal offset (2, 0, 5) counts; the height difference is left out. It is scaled
  // by the throwing force 1.25 and by k, mass over gravity, about 0.204.
  expectVec(l.velocity, glm::vec3(2, 0, 5) * 1.25f * k, "velocity");
  expectVec(l.force, {0, 80 * k, 0}, "force");
  expectVec(l.angularVelocity, {180, 0, 540}, "spin");
  const ThrowLaunch none = ThrowDiceLaunch({0, 1, -8}, {2, 0.05f, -3}, {90, 0, 270}, 1.25f, 80, 2, 0);
  expectVec(none.velocity, glm::vec3(0), "no gravity");
}

TEST(Aim, ThrowForcesFlyTheDieAlongThePreviewedArc) {
  const float g = 9.81f, m = 2, dt = 0.02f, preview = 1.3f;
  const glm::vec3 slot(1, 0.6f, -11.2f), aim(-2, 0.25f, -3);
  const ThrowForces f = ThrowForcesAlongPreview(preview, slot.y - aim.y, m, g, dt);
  const ThrowLaunch launch = ThrowDiceLaunch(slot, aim, glm::vec3(0), f.throwingForce, f.throwingForceFromBelow, m, g);
  // The kick of one physics step, then the die's own gravity.
  const glm::vec3 v = launch.velocity + launch.force * dt;
  // The die falls with (1 + m) times gravity, here three times. Flying the same curve therefore
  // takes 1 / sqrt(3) of the preview time: 1.3 s becomes about 0.75 s.
  const float flight = preview / std::sqrt(1 + m);
  const glm::vec3 arc = CalculateVelocity(aim, slot, preview, g);
  for (float share : {0.25f, 0.5f, 0.75f, 1.0f}) {
    // Compares equal shares of the two flights, not equal times. The drops agree because (1 + m) *
    // t * t equals the square of share * preview, so the velocity is what this checks.
    const float t = share * flight;
    const glm::vec3 die = slot + v * t - glm::vec3(0, (1 + m) * g * t * t / 2, 0);
    expectVec(die, CalculatePosInTime(slot, arc, share * preview, g), "on the arc", 1e-3f);
  }
  EXPECT_EQ(ThrowForcesAlongPreview(0, 0.35f, m, g, dt).throwingForce, 0) << "no flight time";
}

}  // namespace
}  // namespace game
