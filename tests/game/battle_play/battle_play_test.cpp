// Units, shots and the computer opponent in the real battle scene, booted headless.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/boot.h"
#include "app/match_runner.h"
#include "engine/core/log.h"
#include "engine/gfx/gfx.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/storage/prefs.h"
#include "game/battle/controller.h"
#include "game/battle/enemy_controls.h"
#include "game/battle/field.h"
#include "game/battle/field_dice.h"
#include "game/battle/game_manager.h"
#include "game/battle/hand.h"
#include "game/battle/minion.h"
#include "game/battle/minion_animator.h"
#include "game/battle/minion_projectile.h"
#include "game/battle/obstacle_agent.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_json.h"
#include "tests/game/foundation/fault_runs.h"

namespace game {
namespace {

// The process id keeps runs side by side out of each other's folder. Whatever an earlier boot left
// under the same name is removed, so a test that boots twice starts from nothing both times. The
// folder itself is not created here.
std::string tempDir(const std::string& name) {
  auto p = std::filesystem::temp_directory_path() / ("dice_play_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(p);
  return p.string();
}

// A battle booted headless through the match runner, stopped once the match is on.
struct Battle : ::testing::Test {
  app::Options options;
  app::Runtime rt;
  // Borrowed from the engine's services: set by boot and not to be used once TearDown has reset
  // the engine.
  app::MatchRunner* runner = nullptr;
  std::vector<app::MatchReport> reports;
  std::vector<app::MatchReport> loops;  // each loop once the menu is back

  bool render = false;  // draw offscreen with GL, for tests that read pixels

  // `prepare` runs on the empty data folder before the game starts.
  void boot(bool autoplay, int matches, const std::function<void(const std::string& dataDir)>& prepare = {},
            std::uint64_t seed = 7) {
    eng::log::setEcho(false);
    // render is read here, so a test that needs pixels has to set it before booting.
    options.headless = !render;
    options.offscreen = render;
    options.windowWidth = 540;
    options.windowHeight = 1169;
    options.autoplay = autoplay;
    options.matches = matches;
    options.seed = seed;
    options.dataDir = tempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The preparation has to come before the boot, because the game reads its save while starting.
    // The folder may not exist yet, so a callback that writes files creates the directories
    // itself.
    if (prepare) prepare(options.dataDir);
    rt = app::boot(options);
    ASSERT_TRUE(rt) << rt.error;
    runner = rt.engine->service<app::MatchRunner>();
    ASSERT_NE(runner, nullptr);
    // A test that assigns its own callback replaces this one and has to push into reports itself
    // if it counts them.
    runner->onMatchEnded = [this](const app::MatchReport& r) { reports.push_back(r); };
    runner->onReport = [this](const app::MatchReport& r) { loops.push_back(r); };
  }
  // One frame of 1/60 s, also when drawing (whose clock is otherwise measured).
  void step() { render ? rt.engine->tick(1.0 / 60) : rt.engine->tick(); }
  void tick(int frames = 1) {
    // Stops early once the game has asked to quit, so fewer frames than asked may run.
    for (int i = 0; i < frames && !rt.engine->quitRequested(); ++i) step();
  }
  void tickSeconds(double s) {
    // Waits in game time, not wall time, so the wait covers the same stretch of the match however
    // fast the machine is.
    const double end = eng::Time::time() + s;
    while (eng::Time::time() < end && !rt.engine->quitRequested()) step();
  }
  // Boots and runs until the match is on, the opponent held idle.
  void startQuietMatch() {
    boot(false, 1);
    rt.engine->tickUntil([] { return MatchIsOn(); }, 60 * 30);
    ASSERT_TRUE(MatchIsOn());
    Controller* controls = CurrentControls();
    ASSERT_TRUE(controls && controls->EnemyControls);
    // The opponent may already be aiming when the match comes on, so it is both flagged to play no
    // more and stopped in what it is doing.
    controls->EnemyControls->StopPlaying = true;
    controls->EnemyControls->Stop();
    controls->PauseDiceCooldown = true;
  }
  const MinionClassData* cls(MinionClass c) { return R::get->GS->GetMinionClass(c); }
  // A started, targetable unit standing at `at`.
  Minion& spawn(MinionClass c, Faction faction, glm::vec3 at) {
    const MinionClassData* data = cls(c);
    auto tpl = eng::Templates::find(data->CorrespondingMinionTemplate);
    // The unit is built from its class's template directly, without a die being thrown, so a test
    // chooses the exact class, side and spot.
    eng::Object& obj = eng::instantiate(*tpl, nullptr, eng::AtWorld(at));
    Minion& m = *obj.getComponent<Minion>();
    m.Init(faction, at, data);
    // The unit joins its side's list by hand. A test that destroys it before the match ends
    // therefore takes it out of the list by hand as well.
    CurrentField()->GetAlliedMinions(faction)->push_back(&m);
    m.StartGame();
    m.SetTimeSinceSpawn(1);
    // Half a turn about the vertical axis makes an enemy look down z, towards the player's side; a
    // player unit keeps the heading of its template.
    if (faction == Faction::Enemy) obj.transform().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    return m;
  }
  void TearDown() override {
    // The engine goes before the window, so that nothing it releases outlives the window it drew
    // into. One test calls this between two boots and gtest calls it again at the end; resetting
    // an empty pointer does nothing.
    rt.engine.reset();
    rt.window.reset();
  }
};

// Each match runs to the end of its grants before the next starts: a loss
// and a win, each across a league line, then a loss and a win in the new
// league, move the saved trophies, balance, win streak and level counters.
TEST_F(Battle, EveryMatchRunsToTheEndOfItsGrants) {
  // 105 trophies put the save just above a league line, so that the first loss crosses it
  // downwards and the win after it crosses back.
  boot(false, 4, [](const std::string& dataDir) {
    std::filesystem::create_directories(dataDir + "/SaveFiles");
    std::ofstream(dataDir + "/SaveFiles/playerSave.savefile") << "{\"hasInit\": true, \"Meta\": {\"trophiesCount\": 105}}";
  }, 5);  // a seed whose bot wins both of its matches
  struct AtStart {
    int trophies, soft, maxLevel;
    std::string league;
  };
  std::vector<AtStart> starts;  // what the save holds as each match ends, before its grants
  // Reads the save through its manager, so a sample shows what the game itself would see at that
  // moment.
  const auto now = [] {
    SaveManager& save = *SaveManager::get;
    int current = 0, global = 0, loop = 0, max = 0;
    save.LoadLevelInfoSafely(current, global, loop, max);
    const LeagueData* league = save.GS->leagueSettings->GetCurrentLeague();
    return AtStart{save.GetTrophiesCount(), save.GetCurrencyValue("Soft"), max, league ? league->fullName : ""};
  };
  runner->onMatchEnded = [&](const app::MatchReport& r) {
    reports.push_back(r);
    // The sample is taken before this match's grants, so starts[i + 1] holds the outcome of match
    // i.
    starts.push_back(now());
    runner->setAutoplay(!runner->autoplay());  // idle, bot, idle, bot
  };
  rt.engine->tickUntil([this] { return rt.engine->quitRequested(); }, 60 * 60 * 30);
  ASSERT_EQ(reports.size(), 4u);
  // One more sample after the quit gives the last match its outcome: five samples for four
  // reports.
  starts.push_back(now());
  const std::vector<std::string> winners = {"Enemy", "Player", "Enemy", "Player"};
  // A loss costs 15 and a win pays 30: 105 - 15 = 90 falls to Pebble, + 30 = 120 is Bronze again,
  // - 15 = 105 stays in it, + 30 = 135.
  const std::vector<int> trophies = {105, 90, 120, 105, 135};
  const std::vector<std::string> leagues = {"Bronze", "Pebble", "Bronze", "Bronze", "Bronze"};
  for (size_t i = 0; i < starts.size(); ++i) {
    SCOPED_TRACE(i);
    if (i < reports.size()) { EXPECT_EQ(reports[i].winner, winners[i]) << reports[i].json(); }
    EXPECT_EQ(starts[i].trophies, trophies[i]);
    EXPECT_EQ(starts[i].league, leagues[i]);
    // The balance has to grow after each match, lost ones included.
    if (i > 0) { EXPECT_GT(starts[i].soft, starts[i - 1].soft) << "the result popup's reward"; }
  }
  EXPECT_EQ(starts.back().maxLevel, 2) << "one level per win";
  // The streak is 1 and not 2 because the loss in the third match cleared the first win.
  EXPECT_EQ(SaveManager::get->GetWinsInARow(), 1);
}

// Whole loops from the menu: Play, the overlay, the bot's battle, the end screens tapped by name,
// back to the menu; each line gives the saved trophies and soft, and the file agrees at the end.
TEST_F(Battle, WholeLoopsReturnToTheMenuAndReportWhatIsSaved) {
  std::vector<std::string> scenes;
  boot(true, 2);
  runner->onReport = [&](const app::MatchReport& r) {
    loops.push_back(r);
    // The scene is noted inside the callback, since by the time the loop below runs the game has
    // already quit.
    scenes.push_back(eng::activeScene().name);
  };
  rt.engine->tickUntil([this] { return rt.engine->quitRequested(); }, 60 * 60 * 30);
  ASSERT_EQ(loops.size(), 2u);
  ASSERT_EQ(reports.size(), 2u);
  for (size_t i = 0; i < loops.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scenes[i], "MainMenu");
    EXPECT_NE(loops[i].winner, "None") << loops[i].json();
    EXPECT_NE(loops[i].json().find("\"trophies\":" + std::to_string(loops[i].trophies)), std::string::npos);
    if (i > 0) {
      // A win raises the trophies; a loss lowers them, down to none.
      if (loops[i].winner == "Player")
        EXPECT_GT(loops[i].trophies, loops[i - 1].trophies) << loops[i].json();
      else if (loops[i - 1].trophies > 0)
        EXPECT_LT(loops[i].trophies, loops[i - 1].trophies) << loops[i].json();
      else
        EXPECT_EQ(loops[i].trophies, 0) << loops[i].json();
    }
  }
  std::ifstream in(options.dataDir + "/SaveFiles/playerSave.savefile");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Drops the three bytes of a UTF-8 byte order mark, if the file starts with one, so the parser
  // is handed plain JSON.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  const nlohmann::json saved = nlohmann::json::parse(text);
  // Read from the disk and not from the manager, so a count that was reported but not written is
  // caught.
  EXPECT_EQ(saved["Meta"]["trophiesCount"].get<int>(), loops.back().trophies);
  EXPECT_EQ(saved["Currencies"]["values"]["Soft"].get<int>(), loops.back().soft);
}

// Declared ahead for the flash test below. The definition further down is in the same unnamed
// namespace, so it is the same function.
Tower& towerOf(Faction f);

// The colour of a world point on the last frame drawn.
glm::vec3 pixelAt(glm::vec3 world) {
  eng::Image img;
  // A colour of -1 stands for no reading, since real channels run from 0 to 1. It is returned when
  // there is no graphics, when the read fails and when the point lies off the image.
  if (!eng::Graphics::current() || !eng::Graphics::current()->renderer().readPixels(img)) return glm::vec3(-1);
  const glm::vec3 s = eng::Camera::main()->worldToScreenPoint(world);
  // Screen y counts up from the bottom and image rows count down from the top: in an image 1169
  // high, y = 0 is row 1168.
  const int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return glm::vec3(-1);
  return glm::vec3(img.at(x, y)) / 255.0f;
}

TEST_F(Battle, AHitFlashReturnsToTheModelsOwnColours) {
  // Set before the match is started, because boot picks between the headless and the offscreen
  // mode from it.
  render = true;
  startQuietMatch();
  if (!eng::Graphics::current() || !eng::Graphics::current()->ok()) GTEST_SKIP() << "no GL context";
  Tower& tower = towerOf(Faction::Player);
  Minion& unit = spawn(MinionClass::Soldier, Faction::Enemy, {1.5f, 0, 0});
  // With 1000 hit points the blow of 1 neither kills the unit nor changes much else about it.
  unit.HP = unit.maxHP = 1000;
  unit.gameStarted = false;  // it stands where it is, out of the tower's range
  unit.StopMovement(true);
  tickSeconds(1.5);  // past the countdown's dimming
  struct Sample {
    const char* what;
    glm::vec3 at;
  };
  // The offsets lift the points from the feet of each model into its body, so the pixel shows the
  // model and not the ground.
  const Sample samples[] = {{"the player's tower", tower.transform().position() + glm::vec3(0.3f, 0.5f, 0)},
                            {"an enemy soldier", unit.transform().position() + glm::vec3(0, 0.4f, 0)}};
  std::vector<glm::vec3> before;
  for (const Sample& s : samples) before.push_back(pixelAt(s.at));
  // One point of damage is enough to set off the flash. Two frames later both bodies must be
  // brighter by more than 0.1, measured as the length of the colour.
  tower.GetHit(1);
  unit.GetHit(1);
  tick(2);
  for (size_t i = 0; i < std::size(samples); ++i)
    EXPECT_GT(glm::length(pixelAt(samples[i].at)), glm::length(before[i]) + 0.1f) << samples[i].what << ": the flash";
  // Half a second outlasts the flash. The colour is then compared with the one taken before the
  // hit, so a tint that stays behind fails even if it is faint.
  tickSeconds(0.5);
  for (size_t i = 0; i < std::size(samples); ++i) {
    const glm::vec3 after = pixelAt(samples[i].at);
    EXPECT_LT(glm::distance(after, before[i]), 0.05f)
        << samples[i].what << ": (" << before[i].r << ", " << before[i].g << ", " << before[i].b << ") became ("
        << after.r << ", " << after.g << ", " << after.b << ")";
  }
}

TEST_F(Battle, AutoplayedMatchesEndAndReport) {
  boot(true, 2);
  rt.engine->tickUntil([this] { return rt.engine->quitRequested(); }, 60 * 60 * 30);
  ASSERT_EQ(reports.size(), 2u);
  for (const auto& r : reports) {
    EXPECT_TRUE(r.winner == "Player" || r.winner == "Enemy") << r.json();
    EXPECT_GT(r.length, 1);
    EXPECT_GT(r.peakMinions, 0);
  }
  EXPECT_EQ(reports[0].seed, 7u);
  // Each match takes the next seed, so 7 from boot is followed by 8 and the two matches are not
  // the same game.
  EXPECT_EQ(reports[1].seed, 8u);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Needs a loaded battle with that side's tower still in place, as neither pointer is checked.
Tower& towerOf(Faction f) { return *CurrentField()->GetAlliedTower(f); }

// An attack like `base` aiming at another kind of target.
MinionAttackData attackFor(const MinionAttackData& base, TargetType type, float detection, float range, int stat) {
  // Starts from a copy, so what is not set below keeps the base attack's values. A negative stat
  // makes the attack a heal, as the healing rows of the target table use it.
  MinionAttackData a = base;
  a.TargetType = type;
  a.DetectionRadius = detection;
  a.Range = range;
  a.BaselineAttackStat = stat;
  return a;
}

TEST_F(Battle, TheBotThrowsThroughTheAimingModeThatIsSet) {
  for (const bool slingshot : {true, false}) {
    SCOPED_TRACE(slingshot ? "slingshot" : "plane");
    boot(true, 1);
    // Written after the boot but before the battle is reached, so the controller finds it when it
    // picks its aiming mode. The data folder is new for each pass, so the first value does not
    // carry over.
    eng::prefs().setInt(kUseSlingshotControls, slingshot ? 1 : 0);
    rt.engine->tickUntil([] { return MatchIsOn(); }, 60 * 30);
    Controller* controls = CurrentControls();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->useSlingshotAim, slingshot);
    int thrown = 0;
    // These addresses are compared and not followed, so a die that is gone does no harm here. A
    // later die at a reused address is not counted again, which can make the total too low but not
    // too high.
    std::vector<const FieldDice*> seen;
    const double end = eng::Time::time() + 15;
    while (eng::Time::time() < end && MatchIsOn()) {
      tick();
      for (const auto& d : CurrentField()->DicesPresent)
        if (d && d->faction == Faction::Player && std::find(seen.begin(), seen.end(), d.get()) == seen.end()) {
          seen.push_back(d.get());
          ++thrown;
        }
    }
    EXPECT_GE(thrown, 3);
    EXPECT_EQ(controls->pixelsToMaxDistance > 0, slingshot) << "the slingshot's scale is set only by its aim";
    // The second pass boots a new engine, so the first one is taken down here, and its reports go
    // with it.
    TearDown();
    reports.clear();
  }
}

TEST_F(Battle, TheRunnerPlaysEveryMatchInTheLeagueAsked) {
  options.league = 5;
  boot(true, 2);
  runner->matchTimeLimit = 1;  // each match is given up a second in
  std::vector<int> leagueAtEnd;
  runner->onMatchEnded = [&](const app::MatchReport& r) {
    reports.push_back(r);
    leagueAtEnd.push_back(R::get->GS->leagueSettings->GetCurrentLeagueIndex());
    // What a finished match would pay, so the next one must start over in the league.
    SaveManager::get->SetTrophiesCount(0);
  };
  rt.engine->tickUntil([this] { return reports.size() >= 2; }, 60 * 60 * 2);
  ASSERT_EQ(reports.size(), 2u);
  // The option counts leagues from 1 and the index from 0, so league 5 reads as 4. The second 4
  // shows that the runner restored the league after the trophies were set to 0.
  EXPECT_EQ(leagueAtEnd, (std::vector<int>{4, 4}));
}

// A unit's radius follows its capsule and its world scale, whichever of them changes and however
// often between two looks, and a copy of the unit has its own.
TEST_F(Battle, AUnitsRadiusFollowsItsCapsuleAndEveryScaleAboveIt) {
  startQuietMatch();
  Minion& m = spawn(MinionClass::Soldier, Faction::Player, {0, 0, -4});
  auto* capsule = m.getComponentInChildren<eng::CapsuleCollider>(eng::IncludeInactive::Yes).get();
  ASSERT_NE(capsule, nullptr);
  eng::Object& outer = eng::Object::create("Outer");
  eng::Object& inner = eng::Object::create("Inner", &outer);
  // Worked out afresh on each call, as the value to hold the unit's answer against. The factor is
  // the length of the scale vector: a scale of 1 on all three axes gives about 1.732.
  const auto expected = [&] { return capsule->radius * glm::length(m.transform().worldScale()); };
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"as spawned", [] {}},
      {"the same look again", [] {}},
      {"a wider capsule", [&] { capsule->radius *= 1.5f; }},
      {"its own scale", [&] { m.transform().setLocalScale(glm::vec3(2)); }},
      {"moved only", [&] { m.transform().setPosition({1, 0, -4}); }},
      {"under a scaled parent", [&] { m.object().setParent(&inner, eng::KeepLocal); inner.transform().setLocalScale(glm::vec3(3)); }},
      {"the grandparent scaled twice unread",
       [&] {
         // No radius is read between the two changes and just the later one may count: 2 of its
         // own × 3 × 0.25 = 1.5 on each axis.
         outer.transform().setLocalScale(glm::vec3(0.5f));
         outer.transform().setLocalScale(glm::vec3(0.25f));
       }},
      {"the parent scaled after the grandparent",
       [&] {
         // The change nearer the unit comes last this time: 2 of its own × 2 × 1.25 = 5 on each
         // axis.
         outer.transform().setLocalScale(glm::vec3(2));
         inner.transform().setLocalScale(glm::vec3(1.25f));
       }},
      {"back at the root", [&] { m.object().setParent(static_cast<eng::Object*>(nullptr), eng::KeepLocal); }},
  };
  // The rows build on each other, each starting from the capsule, scales and parents the one
  // before left. Their order is therefore part of the check, and a new row changes the numbers of
  // those after it.
  for (const Case& c : cases) {
    c.change();
    EXPECT_FLOAT_EQ(m.GetRadius(), expected()) << c.what;
  }
  m.transform().setLocalScale(glm::vec3(1));
  const float own = m.GetRadius();
  eng::Object& copy = eng::instantiate(m.object(), nullptr, eng::AtWorld({2, 0, -4}));
  // The copy is made after the original's radius has been read, so a remembered radius copied
  // along with the unit would show up as own instead of 4 × own.
  copy.transform().setLocalScale(glm::vec3(4));
  Minion& other = *copy.getComponent<Minion>();
  EXPECT_FLOAT_EQ(other.GetRadius(), 4 * own) << "a copy under another scale";
  EXPECT_FLOAT_EQ(m.GetRadius(), own);
}

