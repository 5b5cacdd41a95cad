// The battle scene played headless: the countdown starts the match, a fallen
// tower ends it once, overtime hits the enemy first, dice are picked, aimed,
// thrown and settle into minions.

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle_fixture.h"
#include "engine/storage/prefs.h"
#include "game/ui/better_fill_bar.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/battle/dice_visual.h"
#include "game/battle/effect_zone.h"
#include "game/battle/enemy_controls.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/dice_data.h"

namespace game::test {
namespace {

using PA = eng::Input::PointerAction;

// Adds nothing to the fixture and gives these tests a suite name of their own.
class Match : public BattleFixture {};

// Covers the state before and after the start: the dealt hand and its first cooldowns while the
// countdown runs, then the clock and the cooldowns moving once the match is on.
TEST_F(Match, CountdownStartsTheMatchAndHandsAreDealt) {
  StartBattle(true);
  EXPECT_FALSE(MatchIsOn());
  EXPECT_EQ(field().opponentInfo->name, "Tutorial");
  // Four distinct dice, the first cooldowns staggered at 10 %, 35 %, 60 %, 85 %.
  const float factors[] = {0.1f, 0.35f, 0.6f, 0.85f};
  for (int i = 0; i < 4; ++i) {
    const HandDice& slot = playerSlot(i);
    ASSERT_NE(slot.Data, nullptr);
    EXPECT_NEAR(slot.Cooldown, slot.maxCooldown * factors[i], 1e-4) << i;
    // Each slot is compared with the ones before it, which covers every pair once.
    for (int j = 0; j < i; ++j) EXPECT_NE(slot.Data, playerSlot(j).Data);
  }
  // Slot 3 has the longest first wait, 85 % of its maximum, which makes it the one least likely to
  // be ready before the check that it has begun to count down.
  const float before = playerSlot(3).Cooldown;
  Run(0.5);
  EXPECT_FLOAT_EQ(playerSlot(3).Cooldown, before) << "cooldowns wait for the match";
  RunToMatchStart();
  EXPECT_FALSE(controls().TutorialIsPlaying);
  EXPECT_EQ(ui().menuIngame->roundTimer->timerText->text(), "03:00");
  Run(1.0);
  EXPECT_LT(playerSlot(3).Cooldown, before);
  EXPECT_EQ(ui().menuIngame->roundTimer->timerText->text(), "02:59");
}

TEST_F(Match, TheCountdownsTextsLeaveOtherTweensOfTheLabel) {
  StartBattle(true);
  CountdownText& countdown = *ui().menuStart->countdownText;
  engine_->tickUntil([&] { return !countdown.countdownText->text().empty(); }, 600);
  const std::string first = countdown.countdownText->text();
  eng::Ref<eng::Object> label(&countdown.countdownText->object());
  // A foreign tween on the same label, lasting 30 s so that it cannot run out by itself before the
  // text changes. It moves the position, while the countdown animates the scale.
  const eng::TweenHandle other = eng::Tween::moveLocalY(label, label->transform().localPosition().y + 1, 30);
  engine_->tickUntil([&] { return countdown.countdownText->text() != first; }, 600);
  // tickUntil also returns when its limit is reached, so the change of text is asserted before
  // anything is concluded from it.
  ASSERT_NE(countdown.countdownText->text(), first);
  EXPECT_TRUE(other.isActive()) << "the next text ends only its own scale tweens";
  // Ended by hand, because it would otherwise run on for most of its 30 s.
  other.kill();
}

// The first tower to fall decides the result. Each case lets the other one fall right after it and
// expects the recorded round, the other tower and the screens that follow to be untouched by that.
TEST_F(Match, AFallenTowerEndsTheMatchOnce) {
  struct Case {
    Faction firstToFall;
    bool won;
  };
  for (const Case c : {Case{Faction::Enemy, true}, Case{Faction::Player, false}}) {
    StartBattle(true);
    RunToMatchStart();
    tower(c.firstToFall).Die();
    EXPECT_FALSE(MatchIsOn());
    EXPECT_FALSE(tower(c.firstToFall).object().activeSelf());
    // Later falls change nothing.
    tower(Faction::Enemy).Die();
    // Both towers are told to die, the fallen one for a second time; neither call may add a round
    // or hide the surviving tower.
    tower(Faction::Player).Die();
    EXPECT_TRUE(tower(c.firstToFall == Faction::Enemy ? Faction::Player : Faction::Enemy).object().activeSelf());
    ASSERT_EQ(game().roundsStatuses.size(), 1u);
    EXPECT_EQ(game().roundsStatuses[0], c.won);
    // The two runs look into and past the end animation: it is on 1 s after the fall and over at 2
    // s, when the screen of the result must be up.
    Run(1.0);
    EXPECT_TRUE(field().onEndAnim);
    Run(1.0);
    EXPECT_FALSE(field().onEndAnim);
    EXPECT_EQ(SaveManager::get->GetWinsInARow(), c.won ? 1 : 0);
    // A win leads to the loot screen first; a loss goes straight to the result popup.
    EXPECT_EQ(ui().lootScreen->object().activeSelf(), c.won);
    if (!c.won) { EXPECT_TRUE(ui().menuWinLoose->object().activeSelf()); }
    TearDown();
  }
}

TEST_F(Match, CooldownsRunOnlyWhileTheMatchIsOnAndNotPaused) {
  struct Case {
    const char* name;
    bool stop, pause;
    bool counts;
  };
  const Case cases[] = {
      {"match on", false, false, true},
      {"every cooldown paused", false, true, false},
      {"match stopped", true, false, false},
  };
  for (const Case& c : cases) {
    StartBattle(true);
    RunToMatchStart();
    HandDice& slot = playerSlot(3);
    // A full cooldown is the farthest from ready, so the shortest countdown makes the value
    // smaller than the maximum.
    slot.Cooldown = slot.maxCooldown;  // bar empty
    if (c.stop) controls().Stop();
    controls().PauseDiceCooldown = c.pause;
    // Kept for the stopped match, where the bar must stay as it was although the cooldown has just
    // been changed by hand.
    const float barBefore = slot.CorrespondingCooldownBar->currentAmount;
    Run(0.5);
    EXPECT_EQ(slot.Cooldown < slot.maxCooldown, c.counts) << c.name;
    if (c.stop) { EXPECT_FLOAT_EQ(slot.CorrespondingCooldownBar->currentAmount, barBefore) << c.name; }
    // The bar is refreshed whenever the match is on, paused or not.
    if (c.pause) {
      // The bar fills as the cooldown falls, so half the maximum should show 1 - 0.5 = 0.5. The
      // pause keeps the cooldown from moving, which is why the comparison can be this exact.
      slot.Cooldown = slot.maxCooldown / 2;
      Run(0.1);
      EXPECT_FLOAT_EQ(slot.CorrespondingCooldownBar->currentAmount, 0.5f) << c.name;
    }
    TearDown();
  }
}

TEST_F(Match, ADieWidgetShowsTheIconOfItsFirstFacesClass) {
  StartBattle(true);
  const DiceCustomizationData* dice = playerSlot(0).Data;
  ASSERT_NE(dice, nullptr);
  const MinionClassData* cls = MinionClassData::GetCorrespondingClassData(dice->Faces.front().FaceVisuals.minionClass);
  ASSERT_NE(cls, nullptr);
  ASSERT_FALSE(cls->ClassIcon.empty());
  eng::Object& widget = eng::Object::create("DieWidget");
  auto& ui = widget.addComponent<HandDiceUi>();
  // The image is assigned before Init, because Init writes the class icon into it.
  ui.Icon = &widget.addComponent<eng::UIImage>();
  ui.Init(dice);
  EXPECT_EQ(ui.Data, dice);
  EXPECT_EQ(ui.Icon->sprite(), cls->ClassIcon);
}

TEST_F(Match, ACommonDiesReadyLookTakesTheFirstSlotAndTheGreyLookEvery) {
  StartBattle(true);
  const DiceCustomizationData* common = nullptr;
  for (int i = 0; i < 4 && !common; ++i)
    if (playerSlot(i).Data && playerSlot(i).Data->rarity == DiceRarity::Common) common = playerSlot(i).Data;
  // The hand is dealt by the game, so the test first has to find a common die in it and stops when
  // there is none.
  ASSERT_NE(common, nullptr);
  eng::Object& model = eng::instantiate(*eng::Templates::find("DiceVisual/Common"));
  DiceVisual& visual = *model.getComponent<DiceVisual>();
  auto trim = eng::Material::create("Trim");
  auto body = visual.diceMesh->sharedMaterial();
  // A second material is added to the mesh to see how far each look reaches: grey has to replace
  // both, the ready look just the first.
  visual.diceMesh->setSharedMaterials({body, trim});
  visual.InitVisuals(Faction::Player, *common);
  visual.SetMaterials(false);
  for (const auto& m : visual.diceMesh->sharedMaterials()) EXPECT_NE(m, trim) << "grey covers every slot";
  // The grey look has overwritten both slots, so they are filled again before the ready look is
  // tried.
  visual.diceMesh->setSharedMaterials({body, trim});
  visual.SetMaterials(true);
  ASSERT_EQ(visual.diceMesh->sharedMaterials().size(), 2u);
  EXPECT_EQ(visual.diceMesh->sharedMaterials()[0], visual.playerSideMaterial);
  EXPECT_EQ(visual.diceMesh->sharedMaterials()[1], trim) << "the other slot keeps its material";
}

TEST_F(Match, TowersShootEnemyMinionsInRange) {
  struct Case {
    float distance;
    bool shoots;
  };
  for (const Case c : {Case{2.5f, true}, Case{6.f, false}}) {
    StartBattle(true);
    RunToMatchStart();
    const MinionClassData* tank = MinionClassData::GetCorrespondingClassData(MinionClass::Tank);
    const glm::vec3 towerPos = tower(Faction::Player).transform().position();
    // The tank is placed straight in front of the tower along z, so the case's number is the
    // distance between the two on the ground.
    field().SpawnMinions(tank, 1, Faction::Enemy, towerPos + glm::vec3(0, 0, c.distance));
    Run(0.1);
    ASSERT_EQ(field().EnemyMinions.size(), 1u);
    EXPECT_EQ(!field().ProjectilesPresent.empty(), c.shoots) << c.distance;
    if (c.shoots) { EXPECT_GT(tower(Faction::Player).towerAtkCooldown, 0.f); }
    TearDown();
  }
}

// Both effects are temporary changes on a shared object, so the test looks at them twice: while
// they play and after they should have given back the resting scale and colour.
TEST_F(Match, AHitTowerPunchesAndFlashes) {
  StartBattle(true);
  RunToMatchStart();
  Tower& t = tower(Faction::Enemy);
  eng::Object& punched = *t.tower;
  const glm::vec3 rest = punched.transform().localScale();
  t.GetHit(1);
  // Two hits in the same frame are the hard case. If the second took a changed scale as its
  // resting one, the tower would not come back to the size stored above.
  t.GetHit(1);  // a second hit restarts both, it does not cut them short
  engine_->tick();
  engine_->tick();
  EXPECT_GT(glm::length(punched.transform().localScale() - rest), 1e-3f) << "the punch is under way";
  EXPECT_GT(t.towerMesh->material().color.r, 1.5f) << "the flash is over-bright";
  Run(0.5);
  EXPECT_LT(glm::length(punched.transform().localScale() - rest), 1e-4f);
  EXPECT_NEAR(t.towerMesh->material().color.r, 1.f, 1e-4);
}

// The draw is random, so it is repeated for 40 seeds and checked for rules that hold whatever
// comes out: limits on kinds and total, no share of 0 and no kind twice.
TEST_F(Match, ShardRewardsOfAWin) {
  StartBattle(true);
  const GameSettings& gs = *R::get->GS;
  const LeagueData& league = *gs.leagueSettings->GetCurrentLeague();
  int unlocked = 0;
  // The draw cannot give more kinds than the player has unlocked, so the smaller of this count and
  // the setting is the limit.
  for (const MinionClassData* c : gs.AvailableMinions) unlocked += gs.leagueSettings->IsMinionUnlocked(c->Class);
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    // The draw uses the global generator; seeding it each time makes a failing pass repeatable.
    eng::Random::seedGlobal(seed);
    const std::vector<CurrencyWithAmount> rewards = game().TestShardRepartition();
    EXPECT_LE(static_cast<int>(rewards.size()), std::min(unlocked, gs.MaxDifferentTypesOfShardsOnWin));
    int total = 0;
    for (size_t i = 0; i < rewards.size(); ++i) {
      EXPECT_GT(rewards[i].amount, 0) << "shares of 0 are dropped";
      total += rewards[i].amount;
      for (size_t j = 0; j < i; ++j) EXPECT_NE(rewards[i].type, rewards[j].type);
    }
    // An upper limit and no equality: the shares may add up to less than the league's number, but
    // must not exceed it.
    EXPECT_LE(total, league.shardsPerWin);
  }
  EXPECT_TRUE(ui().menuStart->object().activeSelf()) << "nothing was shown or granted";
}

TEST_F(Match, TheMatchStartsOnce) {
  StartBattle(true);
  eng::Analytics::get().clearRecords();
  RunToMatchStart();
  // Called directly, once while the match is running and once after its end, as a late or doubled
  // call would be. Neither may start it again.
  ui().menuStart->ClickButtonStart();
  tower(Faction::Enemy).Die();
  ui().menuStart->ClickButtonStart();
  EXPECT_FALSE(MatchIsOn()) << "a start after the end does not restart the match";
  int started = 0;
  // Counted from the analytics records, which were emptied before the start, so the number covers
  // this match alone.
  for (const auto& r : eng::Analytics::get().records()) started += r.event == "gameStarted";
  EXPECT_EQ(started, 1);
}

TEST_F(Match, DebugKeysWaitForTheCountdownLabel) {
  StartBattle(true);
  RunToMatchStart();
  ASSERT_TRUE(ui().menuStart->countdownText->LabelActiveAndEnabled()) << "\"GO!!\" still shows";
  // The match is already on, but the label is still visible, so the key must be ignored; the same
  // key ends the match further down once the label has gone.
  Key(eng::Key::Z);
  EXPECT_TRUE(MatchIsOn());
  RunPastCountdownLabel();
  // This key runs the clock out, and the match stays open until the win key is pressed.
  Key(eng::Key::S);
  EXPECT_LE(ui().menuIngame->roundTimer->CurrentTimer, 0.f);
  Key(eng::Key::Z);
  EXPECT_FALSE(MatchIsOn());
  ASSERT_EQ(game().roundsStatuses.size(), 1u);
  EXPECT_EQ(game().roundsStatuses[0], true);
}

// One step takes 5 from each tower, the enemy's first. The order decides a match in which both
// have 5 left: the enemy's tower falls, the match is won, and the player's tower can no longer
// lose it.
TEST_F(Match, OvertimeHitsTheEnemyTowerFirst) {
  struct Case {
    int playerHP, enemyHP;
    bool ends;
    int playerAfter, enemyAfter;
  };
  const Case cases[] = {
      {5, 5, true, 0, 0},     // both would fall: the enemy's falls first, a win
      {20, 20, false, 15, 15},
      {20, 0, false, 20, 0},  // a tower already down: no step at all
  };
  for (const Case& c : cases) {
    StartBattle(true);
    RunToMatchStart();
    // HP is written directly, which does not pass through a hit, so the text read next is still
    // the one from before the change.
    tower(Faction::Player).HP = c.playerHP;
    tower(Faction::Enemy).HP = c.enemyHP;
    const std::string shown = tower(Faction::Player).hpTxt->text;
    field().StartOvertimeDamage();
    EXPECT_EQ(tower(Faction::Player).HP, c.playerAfter);
    EXPECT_EQ(tower(Faction::Enemy).HP, c.enemyAfter);
    EXPECT_EQ(!MatchIsOn(), c.ends);
    if (c.ends) {
      ASSERT_EQ(game().roundsStatuses.size(), 1u);
      EXPECT_EQ(game().roundsStatuses[0], true);
      // The player's HP has reached 0 as well, but the match was already over, so its tower stays
      // standing and keeps its old text.
      EXPECT_TRUE(tower(Faction::Player).object().activeSelf());
      EXPECT_EQ(tower(Faction::Player).hpTxt->text, shown) << "a hit after the end changes nothing";
      // The first step ended the match: no overtime effect is left running.
      for (Faction f : {Faction::Player, Faction::Enemy})
        if (auto* fx = tower(f).overtimeFX.get(); fx && fx->fxInstance) {
          // Inactive particle systems are included, so one that is hidden but still set to emit
          // would be found too.
          for (auto& ps : fx->fxInstance->getComponentsInChildren<eng::ParticleSystem>(eng::IncludeInactive::Yes)) {
            EXPECT_FALSE(ps->isEmitting());
          }
        }
    }
    TearDown();
  }
}

TEST_F(Match, OvertimeStartsAfterTheClockRunsOutAndNotAfterTheEnd) {
  StartBattle(true);
  RunToMatchStart();
  RoundTimer& clock = *ui().menuIngame->roundTimer;
  // Less than one frame of 1/60 s, about 0.0167, so the next tick carries the clock past 0.
  clock.CurrentTimer = 0.01f;
  // The banner's title slides in from beyond the left edge of the screen and
  // out beyond the right one.
  auto& title = *clock.suddenDeathTitle->object().getComponent<eng::UIRect>();
  // Half the canvas width is where its left and right edges lie when positions are counted from
  // the middle, which the two title checks below rely on.
  const float halfCanvas = title.object().getComponentInParent<eng::UICanvas>()->size().x / 2;
  engine_->tick();
  ASSERT_TRUE(clock.enteredOvertime);
  // The title's right edge, its middle plus half its width, must lie left of the screen, so that
  // it does not pop up in view.
  EXPECT_LE(title.anchoredPosition().x + title.sizeDelta().x / 2, -halfCanvas);
  EXPECT_EQ(clock.suddenDeathDescription->alpha(), 0.f) << "the description fades in after the title";
  Run(1.0);
  EXPECT_TRUE(ui().menuIngame->roundTimer->enteredOvertime);
  EXPECT_EQ(ui().menuIngame->roundTimer->timerText->text(), "00:00");
  // Read 1 s into overtime, before the first step. The step of 5 then has to come within the next
  // 0.4 s, once the banner has moved out.
  const int hp = tower(Faction::Enemy).HP;
  Run(0.4);
  EXPECT_EQ(tower(Faction::Enemy).HP, hp - 5);
  EXPECT_GE(title.anchoredPosition().x - title.sizeDelta().x / 2, halfCanvas);
  // The player's tower falls while overtime is running. The enemy's HP is taken right after it and
  // must stay the same for 2 s, so no further step may be pending.
  tower(Faction::Player).Die();
  const int after = tower(Faction::Enemy).HP;
  Run(2.0);
  EXPECT_EQ(tower(Faction::Enemy).HP, after) << "overtime stops with the match";
  // A banner callback arriving after the end starts nothing.
  field().StartOvertimeDamage();
  EXPECT_EQ(tower(Faction::Enemy).HP, after);
}

class Throwing : public BattleFixture {
 protected:
};

// The full path of a throw: press, aim, release, flight, settling, units and the new die in the
// slot. The slot's cooldown is infinite between the release and the deal of the next die.
TEST_F(Throwing, AThrownDieSettlesAndSpawnsTheForcedCount) {
  StartBattle(true);
  RunToMatchStart();
  QuietOpponent();
  controls().useSlingshotAim = false;
  // Fixes the number of units, which would otherwise depend on how the die lands.
  tower(Faction::Player).ForceSpawnCount = 3;
  HandDice& slot = playerSlot(0);
  // A cooldown of 0 makes the die ready at once; a cooling one cannot be picked.
  slot.Cooldown = 0;
  const glm::vec2 aim = ScreenOf({1, 0.1f, -4});
  Pick(slot);
  ASSERT_EQ(controls().selectedDice.get(), &slot);
  Pointer(PA::Move, aim);
  EXPECT_NEAR(controls().lastAimPosition.x, 1, 0.05);
  EXPECT_NEAR(controls().lastAimPosition.z, -4, 0.05);
  EXPECT_TRUE(field().PlayerSide->AimVisualisation->lineRenderer->enabled());
  Pointer(PA::Up, aim);
  EXPECT_EQ(controls().selectedDice.get(), nullptr);
  ASSERT_EQ(field().DicesPresent.size(), 1u);
  // Infinity marks a slot whose die has been thrown: no amount of counting down makes it ready, so
  // it waits until a new die is put in.
  EXPECT_TRUE(std::isinf(slot.Cooldown));
  glm::vec3 landed(0);
  engine_->tickUntil([&] {
    // The position is noted in every tick, because the die leaves the list when it has settled and
    // can no longer be asked once the units are there.
    if (!field().DicesPresent.empty() && field().DicesPresent[0]) landed = field().DicesPresent[0]->transform().position();
    return field().PlayerMinions.size() >= 3;
  }, 60 * 8);
  EXPECT_LT(landed.z, 0.f) << "on the player's half";
  EXPECT_GT(landed.z, playerSlot(0).transform().position().z + 2) << "thrown forward";
  ASSERT_EQ(field().PlayerMinions.size(), 3u);
  for (auto& m : field().PlayerMinions) {
    const glm::vec3 p = m->transform().position();
    EXPECT_GT(p.x, -5.f);
    EXPECT_LT(p.x, 5.f);
    // Measured on the ground, with x and z alone, so the height of the die above the units does
    // not count.
    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(landed.x, landed.z)), 1.5f) << "around the die";
  }
  Run(1.0);
  EXPECT_TRUE(field().DicesPresent.empty());
  // The slot holds a new die, one no other slot names.
  EXPECT_FALSE(std::isinf(slot.Cooldown));
  for (int i = 1; i < 4; ++i) EXPECT_NE(slot.Data, playerSlot(i).Data);
}

