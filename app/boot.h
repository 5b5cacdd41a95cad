#pragma once
// Start-up shared by the executable and tests: opens the window (or the headless stand-in),
// builds the engine with its services and scenes, and runs the frame loop.

#include <chrono>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/core/core.h"
#include "engine/window/window.h"

namespace app {

// What boot() built. The engine goes before the window it reads events from.
struct Runtime {
  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::Engine> engine;
  std::string error;  // set when boot failed; window and engine are then null
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  explicit operator bool() const { return engine != nullptr; }
};

// Applies the process-wide options (data folder, seed), opens the window, creates the engine with
// its services in frame order and registers the scenes; the first scene (build index 0) is requested.
Runtime boot(const Options& options);

// Runs frames until a quit request (window, script or engine) or the --frames / --seconds limit.
// Returns the number of frames run.
long runLoop(Runtime& runtime, const Options& options);

// The whole program: parse, boot, loop. Returns the process exit code.
int runApp(int argc, const char* const* argv);

}  // namespace app