TEST_F(Battle, TargetChoiceByTargetType) {
  startQuietMatch();
  Minion& me = spawn(MinionClass::Soldier, Faction::Player, {0, 0, -2});
  const MinionAttackData& base = me.MinionData()->primaryAttackData;
  struct Case {
    const char* what;
    TargetType type;
    std::vector<glm::vec3> enemies;  // positions of enemy units, in list order
    std::vector<glm::vec3> allies;   // positions of damaged allies
    int stat;
    // Expected: -1 none, 0.. an enemy of the list, 100 the enemy tower, 200 the own tower, 300 + i an ally.
    int expected;
  };
  // The attack made below detects within 2 of the unit at z = -2. An enemy at x = 2 is exactly 2
  // away and is not found, so the bound is exclusive. In the second row the distances are 1.8 and
  // 1.2, and the later one in the list wins.
  const Case cases[] = {
      {"nearest of equals: the first listed", TargetType::AllEnemies, {{1.5f, 0, -2}, {-1.5f, 0, -2}}, {}, 5, 0},
      {"the nearer one", TargetType::EnemyMinions, {{1.8f, 0, -2}, {0, 0, -0.8f}}, {}, 5, 1},
      {"at the detection radius: the tower", TargetType::AllEnemies, {{2, 0, -2}}, {}, 5, 100},
      {"at the detection radius: nothing", TargetType::EnemyMinions, {{2, 0, -2}}, {}, 5, -1},
      {"no enemy unit: the tower", TargetType::AllEnemies, {}, {}, 5, 100},
      {"enemy tower", TargetType::EnemyTower, {{0.5f, 0, -2}}, {}, 5, 100},
      {"own tower", TargetType::AllyTower, {{0.5f, 0, -2}}, {}, 5, 200},
      {"no target type", TargetType::None, {{0.5f, 0, -2}}, {}, 5, -1},
      {"heal: the damaged ally in range", TargetType::AlliedMinions, {{0.5f, 0, -2}}, {{0, 0, -1}}, -5, 300},
      {"heal: an ally out of range", TargetType::AlliedMinions, {}, {{0, 0, 3}}, -5, -1},
  };
  for (const Case& c : cases) {
    std::vector<Minion*> made;
    std::vector<Minion*> enemies;
    std::vector<Minion*> allies;
    for (glm::vec3 p : c.enemies) made.push_back(enemies.emplace_back(&spawn(MinionClass::Soldier, Faction::Enemy, p)));
    for (glm::vec3 p : c.allies) {
      Minion& a = spawn(MinionClass::Soldier, Faction::Player, p);
      // Ten points short of full health make this ally worth healing.
      a.HP -= 10;
      made.push_back(allies.emplace_back(&a));
    }
    // A full-health ally right beside: a heal never picks it.
    made.push_back(&spawn(MinionClass::Soldier, Faction::Player, {0.3f, 0, -2.2f}));
    // Cleared for each row, since a target already chosen can be kept when the unit is asked
    // again, and this row would then see the pick of the last one.
    me.currentTarget = nullptr;
    me.movementTarget = nullptr;
    const MinionAttackData attack = attackFor(base, c.type, 2, 1.5f, c.stat);
    BattleActor* got = me.GetTargetForAttack(attack);
    BattleActor* want = nullptr;
    // Turns the row's number back into an actor: from 300 up the ally at expected - 300, then the
    // two towers, then an enemy by its place in the list; -1 leaves null.
    if (c.expected >= 300) want = allies[static_cast<size_t>(c.expected - 300)];
    else if (c.expected == 200) want = &towerOf(Faction::Player);
    else if (c.expected == 100) want = &towerOf(Faction::Enemy);
    else if (c.expected >= 0) want = enemies[static_cast<size_t>(c.expected)];
    EXPECT_EQ(got, want) << c.what;
    for (Minion* m : made) {
      auto* list = CurrentField()->GetAlliedMinions(m->faction);
      // The list entry goes together with the object, so the next row's search meets none of this
      // row's units. The frame after the loop gives the destroyed objects time to go.
      list->erase(std::remove(list->begin(), list->end(), eng::Ref<Minion>(m)), list->end());
      eng::destroy(m->object());
    }
    tick();
  }
}

