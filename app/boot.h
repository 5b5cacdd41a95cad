#pragma once
// Start-up shared by the executable and tests: builds the engine for a set of options, registers
// the scenes and runs the frame loop.

#include <memory>

#include "app/options.h"
#include "engine/core/core.h"

namespace app {

// Applies the process-wide options (data folder, seed) and creates the engine with its services
// and scenes; the first scene (build index 0) is requested.
std::unique_ptr<eng::Engine> boot(const Options& options);

// Runs frames until the engine asks to quit or the --frames / --seconds limit is reached.
// Returns the number of frames run.
long runLoop(eng::Engine& engine, const Options& options);

// The whole program: parse, boot, loop. Returns the process exit code.
int runApp(int argc, const char* const* argv);

}  // namespace app
