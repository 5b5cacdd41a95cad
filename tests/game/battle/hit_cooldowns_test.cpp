#include "game/battle/hit_cooldowns.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "game/battle/battle_actor.h"

namespace game {
namespace {

// A striker blocks while its cooldown runs, a run-out record stays without blocking and is
// restarted rather than doubled, and the record of a vanished striker goes at the next step.
TEST(HitCooldowns, BlockWhileRunningAndForgetVanishedStrikers) {
  eng::Engine engine;
  PhysicalActor& die = eng::Object::create("Die").addComponent<PhysicalActor>();
  PhysicalActor& other = eng::Object::create("Other").addComponent<PhysicalActor>();
  HitCooldowns hits;
  EXPECT_FALSE(hits.Blocks(&die));
  hits.Restart(&die, 0.5f);
  hits.Restart(&other, 0.2f);
  EXPECT_TRUE(hits.Blocks(&die));
  hits.Age(0.3f);
  EXPECT_TRUE(hits.Blocks(&die)) << "0.2 s left";
  EXPECT_FALSE(hits.Blocks(&other)) << "run out below 0";
  hits.Age(0.2f);
  EXPECT_FALSE(hits.Blocks(&die)) << "exactly run out";
  EXPECT_EQ(hits.records().size(), 2u) << "run-out records stay";
  hits.Restart(&die, 0.5f);
  EXPECT_TRUE(hits.Blocks(&die));
  EXPECT_EQ(hits.records().size(), 2u) << "the die's record starts again";

  eng::destroy(other.object());
  engine.tick();
  hits.Age(0.1f);
  ASSERT_EQ(hits.records().size(), 1u);
  EXPECT_EQ(hits.records()[0].Actor.get(), &die);
  EXPECT_NEAR(hits.records()[0].Cooldown, 0.4f, 1e-6f);
}

}  // namespace
}  // namespace game