TEST_F(Battle, AnInRangeTowerStaysTheTargetWhenAUnitComesCloser) {
  startQuietMatch();
  const glm::vec3 tower = towerOf(Faction::Enemy).transform().position();
  Minion& me = spawn(MinionClass::Soldier, Faction::Player, tower + glm::vec3(0, 0, -1.6f));
  const MinionAttackData attack = attackFor(me.MinionData()->primaryAttackData, TargetType::AllEnemies, 2, 0.5f, 5);
  // This first call has an effect the second relies on: the unit settles on the tower. The enemy
  // then appears 0.6 away, against the tower's 1.6, and the choice still stands.
  EXPECT_EQ(me.GetTargetForAttack(attack), &towerOf(Faction::Enemy));
  spawn(MinionClass::Soldier, Faction::Enemy, me.transform().position() + glm::vec3(0.6f, 0, 0));
  EXPECT_EQ(me.GetTargetForAttack(attack), &towerOf(Faction::Enemy));
}

TEST_F(Battle, WalkingToATowerStrikesOnlyFromTheSlotFacingTheTarget) {
  startQuietMatch();
  Minion& me = spawn(MinionClass::Soldier, Faction::Player, {0, 0, 2});
  Minion& enemy = spawn(MinionClass::Soldier, Faction::Enemy, {0, 0, 2.6f});
  const MinionAttackData attack = attackFor(me.MinionData()->primaryAttackData, TargetType::AllEnemies, 2, 0.5f, 5);
  // With the agent off, the destinations set by hand below do not move the unit or get replaced by
  // a new path.
  me.Agent()->DisableAgent();
  EXPECT_TRUE(me.HasTargetInRange(&enemy, attack)) << "no tower to walk to: in reach is enough";
  me.movementTarget = &towerOf(Faction::Enemy);
  me.transform().lookAlong({0, 0, 1});
  // Three units beyond where it stands, so it has not reached its slot although the enemy 0.6 away
  // is within reach.
  me.Agent()->Destination = {0, 0, 5};
  EXPECT_FALSE(me.HasTargetInRange(&enemy, attack)) << "short of its slot";
  // A destination equal to its own position is what standing on the slot looks like.
  me.Agent()->Destination = me.transform().position();
  EXPECT_TRUE(me.HasTargetInRange(&enemy, attack)) << "on its slot, facing it";
  // Heading (1, 0.2) is about 79 degrees off the enemy, which lies straight along z. The heading
  // (0.2, 1) tried next is about 11 degrees off, within the 15 allowed.
  me.transform().lookAlong({1, 0, 0.2f});
  EXPECT_FALSE(me.HasTargetInRange(&enemy, attack)) << "turned away";
  me.transform().lookAlong({0.2f, 0, 1});
  EXPECT_TRUE(me.HasTargetInRange(&enemy, attack)) << "within 15 degrees";
  // Whether it walks to a tower is looked at again whenever what it walks to changes.
  me.Agent()->Destination = {0, 0, 5};
  // The unit is off its slot again, so it can strike only while it is not walking to a tower.
  // Towers alternate with other goals, so an answer remembered from the goal before fails at the
  // next row.
  const struct {
    BattleActor* walksTo;
    bool inRange;
    const char* what;
  } cases[] = {
      {&enemy, true, "the enemy"},          {&towerOf(Faction::Enemy), false, "the tower"},
      {&enemy, true, "the enemy again"},    {&towerOf(Faction::Player), false, "its own tower"},
      {nullptr, true, "nothing"},           {&towerOf(Faction::Enemy), false, "the tower again"},
  };
  for (const auto& c : cases) {
    me.movementTarget = c.walksTo;
    EXPECT_EQ(me.HasTargetInRange(&enemy, attack), c.inRange) << c.what;
  }
}

