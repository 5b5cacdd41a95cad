// 10,000 live tweens updated per frame, on the bare runner and on objects' transforms.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/tween/tween.h"

namespace {

constexpr int kTweens = 10000;

void BM_RunnerFloatTweens(benchmark::State& state) {
  double now = 0.0;
  // The clock is the local variable, read by reference, so tweens move only when the loop below
  // advances it.
  eng::TweenSystem tweens([&](eng::TweenClock) { return now; });
  std::vector<float> values(kTweens, 0.0f);
  for (int i = 0; i < kTweens; ++i) {
    // The vector has its full size from the start and never grows, so these pointers stay valid.
    float* v = &values[static_cast<std::size_t>(i)];
    // Durations run from 1 to 1.9999 seconds, so the tweens do not all turn round in the same
    // frame. Endless loops keep them alive for the whole run.
    tweens.to(eng::TweenTarget{}, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f + 0.0001f * i)
        .setLoops(-1, eng::LoopType::Yoyo);
  }
  for (auto _ : state) {
    now += 1.0 / 60.0;
    tweens.update();
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_RunnerFloatTweens)->Unit(benchmark::kMicrosecond);

void BM_TransformMoveTweens(benchmark::State& state) {
  eng::log::setEcho(false);
  auto engine = std::make_unique<eng::Engine>();
  eng::TweenService& service = eng::TweenService::install(*engine);
  for (int i = 0; i < kTweens; ++i) {
    eng::Object& o = eng::Object::create("Cube");
    eng::Tween::move(eng::Ref<eng::Object>(o), {0, 1, 0}, 1.0f).setLoops(-1, eng::LoopType::Yoyo);
  }
  engine->tick();
  for (auto _ : state) {
    state.PauseTiming();
    engine->tick();  // advances the clock (and runs the tweens once, untimed)
    state.ResumeTiming();
    service.system().update();
  }
  state.counters["tweens"] = static_cast<double>(service.system().activeCount());
  // Destroys the engine only after the counter has been read through service.
  engine.reset();
}
BENCHMARK(BM_TransformMoveTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
