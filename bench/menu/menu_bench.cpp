// The menu scene with all its pages built: how long the scene takes to build and start (the
// frame in which the scene switches: build, wakes and the shell's Init), and the CPU time and
// draw calls of a frame while the pages are swiped back and forth. Headless, null device.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/boot.h"
#include "engine/ui/ui.h"
#include "game/foundation/registry.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_horizontal_scroll.h"

namespace {

using Clock = std::chrono::steady_clock;

// A player past the first match, with coins, shards and a few levels.
constexpr const char* kSave = R"({
  "Progression": {"currentLevelGlobal": 4, "gameLoop": 0, "maxLevelGlobal": 4, "levelAttempts": null,
    "tutorialsSeen": ["FirstGameplayTuto"], "winsInARow": 1},
  "Currencies": {"values": {"Soft": 420, "SoldierShard": 7, "ArcherShard": 3, "TankShard": 9, "GobelinShard": 2}},
  "Version": {"transitionToSaveNotDone": false, "hasInit": false, "versionID": null},
  "Meta": {"trophiesCount": 160, "trophiesRedeemed": 150, "minionsInUse": [1, 2, 3, 4], "diceInUseForEachMinion": {},
    "minionsProgression": {"Soldier": 3, "Archer": 2, "Tank": 2, "Mage": 1}, "highestLeaguePopupShown": 9},
  "hasInit": true, "versionID": "0.1.0"})";

app::Runtime bootMenu() {
  eng::log::setEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / "dice_bench_menu";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "SaveFiles");
  std::ofstream(dir / "SaveFiles" / "playerSave.savefile") << kSave;
  app::Options o;
  o.headless = true;
  o.seed = 1;
  o.dataDir = dir.string();
  app::Runtime rt = app::boot(o);
  if (rt) rt.engine->tickUntil([] { return game::R::get && game::R::get->mainMenu && game::R::get->mainMenu->isInit; }, 600);
  return rt;
}

game::MainMenu* shell() { return game::R::get ? game::R::get->mainMenu.get() : nullptr; }

// The frame that switches to the menu scene, from a menu already running (as after a match).
void BM_MenuSceneBuild(benchmark::State& state) {
  app::Runtime rt = bootMenu();
  if (!rt || !shell()) {
    state.SkipWithError("the menu did not start");
    return;
  }
  for (auto _ : state) {
    eng::loadScene("MainMenu");
    const auto t0 = Clock::now();
    rt.engine->tick();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    if (!shell() || !shell()->isInit) {
      state.SkipWithError("the scene did not start in one frame");
      return;
    }
    state.PauseTiming();
    for (int i = 0; i < 60; ++i) rt.engine->tick();  // the cover fades
    state.ResumeTiming();
  }
  rt.engine.reset();
}
BENCHMARK(BM_MenuSceneBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Frames while the pager goes from page to page every 0.3 s (the snap, tab and highlighter
// tweens run most of the time), with drawing; reports the draw calls of the last frame.
void BM_MenuSwipeFrame(benchmark::State& state) {
  app::Runtime rt = bootMenu();
  if (!rt || !shell()) {
    state.SkipWithError("the menu did not start");
    return;
  }
  for (int i = 0; i < 90; ++i) rt.engine->tick();
  game::MainMenuHorizontalScroll& pager = *shell()->horizontalScroll;
  const int order[] = {0, 1, 2, 1};
  int frame = 0, step = 0, maxBatches = 0;
  for (auto _ : state) {
    if (frame++ % 18 == 0) pager.ScrollToScreen(order[step++ % 4]);
    rt.engine->tick();
    if (auto* ui = eng::UI::current()) maxBatches = std::max(maxBatches, ui->lastStats().batches);
  }
  state.counters["draw_calls_max"] = maxBatches;
  rt.engine.reset();
}
BENCHMARK(BM_MenuSwipeFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