TEST_F(Battle, BumpsFlyTheBodyWithTheAgentOffAndWalkOnFromTheLanding) {
  startQuietMatch();
  Minion& m = spawn(MinionClass::Tank, Faction::Player, {0, 0, -4});
  tickSeconds(1);
  ASSERT_TRUE(m.Agent()->AgentEnabled()) << "walking to its target";
  const float reduction = m.MinionData()->kickbackPercentReduction;
  // The bump comes from one unit behind on z, so the push goes along +z, where the velocity is
  // read.
  const glm::vec3 from = m.transform().position() - glm::vec3(0, 0, 1);
  m.GetBumped(from, 6, false, false, false);
  // Read before any frame has run, so no drag or contact has touched it yet. With a reduction of
  // 0.25 it would be 6 × 0.75 = 4.5.
  EXPECT_NEAR(m.Body()->velocity().z, 6 * (1 - reduction), 1e-3f);
  tick();
  EXPECT_FALSE(m.Agent()->AgentEnabled()) << "the body flies on its own";
  glm::vec3 before = m.transform().position();
  int frames = 0;
  // Keeps the last position before the agent came back, to compare with where the agent starts.
  // The cap of 600 frames ends the loop if the agent stays off.
  while (!m.Agent()->AgentEnabled() && frames++ < 600) {
    before = m.transform().position();
    tick();
  }
  ASSERT_TRUE(m.Agent()->AgentEnabled()) << "sent on again";
  EXPECT_LT(glm::distance(before, m.transform().position()), 0.3f) << "the agent starts where the body landed";
  // The bump came from 1 behind the start, so 1.2 from there means a flight of more than 0.2.
  EXPECT_GT(before.z, from.z + 1.2f) << "pushed away";

  // A bump of strength 1 is too weak to act on; the unit notes in its log that it was ignored.
  m.GetBumped(m.transform().position() - glm::vec3(1, 0, 0), 1, false, false, false);
  EXPECT_NE(m.minionLog->currentLog().find("Ignore weak bump"), std::string::npos);
}