TEST_F(Throwing, EveryBattleTakesTheAimingModeFromThePreference) {
  StartBattle(true);
  EXPECT_FALSE(controls().useSlingshotAim) << "no preference: plane aiming";
  struct Case {
    int stored;
    bool slingshot;
  };
  // A stored 2 switches the slingshot on as well, so the value is read as zero or not zero and is
  // not compared with 1.
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, true}}) {
    eng::prefs().setInt(kUseSlingshotControls, c.stored);
    eng::loadScene(2);
    engine_->tick();
    // The controls take over the preference as they start, so checking earlier could read a value
    // not yet set.
    engine_->tickUntil([] { return CurrentControls() != nullptr && CurrentControls()->onStart; }, 10);
    EXPECT_EQ(controls().useSlingshotAim, c.slingshot) << c.stored;
  }
}

// A fast finger can leave the die before the game has looked at the press. The die must be chosen
// by where the press began, not by where the pointer is when the frame is handled.
TEST_F(Throwing, AQuickFlickPicksTheDieUp) {
  struct Case {
    const char* name;
    int movesWithThePress;  // 100 px moves queued in the press's own frame
    int movesNextFrame;
  };
  const Case cases[] = {
      {"one move within the press's frame", 1, 0},
      {"a whole flick within the press's frame (a slow frame)", 4, 0},
      {"the move in the next frame", 0, 1},
  };
  for (const Case& c : cases) {
    StartBattle(true);
    RunToMatchStart();
    HandDice& slot = playerSlot(2);
    slot.Cooldown = 0;
    const glm::vec2 at = ScreenOf(slot.transform().position());
    // Events are injected without a tick in between, so the press and the moves queued with it
    // reach the game in the same frame. Four moves end 400 px away from the die.
    input_->inject(PA::Down, at);
    for (int i = 1; i <= c.movesWithThePress; ++i) input_->inject(PA::Move, at + glm::vec2(0, 100.f * i));
    engine_->tick();
    for (int i = 1; i <= c.movesNextFrame; ++i) input_->inject(PA::Move, at + glm::vec2(0, 100.f * i));
    // Runs in every case, also with no move queued, so the cases are compared after the same
    // number of frames.
    engine_->tick();
    EXPECT_EQ(controls().selectedDice.get(), &slot) << c.name;
    TearDown();
  }
}

