// A seeded headless match played by the bot against the computer opponent, and the frame cost
// with a given number of units alive on the arena.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/boot.h"
#include "app/match_runner.h"
#include "engine/gfx/graphics.h"
#include "game/battle/battle_actor.h"
#include "game/battle/controller.h"
#include "game/battle/enemy_controls.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/minion.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"

namespace {

using Clock = std::chrono::steady_clock;

// The timed frames, apart from boot and scene loading (a profiler can collect just these).
[[gnu::noinline]] void timedFrame(eng::Engine& engine) { engine.tick(); }

app::Runtime bootBattle(bool autoplay, const char* name, bool render, int seed = 1) {
  eng::log::setEcho(false);
  app::Options o;
  o.headless = true;
  o.autoplay = autoplay;
  o.matches = 1;
  o.seed = seed;
  o.render = render;
  // One folder per process, so two runs at the same time keep apart.
  const auto dir = std::filesystem::temp_directory_path() /
                   (std::string("dice_bench_battle_") + std::to_string(getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  o.dataDir = dir.string();
  return app::boot(o);
}

// Whole matches, one per seed from 1: game seconds per wall second of the match frames, and the
// frame cost near each match's peak unit count; with and without drawing (the headless renderer's
// layout and draw lists). A single seed's match changes with any change to the simulation, so the
// figure over ten seeds is the one to compare.
void BM_SeededMatch(benchmark::State& state) {
  const bool render = state.range(0) != 0;
  const int seeds = static_cast<int>(state.range(1));
  for (auto _ : state) {
    double wall = 0, game = 0, atPeak = 0;
    int frameCount = 0, peakFrames = 0, peak = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
      app::Runtime rt = bootBattle(true, "match", render, seed);
      if (!rt) {
        state.SkipWithError(rt.error.c_str());
        return;
      }
      auto* runner = rt.engine->service<app::MatchRunner>();
      runner->screenPause = 0;
      rt.engine->tickUntil([] { return game::MatchIsOn(); }, 60 * 60);
      const double gameStart = eng::Time::time();
      struct Frame {
        int live;
        double seconds;
      };
      std::vector<Frame> frames;
      int matchPeak = 0;
      while (game::MatchIsOn() && !rt.engine->quitRequested()) {
        const auto t0 = Clock::now();
        timedFrame(*rt.engine);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        const int live = app::MatchRunner::liveMinions();
        matchPeak = std::max(matchPeak, live);
        frames.push_back({live, s});
        wall += s;
      }
      game += eng::Time::time() - gameStart;
      frameCount += static_cast<int>(frames.size());
      peak = std::max(peak, matchPeak);
      for (const Frame& f : frames)
        if (f.live >= matchPeak * 9 / 10) {
          atPeak += f.seconds;
          ++peakFrames;
        }
    }
    state.counters["realtime_multiple"] = wall > 0 ? game / wall : 0;
    state.counters["game_seconds"] = game;
    state.counters["frames"] = frameCount;
    state.counters["peak_units"] = peak;
    state.counters["ms_per_frame_at_peak"] = peakFrames ? 1000 * atPeak / peakFrames : 0;
  }
}
BENCHMARK(BM_SeededMatch)
    ->ArgNames({"render", "seeds"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 10})
    ->Args({1, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Frames with `units` alive (half per side, too tough to fall), fighting in the middle.
void BM_LiveUnits(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  app::Runtime rt = bootBattle(false, "units", state.range(1) != 0);
  if (!rt) {
    state.SkipWithError(rt.error.c_str());
    return;
  }
  rt.engine->tickUntil([] { return game::MatchIsOn(); }, 60 * 60);
  game::Controller* controls = game::CurrentControls();
  controls->EnemyControls->StopPlaying = true;
  controls->EnemyControls->Stop();
  controls->PauseDiceCooldown = true;
  game::Field* field = game::CurrentField();
  for (game::Faction f : {game::Faction::Player, game::Faction::Enemy}) {
    game::Tower* t = field->GetAlliedTower(f);
    t->maxHP = t->HP = 1 << 30;
  }
  const game::MinionClass kinds[] = {game::MinionClass::Soldier, game::MinionClass::Archer, game::MinionClass::Tank,
                                     game::MinionClass::Mage};
  for (int i = 0; i < units; ++i) {
    const game::Faction f = i % 2 ? game::Faction::Enemy : game::Faction::Player;
    const game::MinionClassData* data = game::R::get->GS->GetMinionClass(kinds[(i / 2) % 4]);
    const int k = i / 2;
    const glm::vec3 at(-4 + 0.8f * static_cast<float>(k % 11), 0, (f == game::Faction::Player ? -1.f : 1.f) * (1.5f + 0.8f * static_cast<float>(k / 11)));
    eng::Object& obj = eng::instantiate(*eng::Templates::find(data->CorrespondingMinionTemplate), nullptr, eng::AtWorld(at));
    game::Minion& m = *obj.getComponent<game::Minion>();
    m.Init(f, at, data);
    m.maxHP = m.HP = 1 << 30;
    field->GetAlliedMinions(f)->push_back(&m);
    m.StartGame();
  }
  for (int i = 0; i < 120; ++i) rt.engine->tick();
  for (auto _ : state) timedFrame(*rt.engine);
  state.counters["live_units"] = app::MatchRunner::liveMinions();
  if (eng::Graphics* g = eng::Graphics::current(); g && state.range(1) != 0) {
    const eng::DeviceStats& s = g->renderer().stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["shadow_calls"] = s.drawCallsByPass[static_cast<int>(eng::Pass::Shadow)];
    state.counters["opaque_calls"] = s.drawCallsByPass[static_cast<int>(eng::Pass::Opaque)];
    state.counters["transparent_calls"] = s.drawCallsByPass[static_cast<int>(eng::Pass::Transparent)];
    state.counters["ui_calls"] = s.drawCallsByPass[static_cast<int>(eng::Pass::UI)];
    if (std::getenv("BENCH_DUMP_DRAWS"))
      for (const eng::DrawRecord& d : g->renderer().device().records())
        std::fprintf(stderr, "pass %d kind %d mesh %llu sub %d inst %d idx %d tex %llu\n", static_cast<int>(d.pass),
                     static_cast<int>(d.kind), static_cast<unsigned long long>(d.meshId), d.submesh, d.instanceCount,
                     d.indexCount, static_cast<unsigned long long>(d.textureId));
  }
}
BENCHMARK(BM_LiveUnits)
    ->ArgNames({"units", "render"})
    ->ArgsProduct({{25, 30, 50, 100, 200}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