TEST_F(Battle, AHealerNeverHealsTheOtherSide) {
  startQuietMatch();
  const glm::vec3 towerPos = towerOf(Faction::Enemy).transform().position();
  Minion& healer = spawn(MinionClass::Healer, Faction::Player, towerPos + glm::vec3(0, 0, -1.7f));
  ASSERT_LT(healer.MinionData()->primaryAttackData.BaselineAttackStat, 0) << "the content's healer heals";
  EXPECT_GT(healer.GetBumpAttackValue(), 0);
  // A blow on the enemy tower damages it.
  Tower& enemyTower = towerOf(Faction::Enemy);
  // A tower at full health could hide a heal, so it is brought 20 below its maximum, leaving room
  // for a rise to show.
  enemyTower.HP = enemyTower.maxHP - 20;
  const int towerBefore = enemyTower.HP;
  healer.ApplyMeleeAttack(enemyTower, healer.MinionData()->primaryAttackData);
  EXPECT_LT(enemyTower.HP, towerBefore);
  // A shot of its healing attack at an enemy carries damage, not a heal.
  Minion& enemy = spawn(MinionClass::Tank, Faction::Enemy, healer.transform().position() + glm::vec3(1, 0, 0));
  // The enemy is named as the target, yet the shot is marked for the healer's own side: the kind
  // of attack decides the side, not the actor it is aimed at.
  MinionProjectile* shot = healer.ShootProjectile(enemy, healer.MinionData()->primaryAttackData);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->targetFaction, Faction::Player) << "a heal aims at its own side";
  MinionProjectile* hit = healer.ShootProjectile(enemy, healer.MinionData()->secondaryAttackData);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->targetFaction, Faction::Enemy);
  EXPECT_GT(hit->damage, 0);
  // Left to fight for a while, nothing of the other side ever gains hit points.
  enemy.HP = enemy.maxHP - 30;
  int lastEnemy = enemy.HP;
  int lastTower = enemyTower.HP;
  for (int i = 0; i < 300 && MatchIsOn(); ++i) {
    tick();
    if (!enemy.isDying) {
      // Compared with the frame before and not with the start, so a heal between two blows is
      // caught even if the total still falls.
      EXPECT_LE(enemy.HP, lastEnemy);
      lastEnemy = enemy.HP;
    }
    EXPECT_LE(enemyTower.HP, lastTower);
    lastTower = enemyTower.HP;
  }
}

