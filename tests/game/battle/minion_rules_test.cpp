/*
 * Checks the free functions behind bumps, avoidance priority, reach, facing, nearest choice, walk
 * timing and self damage, then the unit log. The rule tests pass plain numbers and vectors, so
 * they share no state and need no engine. The log tests build an Engine first, add a MinionLog to
 * a new object and call Init before writing, then compare the text read back.
 */
#include "game/battle/minion_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/core.h"
#include "engine/util/text_format.h"
#include "game/battle/minion.h"

namespace game {
namespace {

TEST(MinionRules, BumpForcesAndReductions) {
  // The point lies one unit along +x from the origin, so the expected impulse has its whole
  // strength in x.
  const glm::vec3 at{1, 0, 0}, origin{0, 0, 0};
  const struct {
    const char* what;
    float force, reduction;
    bool fromTower, fromDice;
    // No value means no bump at all, unlike a zero impulse: full reduction still yields a value,
    // so the weak cut-off is not applied to the reduced force. A tower halves the reduction of
    // 0.5, giving 4 * (1 - 0.25) = 3.
    std::optional<glm::vec3> impulse;
  } cases[] = {
      {"weak bump", 1, 0, false, false, std::nullopt},
      {"plain", 4, 0, false, false, glm::vec3(4, 0, 0)},
      {"capped at the max", 20, 0, false, false, glm::vec3(10, 0, 0)},
      {"whole reduction", 4, 0.5f, false, false, glm::vec3(2, 0, 0)},
      {"tower: half the reduction", 4, 0.5f, true, false, glm::vec3(3, 0, 0)},
      {"die: no reduction", 4, 0.5f, false, true, glm::vec3(4, 0, 0)},
      {"die from a tower", 4, 0.5f, true, true, glm::vec3(4, 0, 0)},
      {"full reduction", 4, 1, false, false, glm::vec3(0, 0, 0)},
  };
  for (const auto& c : cases) {
    const auto got = BumpImpulse(at, origin, c.force, 10, c.reduction, c.fromTower, c.fromDice);
    // This has to stop the test on a mismatch, because the block below dereferences c.impulse.
    ASSERT_EQ(got.has_value(), c.impulse.has_value()) << c.what;
    if (got) {
      EXPECT_NEAR(got->x, c.impulse->x, 1e-5f) << c.what;
      EXPECT_NEAR(got->y, c.impulse->y, 1e-5f) << c.what;
      EXPECT_NEAR(got->z, c.impulse->z, 1e-5f) << c.what;
    }
  }
}

TEST(MinionRules, BumpNeverPushesDownAndLiftsAtMostOne) {
  const auto down = BumpImpulse({0, 0, 0}, {0, 5, 0}, 6, 10, 0, false, false);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->y, 0);
  // The force of 6 points straight up here, yet y ends at 1.
  const auto up = BumpImpulse({0, 5, 0}, {0, 0, 0}, 6, 10, 0, false, false);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->y, 1);
  // Equal points give no direction to normalize; the result must be a zero vector, not NaN or an
  // empty value.
  const auto same = BumpImpulse({2, 0, 2}, {2, 0, 2}, 6, 10, 0, false, false);
  ASSERT_TRUE(same);
  EXPECT_EQ(*same, glm::vec3(0));
}

TEST(MinionRules, PriorityFromSpeed) {
  EXPECT_EQ(RoundHalfEven(7.5f), 8);
  EXPECT_EQ(RoundHalfEven(2.5f), 2);
  // Extreme speeds from content hold at the ends of the int range.
  EXPECT_EQ(RoundHalfEven(3e38f), std::numeric_limits<int>::max());
  // C++ leaves converting an infinite or NaN float to int undefined, so these inputs need their
  // own handling before the cast.
  EXPECT_EQ(RoundHalfEven(-INFINITY), std::numeric_limits<int>::min());
  EXPECT_EQ(RoundHalfEven(NAN), 0);
  // The base for speed 1.5 is 8, so r = -5 expects 0.97 and r = 4 expects 0.88.
  for (int r = -5; r <= 4; ++r) EXPECT_FLOAT_EQ(AvoidancePriorityForSpeed(1.5f, r), 1 - (8 + r) / 100.0f) << r;
  EXPECT_LT(AvoidancePriorityForSpeed(3, 0), AvoidancePriorityForSpeed(1, 0)) << "faster yields";
}

TEST(MinionRules, ReachAndFacing) {
  // The limit is inclusive: 1 + 0.5 + 0.5 = 2.
  EXPECT_TRUE(WithinReach(2.0f, 1, 0.5f, 0.5f));
  EXPECT_FALSE(WithinReach(2.01f, 1, 0.5f, 0.5f));
  EXPECT_TRUE(FacingWithin15Degrees({0, 0, 1}, {0, 0, 5}));
  EXPECT_TRUE(FacingWithin15Degrees({0, 0, 1}, {glm::tan(glm::radians(14.0f)), 0, 1}));
  EXPECT_FALSE(FacingWithin15Degrees({0, 0, 1}, {glm::tan(glm::radians(16.0f)), 0, 1}));
  EXPECT_FALSE(FacingWithin15Degrees({0, 0, 1}, {0, 0, -1}));
  // A zero offset has no angle and counts as facing.
  EXPECT_TRUE(FacingWithin15Degrees({0, 0, 1}, {0, 0, 0}));
}

