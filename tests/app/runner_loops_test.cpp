// The shipped executable plays whole loops from the menu, watched from outside as CI runs it: the
// run exits cleanly, writes no error line (nor a sanitizer report), prints one line per loop, and
// the save it leaves holds the trophies and soft balance of the last line.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

constexpr int kLoops = 3;

struct GameRun {
  // Stays -1 if popen fails, so the test's check for exit code 0 fails when no game was started.
  int exitCode = -1;
  std::vector<std::string> lines;  // stdout and stderr, interleaved
};

GameRun runGame(const std::string& arguments) {
  GameRun run;
  // popen carries only stdout, so 2>&1 is needed for the error lines to be seen at all. The single
  // quotes keep a build path with spaces in one piece for the shell.
  const std::string command = std::string("'") + DICE_BINARY_DIR + "/app/dicebattle' " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string line;
  std::array<char, 4096> chunk{};
  // fgets hands over at most 4095 characters at a time. A longer line arrives in pieces, which
  // gather in `line` until one ends in a newline.
  while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) {
    line += chunk.data();
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      run.lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) run.lines.push_back(line);
  const int status = ::pclose(pipe);
  // Death by signal is coded as shells do it, 128 plus the signal number: a segmentation fault
  // (11) gives 139.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return run;
}

bool isErrorLine(const std::string& line) {
  return line.rfind("[error]", 0) == 0 || line.find("runtime error:") != std::string::npos ||
         line.find("Sanitizer") != std::string::npos;
}

TEST(RunnerLoops, WholeLoopsEndCleanAndTheSaveAgreesWithTheLastLine) {
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("dice_runner_loops_" + std::to_string(::getpid()));
  // Process ids are reused, so a folder left by an earlier run may bear this name, and its old
  // save must not be read as the new one.
  std::filesystem::remove_all(dataDir);
  const GameRun run = runGame("--headless --autoplay --matches " + std::to_string(kLoops) + " --seed 1 --data-dir '" +
                          dataDir.string() + "'");
  EXPECT_EQ(run.exitCode, 0);

  std::vector<nlohmann::json> reports;
  std::string errors;
  for (const std::string& line : run.lines) {
    if (isErrorLine(line)) errors += line + "\n";
    // With exceptions off, a malformed line becomes a discarded value, which the loop below
    // reports, instead of a throw.
    if (line.rfind("{", 0) == 0) reports.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  EXPECT_EQ(errors, "") << "no error line";
  ASSERT_EQ(reports.size(), static_cast<size_t>(kLoops)) << "one line per loop";
  for (const nlohmann::json& report : reports) {
    ASSERT_FALSE(report.is_discarded());
    EXPECT_NE(report.value("winner", "None"), "None") << report.dump();
  }

  std::ifstream in(dataDir / "SaveFiles" / "playerSave.savefile");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // A missing file reads as empty text, which also parses to a discarded value and stops at the
  // next check.
  const nlohmann::json saved = nlohmann::json::parse(text, nullptr, false);
  ASSERT_TRUE(saved.is_object()) << "no readable save in " << dataDir;
  EXPECT_EQ(saved["Meta"]["trophiesCount"], reports.back()["trophies"]);
  EXPECT_EQ(saved["Currencies"]["values"]["Soft"], reports.back()["soft"]);
  // A failed ASSERT returns before this point and leaves the folder in place to look at.
  std::filesystem::remove_all(dataDir);
}

}  // namespace
