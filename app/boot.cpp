/*
 * Turns parsed options into a running engine and drives it to an exit code. runApp first turns
 * down bad options, a missing display and an unusable data folder, then calls boot, which keeps
 * window and engine in locals and hands them to the Runtime last, so a failed start returns just
 * the error text. runLoop ticks the engine until a quit request or a limit. The script player and
 * the match runner are engine services that end a run through requestQuit.
 */
#include "app/boot.h"

#include "app/match_runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/analytics/analytics.h"
#include "engine/audio/audio.h"
#include "engine/gfx/graphics.h"
#include "engine/input/input.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "engine/storage/files.h"
#include "engine/ui/ui.h"
#include "engine/util/random.h"
#include "game/scenes/kit_demo_scene.h"
#include "game/scenes/scenes.h"

namespace app {
namespace {

// A variable that is set but empty counts as no display.
bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

// The game's scenes, or the UI kit's demo screen alone; false (with the error) when the game's
// content is bad.
bool registerScenes(const Options& options, std::string& error) {
  if (options.uiDemo) {
    try {
      game::scenes::content();
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    }
    game::scenes::registerKitDemo();
    return true;
  }
  return game::scenes::registerScenes(error);
}

}  // namespace

Runtime boot(const Options& options) {
  Runtime rt;
  if (!options.dataDir.empty())
    eng::files::setPersistentDataPath(options.dataDir);
  else if (options.uiDemo)
    // The demo sets balances of its own: never in the player's save.
    eng::files::setPersistentDataPath((std::filesystem::temp_directory_path() / "dicebattle-ui-demo").string());
  // Has to come before the match runner is added below, which takes globalSeed() as the base of
  // its matches' seeds. A seed of 0 counts as given, since the test is on the optional.
  if (options.seed) eng::Random::seedGlobal(*options.seed);

  std::vector<eng::InputScript::Command> script;
  // Loaded before the window is created, so a bad script file ends the start before one appears.
  if (!options.script.empty() && !eng::InputScript::load(options.script, script, &rt.error)) return rt;

  eng::WindowConfig wc;
  wc.backend = options.headless    ? eng::DisplayBackend::Headless
               : options.offscreen ? eng::DisplayBackend::Offscreen
                                   : eng::DisplayBackend::Window;
  wc.size = {options.windowWidth, options.windowHeight};
  wc.gles = options.gles;
  auto window = eng::Window::create(wc, &rt.error);
  if (!window) return rt;
  // The window falls back to desktop GL; asked for by name, GLES has to be what draws.
  if (options.gles && window->hasGl() && !window->isGles()) {
    rt.error = "--gles: no GLES 3.0 context could be made";
    return rt;
  }

  // Headless runs keep the silent audio driver.
  if (!options.headless) eng::Audio::open();

  eng::EngineOptions eo;
  eo.headless = options.headless;
  eo.fixedFrames = options.fixedFrames;
  auto engine = std::make_unique<eng::Engine>(eo);
  // Services, in frame order.
  engine->addService<eng::Input>().attach(*window);
  if (!script.empty()) {
    auto& player = engine->addService<eng::ScriptPlayer>(std::move(script), options.script);
    // A plain pointer, because the callbacks outlive this function: the engine object stays where
    // it is when its unique_ptr moves into the Runtime, while a reference to the local would
    // dangle.
    eng::Engine* e = engine.get();
    player.onQuit = [e] { e->requestQuit(); };
    // The failure text is dropped here; runApp gets it from the player after the loop and returns
    // 1.
    player.onFail = [e](const std::string&) { e->requestQuit(); };
    player.locate = [](std::string_view name, bool tappable) {
      const eng::UITapTarget t =
          eng::locateTapTarget(name, tappable ? eng::UITapCheck::Tap : eng::UITapCheck::Visible);
      return eng::ScriptTarget{bool(t), t.point, t.problem};
    };
    player.onScreenshot = [](const std::string& path) {
      std::string error;
      if (auto* g = eng::Graphics::current(); !g || !g->capturePng(path, &error))
        eng::log::warning("screenshot " + path + ": " + (error.empty() ? "no renderer" : error));
    };
  }
  // --autoplay alone leaves matches at 0, which is raised to 1, so the bot plays one match.
  if (options.autoplay || options.matches > 0)
    engine->addService<MatchRunner>(std::max(1, options.matches), eng::Random::globalSeed(), options.autoplay)
        .league = options.league;
  eng::TweenService::install(*engine);
  engine->addService<eng::AnalyticsService>();
  eng::PhysicsService::install(*engine);
  eng::NavigationService::install(*engine);
  eng::UI* ui = nullptr;
  try {
    eng::UISettings us;
    // A run that draws nothing lays the UI out only when a hit test needs it.
    us.layoutWithoutRenderer = !(options.headless && !options.render);
    ui = &engine->addService<eng::UI>(us);
  } catch (const std::exception& e) {
    rt.error = std::string("UI: ") + e.what();
    return rt;
  }
  engine->addService<eng::AudioService>();
  // Rendering last: it draws what every other service has updated this frame.
  if (options.headless && !options.render) {
    if (!registerScenes(options, rt.error)) return rt;
    eng::loadScene(0);
    rt.error.clear();
    rt.window = std::move(window);
    rt.engine = std::move(engine);
    return rt;
  }
  eng::GraphicsConfig gc;
  gc.screenshotPath = options.screenshot;
  auto& graphics = engine->addService<eng::Graphics>(*window, gc);
  if (!graphics.ok()) {
    rt.error = graphics.error();
    return rt;
  }
  // The null device keeps each draw's vertices and instances only for tests that read them.
  graphics.renderer().device().setRecording(false);
  ui->attach(graphics.renderer());
  if (!registerScenes(options, rt.error)) return rt;
  eng::loadScene(0);
  rt.error.clear();
  // Moved only now: Runtime's bool looks at the engine pointer, so the failing returns above must
  // leave it null.
  rt.window = std::move(window);
  rt.engine = std::move(engine);
  return rt;
}

long runLoop(Runtime& rt, const Options& options) {
  long frames = 0;
  while (!rt.engine->quitRequested() && !rt.window->quitRequested()) {
    // Both limits are tested before a frame is run, so --frames 0 runs none and --frames 600 runs
    // 600 unless something quits sooner. A negative value means no limit.
    if (options.frames >= 0 && frames >= options.frames) break;
    if (options.seconds >= 0 && eng::Time::time() >= options.seconds) break;
    rt.window->pumpEvents();
    rt.engine->tick();
    ++frames;
    // rt.started was taken when boot() created its Runtime, so parsing the options is not in the
    // figure.
    if (frames == 1 && rt.window->hasGl()) {
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - rt.started).count();
      eng::log::info("first frame drawn " + std::to_string(static_cast<int>(ms)) + " ms after the start");
    }
  }
  return frames;
}