TEST(MinionRules, NearestTakesTheFirstOfEquals) {
  EXPECT_EQ(NearestIndex({}, {0, 0, 0}), -1);
  EXPECT_EQ(NearestIndex({{1.5f, 0, 0}, {-1.5f, 0, 0}}, {0, 0, 0}), 0);
  // Index 0 is 3 away while 1 and 2 tie at 2, so the earlier of the tied pair wins.
  EXPECT_EQ(NearestIndex({{3, 0, 0}, {0, 0, 2}, {0, 0, -2}}, {0, 0, 0}), 1);
}

TEST(MinionRules, WalkTimingAndSelfDamage) {
  EXPECT_FLOAT_EQ(WalkCycleSeconds(3, 1), 0.1f);
  EXPECT_FLOAT_EQ(WalkCycleSeconds(3, 0.3f), 0.03f);
  EXPECT_EQ(WalkCycleSeconds(0, 1), 0);
  // The percentage rounds toward minus infinity: 2.5 becomes 2, and -3.5 below becomes -4.
  EXPECT_EQ(SelfDamage(10, 25), 2);
  EXPECT_EQ(SelfDamage(0, 25), 0);
  EXPECT_EQ(SelfDamage(50, -7), -4) << "a heal rounds down";
  // Multiplying by 100 before dividing would overflow an int here.
  EXPECT_EQ(SelfDamage(100, std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
  // One gravity step is 9.81 * 0.02 = 0.1962; added to 0.1 that is 0.2962, between the two speeds
  // tried.
  EXPECT_TRUE(IsBeingBumped(0.3f, 9.81f, 0.02f));
  EXPECT_FALSE(IsBeingBumped(0.29f, 9.81f, 0.02f));
  EXPECT_FALSE(IsBeingBumped(0.1f, 0.0f, 0.02f)) << "0.1 or slower is never a bump, whatever the gravity";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The unit log builds its text when read: the same lines as written at once, the last kLines kept,
// echoed at once when asked to.
TEST(MinionLogTest, LinesReadBackInOrderWithinTheCap) {
  eng::log::Capture logs;
  eng::log::setEcho(false);
  eng::Engine engine;
  MinionLog& log = eng::Object::create("Unit").addComponent<MinionLog>();
  log.Init();
  EXPECT_EQ(log.currentLog(), "");
  const std::string id = std::to_string(log.ID);
  log.Log("Idle");
  log.Log("Already a minion in ", glm::vec3(1.5f, -0.004f, 2.125f));
  // A line with one point keeps the sign of a rounded zero and takes the tie 2.125 to 2.12, unlike
  // the two-point line in the next test.
  EXPECT_EQ(log.currentLog(), "0: " + id + ":Idle\n0: " + id + ":Already a minion in (1.50, -0.00, 2.12)\n");
  EXPECT_EQ(logs.lines().size(), 0u);
  log.logInConsole = true;
  log.Log("Lost target", eng::log::Level::Warning);
  EXPECT_EQ(logs.count(eng::log::Level::Warning, "Lost target"), 1u);
  // Writing kLines more entries pushes out all the earlier ones, and the last is numbered kLines -
  // 1.
  for (size_t i = 0; i < MinionLog::kLines; ++i) log.Log("step " + std::to_string(i));
  const std::string& text = log.currentLog();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(MinionLog::kLines));
  EXPECT_EQ(text.find("Idle"), std::string::npos);
  EXPECT_EQ(text.rfind("0: " + id + ":step 1023\n"), text.size() - ("0: " + id + ":step 1023\n").size());
  // Echo was switched off above; the checks here are all EXPECT, so a failed one still reaches
  // this line.
  eng::log::setEcho(true);
}

// A line of two texts and two points reads back as the numbers written at once by formatN2:
// grouped thousands, halves rounded away from zero, no sign on a rounded zero.
TEST(MinionLogTest, TwoPointLineReadsAsWrittenAtOnce) {
  eng::Engine engine;
  MinionLog& log = eng::Object::create("Unit").addComponent<MinionLog>();
  log.Init();
  const glm::vec3 a(1234.5f, -0.004f, -2.125f), b(0.f, 1.f, 0.125f);
  log.Log("Setting destination ", a, " and lookat ", b);
  const std::string id = std::to_string(log.ID);
  EXPECT_EQ(log.currentLog(), "0: " + id + ":Setting destination (1,234.50, 0.00, -2.13) and lookat (0.00, 1.00, 0.13)\n");
  auto n2 = [](glm::vec3 v) {
    std::string text = "(";
    text += eng::formatN2(v.x) + ", " + eng::formatN2(v.y) + ", " + eng::formatN2(v.z) + ")";
    return text;
  };
  // Ties the literal above to formatN2, so a change to either format shows up.
  EXPECT_EQ(log.currentLog(), "0: " + id + ":Setting destination " + n2(a) + " and lookat " + n2(b) + "\n");
}

}  // namespace
}  // namespace game