TEST_F(Battle, TheOpponentStopsCleanlyWhenTheMatchEnds) {
  boot(true, 1);
  // The pause keeps the runner at the end screen for longer than the two seconds watched below, so
  // the field is still there to count.
  runner->screenPause = 3;
  rt.engine->tickUntil([this] { return !reports.empty(); }, 60 * 60 * 20);
  ASSERT_EQ(reports.size(), 1u);
  EnemyControls* enemy = CurrentControls()->EnemyControls.get();
  ASSERT_NE(enemy, nullptr);
  auto thrownByEnemy = [] {
    int n = 0;
    for (const auto& d : CurrentField()->DicesPresent)
      if (d && d->faction == Faction::Enemy) ++n;
    return n;
  };
  tick();
  EXPECT_FALSE(enemy->isAiming);
  EXPECT_FALSE(enemy->diceCurrentlyAiming);
  EXPECT_FALSE(enemy->botAimRoutine.running());
  EXPECT_FALSE(enemy->botThrowRoutine.running());
  const int before = thrownByEnemy();
  tickSeconds(2);
  // Dice already on the field may vanish meanwhile, so the count may fall; a rise would mean a
  // throw.
  EXPECT_LE(thrownByEnemy(), before) << "no throw after the end";
  EXPECT_FALSE(enemy->isAiming);
}