TEST_F(Throwing, ReleasingInTheCancelZoneKeepsTheDie) {
  StartBattle(true);
  RunToMatchStart();
  HandDice& slot = playerSlot(0);
  slot.Cooldown = 0;
  const ScreenRect zone = controls().cancelAimingRect;
  // A point 100 px in from the zone's edge at half its height, so small shifts in the layout do
  // not decide the result.
  const glm::vec2 inside(zone.x + 100, zone.y + zone.height / 2);
  Pick(slot);
  Pointer(PA::Move, inside);
  EXPECT_TRUE(slot.CancelIconActive());
  Pointer(PA::Up, inside);
  EXPECT_TRUE(field().DicesPresent.empty());
  // Cancelling costs nothing: the cooldown is not started again, and the die can be picked up at
  // once.
  EXPECT_TRUE(slot.DiceReady());
  EXPECT_EQ(controls().selectedDice.get(), nullptr);
}

TEST_F(Throwing, OnlyAReadyDieOfThePlayersHandCanBePicked) {
  struct Case {
    const char* name;
    Faction side;
    bool ready;
    bool picked;
  };
  const Case cases[] = {
      {"ready", Faction::Player, true, true},
      {"cooling", Faction::Player, false, false},
      {"the opponent's ready die, hidden but on screen", Faction::Enemy, true, false},
  };
  for (const Case& c : cases) {
    StartBattle(true);
    RunToMatchStart();
    // The same position in the hand is used for either side, so the cases differ in owner and
    // readiness alone.
    HandDice& slot = *field().GetSide(c.side)->Hand->DicesInHand[1];
    slot.Cooldown = c.ready ? 0 : slot.maxCooldown;
    const glm::vec2 at = ScreenOf(slot.transform().position());
    // Guards the third case: a die outside the screen could not be picked anyway, and the test
    // would pass without proving anything about the owner.
    ASSERT_TRUE(at.x > 0 && at.x < eng::Screen::width() && at.y > 0 && at.y < eng::Screen::height()) << c.name;
    Pick(slot);
    EXPECT_EQ(controls().selectedDice.get() == &slot, c.picked) << c.name;
    // Makes sure that a press that must not pick this die has not picked a neighbour in its place.
    EXPECT_EQ(controls().selectedDice.get() != nullptr, c.picked) << c.name;
    TearDown();
  }
}

