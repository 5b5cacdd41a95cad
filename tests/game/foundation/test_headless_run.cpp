// The game run headless as its own process: the first start creates the save
// file and the preferences, the second reads them back; bad content stops it.

#include <cstdio>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fixture.h"

namespace game::test {
namespace {

// The code stays -1 if the process could not be started or did not exit normally, for example when
// a signal ended it, so a crash never looks like an exit code.
struct GameRun {
  int code = -1;
  std::string output;
};

// Runs through the shell: `env` goes in front as NAME='value', and the single quotes let paths
// hold spaces, though not a single quote. Standard error is merged into the output, so a test can
// search both at once.
GameRun runGame(const std::string& dataDir, const std::string& env = "") {
  const std::string cmd = env + " '" + std::string(DICE_BINARY_DIR) + "/app/dicebattle' --headless --frames 5 --data-dir '" +
                          dataDir + "' 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  // The loop above has read to the end of the output first; a child blocked on a full pipe would
  // never exit, and pclose waits for it.
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(HeadlessRun, FirstStartCreatesTheSaveAndTheSecondReadsItBack) {
  TempDir dir;
  const std::string save = dir.str() + "/SaveFiles/playerSave.savefile";
  const GameRun first = runGame(dir.str());
  ASSERT_EQ(first.code, 0) << first.output;
  EXPECT_NE(first.output.find("File not found: " + save), std::string::npos) << first.output;
  ASSERT_TRUE(std::filesystem::exists(save));
  EXPECT_NE(readFile(save).find("\"hasInit\": true"), std::string::npos);
  {
    // The inner block ends this Preferences object before the second process opens the same file.
    eng::Preferences prefs(dir.str() + "/prefs.json");
    EXPECT_EQ(prefs.getInt("HasSFX", -1), 1);
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(prefs.getInt("HasHaptic", -1), 0);
    prefs.setInt("HasSFX", 0);  // the player's choice
  }
  const std::string before = readFile(save);

  const GameRun second = runGame(dir.str());
  ASSERT_EQ(second.code, 0) << second.output;
  EXPECT_EQ(second.output.find("File not found"), std::string::npos) << second.output;
  EXPECT_EQ(second.output.find("Failed to load save json"), std::string::npos) << second.output;
  // Still 0: the second start kept the choice instead of writing the first-start value 1 again.
  EXPECT_EQ(eng::Preferences(dir.str() + "/prefs.json").getInt("HasSFX", -1), 0);
  // A start that changes nothing must leave the save the same byte for byte.
  EXPECT_EQ(readFile(save), before);
}

TEST(HeadlessRun, ADataFolderThatIsAFileIsRefusedAtStart) {
  TempDir dir;
  const std::string file = dir.str() + "/not-a-folder";
  writeFile(file, "keep me");
  // Covers the path itself being a file and a folder wanted somewhere below a file; in the second
  // case the message must also name the file that is in the way.
  for (const std::string& dataDir : {file, file + "/deeper/data"}) {
    SCOPED_TRACE(dataDir);
    const GameRun r = runGame(dataDir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("--data-dir: " + dataDir), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(file + (dataDir == file ? " is a file, not a folder" : ", a file, not a folder")),
              std::string::npos)
        << r.output;
    EXPECT_EQ(readFile(file), "keep me");
  }
}

TEST(HeadlessRun, BadContentStopsTheGameWithTheFileAndPath) {
  TempDir dir;
  const std::string content = dir.str() + "/content";
  std::filesystem::copy(std::string(DICE_SOURCE_DIR) + "/content/data", content,
                        std::filesystem::copy_options::recursive);
  auto tank = nlohmann::ordered_json::parse(readFile(content + "/MinionClassData/Tank.json"));
  tank["Speed"] = "slow";
  writeFile(content + "/MinionClassData/Tank.json", tank.dump(2));
  // DICE_CONTENT_DIR points the game at the broken copy; the shipped content is not touched.
  const GameRun r = runGame(dir.str() + "/data", "DICE_CONTENT_DIR='" + content + "'");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find(content + "/MinionClassData/Tank.json: /Speed: expected a number"), std::string::npos)
      << r.output;
  // The content is refused before a save folder is made, so a failed start leaves no half-made
  // save.
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/data/SaveFiles"));

  // Content that reads but breaks a rule across assets stops it too.
  std::filesystem::copy_file(std::string(DICE_SOURCE_DIR) + "/content/data/MinionClassData/Tank.json",
                             content + "/MinionClassData/Tank.json", std::filesystem::copy_options::overwrite_existing);
  // Tank.json is whole again by now, so the only thing left to object to is the league.
  auto league = nlohmann::ordered_json::parse(readFile(content + "/LeagueData/Gold.json"));
  // 5 is no higher than the threshold of the league before it; Gold stands at position 3, counted
  // from 0, in the league list.
  league["trophyThreshold"] = 5;
  writeFile(content + "/LeagueData/Gold.json", league.dump(2));
  const GameRun bad = runGame(dir.str() + "/data", "DICE_CONTENT_DIR='" + content + "'");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find(content + "/LeagueSettings/LeagueSettings.json: /leagues/3: (Gold) must have a higher threshold"),
            std::string::npos)
      << bad.output;
}

}  // namespace
}  // namespace game::test
