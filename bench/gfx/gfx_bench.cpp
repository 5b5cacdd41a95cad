// A battle-sized frame: 200 capsules, 10 dice-sized boxes, 500 particles, one shadowed light.
// Reports the wall time of a whole frame (gather, particles, passes) and its draw calls, on the
// null device (our CPU cost alone) and on offscreen GL (with and without waiting for the GPU,
// which here is llvmpipe on the CPU as well).

#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"

namespace {

using namespace eng;

void buildScene() {
  Object& cam = Object::create("Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 14, -14});
  cam.transform().setEulerAngles({45, 0, 0});
  cam.addComponent<Camera>();
  Object& sun = Object::create("Light");
  sun.transform().lookAlong({0.3f, -1.f, 0.5f});
  sun.addComponent<Light>();

  Object& g = Object::create("Ground");
  MeshRenderer& gr = g.addComponent<MeshRenderer>();
  gr.mesh = Mesh::plane(12, 22);
  gr.setSharedMaterial(Material::create("Ground", {0.5f, 0.7f, 0.4f, 1}));
  gr.castShadows = false;

  auto capsule = Mesh::capsule(0.25f, 1.f, 12, 4);
  auto team = Material::create("Player", {0.2f, 0.5f, 1, 1});
  auto enemy = Material::create("Enemy", {1, 0.3f, 0.2f, 1});
  for (int i = 0; i < 200; ++i) {
    Object& o = Object::create("Minion");
    o.transform().setPosition({(i % 20) * 0.55f - 5.2f, 0.5f, (i / 20) * 2.f - 9.f});
    MeshRenderer& m = o.addComponent<MeshRenderer>();
    m.mesh = capsule;
    m.setSharedMaterial(i < 100 ? team : enemy);
    m.materials();  // every minion owns its copy, as after its first hit flash
  }
  auto die = Mesh::roundedBox({0.5f, 0.5f, 0.5f}, 0.08f, 3);
  for (int i = 0; i < 10; ++i) {
    Object& o = Object::create("Die");
    o.transform().setPosition({i - 4.5f, 0.25f, 1.f});
    o.transform().setEulerAngles({0, i * 17.f, 0});
    MeshRenderer& m = o.addComponent<MeshRenderer>();
    m.mesh = die;
    m.setSharedMaterial(team);
  }
  for (int i = 0; i < 5; ++i) {
    Object& o = Object::create("Sparks");
    o.transform().setPosition({i * 2.f - 4, 0.5f, 4});
    ParticleSystem& ps = o.addComponent<ParticleSystem>();
    ps.rateOverTime = 50.f;
    ps.startLifetime = 2.f;
    ps.startSpeed = 1.f;
    ps.startSize = 0.2f;
    ps.gravityModifier = 0.2f;
  }
}

void runFrames(benchmark::State& state, DisplayBackend backend, bool waitForGpu) {
  log::setEcho(false);
  Engine engine;
  GraphicsConfig c;
  c.window.backend = backend;
  c.window.size = {540, 1169};
  c.debugUi = false;
  Graphics& graphics = engine.addService<Graphics>(c);
  if (!graphics.ok()) {
    state.SkipWithError(graphics.error().c_str());
    return;
  }
  graphics.renderer().device().setRecording(false);
  buildScene();
  for (int i = 0; i < 150; ++i) engine.tick();  // particles reach their steady count
  for (auto _ : state) {
    engine.tick();
    if (waitForGpu) graphics.renderer().device().finish();
  }
  const DeviceStats& s = graphics.renderer().stats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  int particles = 0;
  for (ParticleSystem* p : ParticleSystem::all()) particles += p->particleCount();
  state.counters["particles"] = particles;
}

void BM_FrameNullDevice(benchmark::State& state) { runFrames(state, DisplayBackend::Headless, false); }
void BM_FrameGlSubmit(benchmark::State& state) { runFrames(state, DisplayBackend::Offscreen, false); }
void BM_FrameGlFinished(benchmark::State& state) { runFrames(state, DisplayBackend::Offscreen, true); }

BENCHMARK(BM_FrameNullDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameGlSubmit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameGlFinished)->Unit(benchmark::kMillisecond);

}  // namespace
