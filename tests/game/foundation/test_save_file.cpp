// The save file: golden files of the writer and a table of reader inputs.

#include <cerrno>

#include <gtest/gtest.h>

#include "fixture.h"

namespace game::test {
namespace {

// The trailing slash lets the tests append a golden file's name directly.
const std::string kGolden = std::string(DICE_SOURCE_DIR) + "/tests/game/foundation/golden/";

// With no save present, start() logs one warning and writes the first file itself. The comparison
// is byte for byte, so a changed default, key order or indentation fails here.
TEST(SaveFile, FirstRunFileMatchesGolden) {
  SaveWorld w;
  LogCapture log;
  w.start();
  EXPECT_EQ(log.count(LogLevel::Warning, "File not found: " + w.savePath()), 1);
  EXPECT_EQ(readFile(w.savePath()), readFile(kGolden + "first_run.savefile"));
}

TEST(SaveFile, FileAfterChangesMatchesGolden) {
  SaveWorld w;
  w.start();
  SaveManager& s = w.manager();
  s.GetDiceInUseForClass(MinionClass::Archer);  // adds Archer -1 in memory only
  // The lookup above changed memory, yet the file still equals the first-run golden: reading a die
  // must not cause a write.
  EXPECT_EQ(readFile(w.savePath()), readFile(kGolden + "first_run.savefile"));
  s.SetDiceInUse(*w.data.die("SoldierGuard"));
  s.LevelUpMinion(MinionClass::Gobelin);
  s.ReplaceMinion(2, MinionClass::Gobelin);
  s.SetTrophiesCount(35);
  s.SetCurrencyValue("Soft", 120);
  s.SetCurrencyValue("SoldierShard", 7);
  s.SetTutoSeen("FirstGameplayTuto");
  s.SetTutoSeen("FirstGameplayTuto");
  s.SetWinsInARow(2);
  s.SetLevelValues(0, 1, 0, 1);
  EXPECT_EQ(readFile(w.savePath()), readFile(kGolden + "after_changes.savefile"));

  // Read back, written again unchanged.
  w.reset();
  // After the reset, start() has only the file to work from. OnSavingData then writes with no
  // setter called, so equal bytes mean that a load and a save together lose, add and reorder
  // nothing.
  w.start();
  w.manager().OnSavingData();
  EXPECT_EQ(readFile(w.savePath()), readFile(kGolden + "after_changes.savefile"));
}

TEST(SaveFile, NoTemporaryFileIsLeftBehind) {
  SaveWorld w;
  w.start();
  w.manager().SetTrophiesCount(3);
  int files = 0;
  // The folder is listed instead of probing for one temporary name, so a leftover under another
  // name is caught too.
  for (const auto& e : std::filesystem::directory_iterator(w.json().folder())) {
    ++files;
    EXPECT_EQ(e.path().filename(), "playerSave.savefile");
  }
  EXPECT_EQ(files, 1);
}

// One row of the reader table: the file's content, the log it must cause and the state it must
// load as. Rows are filled by position, so a new field belongs at the end with a default, as with
// `lines`.
struct LoadCase {
  const char* name;
  // When false, no file is written and `bytes` is ignored.
  bool present;
  std::string bytes;
  LogLevel level;  // of the expected line
  std::string line;   // part of the expected line; empty = no line at all
  bool keptAside;     // the file is unreadable and renamed
  bool hasInit;
  std::function<void(SerializableSaveData&)> check;
  size_t lines = 1;  // lines logged when `line` is set
};

// The UTF-8 byte order mark. Some rows begin with it and others do not, because the reader has to
// accept both.
const std::string kBom = "\xEF\xBB\xBF";

TEST(SaveFile, LoadInputs) {
  // The state expected when the input offers nothing usable: four records, four starting classes
  // at level 1 and no trophies. The ASSERT leaves only this lambda when it fails, which protects
  // the dereferences after it.
  const auto fresh = [](SerializableSaveData& d) {
    ASSERT_TRUE(d.Meta && d.Progression && d.Currencies && d.Version);
    EXPECT_EQ(*d.Meta->minionsInUse,
              (std::vector<MinionClass>{MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank, MinionClass::Mage}));
    EXPECT_EQ(d.Meta->GetMinionLevel(MinionClass::Soldier), 1);
    EXPECT_EQ(d.Meta->GetMinionLevel(MinionClass::Gobelin), 0);
    EXPECT_EQ(d.Meta->trophiesCount, 0);
  };
  const auto I = LogLevel::Info, W = LogLevel::Warning, E = LogLevel::Error;
  // Blank input and null records load silently as defaults. Malformed text or a wrongly typed
  // scalar rejects the whole document, not just the field, and the file is renamed. Unknown keys
  // are ignored, and unknown enum values are dropped one by one. 4294967296 is 2^32: cut to 32
  // bits it would quietly become 0, so it must be an error.
  const std::vector<LoadCase> cases = {
      {"missing", false, "", W, "File not found: ", false, false, fresh},
      {"empty", true, "", I, "", false, false, fresh},
      {"bom only", true, kBom, I, "", false, false, fresh},
      {"blank", true, kBom + " \r\n", I, "", false, false, fresh},
      {"null", true, kBom + "null", I, "", false, false, fresh},
      {"empty object", true, "{}", I, "", false, false, fresh},
      {"garbage", true, kBom + "{\"Meta\": {tro", E, "Failed to load save json : ", true, false, fresh},
      {"top-level list", true, "[1, 2]", E, "Failed to load save json : () type must be object", true, false, fresh},
      {"text for an int", true, "{\"Meta\": {\"trophiesCount\": \"many\"}}", E,
       "Failed to load save json : (/Meta/trophiesCount) type must be an integer, but is string", true, false, fresh},
      {"null for an int", true, "{\"Meta\": {\"trophiesCount\": null}}", E, "(/Meta/trophiesCount)", true, false, fresh},
      {"null for a bool", true, "{\"hasInit\": null}", E, "(/hasInit) type must be boolean", true, false, fresh},
      {"int beyond 32 bits", true, "{\"Currencies\": {\"values\": {\"Soft\": 4294967296}}}", E,
       "(/Currencies/values/Soft)", true, false, fresh},
      {"unknown keys", true, "{\"hasInit\": true, \"extra\": [1], \"Meta\": {\"foo\": {}, \"trophiesCount\": 3}}", I, "",
       false, true,
       [](SerializableSaveData& d) {
         EXPECT_EQ(d.Meta->trophiesCount, 3);
         EXPECT_EQ(d.Meta->minionsInUse->size(), 4u);  // missing list -> constructor's empty list -> seeded
       }},
      {"enum keys by name and by number", true,
       "{\"hasInit\": true, \"Meta\": {\"minionsInUse\": [1, \"Archer\", 3, 4], "
       "\"minionsProgression\": {\"1\": 3, \"Archer\": 2}, \"diceInUseForEachMinion\": {\"4\": 7}}}",
       I, "", false, true,
       [](SerializableSaveData& d) {
         // Key "1" and list value 1 both mean Soldier, and "4" means Mage, so numbers and names
         // can be mixed within one dictionary or list.
         EXPECT_EQ(d.Meta->GetMinionLevel(MinionClass::Soldier), 3);
         EXPECT_EQ(d.Meta->GetMinionLevel(MinionClass::Archer), 2);
         EXPECT_EQ(d.Meta->GetDiceIDInUseForClass(MinionClass::Mage), 7);
         EXPECT_EQ((*d.Meta->minionsInUse)[1], MinionClass::Archer);
       }},
      {"enum values outside the enumeration", true,
       "{\"hasInit\": true, \"Meta\": {\"minionsInUse\": [1, 42, 2, 3, 4], \"minionsProgression\": {\"Wizard\": 3, \"9\": "
       "1, \"Tank\": 2}}}",
       W, "Save entry ignored: (/Meta/minionsInUse/1) 42 is not a minion class", false, true,
       [](SerializableSaveData& d) {
         // Dropping 42 from [1, 42, 2, 3, 4] leaves four classes, and dropping "Wizard" and "9"
         // leaves only Tank. Three ignored entries plus the report of the kept copy make the 4
         // lines expected below. The original stays in place, so this row does not count as kept
         // aside.
         EXPECT_EQ(d.Meta->minionsInUse->size(), 4u);
         EXPECT_EQ(d.Meta->minionsProgression->size(), 1u);
         EXPECT_EQ(d.Meta->GetMinionLevel(MinionClass::Tank), 2);
       },
       4},
      {"CRLF line ends", true, kBom + "{\r\n  \"hasInit\": true,\r\n  \"versionID\": \"0.0.9\"\r\n}", I, "", false, true,
       [](SerializableSaveData& d) { EXPECT_EQ(d.versionID, "0.0.9"); }},
      {"null records", true, "{\"Progression\": null, \"Meta\": null, \"hasInit\": true}", I, "", false, true, fresh},
      {"null squad", true, "{\"Meta\": {\"minionsInUse\": null, \"trophiesCount\": 5}}", I, "", false, false,
       [](SerializableSaveData& d) {
         // A null list is seeded like an empty one, while the trophies beside it keep their loaded
         // value.
         EXPECT_EQ(d.Meta->minionsInUse->size(), 4u);
         EXPECT_EQ(d.Meta->trophiesCount, 5);
       }},
      {"empty squad levels owned classes again", true,
       "{\"Meta\": {\"minionsInUse\": [], \"minionsProgression\": {\"Soldier\": 3}}}", I, "", false, false,
       [](SerializableSaveData& d) {
         // Seeding an empty squad raises each starting class by one level on top of what was
         // loaded: Soldier goes from 3 to 4, Archer from 0 to 1.
         EXPECT_EQ(d.Meta->GetMinionLevel(MinionClass::Soldier), 4);
         EXPECT_EQ(d.Meta->GetMinionLevel(MinionClass::Archer), 1);
       }},
      {"dictionary replaces, not merges", true, "{\"Currencies\": {\"values\": {\"Hard\": 4}}}", I, "", false, false,
       [](SerializableSaveData& d) {
         // The size is checked before the lookup because GetCurrencyValue adds an entry for a name
         // it does not find. The file names one currency, so a starting entry that survived the
         // load would make the size larger than 1.
         EXPECT_EQ(d.Currencies->values->size(), 1u);
         EXPECT_EQ(d.Currencies->GetCurrencyValue("Hard"), 4);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveWorld w;
    if (c.present) writeFile(w.savePath(), c.bytes);
    LogCapture log;
    // LoadSave is called without the manager, so no first-run set-up alters hasInit or writes a
    // file before the checks below.
    SerializableSaveData d = w.json().LoadSave(&w.data.settings);
    if (c.line.empty()) {
      // The streamed text is evaluated only on failure, when there is at least one line, so
      // front() is not called on an empty list.
      EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    } else {
      // An ASSERT, because the next checks index the first line. A failure here ends the whole
      // test, and the later rows do not run.
      ASSERT_EQ(log.lines().size(), c.lines);
      EXPECT_EQ(log.lines()[0].level, c.level);
      EXPECT_NE(log.lines()[0].text.find(c.line), std::string::npos) << log.lines()[0].text;
    }
    EXPECT_EQ(d.hasInit, c.hasInit);
    c.check(d);
    if (c.keptAside) {
      // The stamp in the expected name is a constant, so these tests depend on a clock that stands
      // still.
      const std::string kept = w.savePath() + ".unreadable-20260102-030405";
      EXPECT_EQ(w.json().lastKeptFile(), kept);
      EXPECT_EQ(readFile(kept), c.bytes);
      EXPECT_FALSE(std::filesystem::exists(w.savePath()));
      EXPECT_NE(log.lines()[0].text.find("The unreadable save was kept as " + kept), std::string::npos);
    } else if (c.present) {
      EXPECT_EQ(readFile(w.savePath()), c.bytes);  // reading never writes
    }
  }
}

TEST(SaveFile, UnreadableSaveIsKeptBesideTheFreshOne) {
  SaveWorld w;
  writeFile(w.savePath(), "{\"Meta\": {\"trophiesCount\": 400, oops");
  // Takes the name that the unreadable save would get. The older copy must survive, so the new one
  // receives the suffix "-2".
  writeFile(w.savePath() + ".unreadable-20260102-030405", "an older one");
  LogCapture log;
  w.start();
  const std::string kept = w.savePath() + ".unreadable-20260102-030405-2";
  EXPECT_EQ(readFile(kept), "{\"Meta\": {\"trophiesCount\": 400, oops");
  EXPECT_EQ(readFile(w.savePath() + ".unreadable-20260102-030405"), "an older one");
  // Moving the bad file away frees the path, and the same start() then writes an ordinary
  // first-run save.
  EXPECT_EQ(readFile(w.savePath()), readFile(kGolden + "first_run.savefile"));
  EXPECT_EQ(log.count(LogLevel::Error, "kept as " + kept), 1);
}

// An unreadable save that cannot be moved aside either is never written over.
TEST(SaveFile, AnUnreadableSaveThatCannotBeKeptIsLeftAlone) {
  SaveWorld w;
  const std::string bytes = "{\"Meta\": {\"trophiesCount\": 400, oops";
  writeFile(w.savePath(), bytes);
  // Each rename fails with EACCES, while a result of 0 lets other changes through. The hook is
  // global state, so it has to be cleared again before the test ends.
  eng::files::setChangeHook([](eng::files::Change c, const std::string&) { return c == eng::files::Change::Rename ? EACCES : 0; });
  LogCapture log;
  w.start();
  eng::files::setChangeHook({});
  EXPECT_EQ(log.count(LogLevel::Error, "could not be kept aside; it is left as it is"), 1);
  // Renames work again by now, yet the write is still refused. The refusal therefore comes from
  // the failed load and lasts beyond it; otherwise this setter would replace the only copy of the
  // player's data.
  w.manager().SetTrophiesCount(5);
  EXPECT_EQ(log.count(LogLevel::Error, "is not written over"), 2);  // the first run's write and this one
  EXPECT_EQ(readFile(w.savePath()), bytes);
}

// Entries a load must drop are gone from the next write: the file as it was
// read is kept beside it, once per distinct text.
TEST(SaveFile, DroppedEntriesKeepTheFileAsRead) {
  SaveWorld w;
  // Two entries are bad: "soldier", because names are case-sensitive, and key "9". The squad that
  // remains, 1 to 4, is complete and needs no seeding.
  const std::string bytes = kBom +
      "{\"hasInit\": true, \"Meta\": {\"trophiesCount\": 40, \"minionsInUse\": [1, \"soldier\", 2, 3, 4], "
      "\"minionsProgression\": {\"9\": 2, \"Tank\": 3}}}";
  writeFile(w.savePath(), bytes);
  const std::string kept = w.savePath() + ".dropped-20260102-030405";
  {
    LogCapture log;
    w.start();
    EXPECT_EQ(log.count(LogLevel::Warning, "Save entry ignored"), 2);
    EXPECT_EQ(log.count(LogLevel::Warning, "kept as " + kept), 1);
  }
  EXPECT_EQ(w.json().lastKeptFile(), kept);
  EXPECT_EQ(readFile(kept), bytes);
  w.manager().SetTrophiesCount(41);  // the write that leaves the entries out
  // The search is case-sensitive, so a correctly spelled "Soldier" in the new file does not match.
  EXPECT_EQ(readFile(w.savePath()).find("soldier"), std::string::npos);
  EXPECT_EQ(readFile(kept), bytes);

  // Read again unchanged: no second copy. Another text with a dropped entry: its own copy.
  writeFile(w.savePath(), bytes);
  w.reset();
  w.start();
  // The same text under the same stamp finds its earlier copy and reuses it. Without that
  // comparison, each start on an unchanged file would add another copy.
  EXPECT_EQ(w.json().lastKeptFile(), kept);
  EXPECT_FALSE(std::filesystem::exists(kept + "-2"));
  // Here 77 is dropped, but the text differs from the kept one while the name is taken, so the
  // copy gets "-2" and the first stays untouched.
  writeFile(w.savePath(), "{\"hasInit\": true, \"Meta\": {\"minionsInUse\": [1, 2, 3, 4, 77]}}");
  w.reset();
  w.start();
  EXPECT_EQ(w.json().lastKeptFile(), kept + "-2");
  EXPECT_EQ(readFile(kept), bytes);
}

// Lists hold no more than the game can use, so a huge one costs nothing to keep.
TEST(SaveFile, LoadedListsAreBounded) {
  std::string squad = "[1, 2, 3, 4";
  for (int i = 0; i < 100000; ++i) squad += ", 5";
  std::string attempts = "[0";
  for (int i = 0; i < 5000; ++i) attempts += ", 1";
  std::string tutorials = "[\"a\"", currencies = "{\"k\": 1";
  for (int i = 0; i < 200; ++i) {
    // The names are all different, so a shorter list after loading can only come from the limit,
    // not from merged duplicates.
    tutorials += ", \"t" + std::to_string(i) + "\"";
    currencies += ", \"k" + std::to_string(i) + "\": 1";
  }
  SaveWorld w;
  writeFile(w.savePath(), "{\"hasInit\": true, \"Meta\": {\"minionsInUse\": " + squad +
                              "]}, \"Progression\": {\"levelAttempts\": " + attempts + "], \"tutorialsSeen\": " +
                              tutorials + "]}, \"Currencies\": {\"values\": " + currencies + "}}}");
  LogCapture log;
  w.start();
  // One warning for each of the four oversized lists, not one for each entry cut.
  EXPECT_EQ(log.count(LogLevel::Warning, "only the first"), 4);
  auto& d = w.manager().GetDataForCheatsMenu();
  EXPECT_EQ(d.Meta->minionsInUse->size(), kMaxSavedSquad);
  EXPECT_EQ(d.Progression->levelAttempts->size(), kMaxSavedLevelAttempts);
  EXPECT_EQ(d.Progression->tutorialsSeen->size(), kMaxSavedTutorials);
  EXPECT_EQ(d.Currencies->values->size(), kMaxSavedCurrencies);
  // The cut keeps the front of the list: the fourth entry is still 4, Mage.
  EXPECT_EQ(w.manager().GetMinionsInUse()[3], MinionClass::Mage);
  w.manager().SetTrophiesCount(1);
  // The extra squad entries alone took about 300,000 bytes in the input (100,000 times ", 5"), so
  // this bound fails if the long list is written back.
  EXPECT_LT(readFile(w.savePath()).size(), 40000u);
}

TEST(SaveFile, RecordOperations) {
  ProgressionSaveData p;
  // An index past the end reads as 0 and adds nothing, as the one-element list below shows.
  EXPECT_EQ(p.GetLevelAttempts(5), 0);
  // Setting an index past the end appends instead of padding: index 5 on an empty list gives {1}.
  // Index 0 then exists and is overwritten with 4.
  p.SetLevelAttempts(5, 1);
  EXPECT_EQ(*p.levelAttempts, std::vector<int>{1});
  p.SetLevelAttempts(0, 4);
  EXPECT_EQ(*p.levelAttempts, std::vector<int>{4});
  EXPECT_FALSE(p.GetTutorialSeen("firstgameplaytuto"));
  p.SetTutorialSeen("FirstGameplayTuto");
  EXPECT_TRUE(p.GetTutorialSeen("FirstGameplayTuto"));
  EXPECT_FALSE(p.GetTutorialSeen("firstgameplaytuto"));

  MetaSaveData m;
  EXPECT_EQ(m.GetDiceIDInUseForClass(MinionClass::Healer), -1);
  // The lookup stored the -1 it returned, so reading an unknown class makes the dictionary grow.
  EXPECT_EQ(m.diceInUseForEachMinion->size(), 1u);
  m.LevelUpMinion(MinionClass::Tank);
  EXPECT_EQ(m.GetMinionLevel(MinionClass::Tank), 1);
  // A newly constructed record has an empty squad, so even slot 0 is out of range and throws.
  // SaveManager::ReplaceMinion logs an error for a bad slot instead.
  EXPECT_THROW(m.SetMinionInUse(0, MinionClass::Tank), std::out_of_range);

  CurrenciesSaveData c;
  EXPECT_EQ(c.GetCurrencyValue("Gems"), 0);
  // As with dice, asking for an unknown currency leaves an entry behind.
  EXPECT_EQ(c.values->size(), 1u);
}

}  // namespace
}  // namespace game::test