// Exit codes: 0 for a normal run or --help, 1 when the input script failed, 2 when the program
// could not start.
int runApp(int argc, const char* const* argv) {
  const ParseResult parsed = parseOptions(argc, argv);
  const char* program = argc > 0 ? argv[0] : "dicebattle";
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s: %s\n", program, parsed.error.c_str());
    return 2;
  }
  const Options& options = parsed.options;
  // Tested after the parse result, so --help next to a bad option prints the error and not the
  // help.
  if (options.help) {
    std::fputs(usage(program).c_str(), stdout);
    return 0;
  }
  if (!options.headless && !options.offscreen && !hasDisplay()) {
    std::fprintf(stderr,
                 "%s: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                 "Run with --headless to play without a window, e.g. %s --headless --frames 600,\n"
                 "or with --offscreen to render without one (for --screenshot).\n",
                 program, program);
    return 2;
  }
  if (!options.dataDir.empty()) {
    if (const eng::files::Status folder = eng::files::checkFolderPath(options.dataDir); !folder) {
      std::fprintf(stderr, "%s: --data-dir: %s; the save file and the preferences cannot be kept there.\n", program,
                   folder.error.c_str());
      return 2;
    }
  }
  Runtime rt = boot(options);
  if (!rt) {
    std::fprintf(stderr, "%s: %s\n", program, rt.error.c_str());
    if (!options.headless) std::fprintf(stderr, "Run with --headless to play without a window.\n");
    return 2;
  }
  runLoop(rt, options);
  int code = 0;
  // The player belongs to the engine, so its result has to be read before the reset below.
  if (const auto* player = rt.engine->service<eng::ScriptPlayer>(); player && player->failed()) {
    std::fprintf(stderr, "%s: %s\n", program, player->error().c_str());
    code = 1;
  }
  rt.engine.reset();
  eng::Audio::close();
  return code;
}

}  // namespace app
