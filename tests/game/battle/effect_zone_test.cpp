// Effect zones on the arena: the spawner's cadence and spots, the zones'
// lifetime while dice lie in them, and what a settling die does with one.

#include <cmath>

#include "battle_fixture.h"
#include "game/battle/controller.h"
#include "game/battle/effect_zone.h"
#include "game/battle/enemy_controls.h"
#include "game/foundation/game_settings.h"

namespace game::test {
namespace {

class Zones : public BattleFixture {
 protected:
  // Zones are off in the shipped settings; these tests switch them on.
  void UseZones(bool on) {
    auto* gs = const_cast<GameSettings*>(R::get->GS);
    saved_ = gs->UseZones;
    gs->UseZones = on;
    restore_ = true;
  }
  void TearDown() override {
    if (restore_ && R::get) const_cast<GameSettings*>(R::get->GS)->UseZones = saved_;
    restore_ = false;
    BattleFixture::TearDown();
  }
  static ZoneManager& zones() { return *field().ZoneManager(); }
  static int liveZones() {
    int n = 0;
    for (auto& z : zones().currentZones) n += z && !z->disappearing();
    return n;
  }
  EffectZone& PlaceZone(glm::vec3 at, FieldEffectType type) {
    EffectZone& zone = eng::instantiate(*zones().zoneTemplate, zones().zonesParent.get());
    zone.manager = &zones();
    zone.transform().setPosition(at);
    zones().currentZones.emplace_back(&zone);
    for (const auto* kind : R::get->GS->EffectZones)
      if (kind->Type == type) zone.Init(*kind, zones().ZoneLifetime);
    return zone;
  }
  FieldDice& DieIn(EffectZone& zone) {
    FieldDice& dice = *field().AddDice(playerSlot(0), glm::quat(1, 0, 0, 0));
    dice.ZonesCurrentlyIn.emplace_back(&zone);
    zone.GetDiceIn(dice);
    return dice;
  }
  bool saved_ = false, restore_ = false;
};

TEST_F(Zones, NoneAppearWhenTheSettingsSwitchThemOff) {
  StartBattle(true);
  UseZones(false);
  RunToMatchStart();
  Run(9);
  EXPECT_TRUE(zones().currentZones.empty());
  EXPECT_EQ(zones().zonesParent->children().size(), 0u);
}

TEST_F(Zones, OneEveryFourSecondsLivingEightOnWholeNumberRows) {
  StartBattle(true);
  UseZones(true);
  RunToMatchStart();
  // The opponent held idle: a die of its settling in a zone would use the zone up.
  Controller* controls = CurrentControls();
  ASSERT_TRUE(controls && controls->EnemyControls);
  controls->EnemyControls->StopPlaying = true;
  controls->EnemyControls->Stop();
  Run(3.9);
  EXPECT_EQ(zones().currentZones.size(), 0u) << "the first zone comes 4 s after the start";
  Run(0.2);
  ASSERT_EQ(zones().currentZones.size(), 1u);
  Run(4);
  EXPECT_EQ(liveZones(), 2);
  // The first has lived 8 s at 12 s and goes; a third has come meanwhile.
  Run(4.4);
  EXPECT_EQ(liveZones(), 2);
  EXPECT_EQ(zones().currentZones.size(), 2u) << "a gone zone leaves the list";
  for (auto& z : zones().currentZones) {
    const glm::vec3 p = z->transform().position();
    EXPECT_GE(p.x, -4.f);
    EXPECT_LE(p.x, 4.f);
    EXPECT_EQ(p.z, std::round(p.z));
    EXPECT_GE(p.z, -6.f);
    EXPECT_LE(p.z, 5.f);
    EXPECT_FLOAT_EQ(p.y, 0.05f);
    EXPECT_NE(z->Data().Type, FieldEffectType::None);
  }
  // Paused, nothing comes or goes.
  eng::Time::setTimeScale(0);
  const auto before = zones().currentZones.size();
  Run(10);
  EXPECT_EQ(zones().currentZones.size(), before);
  eng::Time::setTimeScale(1);
  // The end of the match stops the spawner at once; the end animation clears the arena.
  tower(Faction::Enemy).Die();
  Run(6);
  EXPECT_TRUE(zones().currentZones.empty());
  EXPECT_EQ(zones().zonesParent->children().size(), 0u);
}

TEST_F(Zones, ACrowdedArenaStillGetsItsZone) {
  StartBattle(true);
  RunToMatchStart();
  // Zones on every row: no draw is free, the 19th is used anyway.
  for (int z = -6; z <= 5; ++z)
    for (float x : {-4.f, -1.f, 2.f, 4.f}) PlaceZone({x, 0.05f, static_cast<float>(z)}, FieldEffectType::Multiplier);
  const glm::vec3 spot = zones().ChooseSpot();
  EXPECT_LE(std::abs(spot.x), 4.f);
  EXPECT_EQ(spot.z, std::round(spot.z));
  // An empty arena takes the first draw.
  zones().ClearExistingZones();
  EXPECT_TRUE(zones().currentZones.empty());
}

TEST_F(Zones, AZoneStaysLitAndAliveWhileADieLiesInIt) {
  StartBattle(true);
  RunToMatchStart();
  EffectZone& zone = PlaceZone({0, 0.05f, -3}, FieldEffectType::Multiplier);
  const float idleAlpha = zone.zoneCircle->color.a;
  FieldDice& a = DieIn(zone);
  FieldDice& b = DieIn(zone);
  // Held in the air, so neither settles and uses the zone up.
  a.Rb->isKinematic = b.Rb->isKinematic = true;
  EXPECT_TRUE(zone.ShowActivated);
  EXPECT_FLOAT_EQ(zone.zoneCircle->color.a, 1);
  Run(9);
  EXPECT_FALSE(zone.disappearing()) << "its time is up, but dice lie in it";
  zone.GetDiceOut(a);
  EXPECT_TRUE(zone.ShowActivated) << "lit until both have left";
  Run(0.1);
  EXPECT_FALSE(zone.disappearing());
  zone.GetDiceOut(b);
  EXPECT_FALSE(zone.ShowActivated);
  EXPECT_FLOAT_EQ(zone.zoneCircle->color.a, idleAlpha);
  Run(0.05);
  EXPECT_TRUE(zone.disappearing());
  eng::Ref<EffectZone> ref(&zone);
  Run(0.5);
  EXPECT_FALSE(ref) << "gone 0.3 s later";
  EXPECT_TRUE(zones().currentZones.empty());
}

TEST_F(Zones, ASettlingDieUsesTheFirstZoneItLiesIn) {
  struct Case {
    FieldEffectType type;
    int forced, minions;
  };
  for (const Case c : {Case{FieldEffectType::Multiplier, 2, 4}, Case{FieldEffectType::DestroyDice, 2, 0}}) {
    StartBattle(true);
    RunToMatchStart();
    EffectZone& first = PlaceZone({0, 0.05f, -3}, c.type);
    EffectZone& second = PlaceZone({3, 0.05f, -3}, FieldEffectType::Multiplier);
    FieldDice& dice = DieIn(first);
    dice.ZonesCurrentlyIn.emplace_back(&second);
    second.GetDiceIn(dice);
    tower(Faction::Player).ForceSpawnCount = c.forced;
    dice.StabilizeAndDepop();
    first.Disappear();  // a second use changes nothing
    EXPECT_TRUE(first.disappearing());
    EXPECT_FALSE(second.disappearing());
    EXPECT_TRUE(second.DicesInside.empty()) << "the die left the zone it did not use";
    Run(1.5);
    EXPECT_EQ(field().PlayerMinions.size(), static_cast<size_t>(c.minions));
    EXPECT_EQ(zones().currentZones.size(), 1u);
    TearDown();
  }
}

}  // namespace
}  // namespace game::test
