// The shipped content, the loader's errors on broken files, and the
// cross-asset checks.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "fixture.h"
#include "game/foundation/content.h"
#include "game/foundation/game_sounds.h"

namespace game::test {
namespace {

const std::string kData = std::string(DICE_SOURCE_DIR) + "/content/data";

// Loading throws on the first bad value, while validate() returns a list, so each problem across
// assets becomes a failure of its own.
TEST(Content, ShippedContentLoadsAndPassesTheChecks) {
  const auto content = Content::load(kData);
  const auto problems = content->validate();
  for (const auto& p : problems) ADD_FAILURE() << p;

  const GameSettings* gs = content->gameSettings();
  // Fatal, as the rest of the test reads through this pointer.
  ASSERT_NE(gs, nullptr);
  // The lower bounds leave room for more names and leagues; the exact counts of classes and
  // currencies have to be changed together with the content.
  EXPECT_GE(gs->fakePseudos.size(), 40u);
  EXPECT_EQ(gs->AvailableMinions.size(), 8u);
  EXPECT_GE(gs->leagueSettings->leagues.size(), 8u);
  EXPECT_EQ(gs->LevelMax, 20);
  EXPECT_GE(gs->GetLevelsCount(), 1);
  EXPECT_EQ(content->economyConfig()->currenciesSetup.size(), 11u);
  EXPECT_NE(content->colorScheme(), nullptr);

  // References resolve to the same records.
  const MinionClassData* soldier = content->minionClass("Soldier");
  // Compares addresses, not names: a loader that built a separate copy for each reference would
  // fail here.
  EXPECT_EQ(gs->AvailableMinions.front(), soldier);
  EXPECT_EQ(soldier->defaultDice, content->dice("SoldierDefault"));
  EXPECT_EQ(soldier->Description, "No special effect.");
  EXPECT_EQ(content->league("Pebble")->fullName, "Pebble");

  // Stats are defined up to LevelMax and differ between classes.
  const MinionClassData* tank = content->minionClass("Tank");
  // Level 20 is LevelMax, so these reads also show that the stats reach the last level.
  EXPECT_GT(tank->GetIntStatAtLevel(Stat::HP, 20, false), soldier->GetIntStatAtLevel(Stat::HP, 20, false));
  EXPECT_EQ(soldier->GetIntStatAtLevel(Stat::HP, 20, false), 400);
  EXPECT_EQ(soldier->GetIntStatAtLevel(Stat::HP, 1, false), 100);
  EXPECT_LT(content->minionClass("Healer")->GetIntStatAtLevel(Stat::Attack, 5, false), 0);

  // Every clip of the sound table is one of the sound bank's.
  const auto& bank = GameSoundBank().names();
  // Walks the one-shot sounds and the loops alike; a misspelt clip is reported with the name of
  // its sound.
  for (const auto* dict : {&content->soundTable()->dicoSFX, &content->soundTable()->dicoLoops})
    for (const auto& [name, sound] : *dict)
      for (const auto& clip : sound.clips)
        EXPECT_NE(std::find(bank.begin(), bank.end(), clip), bank.end()) << name << ": " << clip;
}

// A copy of the shipped content that a test may break.
struct ContentCopy {
  TempDir dir;
  // The target folder already exists and is empty, so the recursive copy puts the content of kData
  // straight into it.
  ContentCopy() { std::filesystem::copy(kData, dir.path, std::filesystem::copy_options::recursive); }
  std::string file(const std::string& rel) const { return dir.str() + "/" + rel; }
  // Parses, changes and rewrites one file. The ordered type keeps the keys in file order, so only
  // the edit differs from the shipped text. The file must still be valid JSON, or parse throws.
  void edit(const std::string& rel, const std::function<void(nlohmann::ordered_json&)>& f) {
    auto j = nlohmann::ordered_json::parse(readFile(file(rel)));
    f(j);
    writeFile(file(rel), j.dump(2));
  }
};

TEST(Content, BrokenFilesNameTheFileAndTheFirstBadValue) {
  using J = nlohmann::ordered_json;
  // `path` is the place inside the JSON, with array positions counted from 0: /Faces/2/Value is
  // the third face. `why` need only be part of the message.
  struct Case {
    const char* file;
    std::function<void(J&)> breakIt;  // null: the file's text is replaced by `text`
    const char* text;
    const char* path;
    const char* why;
  };
  // A pair in double braces, as for defaultDice, becomes the object {"asset": "..."}. Equal key
  // times count as not rising, so [[1, 50], [1, 60]] is refused at key 1. Of the large numbers,
  // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds, and 3e38 still fits
  // a float, so only a limit on the value itself catches it.
  const std::vector<Case> cases = {
      {"DiceCustomizationData/ArcherScout.json", nullptr, "{\"ID\": 3,", "/", "not valid JSON"},
      {"DiceCustomizationData/ArcherScout.json", [](J& j) { j.erase("ID"); }, "", "/ID", "missing value"},
      {"DiceCustomizationData/ArcherScout.json", [](J& j) { j["rarity"] = "Mythic"; }, "", "/rarity",
       "\"Mythic\" is not a DiceRarity"},
      {"DiceCustomizationData/ArcherScout.json", [](J& j) { j["Faces"][2]["Value"] = 1.5; }, "", "/Faces/2/Value",
       "expected a whole number"},
      {"MinionClassData/Mage.json", [](J& j) { j["Speed"] = "fast"; }, "", "/Speed", "expected a number"},
      {"MinionClassData/Mage.json", [](J& j) { j["Sped"] = 2; }, "", "/Sped", "unknown field"},
      {"MinionClassData/Mage.json", [](J& j) { j["defaultDice"] = {{"asset", "DiceCustomizationData/Nope"}}; }, "",
       "/defaultDice", "no asset DiceCustomizationData/Nope"},
      {"MinionClassData/Mage.json", [](J& j) { j.erase("defaultDice"); }, "", "/defaultDice", "missing value"},
      {"MinionClassData/Mage.json", [](J& j) { j["primaryAttackData"]["TargetType"] = "Everyone"; }, "",
       "/primaryAttackData/TargetType", "is not a TargetType"},
      {"MinionClassData/Mage.json", [](J& j) { j["hpCurve"]["keys"] = J::parse("[[1, 50], [1, 60]]"); }, "",
       "/hpCurve/keys/1", "key times must rise"},
      {"MinionClassData/Mage.json", [](J& j) { j["alwaysUnlockedDices"][0] = "MageApprentice"; }, "",
       "/alwaysUnlockedDices/0", "expected {\"asset\": \"name\"}"},
      {"EconomyGlobalConfig/EconomyGlobalConfig.json", [](J& j) { j["currenciesSetup"][4].erase("saveKey"); }, "",
       "/currenciesSetup/4/saveKey", "missing value"},
      {"ColorScheme/ColorScheme.json", [](J& j) { j["playerMinionsColor"] = "#12345"; }, "", "/playerMinionsColor",
       "expected a colour"},
      {"GameSettings/GameSettings.json", [](J& j) { j["AvailableMinions"][1] = {{"asset", "LeagueData/Gold"}}; }, "",
       "/AvailableMinions/1", "expected a reference to a MinionClassData"},
      // Numbers that no use of theirs can hold.
      {"MinionSettings/MinionSettings.json", [](J& j) { j["chaseSpeed"] = -1e300; }, "", "/chaseSpeed",
       "number outside -1000000 to 1000000"},
      {"MinionSettings/MinionSettings.json", [](J& j) { j["chaseSpeed"] = 9223372036854775808ull; }, "", "/chaseSpeed",
       "number outside -1000000 to 1000000"},
      {"MinionClassData/Mage.json", [](J& j) { j["hpCurve"]["keys"][0][1] = 3e38; }, "", "/hpCurve/keys/0/1",
       "number outside -1000000 to 1000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.path);
    // A new copy for each case, so that the damage of one does not show up in the next.
    ContentCopy copy;
    // An empty std::function tests as false, which selects the replacement text; that is how a
    // file that is not JSON at all is made.
    if (c.breakIt) copy.edit(c.file, c.breakIt);
    else writeFile(copy.file(c.file), c.text);
    try {
      Content::load(copy.dir.str());
      // Reached only if load did not throw.
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), copy.file(c.file));
      // An error about the file as a whole may carry an empty path; the table writes that as "/".
      EXPECT_EQ(e.jsonPath().empty() ? "/" : e.jsonPath(), c.path);
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
      // rfind with position 0 can match only at the very start, so this checks that the message
      // begins with file and path, as in ".../Mage.json: /Speed".
      EXPECT_EQ(std::string(e.what()).rfind(copy.file(c.file) + ": " + c.path, 0), 0u) << e.what();
    }
  }
}

// A file that cannot be read says so, and why, rather than "not valid JSON".
TEST(Content, AFileThatCannotBeOpenedSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> spoil;
    const char* why;
  };
  // The link keeps its name in the folder but leads nowhere, so opening it fails with the system's
  // "No such file". 16u << 20 is 16777216 bytes, exactly 16 MiB; one byte more is the smallest
  // size over the limit.
  const std::vector<Case> cases = {
      {"a link to nothing",
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_symlink(path + ".gone", path);
       },
       "cannot be opened: No such file or directory"},
      {"too large",
       [](const std::string& path) { std::filesystem::resize_file(path, (16u << 20) + 1); },
       "cannot be opened: larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContentCopy copy;
    const std::string path = copy.file("MinionClassData/Tank.json");
    c.spoil(path);
    try {
      Content::load(copy.dir.str());
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), path);
      // The whole message is compared here, with "/" as the path because no value inside the file
      // is to blame.
      EXPECT_EQ(std::string(e.what()), path + ": /: " + c.why);
    }
  }
}