// The tutorial waits for one throw at its target. A release too far off is treated as a cancel and
// leaves it waiting; one that is close enough ends it, saves it as seen and lets the clock and the
// cooldowns go on.
TEST_F(Throwing, TheTutorialThrowEndsTheTutorial) {
  StartBattle(false);
  RunToMatchStart();
  EXPECT_TRUE(controls().TutorialIsPlaying);
  EXPECT_EQ(field().opponentInfo->name, "Tutorial");
  engine_->tickUntil([] { return CurrentControls()->PauseDiceCooldown; }, 60 * 5);
  ASSERT_TRUE(controls().PauseDiceCooldown) << "the first ready die stops every cooldown";
  TutoHandTap& hand = *ui().menuStart->tutoHand;
  EXPECT_TRUE(hand.WaitForDiceDrop);
  HandDice* ready = nullptr;
  for (int i = 0; i < 4; ++i)
    if (playerSlot(i).DiceReady()) ready = &playerSlot(i);
  ASSERT_NE(ready, nullptr);
  const float clock = ui().menuIngame->roundTimer->CurrentTimer;
  Pick(*ready);
  // 150 pixels off cancels; 149 throws.
  Pointer(PA::Move, hand.TutorialTarget + glm::vec2(150, 0));
  Pointer(PA::Up, hand.TutorialTarget + glm::vec2(150, 0));
  EXPECT_TRUE(controls().TutorialIsPlaying);
  EXPECT_TRUE(field().DicesPresent.empty());
  // The cancelled attempt must leave the die ready, or this second pick would fail.
  Pick(*ready);
  Pointer(PA::Move, hand.TutorialTarget + glm::vec2(149, 0));
  Pointer(PA::Up, hand.TutorialTarget + glm::vec2(149, 0));
  EXPECT_FALSE(controls().TutorialIsPlaying);
  EXPECT_FALSE(controls().PauseDiceCooldown);
  EXPECT_EQ(field().DicesPresent.size(), 1u);
  EXPECT_TRUE(SaveManager::get->GetTutoSeen(TutorialScreen::FirstGameplayTutoName));
  // The clock stood still through the tutorial; it runs from the frame of the throw on.
  EXPECT_NEAR(ui().menuIngame->roundTimer->CurrentTimer, clock, 1.0f / 60 + 1e-4f);
  Run(0.5);
  EXPECT_LT(ui().menuIngame->roundTimer->CurrentTimer, clock);
}

