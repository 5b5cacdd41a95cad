/*
 * Checks each easing curve against a table of values at a quarter and a half, and its behaviour
 * at, beyond and just inside the endpoints. The parameterised test runs once per table row. A
 * separate test ties the table to allEases(), entry by entry, so a curve cannot be added without a
 * row here.
 */
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

namespace eng {
namespace {

struct EaseRow {
  Ease ease;
  float quarter;  // value at 0.25
  float half;     // value at 0.5
  // Lets GoogleTest print the ease's name for a parameter instead of its raw bytes.
  friend void PrintTo(const EaseRow& r, std::ostream* os) { *os << easeName(r.ease); }
};

// Values worked out by hand from each curve's definition.
constexpr EaseRow kEaseTable[] = {
    {Ease::Linear, 0.25f, 0.5f},
    {Ease::InSine, 0.0761205f, 0.2928932f},
    {Ease::OutSine, 0.3826834f, 0.7071068f},
    {Ease::InOutSine, 0.1464466f, 0.5f},
    {Ease::InQuad, 0.0625f, 0.25f},
    {Ease::OutQuad, 0.4375f, 0.75f},
    {Ease::InOutQuad, 0.125f, 0.5f},
    {Ease::InCubic, 0.015625f, 0.125f},
    {Ease::OutCubic, 0.578125f, 0.875f},
    {Ease::InOutCubic, 0.0625f, 0.5f},
    {Ease::InQuart, 0.00390625f, 0.0625f},
    {Ease::OutQuart, 0.68359375f, 0.9375f},
    {Ease::InOutQuart, 0.03125f, 0.5f},
    {Ease::InQuint, 0.0009765625f, 0.03125f},
    {Ease::OutQuint, 0.7626953f, 0.96875f},
    {Ease::InOutQuint, 0.015625f, 0.5f},
    {Ease::InExpo, 0.0055243f, 0.03125f},
    {Ease::OutExpo, 0.8232233f, 0.96875f},
    {Ease::InOutExpo, 0.015625f, 0.5f},
    {Ease::InCirc, 0.0317542f, 0.1339746f},
    {Ease::OutCirc, 0.6614378f, 0.8660254f},
    {Ease::InOutCirc, 0.0669873f, 0.5f},
    {Ease::InElastic, -0.0055243f, -0.015625f},
    {Ease::OutElastic, 0.9116117f, 1.015625f},
    {Ease::InOutElastic, -0.0078125f, 0.5f},
    {Ease::InBack, -0.0641366f, -0.0876975f},
    {Ease::OutBack, 0.8174097f, 1.0876975f},
    {Ease::InOutBack, -0.0996818f, 0.5f},
    {Ease::InBounce, 0.0273438f, 0.234375f},
    {Ease::OutBounce, 0.4726563f, 0.765625f},
    {Ease::InOutBounce, 0.1171875f, 0.5f},
    {Ease::Flash, 0.0f, 1.0f},
};

class EaseTable : public ::testing::TestWithParam<EaseRow> {};

TEST_P(EaseTable, EndpointsExactAndShape) {
  const EaseRow row = GetParam();
  EXPECT_EQ(applyEase(row.ease, 0.0f), 0.0f);
  EXPECT_EQ(applyEase(row.ease, 1.0f), 1.0f);
  // The quarter point tells apart the InOut curves, which all pass through 0.5 at the half. For
  // InQuad it is 0.25 squared, 0.0625; for OutQuad 1 - 0.75 squared, 0.4375.
  EXPECT_NEAR(applyEase(row.ease, 0.25f), row.quarter, 2e-6f);
  EXPECT_NEAR(applyEase(row.ease, 0.5f), row.half, 2e-6f);
  // Out of range inputs clamp to the endpoints.
  EXPECT_EQ(applyEase(row.ease, -0.5f), 0.0f);
  EXPECT_EQ(applyEase(row.ease, 1.5f), 1.0f);
  EXPECT_EQ(easeFromName(easeName(row.ease)), row.ease);
}

// Cases are named after their ease, so those names must be unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(AllEases, EaseTable, ::testing::ValuesIn(kEaseTable),
                         [](const auto& info) { return std::string(easeName(info.param.ease)); });

TEST(Ease, TableCoversEveryEaseAndDefaultIsOutQuad) {
  EXPECT_EQ(std::size(kEaseTable), allEases().size());
  // Compares by position: rows must stand in the same order as allEases().
  for (std::size_t i = 0; i < allEases().size(); ++i) EXPECT_EQ(kEaseTable[i].ease, allEases()[i]);
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_FALSE(easeFromName("outquad").has_value());
}

TEST(Ease, NearEndpointsStayContinuous) {
  // The pinned endpoints must not hide a jump right next to them.
  for (Ease e : allEases()) {
    // Flash goes from 0 at 0.25 to 1 at 0.5 and is left out of this check.
    if (e == Ease::Flash) continue;
    // The margin has to admit steep starts: OutCirc at 1e-6 is already about the square root of
    // 2e-6, or 0.0014.
    EXPECT_NEAR(applyEase(e, 1e-6f), 0.0f, 2e-3f) << easeName(e);
    EXPECT_NEAR(applyEase(e, 1.0f - 1e-6f), 1.0f, 2e-3f) << easeName(e);
  }
}

}  // namespace
}  // namespace eng
