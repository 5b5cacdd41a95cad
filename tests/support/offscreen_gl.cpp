/*
 * Keeps one process-wide GLES flag that shapes the window config, the context check and the dump
 * name, so it must be set before a test calls offscreen().
 */
#include "tests/support/offscreen_gl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testgl {

namespace {
bool g_gles = false;
}

bool gles() { return g_gles; }
void setGles(bool gles) { g_gles = gles; }

eng::GraphicsConfig offscreen(eng::WindowSize size) {
  eng::GraphicsConfig c;
  c.window.backend = eng::DisplayBackend::Offscreen;
  c.window.size = size;
  c.window.gles = g_gles;
  c.debugUi = false;
  return c;
}

void requireContext(eng::Graphics& graphics) {
  // Both macros return from this function only; the caller's next lines still run.
  if (!graphics.ok()) GTEST_SKIP() << "no GL context: " << graphics.error();
  if (g_gles && !graphics.window().isGles()) FAIL() << "--gles: the offscreen window has no GLES 3.0 context";
}

eng::Image frame(eng::Engine& engine, eng::Graphics& graphics) {
  engine.tick();
  eng::Image img;
  // Non-fatal: after a failed read the test is marked failed, yet img is still returned.
  EXPECT_TRUE(graphics.renderer().readPixels(img));
  if (const char* dir = std::getenv("PIXEL_TEST_DUMP")) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The suffix keeps the two runs apart: test Foo gives Foo.png, or Foo.gles.png under --gles.
    eng::writePng(std::string(dir) + "/" + name + (g_gles ? ".gles" : "") + ".png", img);
  }
  return img;
}

}  // namespace testgl
