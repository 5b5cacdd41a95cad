#include "app/boot.h"

#include <cstdio>
#include <cstdlib>

#include "engine/storage/files.h"
#include "engine/util/random.h"

namespace app {
namespace {

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

void registerScenes() {
  // The boot scene; the game's scenes register over and after it.
  if (eng::sceneIndex("Loading") < 0) eng::registerScene(0, "Loading", [] {});
}

}  // namespace

std::unique_ptr<eng::Engine> boot(const Options& options) {
  if (!options.dataDir.empty()) eng::files::setPersistentDataPath(options.dataDir);
  if (options.seed) eng::Random::seedGlobal(*options.seed);
  eng::EngineOptions engineOptions;
  engineOptions.headless = options.headless;
  auto engine = std::make_unique<eng::Engine>(engineOptions);
  registerScenes();
  eng::loadScene(0);
  return engine;
}

long runLoop(eng::Engine& engine, const Options& options) {
  long frames = 0;
  while (!engine.quitRequested()) {
    if (options.frames >= 0 && frames >= options.frames) break;
    if (options.seconds >= 0 && eng::Time::time() >= options.seconds) break;
    engine.tick();
    ++frames;
  }
  return frames;
}

int runApp(int argc, const char* const* argv) {
  const ParseResult parsed = parseOptions(argc, argv);
  const char* program = argc > 0 ? argv[0] : "dicebattle";
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s: %s\n", program, parsed.error.c_str());
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::fputs(usage(program).c_str(), stdout);
    return 0;
  }
  if (!options.headless && !hasDisplay()) {
    std::fprintf(stderr,
                 "%s: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                 "Run with --headless to play without a window, e.g. %s --headless --frames 600\n",
                 program, program);
    return 2;
  }
  auto engine = boot(options);
  runLoop(*engine, options);
  return 0;
}

}  // namespace app
