// Layer names, masks and the collision matrix read from the project file.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/layers.h"

namespace eng {
namespace {

class LayersTest : public ::testing::Test {
 protected:
  // Layer names and the matrix are shared by the whole process, so a project loaded in one test
  // would otherwise still be in force in the next.
  void TearDown() override { Layers::resetToDefaults(); }
};

TEST_F(LayersTest, ProjectFileNamesTheGameLayersAndItsMatrix) {
  const LayerLoadResult r = Layers::loadProjectFile(std::string(DICE_SOURCE_DIR) + "/content/project.json");
  // Fatal, since the lookups below would read the default layers after a failed load.
  ASSERT_TRUE(r.ok) << r.error;
  const struct {
    const char* name;
    int index;
  } expected[] = {{"Default", 0},       {"UI", 1},           {"Ground", 6},   {"HandDice", 7},
                  {"FieldDice", 8},     {"PlayerMinions", 9}, {"EnemyMinions", 10}, {"Borders", 11},
                  {"Zones", 12},        {"Projectiles", 13}};
  for (const auto& e : expected) EXPECT_EQ(Layers::index(e.name), e.index) << e.name;
  // A name that belongs to no layer gives -1 rather than an index that could be used by mistake.
  EXPECT_EQ(Layers::index(""), -1);
  EXPECT_EQ(Layers::index("Water"), -1);

  const CollisionMatrix& m = Layers::matrix();
  EXPECT_TRUE(m.collides(7, 6)) << "a flying die lands on the ground";
  EXPECT_TRUE(m.collides(8, 9)) << "dice strike minions";
  EXPECT_TRUE(m.collides(9, 10)) << "minions bump each other";
  EXPECT_FALSE(m.collides(7, 7)) << "dice in the hand do not knock each other";
  EXPECT_TRUE(m.collides(12, 8)) << "zones see field dice";
  EXPECT_FALSE(m.collides(12, 9)) << "zones ignore minions";
  for (int i = 0; i < kLayerCount; ++i) EXPECT_FALSE(m.collides(1, i)) << "UI collides with nothing";
  // Checked over all ordered pairs, so callers may pass the two layers either way round; the fatal
  // assert stops at the first mismatch instead of printing one for each pair.
  for (int a = 0; a < kLayerCount; ++a)
    for (int b = 0; b < kLayerCount; ++b) ASSERT_EQ(m.collides(a, b), m.collides(b, a));
}

TEST_F(LayersTest, MaskOfNamesSkipsUnknownOnes) {
  // Bits 6 and 8 make 64 + 256 = 320. An unknown name adds no bit and does not spoil the known
  // ones beside it.
  EXPECT_EQ(Layers::mask({"Ground", "FieldDice"}), (1u << 6) | (1u << 8));
  EXPECT_EQ(Layers::mask({"Ground", "Nope", ""}), 1u << 6);
  EXPECT_EQ(Layers::mask(std::vector<std::string>{}), 0u);
  EXPECT_EQ(Layers::bit(31), 1u << 31);
  // Shifting by 32 or by a negative count is undefined in C++, so out-of-range layers have to give
  // an empty mask before any shift.
  EXPECT_EQ(Layers::bit(32), 0u);
  EXPECT_EQ(Layers::bit(-1), 0u);
}

struct BadProject {
  const char* name;
  const char* json;
  // A piece of the expected message, found anywhere in it, so the rest of the wording may change.
  const char* errorPart;
  friend void PrintTo(const BadProject& c, std::ostream* os) { *os << c.name; }
};

class LayersBadProject : public ::testing::TestWithParam<BadProject> {};

// This class has no teardown of its own, so it resets the layers itself at both ends. After the
// refusal the default names and matrix must still stand: a bad file must not be applied halfway.
TEST_P(LayersBadProject, IsRefusedAndChangesNothing) {
  Layers::resetToDefaults();
  const BadProject c = GetParam();
  const LayerLoadResult r = Layers::loadProjectJson(c.json);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  EXPECT_EQ(Layers::index("Ground"), 6);
  EXPECT_EQ(Layers::matrix(), CollisionMatrix());
  Layers::resetToDefaults();
}

// The text of thirty list entries, joined to the literals around it at compile time. A case writes
// just its first two entries and still has the 32 names asked for, so it fails for its own fault
// and not for a short list.
#define L30 "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""
INSTANTIATE_TEST_SUITE_P(
    Cases, LayersBadProject,
    ::testing::Values(BadProject{"garbage", "{layers:", "not valid JSON"},
                      BadProject{"notObject", "[1,2]", "object"},
                      BadProject{"missingLayers", "{}", "32 names"},
                      BadProject{"shortList", "{\"layers\":[\"A\"]}", "32 names"},
                      BadProject{"nonString", "{\"layers\":[1, \"B\"," L30 "]}", "not a string"},
                      BadProject{"duplicate", "{\"layers\":[\"A\", \"A\"," L30 "]}", "used twice"},
                      BadProject{"unknownPair", "{\"layers\":[\"A\", \"B\"," L30 "], \"ignoredLayerCollisions\":[[\"A\",\"C\"]]}",
                                 "unknown layer \"C\""},
                      BadProject{"badPair", "{\"layers\":[\"A\", \"B\"," L30 "], \"ignoredLayerCollisions\":[[\"A\"]]}",
                                 "pair"}),
    [](const auto& info) { return info.param.name; });

// The star covers the layer itself too, so B against B is off, while A against A stays on. Loading
// replaces all the names: Ground, one of the defaults, is gone afterwards.
TEST_F(LayersTest, WildcardIgnoresEveryPairOfALayer) {
  const LayerLoadResult r = Layers::loadProjectJson(
      "{\"layers\":[\"A\", \"B\"," L30 "], \"ignoredLayerCollisions\":[[\"B\",\"*\"]]}");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(Layers::matrix().collides(0, 0));
  EXPECT_FALSE(Layers::matrix().collides(0, 1));
  EXPECT_FALSE(Layers::matrix().collides(1, 1));
  EXPECT_EQ(Layers::index("Ground"), -1);
  EXPECT_EQ(Layers::name(1), "B");
}

}  // namespace
}  // namespace eng