TEST_F(Battle, StoppingTheOpponentMidAimThrowsNothing) {
  boot(false, 1);
  rt.engine->tickUntil([] { return MatchIsOn(); }, 60 * 30);
  EnemyControls* enemy = CurrentControls()->EnemyControls.get();
  ASSERT_NE(enemy, nullptr);
  // Waits for the first die the opponent takes up. None has been thrown before it, which is why
  // the field must hold no enemy die at the end.
  rt.engine->tickUntil([enemy] { return enemy->diceCurrentlyAiming.get() != nullptr; }, 60 * 60);
  HandDice* aimed = enemy->diceCurrentlyAiming.get();
  ASSERT_NE(aimed, nullptr);
  // A thrown die would have left its slot to other data, so unchanged data after three seconds
  // means that it was not used.
  const auto* data = aimed->Data;
  enemy->Stop();
  enemy->StopPlaying = true;
  tickSeconds(3);
  EXPECT_EQ(aimed->Data, data) << "the die stayed in its slot";
  EXPECT_FALSE(enemy->isAiming);
  for (const auto& d : CurrentField()->DicesPresent) EXPECT_FALSE(d && d->faction == Faction::Enemy);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

MinionAnimator& animatorOf(Minion& m) { return *m.refHolder->minionAnimator; }

TEST_F(Battle, AttackMotionsCallBackOnTimeAndEndIdle) {
  startQuietMatch();
  struct Motion {
    const char* name;
    float halfway;   // seconds to the blow; < 0 when the motion has none
    float complete;  // seconds to the end
    std::function<void(MinionAnimator&, std::function<void()>, std::function<void()>)> start;
  };
  const Motion motions[] = {
      {"dash", 0.15f, 0.55f, [](MinionAnimator& a, auto done, auto half) { a.DoAttackAnim({0, 0, 0.5f}, done, half); }},
      {"swing", 0.05f, 0.15f, [](MinionAnimator& a, auto done, auto half) { a.DoRotateForwardAnim(done, half); }},
      {"pulse", -1, 0.15f, [](MinionAnimator& a, auto done, auto) { a.DoScaleAttackAnim(done); }},
  };
  float x = -3;
  for (const Motion& motion : motions) {
    // Each unit stands 2 further along x, at -1, 1 and 3, out of the way of the one before.
    Minion& m = spawn(MinionClass::Soldier, Faction::Player, {x += 2, 0, -5});
    m.SetStartedChasing(false);  // keeps the physics step from changing the state meanwhile
    MinionAnimator& a = animatorOf(m);
    // The -1 stays if a callback does not come, and then fails the comparison of times.
    double halfAt = -1, doneAt = -1;
    const double t0 = eng::Time::time();
    motion.start(a, [&] { doneAt = eng::Time::time() - t0; }, [&] { halfAt = eng::Time::time() - t0; });
    EXPECT_EQ(a.currentState(), MinionState::Attacking) << motion.name;
    EXPECT_TRUE(m.IsAttacking());
    // Longer than the slowest motion of 0.55 s, so all three are over. The tolerance of 0.04 s is
    // a little over two frames.
    tickSeconds(0.8);
    if (motion.halfway >= 0) { EXPECT_NEAR(halfAt, motion.halfway, 0.04) << motion.name; }
    EXPECT_NEAR(doneAt, motion.complete, 0.04) << motion.name;
    EXPECT_EQ(a.currentState(), MinionState::Idle) << motion.name;
    EXPECT_EQ(a.object().parent(), &m.object()) << motion.name;
    const std::string& log = m.minionLog->currentLog();
    // The last entries are taken, so earlier changes of state do not count. The attack has to be
    // interrupted before the state turns to Idle.
    const size_t interrupting = log.rfind("Interrupting attack state");
    const size_t toIdle = log.rfind("Setting state from Attacking to Idle");
    ASSERT_NE(interrupting, std::string::npos) << motion.name;
    ASSERT_NE(toIdle, std::string::npos) << motion.name;
    EXPECT_LT(interrupting, toIdle) << motion.name;
  }
}

TEST_F(Battle, AnInterruptedDashDealsNoBlowAndBringsTheModelBack) {
  startQuietMatch();
  Minion& m = spawn(MinionClass::Soldier, Faction::Player, {0, 0, -5});
  m.SetStartedChasing(false);
  MinionAnimator& a = animatorOf(m);
  bool blow = false;
  a.DoAttackAnim({0, 0, 1}, nullptr, [&] { blow = true; });
  // The dash strikes at 0.15 s, so at 0.07 s the model is on its way and the blow has not fallen.
  tickSeconds(0.07);
  EXPECT_EQ(a.object().parent(), nullptr) << "the model leaves the unit for the dash";
  m.StopMovement(true);  // what a bump does
  // Runs well past the moment of the blow, so a callback left waiting would have fired by now.
  tickSeconds(0.5);
  EXPECT_FALSE(blow);
  EXPECT_EQ(a.object().parent(), &m.object());
  EXPECT_EQ(a.transform().localPosition(), glm::vec3(0));

  // A unit destroyed while its model is away takes the model with it.
  a.DoAttackAnim({0, 0, 1}, nullptr, nullptr);
  tickSeconds(0.07);
  // During the dash the model has no parent, so destroying the unit's object does not reach it
  // through the hierarchy. The Ref shows that the unit still takes it along.
  eng::Ref<eng::Object> model(&a.object());
  ASSERT_EQ(model->parent(), nullptr);
  eng::destroy(m.object());
  tick(2);
  EXPECT_FALSE(model);
}

TEST_F(Battle, WalkingLoopsAndTheSameStateKeepsThem) {
  startQuietMatch();
  Minion& m = spawn(MinionClass::Soldier, Faction::Player, {0, 0, -5});
  m.SetStartedChasing(false);
  MinionAnimator& a = animatorOf(m);
  a.SetState(MinionState::Walking);
  tickSeconds(0.3);
  // The length of the log text, in characters. Setting the same state again must not add to it.
  const size_t lines = m.minionLog->currentLog().size();
  const float y = a.transform().localPosition().y;
  a.SetState(MinionState::Walking);
  EXPECT_EQ(m.minionLog->currentLog().size(), lines) << "no log, no restart";
  // No frame passes between the two readings, so the height must match exactly; a restarted loop
  // would put the model back at its start.
  EXPECT_EQ(a.transform().localPosition().y, y);
  // Both start on the wrong side of the expected range, so the first frame replaces them. 120
  // frames are two seconds of bouncing.
  float lo = 1, hi = -1;
  for (int i = 0; i < 120; ++i) {
    tick();
    lo = std::min(lo, a.transform().localPosition().y);
    hi = std::max(hi, a.transform().localPosition().y);
  }
  EXPECT_NEAR(hi, 0.1f, 0.02f) << "the bounce";
  EXPECT_LT(lo, 0.02f);
  a.SetState(MinionState::Idle);
  // Checked without a frame in between: leaving the walk puts the model back at once, not by
  // easing.
  EXPECT_EQ(a.transform().localPosition(), glm::vec3(0));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(Battle, WinnersWalkHomeAndLeaveTheirList) {
  boot(true, 1);
  runner->screenPause = 5;
  struct Walker {
    eng::Ref<Minion> unit;
    float distance;
  };
  std::vector<Walker> walkers;
  // Distances are taken inside the callback, at the moment the match ends, before the winners have
  // gone any way towards home.
  runner->onMatchEnded = [&](const app::MatchReport& r) {
    reports.push_back(r);
    if (r.winner != "Player") return;
    const glm::vec3 home = towerOf(Faction::Player).transform().position();
    for (const auto& m : CurrentField()->PlayerMinions)
      if (m) walkers.push_back({m, glm::distance(m->transform().position(), home)});
  };
  // The player's side wins with units on the field, whatever the seeded match would have given.
  rt.engine->tickUntil([] { return CurrentField() && CurrentField()->PlayerMinions.size() >= 3; }, 60 * 60 * 5);
  ASSERT_GE(CurrentField()->PlayerMinions.size(), 3u) << "the player's side spawned no units";
  Tower* enemyTower = CurrentField()->GetAlliedTower(Faction::Enemy);
  ASSERT_NE(enemyTower, nullptr);
  // Killing the enemy tower directly fixes the winner, while the three units waited for above make
  // sure that somebody is there to walk.
  enemyTower->Die();
  rt.engine->tickUntil([this] { return !reports.empty(); }, 60 * 60 * 20);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0].winner, "Player");
  ASSERT_FALSE(walkers.empty());
  for (const Walker& w : walkers) EXPECT_FALSE(w.unit->gameStarted) << "the fight is over for it";
  // The victory hops are the model's own: the body stays on its unit as it walks.
  float farthest = 0;
  const double end = eng::Time::time() + 1.4;
  while (eng::Time::time() < end) {
    rt.engine->tick();
    for (const Walker& w : walkers)
      if (Minion* m = w.unit.get(); m && m->ModelObject() && m->ModelObject()->activeInHierarchy()) {
        const glm::vec3 body = m->ModelObject()->transform().position(), unit = m->transform().position();
        // Only x and z are measured, so the height of a hop does not count, while a model left
        // behind as its unit walks does.
        farthest = std::max(farthest, glm::distance(glm::vec2(body.x, body.z), glm::vec2(unit.x, unit.z)));
      }
  }
  EXPECT_LT(farthest, 0.3f);
  const glm::vec3 home = towerOf(Faction::Player).transform().position();
  int reached = 0;
  for (const Walker& w : walkers) {
    Minion* m = w.unit.get();
    if (!m) continue;
    const auto& list = CurrentField()->PlayerMinions;
    // Leaving the list is how an arrival shows: a walker no longer listed must be near the tower,
    // and one still listed must not have strayed by more than half a unit from its first distance.
    const bool listed = std::find(list.begin(), list.end(), w.unit) != list.end();
    const float d = glm::distance(m->transform().position(), home);
    if (!listed) {
      ++reached;
      EXPECT_LT(d, 3.5f);
    } else {
      EXPECT_LT(d, w.distance + 0.5f) << "on its way home";
    }
  }
  // After 1.4 s at least one must have arrived, or the arrival branch above would not have been
  // checked.
  EXPECT_GT(reached, 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(Battle, ShotsHealHitAnAreaAndLeaveTheArena) {
  startQuietMatch();
  // The return type is spelled out because a lambda would otherwise deduce a plain Minion and try
  // to copy the unit.
  auto frozen = [this](MinionClass c, Faction f, glm::vec3 at) -> Minion& {
    Minion& m = spawn(c, f, at);
    m.SetStartedChasing(false);  // stands and does nothing of its own
    return m;
  };
  // A heal mends the first ally it touches, never above its maximum.
  Minion& healer = frozen(MinionClass::Healer, Faction::Player, {0, 0, -4});
  Minion& ally = frozen(MinionClass::Tank, Faction::Player, {2, 0, -4});
  ally.HP = ally.maxHP - 3;
  eng::Ref<MinionProjectile> heal = healer.ShootProjectile(ally, healer.MinionData()->primaryAttackData);
  ASSERT_TRUE(heal);
  // The ally lacks 3 points and the heal is worth more, so ending exactly at the maximum shows the
  // cap and not just the sum.
  EXPECT_LT(heal->damage, -3);
  EXPECT_EQ(CurrentField()->ProjectilesPresent.size(), 1u);
  tickSeconds(1.5);
  EXPECT_EQ(ally.HP, ally.maxHP);
  EXPECT_FALSE(heal) << "removed on the hit";
  EXPECT_TRUE(CurrentField()->ProjectilesPresent.empty());

  // An area shot hits the units of the target's side around the impact.
  Minion& mage = frozen(MinionClass::Mage, Faction::Player, {0, 0, 2});
  Minion& hit = frozen(MinionClass::Tank, Faction::Enemy, {0, 0, 4});
  // About 0.73 from the unit that is hit, inside the blast; the third tank stands 3.5 away,
  // outside it.
  Minion& near = frozen(MinionClass::Tank, Faction::Enemy, {0.7f, 0, 4.2f});
  Minion& far = frozen(MinionClass::Tank, Faction::Enemy, {3.5f, 0, 4});
  // All three are of one class, so one maximum serves for each of them.
  const int full = hit.maxHP;
  ASSERT_TRUE(mage.ShootProjectile(hit, mage.MinionData()->primaryAttackData));
  tickSeconds(1.5);
  EXPECT_LT(hit.HP, full);
  EXPECT_LT(near.HP, full);
  EXPECT_EQ(far.HP, full);

  // A shot whose target is gone flies on and is removed at the arena's edge, hitting nobody.
  Minion& archer = frozen(MinionClass::Archer, Faction::Player, {-3, 0, -2});
  Minion& gone = frozen(MinionClass::Soldier, Faction::Enemy, {-4.4f, 0, -2});
  eng::Ref<MinionProjectile> shot = archer.ShootProjectile(gone, archer.MinionData()->primaryAttackData);
  ASSERT_TRUE(shot);
  auto* list = CurrentField()->GetAlliedMinions(Faction::Enemy);
  // Taken from the list and destroyed while the shot is in the air, so the shot loses its target
  // before it can arrive.
  list->erase(std::remove(list->begin(), list->end(), eng::Ref<Minion>(&gone)), list->end());
  eng::destroy(gone.object());
  tickSeconds(1);
  EXPECT_FALSE(shot);
  EXPECT_TRUE(CurrentField()->ProjectilesPresent.empty());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Killed at a change to a file from the fall of a tower through the grants
// and back to the menu, the game leaves a save and preferences that load
// whole, each count as it was before the match or after it.
TEST_F(Battle, AMatchKilledAtItsChangesLosesNothing) {
  // A match makes some 200 changes, most of them the same seven steps of one
  // atomic write after another (each of those is killed in turn by the save
  // tests). Every eleventh, prime to seven, still hits each step of a write.
  constexpr int kStride = 11;
  boot(false, 1);
  runner->screenPause = 0;
  rt.engine->tickUntil([] { return MatchIsOn(); }, 60 * 30);
  ASSERT_TRUE(MatchIsOn());
  namespace fs = std::filesystem;
  const std::string dir = options.dataDir, snapshot = options.dataDir + "-before";
  fs::remove_all(snapshot);
  // The copy is made once the match is on, so each run starts from a folder that already holds a
  // complete save and preferences.
  fs::copy(dir, snapshot, fs::copy_options::recursive);
  SaveManager& save = *SaveManager::get;
  const int trophies = save.GetTrophiesCount(), soft = save.GetCurrencyValue("Soft");
  // The stretch to be killed: from the tower's fall through the grants to the quit that follows
  // the single match asked for.
  const auto won = [] {
    towerOf(Faction::Enemy).Die();
    eng::Engine* engine = eng::Engine::current();
    engine->tickUntil([engine] { return engine->quitRequested(); }, 60 * 60);
  };
  // The first callback puts the folder back as it was, the second plays the stretch, and the third
  // looks at what a kill left on the disk.
  const int changes = test::KillAtEveryChange(
      [&] {
        fs::remove_all(dir);
        fs::copy(snapshot, dir, fs::copy_options::recursive);
      },
      won,
      [&](int) {
        // A new reader on the same folder sees just what is in the files, not what the running
        // manager still holds in memory.
        SaveJSON probe;
        probe.persistentDataPath = dir;
        eng::log::Capture log;
        SerializableSaveData d = probe.LoadSave(save.GS);
        eng::Preferences prefs(dir + "/prefs.json");
        // A file that is damaged and replaced by a default could still give plausible values, so
        // the load must also pass without a warning or an error.
        EXPECT_EQ(log.count(eng::log::Level::Error) + log.count(eng::log::Level::Warning), 0u);
        EXPECT_TRUE(d.hasInit);
        const int t = d.Meta->trophiesCount, s = d.Currencies->GetCurrencyValue("Soft");
        // A win pays 30 in this league, so a kill may leave the old count or the new one, and
        // nothing in between.
        EXPECT_TRUE(t == trophies || t == trophies + 30) << t;
        EXPECT_GE(s, soft);
        // The default of -1 tells a missing key from a stored value.
        EXPECT_EQ(prefs.getInt("HasSFX", -1), 1);
      },
      kStride);
  // Guards against a stretch that wrote almost nothing, where the checks would pass without having
  // tried much.
  EXPECT_GT(changes, 10);
  fs::remove_all(snapshot);
}

}  // namespace
}  // namespace game
