// The whole game, booted headless from one data folder: a date offset set through the popup by
// taps is stored, reloads the scene, and is still there after the game restarts.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/boot.h"
#include "engine/core/core.h"
#include "engine/storage/prefs.h"
#include "game/cheats/cheats_date_time_menu.h"
#include "game/ui/kit_build.h"
#include "tests/support/flow.h"

namespace game {
namespace {

using namespace std::chrono;

class DateOffsetFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::log::setEcho(false);
    dir_ = (std::filesystem::temp_directory_path() / ("dice_date_flow_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    options_.headless = true;
    options_.seed = 1;
    options_.dataDir = dir_;
  }
  void TearDown() override {
    shutDown();
    std::filesystem::remove_all(dir_);
    eng::log::setEcho(true);
  }
  void bootGame() {
    rt_ = app::boot(options_);
    ASSERT_TRUE(rt_) << rt_.error;
    // Past the loading scene: a new player's first match.
    rt_.engine->tickUntil([] { return eng::activeScene().name == "Game"; }, 60 * 20);
    ASSERT_EQ(eng::activeScene().name, "Game");
  }
  void shutDown() {
    rt_.engine.reset();
    rt_.window.reset();
  }
  eng::Engine& engine() { return *rt_.engine; }

  std::string dir_;
  app::Options options_;
  app::Runtime rt_;
};

TEST_F(DateOffsetFlow, AnOffsetSetByTapsIsKeptAcrossARestart) {
  bootGame();
  EXPECT_EQ(DateTimeManager::GetTimeGap(eng::prefs()), TimeSpan::zero()) << "a new player has no offset";
  // The popup over everything, as the cheats menu places it, reloading the scene as it does.
  eng::Object& canvas = kit::OverlayCanvas("cheatsCanvas", kit::kCoverOrder + 10);
  CheatsDateTimeMenu& menu = BuildCheatsDateTimeMenu(canvas, {.reloadCurrentScene = [] { eng::reloadActiveScene(); }});
  menu.Init();
  menu.Show();
  for (int i = 0; i < 40; ++i) engine().tick();  // the popup settles in place
  const eng::Ref<eng::Object> sceneRoot = eng::findByName("cheatsCanvas");
  const std::string kPath = "cheatsDateTimeMenu/canvas/cont/";
  for (const char* step : {"addPlus1Day", "addPlus1Hour", "addPlus1Hour", "addMinus1Hour"}) {
    ASSERT_TRUE(flow::waitTappable(engine(), kPath + step));
    ASSERT_TRUE(flow::tap(engine(), kPath + step));
  }
  ASSERT_TRUE(flow::tap(engine(), kPath + "OnClickValidateButton"));
  EXPECT_EQ(eng::prefs().getString("DateGap"), "1.01:00:00");
  engine().tickUntil([&] { return !sceneRoot; }, 120);
  EXPECT_FALSE(sceneRoot) << "the scene was loaded again (its objects went with the old one)";
  EXPECT_EQ(eng::activeScene().name, "Game");

  shutDown();
  bootGame();
  const TimeSpan expected = duration_cast<TimeSpan>(hours(25));
  EXPECT_EQ(DateTimeManager::GetTimeGap(eng::prefs()), expected) << "kept across the restart";
  EXPECT_NEAR(duration<double>(DateTimeManager::GetNowDateTime(eng::prefs()) - system_clock::now()).count(),
              25 * 3600.0, 5);
}

}  // namespace
}  // namespace game
