// The shared helpers.

#include <cmath>
#include <limits>
#include <numeric>

#include <gtest/gtest.h>

#include "engine/util/random.h"
#include "engine/window/window.h"
#include "fixture.h"
#include "game/foundation/saturating.h"
#include "game/foundation/u.h"

namespace game::test {
namespace {

// Pins down shared helpers for number splitting, saturating arithmetic, layouts, screen checks,
// text, cone casts and object trees by comparing results with values worked out by hand. The pure
// helpers are called directly, while the camera, physics and hierarchy tests first build a local
// engine and then create objects through static calls. Those three tests turn the global log echo
// off at the start and on again at the end. Random helpers are checked by what must hold for any
// draw, such as a fixed total or a range, and not by exact output.
int sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

TEST(U, DistributeTotal) {
  eng::Random::seedGlobal(1234);
  // Every share but the last is at least 1 here, and the last takes what remains: 5 - 3 = 2, 3 - 3
  // = 0, and 2 - 3 = -1. Callers must therefore expect a zero or negative last share when the
  // total is smaller than the count.
  EXPECT_EQ(U::DistributeTotal(5, 4, 0.4f), (std::vector<int>{1, 1, 1, 2}));
  EXPECT_EQ(U::DistributeTotal(3, 4, 0.4f), (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ(U::DistributeTotal(2, 4, 0.4f), (std::vector<int>{1, 1, 1, -1}));
  EXPECT_EQ(U::DistributeTotal(7, 1, 0.4f), std::vector<int>{7});
  // A count of zero still yields one element, 0, so the total of 7 is dropped.
  EXPECT_EQ(U::DistributeTotal(7, 0, 0.4f), std::vector<int>{0});
  for (int round = 0; round < 200; ++round) {
    const auto shares = U::DistributeTotal(20, 3, 0.4f);
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_EQ(sum(shares), 20);
    for (int i = 0; i < 2; ++i) {
      EXPECT_GE(shares[static_cast<size_t>(i)], 4);
      EXPECT_LE(shares[static_cast<size_t>(i)], 8);
    }
    EXPECT_GE(shares[2], 4);
    // The last share is not drawn but left over, so its range follows from the other two: 20 - 8 -
    // 8 = 4 up to 20 - 4 - 4 = 12.
    EXPECT_LE(shares[2], 12);
  }
}

TEST(U, ExtremesHoldAtTheEndsOfTheIntRange) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  EXPECT_EQ(SaturatingAdd(kMax, 1), kMax);
  EXPECT_EQ(SaturatingAdd(kMin, -1), kMin);
  // Opposite extremes do not overflow, so the exact sum comes back unclamped.
  EXPECT_EQ(SaturatingAdd(kMax, kMin), -1);
  EXPECT_EQ(SaturatingToInt(1e300), kMax);
  EXPECT_EQ(SaturatingToInt(-1e300), kMin);
  EXPECT_EQ(SaturatingToInt(-2.9), -2);
  EXPECT_EQ(SaturatingToInt(NAN), 0);
  // 3e38 seconds is far more minutes than an int holds, so the minutes clamp to 2147483647, whose
  // first digits are 214.
  EXPECT_EQ(U::TimeToString(3e38f).substr(0, 3), "214");
}

TEST(U, Layouts) {
  const glm::vec3 c(1, 2, 3);
  const auto circle = U::GetPositionsOnCircle(4, c, 2, 0);
  // Angle 0 points along +z and the angle grows towards +x, in steps of 360 / 4 = 90 degrees. The
  // height stays that of the centre.
  const glm::vec3 expected[] = {{1, 2, 5}, {3, 2, 3}, {1, 2, 1}, {-1, 2, 3}};
  ASSERT_EQ(circle.size(), 4u);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(circle[static_cast<size_t>(i)][k], expected[i][k], 1e-5f);
  EXPECT_TRUE(U::GetPositionsOnCircle(0, c, 2, 0).empty());
  EXPECT_NEAR(U::GetPositionsOnCircle(1, c, 2, 90)[0].x, 3.0f, 1e-5f);

  const auto flower = U::Sunflower(c, 21, 3, 0.5f);
  ASSERT_EQ(flower.size(), 21u);
  const auto dist = [&](const glm::vec3& p) { return glm::length(glm::vec2(p.x - c.x, p.z - c.z)); };
  // Point i of n lies at radius * sqrt((i + 0.5) / n). The first is about 0.46 from the centre and
  // the last about 2.96, just inside the radius of 3.
  EXPECT_NEAR(dist(flower.front()), 3 * std::sqrt(0.5f / 21), 1e-5f);
  EXPECT_NEAR(dist(flower.back()), 3 * std::sqrt(20.5f / 21), 1e-5f);
  for (const auto& p : flower) EXPECT_EQ(p.y, c.y);
  EXPECT_TRUE(U::Sunflower(c, 0, 3, 0).empty());

  EXPECT_EQ(U::CreatePointsAroundCenter(c, 2, 1, {0, 1, 0}), std::vector<glm::vec3>{c});
  const auto spiral = U::CreatePointsAroundCenter(c, 2, 5, {0, 1, 0});
  EXPECT_NEAR(glm::length(spiral.back() - c), 2.0f, 1e-5f);
}

TEST(U, CanvasRatio) {
  LogCapture log;
  EXPECT_FLOAT_EQ(U::GetScreenHeightRatio({1125, 2436}, 1, {540, 1169}), 2436.0f / 1169.0f);
  EXPECT_FLOAT_EQ(U::GetScreenHeightRatio({1125, 2436}, 0, {540, 1169}), 1125.0f / 540.0f);
  EXPECT_TRUE(log.lines().empty());
  // A match value between 0 and 1 is not blended: it uses the height ratio and logs one warning.
  EXPECT_FLOAT_EQ(U::GetScreenHeightRatio({1125, 2436}, 0.5f, {540, 1169}), 2436.0f / 1169.0f);
  EXPECT_EQ(log.count(LogLevel::Warning,
                      "Canvas scaler matchWidthOrHeight value isnt 1 or 0, worldToUIPos will not work properly"),
            1);
  EXPECT_FLOAT_EQ(U::GetScreenHeightRatio({1125, 2436}, 1, {0, 0}), 1.0f);  // minimised window
  // The height ratio is 2436 / 1218 = 2, and it scales both axes.
  EXPECT_EQ(U::WorldToUIPos({100, 50}, {1125, 2436}, 1, {1125 / 2.0f, 1218}), glm::vec2(200, 100));
}

TEST(U, WorldToCanvas) {
  eng::log::setEcho(false);
  eng::Engine engine;
  eng::Screen::setSize(540, 1169);
  eng::Object& cam = eng::Object::create("Main Camera");
  auto& camera = cam.addComponent<eng::Camera>();
  auto& scaler = eng::Object::create("Canvas").addComponent<eng::UIScaler>();
  const glm::vec2 p = U::WorldToUIPos({0, 0, 10}, camera, scaler);  // straight ahead: the screen's centre
  EXPECT_NEAR(p.y, 2436 / 2.0f, 0.01f);
  // The height ratio applies to x as well, giving about 562.63 and not 562.5, half of 1125. The
  // tolerance is tight enough to tell them apart.
  EXPECT_NEAR(p.x, 270 * 2436 / 1169.0f, 0.01f);

  // The same screen checks from a camera and from a rectangle's world corners.
  EXPECT_TRUE(U::CheckIfPosIsOnScreen({0, 0, 10}, camera));
  EXPECT_FALSE(U::CheckIfPosIsOnScreen({100, 0, 10}, camera));
  auto& rect = eng::Object::create("Panel").addComponent<eng::UIRect>();
  rect.setAnchors({0, 0}, {0, 0});
  rect.setPivot({0, 0});
  rect.setSizeDelta({100, 100});
  rect.setAnchoredPosition({500, 10});  // its right half lies past the 540-pixel screen
  const glm::vec4 none(0, 0, 0, 0);
  // The panel spans x from 500 to 600, so only its two left corners are inside the 540-pixel
  // width.
  EXPECT_EQ(U::CountCornersVisibleFrom(rect, none), 2);
  EXPECT_TRUE(U::IsRectTransformVisible(rect, none));
  EXPECT_FALSE(U::IsRectTransformFullyVisible(rect, none));
  rect.setAnchoredPosition({10, 10});
  EXPECT_TRUE(U::IsRectTransformFullyVisible(rect, none));
  // The first padding component moves the left limit in to 200, beyond the panel's right edge at
  // 110.
  EXPECT_EQ(U::CountCornersVisibleFrom(rect, {200, 0, 0, 0}), 0);
  eng::log::setEcho(true);
}

TEST(U, ColoursAndText) {
  // Channels are written in red, green, blue, alpha order and rounded: 0.5 * 255 = 127.5 becomes
  // 128, hex 80.
  EXPECT_EQ(U::ColorToHex({1, 0, 0.5f, 1}), "FF0080FF");
  EXPECT_EQ(U::ColorToHex({0, 0.2f, 1, 0}), "0033FF00");
  glm::vec4 c;
  ASSERT_TRUE(U::HexToColor("#FF000080", c));
  EXPECT_EQ(c, glm::vec4(1, 0, 0, 128 / 255.0f));
  ASSERT_TRUE(U::HexToColor("0x00FF00", c));
  // Six digits carry no alpha, so the colour comes out opaque.
  EXPECT_EQ(c, glm::vec4(0, 1, 0, 1));
  EXPECT_FALSE(U::HexToColor("#GG0000", c));
  EXPECT_EQ(U::WithAlpha({0.1f, 0.2f, 0.3f, 1}, 0.5f), glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
  // The alpha helpers accept any type that offers color() and setColor(), as this local one does.
  struct Tinted {
    glm::vec4 c{1, 1, 1, 1};
    glm::vec4 color() const { return c; }
    void setColor(glm::vec4 v) { c = v; }
  } t;
  EXPECT_EQ(U::GetAlpha(U::SetAlpha(t, 0.25f)), 0.25f);
  // The fields are minutes, seconds and hundredths: 75.5 s is 1 min, 15 s and 50 hundredths.
  EXPECT_EQ(U::TimeToString(75.5f), "01:15:50");
  EXPECT_EQ(U::TimeToString(5.0f), "00:05:00");
  int v = 0;
  EXPECT_TRUE(U::ToInt("-42", v));
  EXPECT_EQ(v, -42);
  EXPECT_FALSE(U::ToInt("4x", v));
  // The result takes the sign of the divisor, where the built-in % would give -1.
  EXPECT_EQ(U::RealModulo(-1, 3), 2);
  EXPECT_EQ(U::RealModulo(7.5f, 2), 2);  // 1.5 rounds half to even
  EXPECT_NEAR(U::AngleSigned({1, 0, 0}, {1, 0, 0}), 0.0f, 1e-4f);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(std::abs(U::RandomSign()), 1);
}

TEST(U, ScreenChecks) {
  // The horizontal check allows a little past 1, while the vertical one already rejects exactly 1.
  EXPECT_TRUE(U::CheckIfPosIsOnScreen({1.04f, 0.99f}));
  EXPECT_FALSE(U::CheckIfPosIsOnScreen({0.5f, 1.0f}));
  const glm::vec2 corners[4] = {{0, 0}, {0, 99}, {100, 99}, {100, 0}};
  EXPECT_EQ(U::CountCornersVisibleFrom(corners, {0, 0, 0, 0}, {100, 100}), 2);  // right edge excluded
  EXPECT_TRUE(U::IsRectTransformVisible(corners, {0, 0, 0, 0}, {100, 100}));
  EXPECT_FALSE(U::IsRectTransformFullyVisible(corners, {0, 0, 0, 0}, {100, 100}));
  // A padding of -1 in the third component moves the right limit out to 101, so the corners at x =
  // 100 count.
  EXPECT_TRUE(U::IsRectTransformFullyVisible(corners, {0, 0, -1, 0}, {100, 100}));
}

TEST(U, ConeCast) {
  eng::log::setEcho(false);
  eng::Engine engine;
  eng::PhysicsService::install(engine);
  const auto ball = [](const char* name, glm::vec3 at) {
    eng::Object& o = eng::Object::create(name);
    o.transform().setPosition(at);
    o.addComponent<eng::SphereCollider>().radius = 0.5f;
  };
  ball("Ahead", {0, 0, 5});
  ball("Aside", {1.2f, 0, 2});  // swept through, but about 19 degrees off
  ball("Behind", {0, 0, -5});
  const auto hits = U::ConeCastAll({0, 0, 0}, 1.0f, {0, 0, 2}, 10, 10, eng::kAllLayers);
  // The plain sweep catches two balls, since Aside's offset of 1.2 is less than the radii's sum, 1
  // + 0.5. The cone's angle limit is what drops it above.
  EXPECT_EQ(eng::Physics::sphereCastAll({0, 0, -1}, 1.0f, {0, 0, 1}, 10).size(), 2u);
  std::vector<std::string> names;
  for (const auto& h : hits) names.push_back(h.collider->name());
  EXPECT_EQ(names, std::vector<std::string>{"Ahead"});
  eng::log::setEcho(true);
}

TEST(U, ListsAndHierarchies) {
  eng::log::setEcho(false);
  eng::Engine engine;
  eng::Object& root = eng::Object::create("Root");
  eng::Object& a = eng::Object::create("A", &root);
  eng::Object& b = eng::Object::create("B", &a);
  b.setActive(false);
  U::SetLayerAllChildren(root, 9);
  EXPECT_EQ(root.layer(), 9);
  // B is an inactive grandchild, so the layer must reach every depth and skip nothing for being
  // inactive.
  EXPECT_EQ(b.layer(), 9);

  std::vector<eng::Ref<eng::Object>> list = {eng::Ref<eng::Object>(a)};
  std::vector<eng::Ref<eng::Object>>* old = &list;
  auto keep = list;
  // This child is not in the list, yet it must go too: clearing covers everything under the root.
  eng::Object::create("NotListed", &root);
  U::ClearStuffInAList(list, root);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(old, &list);
  EXPECT_EQ(keep.size(), 1u);
  // The children are counted only after a frame has run, giving the engine the chance to finish
  // removing them.
  engine.tick();
  EXPECT_TRUE(root.children().empty());

  std::vector<int> values = {1, 2, 3, 4, 5, 6};
  U::RandomizeList(values);
  // Sorting removes the random order, so the comparison shows that no value was lost or
  // duplicated.
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  eng::log::setEcho(true);
}

}  // namespace
}  // namespace game::test
