/*
 * Loads the game's content and checks, for pairs of layers looked up by name, whether the
 * collision matrix lets them collide.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/scenes/scenes.h"

namespace {

// Loading the game's content also sets the layer names and the collision matrix.
TEST(ContentBoot, LoadsTheLayerMatrixWithTheContent) {
  // Starting from the defaults keeps settings left by earlier code from deciding the result.
  eng::Layers::resetToDefaults();
  game::scenes::content();

  struct Case {
    const char* a;
    const char* b;
    bool collides;
  };
  const Case cases[] = {
      {"UI", "Default", false},
      {"HandDice", "HandDice", false},
      {"Projectiles", "Projectiles", false},
      {"FieldDice", "Ground", true},
      {"PlayerMinions", "EnemyMinions", true},
      {"FieldDice", "Zones", true},
  };
  for (const Case& c : cases) {
    const int a = eng::Layers::index(c.a);
    const int b = eng::Layers::index(c.b);
    // An index below 0 cannot be used in the matrix, so the test stops first.
    ASSERT_GE(a, 0) << c.a;
    ASSERT_GE(b, 0) << c.b;
    EXPECT_EQ(eng::Layers::matrix().collides(a, b), c.collides) << c.a << " / " << c.b;
  }
}

}  // namespace
