// SaveManager: first run and later starts, preferences, squad repair,
// equipped dice, values kept in range, and a save that survives a kill.

#include <csignal>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fault_runs.h"
#include "fixture.h"

namespace game::test {
namespace {

TEST(SaveManager, FirstRunThenSecondStart) {
  SaveWorld w;
  {
    LogCapture log;
    w.start();
    EXPECT_EQ(log.count(LogLevel::Warning, "File not found: "), 1);
  }
  EXPECT_TRUE(std::filesystem::exists(w.savePath()));
  // The fallback of -1 differs from every value the set-up stores, so a key that was never written
  // cannot pass for a stored 0.
  EXPECT_EQ(w.prefs->getInt("HasHaptic", -1), 0);
  EXPECT_EQ(w.prefs->getInt("HasMusic", -1), 1);
  EXPECT_EQ(w.prefs->getInt("HasSFX", -1), 1);
  EXPECT_EQ(w.prefs->getInt("Score", -1), 0);
  EXPECT_TRUE(w.manager().GetDataForCheatsMenu().hasInit);
  EXPECT_EQ(w.manager().GetMinionLevel(MinionClass::Mage), 1);
  // The preferences are on disk already: a fresh store reads them back.
  EXPECT_EQ(eng::Preferences(w.dir.str() + "/prefs.json").getInt("HasSFX", -1), 1);

  // Nothing saves explicitly between these setters and the reset, so each has to put its own
  // change on disk.
  w.manager().SetMusic(false);
  w.manager().SetHaptics(true);
  w.manager().SetPlayerName("Ada");
  w.manager().SetTrophiesCount(12);

  w.reset();  // the next run
  LogCapture log;
  w.start();
  // A silent start means the save was found and accepted. As hasInit is now true, the first-run
  // set-up is skipped; running it again would switch music back on and haptics off.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(w.manager().CheckIfHasMusic());
  EXPECT_TRUE(w.manager().CheckIfHasSFX());
  EXPECT_TRUE(w.manager().CheckIfHasHaptics());
  EXPECT_EQ(w.manager().GetPlayerName(), "Ada");
  EXPECT_EQ(w.manager().GetTrophiesCount(), 12);
  EXPECT_EQ(w.manager().GetDataForCheatsMenu().versionID, "0.1.0");
}

TEST(SaveManager, PreferenceDefaults) {
  SaveWorld w;
  // The manager is used without start(), so no set-up has stored anything. Missing switches read
  // as off here, although the set-up turns music and effects on.
  EXPECT_FALSE(w.manager().CheckIfHasMusic());
  EXPECT_FALSE(w.manager().CheckIfHasSFX());
  EXPECT_FALSE(w.manager().CheckIfHasHaptics());
  EXPECT_EQ(w.manager().GetPlayerName(), "Player");
  EXPECT_EQ(w.manager().GetLanguage(), "");
  w.prefs->setInt("HasMusic", 2);  // only 1 means on
  EXPECT_FALSE(w.manager().CheckIfHasMusic());
}

TEST(SaveManager, FileWithoutInitKeepsProgressAndResetsPreferences) {
  SaveWorld w;
  writeFile(w.savePath(), "{\"Meta\": {\"trophiesCount\": 77, \"minionsInUse\": [1, 2, 3, 4]}, \"hasInit\": false}");
  // Set to the opposite of the set-up's value, so that the 0 found below proves the set-up ran
  // although a save file was present.
  w.prefs->setInt("HasHaptic", 1);
  w.start();
  EXPECT_EQ(w.manager().GetTrophiesCount(), 77);
  EXPECT_EQ(w.prefs->getInt("HasHaptic", -1), 0);
  EXPECT_NE(readFile(w.savePath()).find("\"trophiesCount\": 77"), std::string::npos);
  EXPECT_NE(readFile(w.savePath()).find("\"hasInit\": true"), std::string::npos);
}

// A save that holds progress but not hasInit goes through the first-run
// set-up. Killed or out of disk space at any change on the way, the set-up
// leaves a file that still holds all of that progress.
struct FirstRunOverProgress {
  SaveWorld w;
  // Each record holds a value that differs from its default, so progress lost from any of the
  // three shows up in expectProgressKept. The false hasInit is what sends start() through the
  // set-up.
  const std::string saved =
      "{\"Meta\": {\"trophiesCount\": 77, \"minionsInUse\": [1, 2, 3, 4], \"minionsProgression\": {\"Soldier\": 5}}, "
      "\"Currencies\": {\"values\": {\"Soft\": 900}}, \"Progression\": {\"currentLevelGlobal\": 12}, "
      "\"hasInit\": false}";

