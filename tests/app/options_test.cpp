// Command-line parsing and the headless boot loop.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <stb_image.h>

#include "app/boot.h"
#include "engine/storage/files.h"
#include "tests/support/offscreen_gl.h"

namespace {

// One command line and the verdict expected of it; the table below runs a test for each.
struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  std::string error;  // part of the expected error; empty = valid
  // GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
  // raw bytes.
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class OptionsTable : public ::testing::TestWithParam<ParseCase> {};

// A rejected line is matched by a part of its error, so the rest of the wording may change freely.
// When no error is produced, the search finds nothing and the case fails too.
TEST_P(OptionsTable, AcceptsOrRejects) {
  const app::ParseResult r = app::parseOptions(GetParam().args);
  if (GetParam().error.empty())
    EXPECT_TRUE(r.ok()) << r.error;
  else
    EXPECT_NE(r.error.find(GetParam().error), std::string::npos) << r.error;
}

// The last argument turns each case's name into the test's name, so names must be unique and made
// of letters and digits. The values cover both spellings, "--seconds=2.5" and "--seed 42", and
// pair limits with their neighbours, such as 0 matches refused and 3 accepted.
INSTANTIATE_TEST_SUITE_P(
    App, OptionsTable,
    ::testing::Values(ParseCase{"NoArguments", {}, ""},
                      ParseCase{"HeadlessFrames", {"--headless", "--frames", "10"}, ""},
                      ParseCase{"SecondsSeedDataDir", {"--seconds=2.5", "--seed", "42", "--data-dir", "/tmp/x"}, ""},
                      ParseCase{"FramesWithoutValue", {"--frames"}, "--frames expects N"},
                      ParseCase{"FramesNotANumber", {"--frames", "ten"}, "expects a number"},
                      ParseCase{"FramesNegative", {"--frames", "-1"}, "0 or more"},
                      ParseCase{"SecondsNaN", {"--seconds", "nan"}, "--seconds"},
                      ParseCase{"SeedTrailingLetters", {"--seed", "12x"}, "expects a number"},
                      ParseCase{"SwitchWithValue", {"--headless=1"}, "takes no value"},
                      ParseCase{"UnknownOption", {"--fly"}, "unknown option"},
                      ParseCase{"AutoplayMatches", {"--headless", "--autoplay", "--matches", "3", "--no-render"}, ""},
                      ParseCase{"ZeroMatches", {"--matches", "0"}, "1 or more"},
                      ParseCase{"MatchesWithoutValue", {"--matches"}, "--matches expects N"},
                      ParseCase{"League", {"--autoplay", "--matches", "5", "--league", "3"}, ""},
                      ParseCase{"LeagueZero", {"--league", "0"}, "1 or more"},
                      ParseCase{"FixedFramesOffscreen", {"--offscreen", "--fixed-frames", "--seed", "1"}, ""},
                      ParseCase{"FixedFramesWithValue", {"--fixed-frames=1"}, "takes no value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Options, ValuesLandInTheirFields) {
  // Mixes the joined and the separate spelling on one line, so an option that takes one argument
  // too many or too few would upset those after it.
  const app::ParseResult r =
      app::parseOptions({"--headless", "--frames=7", "--seconds", "1.5", "--seed", "9", "--league", "4"});
  // Stops here on failure, since the fields of a refused line prove nothing.
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.options.league, 4);
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 7);
  EXPECT_DOUBLE_EQ(r.options.seconds, 1.5);
  EXPECT_EQ(r.options.seed, 9u);
  // The line above did not ask for fixed frames, so this checks the default; the next parse checks
  // that the switch changes it.
  EXPECT_FALSE(r.options.fixedFrames);
  EXPECT_TRUE(app::parseOptions({"--offscreen", "--fixed-frames"}).options.fixedFrames);
  EXPECT_NE(app::usage("dicebattle").find("--data-dir DIR"), std::string::npos);
}

TEST(Boot, HeadlessLoopStopsAtTheFrameOrGameTimeLimit) {
  app::Options o;
  o.headless = true;
  o.frames = 5;
  {
    // The inner scope ends this runtime before the second boot below, so the two never exist
    // together.
    app::Runtime rt = app::boot(o);
    ASSERT_TRUE(rt) << rt.error;
    EXPECT_EQ(app::runLoop(rt, o), 5);
    EXPECT_EQ(eng::activeScene().name, "Loading");
  }
  // Takes the frame limit away, leaving game time alone to end the second run.
  o.frames = -1;
  o.seconds = 1.0;
  app::Runtime rt = app::boot(o);
  ASSERT_TRUE(rt) << rt.error;
  const long n = app::runLoop(rt, o);
  EXPECT_GE(eng::Time::time(), 1.0);
  // One second takes 60 frames at 1/60 s each, and one more is allowed for rounding. Slower steps
  // of game time would need more frames and fail here.
  EXPECT_LE(n, 61);
}

TEST(Boot, ScriptQuitEndsTheLoopAndABadScriptFailsTheBoot) {
  const std::string dir = ::testing::TempDir();
  const std::string good = dir + "/quit.script";
  const std::string bad = dir + "/bad.script";
  std::FILE* f = std::fopen(good.c_str(), "w");
  // The file must be closed before the boot reads it, or the text could still sit in the buffer.
  std::fputs("at 0.5 quit\n", f);
  std::fclose(f);
  f = std::fopen(bad.c_str(), "w");
  std::fputs("at soon explode\n", f);
  std::fclose(f);

  app::Options o;
  o.headless = true;
  // Far more frames than the script needs. At 60 a second, half a second is about 30 frames, so a
  // result below 100 shows that the quit ended the loop and not this limit.
  o.frames = 1000;
  o.script = good;
  {
    app::Runtime rt = app::boot(o);
    ASSERT_TRUE(rt) << rt.error;
    EXPECT_LT(app::runLoop(rt, o), 100);
  }
  // Only the script changes, so the failed boot can be put down to it: "soon" stands where a time
  // belongs.
  o.script = bad;
  app::Runtime rt = app::boot(o);
  EXPECT_FALSE(rt);
  EXPECT_EQ(rt.error, bad + ": line 1: bad time 'soon'");  // the file named once
}

// Named taps in a whole run: the exit code and the message say how the script went (a wait
// that never ends would fail before the 40 s frame limit).
TEST(Boot, ANamedTapThatFindsNothingFailsTheRun) {
  const std::string dir = ::testing::TempDir();
  struct Case {
    const char* script;  // empty: the folder itself
    int code;
    std::string error;
  };
  const Case cases[] = {
      {"wait @Canvas/buttonPlay\nat 0.1 tap @Canvas/buttonPlay\nat 0.3 quit\n", 0, ""},
      {"at 0.2 tap @Canvas/buttonPlay\nat 0.5 tap @nothing\nat 2 quit\n", 1,
       "run.script: line 2: tap @nothing: no object is named 'nothing'"},
      {"", 2, dir + ": is a folder, not a script"},
  };
  for (const Case& c : cases) {
    const std::string path = *c.script ? dir + "/run.script" : dir;
    if (*c.script) {
      // Both written scripts use the same path; opening with "w" empties the file, so nothing of
      // the earlier case remains.
      std::FILE* f = std::fopen(path.c_str(), "w");
      std::fputs(c.script, f);
      std::fclose(f);
    }
    // At 60 frames a second, 2400 frames make the 40 s limit. The count passed to runApp below
    // must match the seven entries here.
    const char* argv[] = {"dicebattle", "--headless", "--ui-demo", "--frames", "2400", "--script", path.c_str()};
    ::testing::internal::CaptureStderr();
    const int code = app::runApp(7, argv);
    // Ends the capture before the checks, so their own messages reach the console and can include
    // the program's output.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code) << c.script << err;
    if (!c.error.empty()) {
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
  }
}

// A battle drawn offscreen and written as a PNG, on GL 3.3 core or (with --gles) on GLES 3.0.
TEST(Boot, BattleScreenshotIsWrittenFromTheDrawnFrame) {
  // Its own folder for the save and the picture: the GL and GLES runs go side by side.
  const eng::files::TemporaryFolder dir;
  const std::string shot = dir.path() + "/battle.png";
  // A vector, because one more switch may follow and the argument count is taken from its size.
  // The seed is fixed so that runs play the same match, and four seconds of it are enough for a
  // picture.
  std::vector<const char*> argv = {"dicebattle", "--offscreen", "--window",   "360x780", "--autoplay",
                                   "--matches",  "1",           "--seed",     "3",       "--seconds",
                                   "4",          "--data-dir",  dir.path().c_str(), "--screenshot", shot.c_str()};
  if (testgl::gles()) argv.push_back("--gles");
  ::testing::internal::CaptureStderr();
  const int code = app::runApp(static_cast<int>(argv.size()), argv.data());
  const std::string err = ::testing::internal::GetCapturedStderr();
  // No GL at all skips, as the pixel tests do; a desktop context where GLES was asked for fails.
  if (code == 2 && (err.find("Cannot create a") != std::string::npos || err.find("Cannot start SDL video") != std::string::npos))
    GTEST_SKIP() << err;
  // Reached with code 2 as well when the message is not one of the two above, so other start-up
  // failures are not skipped.
  ASSERT_EQ(code, 0) << err;
  int w = 0, h = 0, n = 0;
  // The 4 asks for four channels whatever the file holds, which lets each pixel be read below as
  // one 32-bit value; n receives the file's own count.
  unsigned char* data = stbi_load(shot.c_str(), &w, &h, &n, 4);
  // The reads below need a decoded picture, so a missing or broken file ends the test here.
  ASSERT_NE(data, nullptr) << shot;
  // The picture must have exactly the size given to --window.
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 780);
  // An arena, towers, dice and text: far more than a cleared frame's one colour.
  std::set<uint32_t> colours;
  // Every seventh pixel is enough: 360 x 780 = 280800 pixels give 40115 samples. As 360 is not a
  // multiple of 7, the sampled columns shift from row to row instead of forming fixed stripes.
  for (int i = 0; i < w * h; i += 7) colours.insert(reinterpret_cast<const uint32_t*>(data)[i]);
  // The set holds copies of the values, so the pixels can go before the count is checked.
  stbi_image_free(data);
  EXPECT_GT(colours.size(), 200u);
}

}  // namespace