// Vanishing and settling can meet in the same die. Whichever comes first must win: one effect, no
// units, and no zone left holding the die.
TEST_F(Throwing, AVanishingDieLeavesItsZonesPopsOnceAndSpawnsNothing) {
  StartBattle(true);
  RunToMatchStart();
  QuietOpponent();
  HandDice& slot = playerSlot(0);
  FieldDice& dice = *field().AddDice(slot, glm::quat(1, 0, 0, 0));
  eng::Object& zoneObject = eng::Object::create("Zone");
  auto& zone = zoneObject.addComponent<EffectZone>();
  // The link is kept on both sides, in the die's list of zones and in the zone's list of dice, so
  // the test sets up both by hand.
  dice.ZonesCurrentlyIn.emplace_back(&zone);
  zone.GetDiceIn(dice);
  ASSERT_EQ(zone.DicesInside.size(), 1u);
  tower(Faction::Player).ForceSpawnCount = 2;
  dice.Depop(true);
  dice.Depop(true);
  // Settling normally brings the units, 2 of them as forced above; on a die that is already
  // vanishing it must do nothing.
  dice.StabilizeAndDepop();
  EXPECT_TRUE(zone.DicesInside.empty()) << "no zone waits on a die that is gone";
  Run(0.2);
  EXPECT_TRUE(field().DicesPresent.empty());
  EXPECT_TRUE(field().PlayerMinions.empty()) << "a die that settles while vanishing spawns nothing";
  int pops = 0;
  for (auto& fx : eng::findAll<eng::ParticleSystem>(eng::IncludeInactive::Yes))
    pops += fx->object().name().find("DicePop") != std::string::npos;
  EXPECT_EQ(pops, 1);
  Run(4.5);
  pops = 0;
  for (auto& fx : eng::findAll<eng::ParticleSystem>(eng::IncludeInactive::Yes))
    pops += fx->object().name().find("DicePop") != std::string::npos;
  EXPECT_EQ(pops, 0) << "the effect is cleaned up once played";
}