// Each edit leaves files that load without an error, since every value is well formed by itself;
// only validate(), which sees the records together, can object.
TEST(Content, ChecksAcrossAssets) {
  using J = nlohmann::ordered_json;
  struct Case {
    const char* file;
    std::function<void(J&)> breakIt;
    const char* problem;
  };
  // Some values pass the loader and fail here: a chaseSpeed of -1 lies within the loader's
  // -1000000 to 1000000 but below the 0 this check asks for. A curve with keys at 1 and 12 is well
  // formed too, yet leaves levels 13 to 20 uncovered.
  const std::vector<Case> cases = {
      {"DiceCustomizationData/TankBulwark.json", [](J& j) { j["ID"] = 10; }, "/ID 10 is also the ID of"},
      {"DiceCustomizationData/TankBulwark.json", [](J& j) { j["ID"] = -1; }, "/ID must be 0 or more"},
      {"LeagueData/Gold.json", [](J& j) { j["minionShardsUnlocked"].push_back("Gobelin"); },
       "Gobelin is unlocked by 2 leagues"},
      {"LeagueData/Platinum.json", [](J& j) { j["minionShardsUnlocked"] = J::array(); },
       "Healer is unlocked by 0 leagues"},
      {"LeagueData/Gold.json", [](J& j) { j["trophyThreshold"] = 250; }, "(Gold) must have a higher threshold"},
      {"EconomyGlobalConfig/EconomyGlobalConfig.json", [](J& j) { j["currenciesSetup"].erase(5); },
       "TankShard has 0 rows"},
      {"EconomyGlobalConfig/EconomyGlobalConfig.json", [](J& j) { j["currenciesSetup"][0]["soundWhenGained"] = "Ding"; },
       "the gain sound Ding of Soft is not in the sound table"},
      {"MinionClassData/Archer.json", [](J& j) { j["hpCurve"]["keys"] = J::parse("[[1, 60], [12, 200]]"); },
       "/hpCurve: the curve must cover the levels 1 to 20"},
      {"MinionClassData/Gobelin.json", [](J& j) { j["unlockAtDiceProgression"] = 0; },
       "the first four AvailableMinions must be exactly the classes with unlockAtDiceProgression 0"},
      {"MinionClassData/Archer.json", [](J& j) { j["defaultDice"] = {{"asset", "DiceCustomizationData/TankDefault"}}; },
       "/defaultDice belongs to another class"},
      {"GameSettings/GameSettings.json", [](J& j) { j["fakePseudos"] = J::array(); }, "/fakePseudos is empty"},
      {"GameSettings/GameSettings.json", [](J& j) { j.erase("EnemyLifebar"); }, "/EnemyLifebar missing"},
      {"LeagueSettings/LeagueSettings.json", [](J& j) { j["newDiceEveryXReward"] = 0; },
       "/newDiceEveryXReward must be 1 or more"},
      {"MinionSettings/MinionSettings.json", [](J& j) { j["chaseSpeed"] = -1; },
       "MinionSettings/MinionSettings.json: /chaseSpeed must be 0 or more"},
      {"MinionSettings/MinionSettings.json", [](J& j) { j["maxBumpForce"] = -0.5; }, "/maxBumpForce must be 0 or more"},
      {"LeagueData/Silver.json", [](J& j) { j["difficultyMultiplier"] = -2; },
       "LeagueData/Silver.json: /difficultyMultiplier must be 0 or more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    ContentCopy copy;
    copy.edit(c.file, c.breakIt);
    const auto problems = Content::load(copy.dir.str())->validate();
    bool found = false;
    // One edit may cause several problems, so the expected text may be in any of them, in any
    // position.
    for (const auto& p : problems) found = found || p.find(c.problem) != std::string::npos;
    // On failure, shows the first problem that was reported instead, if there was one.
    EXPECT_TRUE(found) << (problems.empty() ? std::string("no problem reported") : problems.front());
  }
}

}  // namespace
}  // namespace game::test
