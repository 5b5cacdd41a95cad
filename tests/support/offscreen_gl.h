#pragma once
// Pixel tests on an offscreen context. A test program built with GLES_TESTS runs them on GL 3.3
// core, or on GLES 3.0 (the phone's) when started with --gles.

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"

namespace testgl {

// True when the test program was started with --gles.
bool gles();
void setGles(bool gles);

// An offscreen window of `size` pixels on the program's context, without the debug panels.
eng::GraphicsConfig offscreen(eng::WindowSize size);

// For SetUp: skips the test when no context could be made at all, and fails it when --gles
// asked for GLES 3.0 and the window fell back to desktop GL.
void requireContext(eng::Graphics& graphics);

// Runs one frame and reads it back. PIXEL_TEST_DUMP=<folder> keeps it as <folder>/<test>.png.
eng::Image frame(eng::Engine& engine, eng::Graphics& graphics);

}  // namespace testgl
