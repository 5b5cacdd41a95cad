// Scene start-up through the registry, level counters, the time scale and
// the event hub.

#include <gtest/gtest.h>

#include "fixture.h"

namespace game::test {
namespace {

// A list shared by the hooks, which capture nothing and so cannot hold one of their own. It lasts
// for the whole process, so each test clears it first.
std::vector<std::string>& steps() {
  static std::vector<std::string> s;
  return s;
}

TEST(Registry, MenuStartUp) {
  EngineWorld w;
  w.start();
  // Stores global level 4, loop 1 and highest level 5. The current level is stored as 0 on
  // purpose: the registry must work it out again from the global one.
  w.manager().SetLevelValues(0, 4, 1, 5);
  w.manager().SetCurrencyValue("SoftKey", 250);
  w.manager().SetMusic(false);
  ReloadSceneSettings::clickedHomeAfterPlayingLevel = true;
  steps().clear();
  // Set after the world is built, as its constructor puts an empty hook here.
  R::initMainMenu = [](R&) { steps().push_back("MainMenu.Init"); };
  R& r = w.loadScene(Mode::Menu);
  EXPECT_EQ(steps(), std::vector<std::string>{"MainMenu.Init"});
  EXPECT_EQ(r.currentLevelGlobal, 4);
  EXPECT_EQ(r.currentLevel, 1);  // 4 mod 3 levels
  EXPECT_EQ(r.gameLoop, 1);
  EXPECT_EQ(r.maxLevelGlobal, 5);
  EXPECT_FALSE(r.hasMusic);
  EXPECT_TRUE(r.hasSFX);
  EXPECT_EQ(r.mainCamera->name(), "Main Camera");
  EXPECT_EQ(r.economyManager->GetValue(CurrencyType::Soft), 250);
  EXPECT_TRUE(r.eventManager);
  EXPECT_EQ(HapticManager::get, r.haptics.get());
  ASSERT_NE(SoundManager::get, nullptr);
  EXPECT_TRUE(SoundManager::get->object().isPersistent());
  EXPECT_EQ(w.engine.targetFrameRate(), 60);
  // The flag is used up by the menu's start, so the next one does not see it again.
  EXPECT_FALSE(ReloadSceneSettings::clickedHomeAfterPlayingLevel);
  EXPECT_EQ(r.cheatForceTimeScale, -1);
}

// Each hook writes down what is already done when it runs, so the list shows the order of the
// steps as well as the state between them.
TEST(Registry, BattleStartUpOrder) {
  EngineWorld w;
  w.start();
  steps().clear();
  static EngineWorld* world = &w;
  R::bindGameScene = [](R&) { steps().push_back("bind"); };
  R::initGameManager = [](R& r) {
    steps().push_back(std::string("GameManager.Init, scenery ") + (r.levelManager->level ? "placed" : "missing"));
  };
  R::initUIManager = [](R&) {
    // Looks at the file on disk: the key is absent while this hook runs and is there with 0 after
    // the load, so the in-game currency is reset after UIManager.Init.
    const bool reset = readFile(world->savePath()).find("IngameKey") != std::string::npos;
    steps().push_back(std::string("UIManager.Init, ") + (reset ? "reset" : "not reset"));
  };
  eng::Object& scenery = eng::Templates::create("Scenery");
  scenery.addComponent<Level>().musicName = "unused";
  // Position 5 and scale 2 differ from the expected 0 and 1, so the checks below fail if placing
  // keeps the template's own transform.
  scenery.transform().setPosition({5, 0, 0});
  scenery.transform().setLocalScale({2, 2, 2});
  R& r = w.loadScene(Mode::Game, [&](eng::Object&) {
    eng::Object::create("LevelManager").addComponent<LevelManager>().levels = {&scenery, &scenery};
  });
  EXPECT_EQ(steps(), (std::vector<std::string>{"bind", "GameManager.Init, scenery placed", "UIManager.Init, not reset"}));
  EXPECT_NE(readFile(w.savePath()).find("\"IngameKey\": 0"), std::string::npos);
  const eng::Object& placed = r.levelManager->level->object();
  EXPECT_EQ(placed.parent(), &r.levelManager->object());
  EXPECT_EQ(placed.transform().position(), glm::vec3(0));
  EXPECT_EQ(placed.transform().localScale(), glm::vec3(1));
}

// The template index is the global level mod 3 levels, then mod the number of templates: 2 gives
// 2, then 2 mod 2 = 0. A negative level wraps upwards, so -2 gives 1, where the plain % of C++
// would give -2. A Level already under the LevelManager wins over the templates.
TEST(Registry, ScenerySelection) {
  struct Case {
    int currentLevelGlobal;
    int templates;
    bool prePlaced;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {0, 2, false, "Scenery0"}, {4, 2, false, "Scenery1"},  // 4 mod 3 levels = 1; 1 mod 2 templates = 1
      {2, 2, false, "Scenery0"}, {1, 3, false, "Scenery1"}, {-2, 3, false, "Scenery1"}, {1, 3, true, "PrePlaced"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.currentLevelGlobal) + " of " + std::to_string(c.templates));
    EngineWorld w;
    w.start();
    w.manager().SetLevelValues(0, c.currentLevelGlobal, 0, 9);
    std::vector<const eng::Object*> templates;
    for (int i = 0; i < c.templates; ++i) {
      eng::Object& t = eng::Templates::create("Scenery" + std::to_string(i));
      t.addComponent<Level>();
      templates.push_back(&t);
    }
    R& r = w.loadScene(Mode::Game, [&](eng::Object&) {
      eng::Object& lm = eng::Object::create("LevelManager");
      lm.addComponent<LevelManager>().levels = templates;
      if (c.prePlaced) eng::Object::create("PrePlaced", &lm).addComponent<Level>();
    });
    ASSERT_TRUE(r.levelManager->level);
    EXPECT_EQ(r.levelManager->level->name(), c.expected);
    // One child in every case: a pre-placed scenery is used instead of a template, not next to it.
    EXPECT_EQ(r.levelManager->object().children().size(), 1u);
  }
}

TEST(Registry, ASecondRegistryLeavesTheFirstPublished) {
  EngineWorld w;
  w.start();
  R& first = w.loadScene(Mode::Menu, [](eng::Object&) {});
  (void)first;
  // A scene with two registries: the first one to wake stays published.
  eng::registerScene(1, "MainMenu", [&w] {
    // Both roots get the same components, so the checks below depend only on which registry wakes
    // first.
    for (int i = 0; i < 2; ++i) {
      eng::Object& root = eng::Object::create("Registry" + std::to_string(i));
      eng::Object::create("Main Camera", &root);
      root.addComponent<R>().GS = &w.data.settings;
      root.addComponent<EconomyManager>().GlobalConfig = &w.economy;
      root.addComponent<HapticManager>();
      root.addComponent<EventManager>();
      eng::Object::create("Sounds", &root).addComponent<SoundManager>();
    }
  });
  eng::loadScene("MainMenu");
  w.engine.tick();
  w.engine.tick();
  ASSERT_NE(R::get, nullptr);
  EXPECT_EQ(R::get->name(), "Registry0");
  EXPECT_TRUE(eng::findByName("Registry1"));  // its object (with its registry) survives
  EXPECT_TRUE(eng::findByName("Registry1")->getComponent<R>());
  // The second root loses its HapticManager but keeps its object and its registry.
  EXPECT_FALSE(eng::findByName("Registry1")->getComponent<HapticManager>());
}

// With three levels the loop counter goes to 1 at the third completion and stays there at the
// fourth; with one level the first completion already sets it, and later ones leave it at 1.
TEST(Registry, CompleteCurrentLevel) {
  struct Case {
    int levels;
    std::vector<std::array<int, 3>> afterEach;  // global, max, loop
  };
  const std::vector<Case> cases = {
      {1, {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}}},
      {3, {{1, 1, 0}, {2, 2, 0}, {3, 3, 1}, {4, 4, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    EngineWorld w;
    // Shortens only the list of pointers, and does so before start(); the records stay owned by
    // GameData.
    w.data.settings.levels.resize(static_cast<size_t>(c.levels));
    w.start();
    for (const auto& expected : c.afterEach) {
      R& r = w.loadScene(Mode::Menu);  // one completion per scene, as after each won match
      r.CompleteCurrentLevel();
      int current = 0, global = 0, loop = 0, max = 0;
      // Reads the values back through the save manager, so a completion that changed only the
      // registry would fail.
      w.manager().LoadLevelInfoSafely(current, global, loop, max);
      EXPECT_EQ((std::array<int, 3>{global, max, loop}), expected);
    }
  }
}

TEST(Registry, LevelCounterOperations) {
  EngineWorld w;
  w.start();
  w.manager().SetLevelValues(0, 4, 0, 6);
  R& r = w.loadScene(Mode::Menu);
  // The highest level reached is 6, so 9 is cut down to 6, and 6 mod 3 gives level 0. One step
  // back is 5, level 2; one step on is 6, level 0 again.
  r.SetCurrentLevelGlobal(9);
  EXPECT_EQ(r.currentLevelGlobal, 6);
  EXPECT_EQ(r.currentLevel, 0);
  r.SetToPreviousLevel();
  EXPECT_EQ(r.currentLevelGlobal, 5);
  EXPECT_EQ(r.currentLevel, 2);
  r.SetToNextLevel();
  EXPECT_EQ(r.currentLevel, 0);
  r.SetCurrentLevelGlobal(1);
  r.SetCurrentLevelToMaxLevel();
  EXPECT_EQ(r.currentLevelGlobal, 6);
  int current = 0, global = 0, loop = 0, max = 0;
  w.manager().LoadLevelInfoSafely(current, global, loop, max);
  EXPECT_EQ(global, 6);
  EXPECT_EQ(r.GetNextLevelData(), w.data.settings.levels[0]);
}

TEST(Registry, RestoreTimeScaleAndReturnToTheMenu) {
  EngineWorld w;
  w.start();
  R& r = w.loadScene(Mode::Game);
  // Replaces the menu with an empty scene, so that LoadMainMenu has a target that brings no
  // registry of its own.
  eng::registerScene(1, "MainMenu", [] {});
  LogCapture log;
  r.cheatForceTimeScale = 5;
  r.RestoreTimeScale();
  EXPECT_EQ(eng::Time::timeScale(), 5.0f);
  // A value of -1, as after start-up, forces nothing, so the time scale goes back to 1 even from
  // the 0 set next.
  r.cheatForceTimeScale = -1;
  eng::Time::setTimeScale(0);
  r.LoadMainMenu();
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_EQ(log.count(LogLevel::Info, "Setting timescale to:5"), 1);
  EXPECT_EQ(log.count(LogLevel::Info, "Setting timescale to:1"), 1);
  EXPECT_EQ(eng::activeScene().name, "Game");  // the switch happens at the end of the frame
  w.engine.tick();
  EXPECT_EQ(eng::activeScene().name, "MainMenu");
}

TEST(Registry, SoundManagerSurvivesLoadsAndCopiesGo) {
  EngineWorld w;
  w.start();
  w.loadScene(Mode::Menu);
  SoundManager* first = SoundManager::get;
  ASSERT_NE(first, nullptr);
  // Counted after the first load: a second SoundManager that built its own table would raise the
  // number.
  const size_t sources = w.sound.sources.size();
  w.loadScene(Mode::Game);
  w.engine.tick();
  EXPECT_EQ(SoundManager::get, first);
  EXPECT_EQ(eng::findAll<SoundManager>(eng::IncludeInactive::Yes).size(), 1u);
  EXPECT_EQ(w.sound.sources.size(), sources);  // the table is built once
}

int calls = 0;
void countCall() { ++calls; }
// Adds 100 so that a single total tells the two listeners apart: 101 is one call of each.
void otherCall() { calls += 100; }

TEST(Registry, EventHub) {
  EngineWorld w;
  w.start();
  R& r = w.loadScene(Mode::Menu);
  EventManager& e = *r.eventManager;
  calls = 0;
  e.AddCallbackToEvent(ActionType::onCharacterUpgrade, eng::Listener::fn(&countCall));
  // Adding the same function twice is allowed and makes it run twice.
  e.AddCallbackToEvent(ActionType::onCharacterUpgrade, eng::Listener::fn(&countCall));
  e.onCharacterUpgraded.invoke();
  EXPECT_EQ(calls, 2);
  // Takes away one of the two entries; the count of 1 further down is the one that is left.
  e.RemoveCallbackToEvent(ActionType::onCharacterUpgrade, eng::Listener::fn(&countCall));
  // Removing a listener that was never added changes nothing.
  e.RemoveCallbackToEvent(ActionType::onCharacterUpgrade, eng::Listener::fn(&otherCall));
  // 3 stands for no event of the hub: removing and adding are both ignored, or the count below
  // would not be exactly 1.
  e.RemoveCallbackToEvent(static_cast<ActionType>(3), eng::Listener::fn(&countCall));
  e.AddCallbackToEvent(static_cast<ActionType>(3), eng::Listener::fn(&otherCall));
  calls = 0;
  e.onCharacterUpgraded.invoke();
  e.onCurrencyValueChanged.invoke();
  e.onSquadChange.invoke();
  EXPECT_EQ(calls, 1);
  e.AddCallbackToEvent(ActionType::onDiceChange, eng::Listener::fn(&otherCall));
  e.onSquadChange.invoke();
  // The count was not cleared: the earlier 1 plus 100 from the listener added under onDiceChange,
  // which onSquadChange runs.
  EXPECT_EQ(calls, 101);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST(Registry, ClassDataThroughTheRegistry) {
  EngineWorld w;
  w.start();
  // Building the world clears R::get and start() touches only the save, so there is nothing to
  // look the class up in yet.
  EXPECT_EQ(MinionClassData::GetCorrespondingClassData(MinionClass::Soldier), nullptr);  // no registry yet
  w.loadScene(Mode::Menu);
  const MinionClassData* soldier = MinionClassData::GetCorrespondingClassData(MinionClass::Soldier);
  ASSERT_EQ(soldier, w.data.classOf(MinionClass::Soldier));
  EXPECT_EQ(MinionClassData::GetCorrespondingClassData(MinionClass::Healer), nullptr);
  // The order is the default die, then the always unlocked ones, then those of the league unlock
  // order; ArcherSniper is in that last list too but belongs to another class.
  const auto dice = soldier->GetAllDices();
  ASSERT_EQ(dice.size(), 3u);
  EXPECT_EQ(dice[0]->name, "SoldierDefault");
  EXPECT_EQ(dice[1]->name, "SoldierGuard");
  EXPECT_EQ(dice[2]->name, "SoldierVeteran");
}

}  // namespace
}  // namespace game::test