TEST_F(Throwing, SpawnPointsStayInsideTheBorders) {
  StartBattle(true);
  RunToMatchStart();
  const MinionClassData* soldier = MinionClassData::GetCorrespondingClassData(MinionClass::Soldier);
  ASSERT_NE(soldier, nullptr);
  // A die against the left border (its inner face at x = -5): every point that
  // would lie beyond it, or within one unit radius of it, ends one radius
  // inside it on the line from the die.
  const glm::vec3 die(-4.2f, 0.3f, -3);
  field().SpawnMinions(soldier, 9, Faction::Player, die);
  Run(0.62);  // all placed, none started yet
  // No unit may be dropped for lack of room: points near the border are moved, not left out.
  ASSERT_EQ(field().PlayerMinions.size(), 9u);
  int moved = 0;
  for (auto& m : field().PlayerMinions) {
    const glm::vec3 p = m->transform().position();
    const float r = m->GetRadius();
    EXPECT_GT(p.x, -5.f);
    const glm::vec3 d = p - glm::vec3(die.x, 0, die.z);
    // A unit at the die's own position has no direction, and normalising a zero vector would give
    // NaN. Units to the right of the die or level with it do not head for the left border.
    if (glm::length(d) < 1e-4f || d.x >= 0) continue;
    const glm::vec3 dir = glm::normalize(d);
    // The distance to the border along the line from the die. With p.x = -4.5 and dir.x = -0.5 it
    // is 0.5 / 0.5 = 1, although the border is just 0.5 away sideways.
    EXPECT_GE((p.x + 5) / -dir.x, r - 1e-3f) << "at " << p.x << ", " << p.z;
    // A unit lying one radius from the border, within the tolerance, is taken as one that has been
    // moved there.
    if ((p.x + 5) / -dir.x < r + 1e-3f) ++moved;
  }
  EXPECT_GT(moved, 0);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// Measures how close a thrown die comes to rest to the point it was aimed at.
class Landing : public BattleFixture {
 protected:
  // Where a thrown die comes to rest, followed frame by frame until it settles.
  glm::vec3 RestOf(FieldDice* dice) {
    // The reference turns empty when the die is destroyed, which ends the loop; the last position
    // seen before that is the result. Without a die the result is the origin.
    eng::Ref<FieldDice> ref(dice);
    glm::vec3 last = dice ? dice->transform().position() : glm::vec3(0);
    // Stops as soon as the die begins to vanish, which is when it has settled, or after 60 x 8
    // ticks at the latest.
    for (int i = 0; i < 60 * 8 && ref && !ref->depoping; ++i) {
      engine_->tick();
      if (ref) last = ref->transform().position();
    }
    // The units it brought go, so every throw lands on empty ground.
    for (auto* list : {&field().PlayerMinions, &field().EnemyMinions}) {
      // The objects are destroyed before the list is cleared, since the list is what leads to
      // them. The tick that follows lets the removal take effect before the next throw.
      for (auto& m : *list)
        if (m) eng::destroy(m->object());
      list->clear();
    }
    engine_->tick();
    return last;
  }
};

TEST_F(Landing, AThrownDieSettlesOnTheRingOfItsAim) {
  StartBattle(true);
  RunToMatchStart();
  RunPastCountdownLabel();
  QuietOpponent();
  // On the player's half, near the hand, in the middle and far, left and right; the opponent
  // throws at the same points mirrored onto its half.
  const glm::vec2 aims[] = {{-2, -8.5f}, {2.5f, -8.5f}, {0, -6}, {-3.5f, -5}, {3.5f, -5},
                            {0, -3},     {-3, -1},      {3, -1}, {0, -0.5f}, {1.5f, -2}};
  enum class Mode { Plane, Slingshot, Opponent };
  for (Mode mode : {Mode::Plane, Mode::Slingshot, Mode::Opponent}) {
    const char* name = mode == Mode::Plane ? "plane aim" : mode == Mode::Slingshot ? "slingshot" : "opponent";
    float sum = 0;
    for (glm::vec2 a : aims) {
      glm::vec3 ring(a.x, kAimHeight, a.y);
      FieldDice* dice = nullptr;
      if (mode == Mode::Opponent) {
        // Turned around the middle of the arena by negating both coordinates, so (-2, -8.5)
        // becomes (2, 8.5).
        ring = glm::vec3(-a.x, 0.1f, -a.y);
        dice = field().AddDice(*field().EnemySide->Hand->DicesInHand[1], glm::quat(1, 0, 0, 0));
        // The opponent has no pointer, so its die is handed to the throw directly; the two player
        // modes go through press, move and release.
        controls().ThrowDice(*dice, ring);
      } else {
        controls().useSlingshotAim = mode == Mode::Slingshot;
        HandDice& slot = playerSlot(1);
        slot.Cooldown = 0;
        const glm::vec3 from = slot.transform().position();
        const glm::vec2 at = ScreenOf(from);
        // In slingshot mode the pointer is not over the target, so its position is worked out from
        // the die and the wanted point; with plane aiming it is simply the target's place on the
        // screen.
        const glm::vec2 to = mode == Mode::Slingshot ? SlingshotPointerFor(at, from, ring) : ScreenOf(ring);
        Pointer(PA::Down, at);
        // A move halfway first makes it a drag with more than one step, as a finger would give.
        Pointer(PA::Move, glm::mix(at, to, 0.5f));
        Pointer(PA::Move, to);
        // From here on the point the game really aims at replaces the requested one, so the miss
        // measures the throw and not the small error of the pointer.
        ring = controls().lastAimPosition;
        EXPECT_LT(glm::distance(glm::vec2(ring.x, ring.z), a), 0.1f) << name << " aims where it was asked";
        Pointer(PA::Up, to);
        // The die just thrown is the last in the list. An empty list gives null, which the ASSERT
        // below reports.
        dice = field().DicesPresent.empty() ? nullptr : field().DicesPresent.back().get();
      }
      ASSERT_NE(dice, nullptr) << name;
      const glm::vec3 rest = RestOf(dice);
      const float miss = glm::distance(glm::vec2(rest.x, rest.z), glm::vec2(ring.x, ring.z));
      // Each throw may end up to 3 x 0.5 = 1.5 from the ring, as bounces differ, while the average
      // over the ten aims of a mode is held to 0.5.
      EXPECT_LT(miss, 3 * 0.5f) << name << " at (" << ring.x << ", " << ring.z << ") rests at (" << rest.x << ", "
                                << rest.z << ")";
      sum += miss;
    }
    const float mean = sum / static_cast<float>(std::size(aims));
    EXPECT_LT(mean, 0.5f) << name << ": on average within a die's width of the ring";
  }
}

}  // namespace
}  // namespace game::test