  // Restores the same starting point for each round. The whole directory goes first, so that a
  // temporary file or kept copy from an interrupted round cannot influence the next. The reset
  // comes last, because the world must pick up the files just written, not its earlier state.
  void prepare() {
    std::filesystem::remove_all(w.dir.path);
    writeFile(w.savePath(), saved);
    writeFile(w.dir.str() + "/prefs.json", "{\"HasHaptic\": 1, \"PlayerName\": \"Ada\"}");
    w.reset();
  }
  // Judges only what is on disk. A separate SaveJSON reads the file without a manager, so the
  // check itself runs no set-up and writes no save. It does not look at hasInit, which may be
  // either value depending on where the run stopped.
  void expectProgressKept() {
    SaveJSON probe;
    probe.persistentDataPath = w.dir.str();
    LogCapture log;
    SerializableSaveData d = probe.LoadSave(&w.data.settings);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    EXPECT_EQ(d.Meta->trophiesCount, 77);
    EXPECT_EQ(d.Meta->GetMinionLevel(MinionClass::Soldier), 5);
    EXPECT_EQ(d.Currencies->GetCurrencyValue("Soft"), 900);
    EXPECT_EQ(d.Progression->currentLevelGlobal, 12);
    // A temporary file may remain, but not as the only copy: the save itself must still exist
    // beside it.
    EXPECT_FALSE(std::filesystem::exists(w.savePath() + ".tmp") && !std::filesystem::exists(w.savePath()));
  }
};

TEST(SaveManager, FirstRunSetUpKilledAtAnyChangeKeepsTheProgress) {
  FirstRunOverProgress f;
  const int changes = KillAtEveryChange([&] { f.prepare(); }, [&] { f.w.start(); }, [&](int) { f.expectProgressKept(); });
  // Guards the test itself. If the set-up made hardly any changes, there would be few points to
  // interrupt and the check would prove little.
  EXPECT_GT(changes, 5);
  // One undisturbed run at the end shows that the set-up also completes: the progress is the same
  // and hasInit has become true.
  f.prepare();
  f.w.start();
  f.expectProgressKept();
  EXPECT_NE(readFile(f.w.savePath()).find("\"hasInit\": true"), std::string::npos);
}

TEST(SaveManager, FirstRunSetUpOnAFullDiskKeepsTheProgress) {
  FirstRunOverProgress f;
  const int changes = FillDiskAtEveryChange(
      [&] { f.prepare(); },
      [&] {
        // Write errors are expected here, so the log is captured and its lines are not checked.
        LogCapture quiet;
        f.w.start();
        // Unlike a killed run, this one carries on after the failed write, so the progress has to
        // survive in memory as well as in the file.
        EXPECT_EQ(f.w.manager().GetTrophiesCount(), 77);
      },
      [&](int) { f.expectProgressKept(); });
  EXPECT_GT(changes, 5);
}

// An ordinary save killed at any change leaves the old or the new file, whole.
TEST(SaveManager, SaveKilledAtAnyChangeLeavesTheOldOrTheNewFile) {
  SaveWorld w;
  w.start();
  w.manager().SetTrophiesCount(10);
  // Nothing is restored between rounds, so a later round may begin with 11 already on disk. That
  // is why the check accepts either number.
  KillAtEveryChange([] {}, [&] { w.manager().SetTrophiesCount(11); },
                    [&](int) {
                      SaveJSON probe;
                      probe.persistentDataPath = w.dir.str();
                      LogCapture log;
                      const int trophies = probe.LoadSave(&w.data.settings).Meta->trophiesCount;
                      // A torn file would be reported as an error and load as a fresh save with 0
                      // trophies, failing both this check and the next.
                      EXPECT_EQ(log.count(LogLevel::Error), 0u);
                      EXPECT_TRUE(trophies == 10 || trophies == 11) << trophies;
                    });
}

TEST(SaveManager, LoadedValuesAreKeptInRange) {
  SaveWorld w;
  writeFile(w.savePath(),
            "{\"hasInit\": true, \"Progression\": {\"winsInARow\": -4, \"currentLevelGlobal\": -4}, "
            "\"Currencies\": {\"values\": {\"Soft\": -50}}, "
            "\"Meta\": {\"trophiesCount\": -30, \"trophiesRedeemed\": -1, \"minionsInUse\": [1, 2, 3, 4], "
            "\"minionsProgression\": {\"Soldier\": 99, \"Archer\": -2, \"Tank\": 7}}}");
  w.start();
  SaveManager& s = w.manager();
  EXPECT_EQ(s.GetWinsInARow(), 0);
  EXPECT_EQ(s.GetTrophiesCount(), 0);
  EXPECT_EQ(s.GetRedeemedTrophiesCount(), 0);
  EXPECT_EQ(s.GetCurrencyValue("Soft"), 0);
  // Levels are held between 0 and 20: 99 becomes 20, -2 becomes 0, and 7 is inside the range and
  // stays.
  EXPECT_EQ(s.GetMinionLevel(MinionClass::Soldier), 20);
  EXPECT_EQ(s.GetMinionLevel(MinionClass::Archer), 0);
  EXPECT_EQ(s.GetMinionLevel(MinionClass::Tank), 7);
  // A negative level counter still gives a level index inside the list (3 levels).
  int current = -1, global = 0, loop = 0, max = 0;
  s.LoadLevelInfoSafely(current, global, loop, max);
  EXPECT_EQ(global, -4);
  // The global counter keeps its -4, and only the index is wrapped. In C++ -4 % 3 is -1, which is
  // no valid index; adding the 3 levels gives 2.
  EXPECT_EQ(current, 2);
}

TEST(SaveManager, LoadedCountsAtTheTopAreHeldBelowIt) {
  SaveWorld w;
  // The largest 32-bit int. It still parses as an integer, so the file is accepted and the value
  // is lowered, where a larger number would make the whole save unreadable.
  const std::string top = "2147483647";
  writeFile(w.savePath(), "{\"hasInit\": true, \"Progression\": {\"winsInARow\": " + top + ", \"currentLevelGlobal\": " +
                              top + ", \"gameLoop\": " + top + ", \"maxLevelGlobal\": -2147483648, \"levelAttempts\": [" +
                              top + "]}, \"Meta\": {\"trophiesCount\": " + top + ", \"trophiesRedeemed\": " + top +
                              ", \"highestLeaguePopupShown\": " + top + ", \"minionsInUse\": [1, 2, 3, 4]}}");
  w.start();
  SaveManager& s = w.manager();
  EXPECT_EQ(s.GetWinsInARow(), kMaxSavedCount);
  EXPECT_EQ(s.GetTrophiesCount(), kMaxSavedCount);
  EXPECT_EQ(s.GetRedeemedTrophiesCount(), kMaxSavedCount);
  EXPECT_EQ(s.GetHighestLeaguePopupShown(), kMaxSavedCount);
  int current = -1, global = 0, loop = 0, max = 0;
  s.LoadLevelInfoSafely(current, global, loop, max);
  EXPECT_EQ(global, kMaxSavedCount);
  EXPECT_EQ(loop, kMaxSavedCount);
  // The lower limit mirrors the upper one, so the smallest int, whose negation does not fit in an
  // int, does not remain in the data.
  EXPECT_EQ(max, -kMaxSavedCount);
  // Counts that grow from the top stay there.
  s.SetLevelValues(0, 0, 0, 0);
  // Written straight into the record to get past the limit applied on loading. Adding one to this
  // value would overflow a signed int, which is undefined behaviour, so AddLevelAttempt has to
  // stop at the top.
  s.GetDataForCheatsMenu().Progression->levelAttempts = std::vector<int>{std::numeric_limits<int>::max()};
  s.AddLevelAttempt(0, false);
  EXPECT_EQ(s.GetLevelAttempt(0), std::numeric_limits<int>::max());
}

TEST(SaveManager, SquadRepair) {
  struct Case {
    std::vector<MinionClass> saved;
    bool repaired;
  };
  using M = MinionClass;
  // A squad with fewer than four classes is replaced as a whole, not topped up: {Gobelin} becomes
  // these four and Gobelin is gone. Four or more are left as they are, so a fifth entry survives.
  const std::vector<MinionClass> firstFour = {M::Soldier, M::Archer, M::Tank, M::Mage};
  const std::vector<Case> cases = {
      {{M::Gobelin}, true},
      {{M::Gobelin, M::Tank, M::Mage}, true},
      {{M::Gobelin, M::Tank, M::Mage, M::Soldier}, false},
      {{M::Gobelin, M::Tank, M::Mage, M::Soldier, M::Archer}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved.size());
    SaveWorld w;
    w.start();
    w.manager().GetDataForCheatsMenu().Meta->minionsInUse = c.saved;
    // With the file removed, its return after the getter call shows that a repair was saved, and
    // its absence shows that a good squad caused no write.
    std::filesystem::remove(w.savePath());
    LogCapture log;
    const auto squad = w.manager().GetMinionsInUse();
    EXPECT_EQ(squad, c.repaired ? firstFour : c.saved);
    EXPECT_EQ(std::filesystem::exists(w.savePath()), c.repaired);
    EXPECT_EQ(log.count(LogLevel::Info, "Reiniting minions in use because count was wrong."), c.repaired ? 1 : 0);
  }
}

TEST(SaveManager, ReplaceMinionOutsideTheSquadChangesNothing) {
  SaveWorld w;
  w.start();
  const std::string before = readFile(w.savePath());
  LogCapture log;
  // 4 is the first slot past the end and -1 the last before the start. Each logs an error and
  // leaves the file alone, while slot 3 below is the highest valid one.
  w.manager().ReplaceMinion(4, MinionClass::Gobelin);
  w.manager().ReplaceMinion(-1, MinionClass::Gobelin);
  EXPECT_EQ(log.count(LogLevel::Error), 2);
  EXPECT_EQ(readFile(w.savePath()), before);
  w.manager().ReplaceMinion(3, MinionClass::Gobelin);
  EXPECT_EQ(w.manager().GetMinionsInUse()[3], MinionClass::Gobelin);
}

TEST(SaveManager, EquippedDie) {
  struct Case {
    const char* name;
    MinionClass cls;
    int savedId;  // -2: no entry
    const char* expected;
    bool inUse;  // the saved ID is the die's own: a saved -1 names no die
  };
  // A saved ID counts only if it names a die that this class can use. Otherwise the class falls
  // back to its default die, as with the unknown 7, or with 0 for Archer, which belongs to another
  // class.
  const std::vector<Case> cases = {
      {"no entry", MinionClass::Soldier, -2, "SoldierDefault", false},
      {"default", MinionClass::Soldier, -1, "SoldierDefault", false},
      {"from the unlock order", MinionClass::Soldier, 30, "SoldierVeteran", true},
      {"always unlocked", MinionClass::Soldier, 20, "SoldierGuard", true},
      {"unknown ID", MinionClass::Soldier, 7, "SoldierDefault", false},
      {"another class's die", MinionClass::Soldier, 31, "SoldierDefault", false},
      {"another class's default die", MinionClass::Archer, 0, "ArcherDefault", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveWorld w;
    w.start();
    auto& meta = *w.manager().GetDataForCheatsMenu().Meta;
    // For -2 the dictionary stays as start() left it. For other values it is recreated, so the
    // row's ID is its only entry.
    if (c.savedId != -2) {
      meta.diceInUseForEachMinion.emplace();
      meta.diceInUseForEachMinion->set(c.cls, c.savedId);
    }
    const DiceCustomizationData* d = w.manager().GetDiceInUseForClass(c.cls);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, c.expected);
    // The check compares the die's own ID with the saved one, so a default die reached by fallback
    // is returned as equipped but does not count as in use.
    EXPECT_EQ(w.manager().CheckIfDiceInUse(*d), c.inUse);
    EXPECT_TRUE(meta.diceInUseForEachMinion->contains(c.cls));
  }
}

TEST(SaveManager, SetDiceInUseSavesTheDieID) {
  SaveWorld w;
  w.start();
  w.manager().SetDiceInUse(*w.data.die("SoldierVeteran"));
  EXPECT_TRUE(w.manager().CheckIfDiceInUse(*w.data.die("SoldierVeteran")));
  EXPECT_FALSE(w.manager().CheckIfDiceInUse(*w.data.die("SoldierDefault")));
  // The file stores the die's ID. The Soldier entry among the levels is 1 at this point, so this
  // text can only come from the dice dictionary.
  EXPECT_NE(readFile(w.savePath()).find("\"Soldier\": 30"), std::string::npos);
}

TEST(SaveManager, DeleteSaveStartsOverAtTheNextRun) {
  SaveWorld w;
  w.start();
  w.manager().SetTrophiesCount(50);
  w.manager().DeleteSave();
  EXPECT_FALSE(std::filesystem::exists(w.savePath()));
  EXPECT_EQ(w.manager().GetTrophiesCount(), 0);
  EXPECT_FALSE(w.manager().GetDataForCheatsMenu().hasInit);
  // DeleteSave also clears memory, so a setter called afterwards writes a new file from the
  // cleared data. That file has to carry a false hasInit, or the next start would skip the set-up.
  w.manager().SetWinsInARow(1);
  EXPECT_NE(readFile(w.savePath()).find("\"hasInit\": false"), std::string::npos);
  // Switched off first, so that music being on after the restart can only be the work of the
  // set-up.
  w.prefs->setInt("HasMusic", 0);
  w.reset();
  w.start();  // first-run set-up again
  EXPECT_TRUE(w.manager().CheckIfHasMusic());
}

TEST(SaveManager, LevelAttemptsAndTutorials) {
  SaveWorld w;
  w.start();
  EXPECT_EQ(w.manager().GetLevelAttempt(2), 0);
  // Level 2 lies past the end of the empty list, so its count is appended at index 0. The next
  // call finds that 1 and raises it to 2.
  w.manager().AddLevelAttempt(2, false);
  w.manager().AddLevelAttempt(0, true);
  EXPECT_EQ(w.manager().GetLevelAttempt(0), 2);
  EXPECT_FALSE(w.manager().GetTutoSeen("FirstGameplayTuto"));
  w.manager().SetTutoSeen("FirstGameplayTuto");
  EXPECT_TRUE(w.manager().GetTutoSeen("FirstGameplayTuto"));
}

// A child process saves in a loop and is killed at a random point; the file
// it leaves is always complete and holds the progress of a finished save.
TEST(SaveManager, SaveSurvivesAKilledProcess) {
  SaveWorld w;
  w.start();
  for (int round = 0; round < 3; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test runner, so its loop has no exit and only the signal
    // ends it. SIGKILL cannot be caught, so no destructor or flush gets to finish a save.
    if (child == 0) {
      eng::log::setEcho(false);
      for (int i = 1;; ++i) w.manager().SetTrophiesCount(i);
    }
    // Wait until the child has written a few saves, then kill it mid-loop.
    for (int tries = 0; tries < 2000; ++tries) {
      const std::string text = readFile(w.savePath());
      // Waits for the first count above 0. In later rounds the file already holds one from the
      // round before, so the loop ends at once and the sleep below decides when the kill comes.
      if (text.find("\"trophiesCount\": 0,") == std::string::npos && !text.empty()) break;
      usleep(1000);
    }
    // Sleeps 2, 5 and 8 milliseconds in turn, so the rounds stop the child at different points.
    usleep(static_cast<useconds_t>(2000 + 3000 * round));
    kill(child, SIGKILL);
    int status = 0;
    // The child must be gone before its file is copied; otherwise it could still be writing.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    SaveWorld after;
    // The second world has not started, and copy_file does not create missing folders. Working on
    // a copy keeps this check away from the file that the next round goes on using.
    std::filesystem::create_directories(after.json().folder());
    std::filesystem::copy_file(w.savePath(), after.savePath());
    LogCapture log;
    after.start();
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    EXPECT_GT(after.manager().GetTrophiesCount(), 0);
    // Still 1: the load did not seed the squad a second time, which would have raised the level.
    EXPECT_EQ(after.manager().GetMinionLevel(MinionClass::Soldier), 1);
  }
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST(SaveManager, TheFirstManagerLivesForTheRunAndLaterCopiesGo) {
  eng::log::setEcho(false);
  TempDir dir;
  GameData data;
  eng::Preferences prefs(dir.str() + "/prefs.json");
  // Declared after the directory, data and preferences, so it is destroyed before them and the
  // components' pointers stay valid while it shuts down.
  eng::Engine engine;
  // This static pointer may still name a manager from an earlier test, which would make the first
  // one here count as a later copy.
  SaveManager::get = nullptr;
  // Both scenes use this builder, so each load brings a manager of its own. The pointers are set
  // right after the components are added, before any tick runs.
  const auto build = [&] {
    eng::Object& o = eng::Object::create("SaveManager");
    auto& json = o.addComponent<SaveJSON>();
    json.persistentDataPath = dir.str();
    auto& m = o.addComponent<SaveManager>();
    m.GS = &data.settings;
    m.saveJSON = &json;
    m.prefs = &prefs;
  };
  eng::registerScene(0, "Loading", build);
  eng::registerScene(1, "MainMenu", build);
  eng::loadScene(0);
  engine.tick();
  SaveManager* first = SaveManager::get;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->object().isPersistent());
  EXPECT_TRUE(std::filesystem::exists(dir.str() + "/SaveFiles/playerSave.savefile"));
  eng::loadScene(1);
  // Two ticks let the second scene's manager appear and be removed before the count below.
  engine.tick();
  engine.tick();
  EXPECT_EQ(SaveManager::get, first);
  // Inactive objects are included, so a copy that was merely switched off would still be counted.
  EXPECT_EQ(eng::findAll<SaveManager>(eng::IncludeInactive::Yes).size(), 1u);
  // The echo switch is global, so it is turned back on for the tests that follow.
  eng::log::setEcho(true);
}

}  // namespace
}  // namespace game::test
