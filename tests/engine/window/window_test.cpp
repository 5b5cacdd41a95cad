/*
 * Checks window size parsing, the default portrait size, the shared Screen size and window
 * creation with three backends. Headless creates a window without GL that still pumps SDL events,
 * offscreen adds a GL context, and a normal window needs a display. Screen, the SDL event queue
 * and the environment belong to the whole process, so what one test leaves there can reach the
 * next.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/window/window.h"

namespace eng {
namespace {

TEST(WindowSize, ParsesWidthByHeight) {
  // The separator may be in either case, each side must lie in 1..16384, and the whole text has to
  // match, so a leading space or a third number is refused.
  struct Case {
    const char* text;
    std::optional<WindowSize> want;
  };
  const Case cases[] = {
      {"540x1169", WindowSize{540, 1169}}, {"1X2", WindowSize{1, 2}}, {"16384x16384", WindowSize{16384, 16384}},
      {"0x100", std::nullopt},             {"100x", std::nullopt},    {"x100", std::nullopt},
      {"100", std::nullopt},               {"-5x10", std::nullopt},   {"10x10x10", std::nullopt},
      {"16385x10", std::nullopt},          {" 10x10", std::nullopt},  {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseWindowSize(c.text), c.want) << c.text;
}

TEST(WindowSize, PortraitDefaultIsEightyFivePercentOfUsableHeightCappedAt1169) {
  // The height is cut down to a whole number, the width is rounded: 652.8 gives 652, while 1169 ×
  // 1125 / 2436 = 539.87 gives 540.
  struct Case {
    int usable;
    WindowSize want;
  };
  const Case cases[] = {
      {768, {301, 652}},    // 0.85 * 768 = 652.8
      {1000, {393, 850}},   // 850 * 1125 / 2436 = 392.55
      {1440, {540, 1169}},  // 1224 capped
      {0, {540, 1169}},     // no display
      {-1, {540, 1169}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portraitWindowSize(c.usable), c.want) << c.usable;
  }
}

TEST(Screen, KeepsTheLastNonZeroSize) {
  Screen::setSize(300, 600);
  Screen::setSize(0, 0);
  // One bad side rejects the whole call, so the valid 700 does not replace the height of 600.
  Screen::setSize(0, 700);
  Screen::setSize(-3, 700);
  EXPECT_EQ(Screen::width(), 300);
  EXPECT_EQ(Screen::height(), 600);
}

TEST(Window, HeadlessHasNoGlButPumpsEvents) {
  WindowConfig config;
  config.backend = DisplayBackend::Headless;
  config.size = {200, 400};
  std::string error;
  auto w = Window::create(config, &error);
  ASSERT_TRUE(w) << error;
  EXPECT_FALSE(w->hasGl());
  EXPECT_EQ(w->glProcAddress("glClear"), nullptr);
  EXPECT_EQ(w->drawableSize(), (WindowSize{200, 400}));
  // Creating the window also publishes its size through Screen.
  EXPECT_EQ(Screen::width(), 200);

  // Listeners run by order; the first that returns true stops the event there.
  std::string seen;
  // The listeners are added in the order 5, -5, 9 but run as -5, 5, 9. This one returns true, so
  // the listener at 9 is not reached.
  w->addEventListener([&](const SDL_Event&) { return seen += "b", true; }, 5);
  const int a = w->addEventListener([&](const SDL_Event&) { return seen += "a", false; }, -5);
  w->addEventListener([&](const SDL_Event&) { return seen += "c", false; }, 9);
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
  w->pumpEvents();
  EXPECT_EQ(seen, "ab");
  w->removeEventListener(a);
  SDL_PushEvent(&e);
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  // With the first listener removed, the user event and the quit event each add one "b", turning
  // "ab" into "abbb". The quit request is recorded although the listener stops that event too.
  w->pumpEvents();
  EXPECT_EQ(seen, "abbb");
  EXPECT_TRUE(w->quitRequested());
}

TEST(Window, OffscreenGivesAGlContextOfTheAskedSize) {
  WindowConfig config;
  config.backend = DisplayBackend::Offscreen;
  config.size = {90, 160};
  std::string error;
  auto w = Window::create(config, &error);
  // A machine may be unable to provide a GL context at all, which is not a failure of this code,
  // so the test is skipped there.
  if (!w) GTEST_SKIP() << "no GL context here: " << error;
  EXPECT_TRUE(w->hasGl());
  EXPECT_EQ(w->videoDriver(), "offscreen");
  EXPECT_NE(w->glProcAddress("glClear"), nullptr);
  EXPECT_EQ(w->drawableSize(), (WindowSize{90, 160}));
}

// A windowed run on a machine without a display must not quietly open an invisible window.
TEST(Window, WindowedRunWithoutDisplayFailsAndPointsAtTheOtherBackends) {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(var);
  WindowConfig config;
  config.backend = DisplayBackend::Window;
  std::string error;
  auto w = Window::create(config, &error);
  // Set again before the skip check, so that both ways out of this test leave SDL on its offscreen
  // driver for whatever runs later in the process.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (w) GTEST_SKIP() << "a real video driver is available here: " << w->videoDriver();
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  EXPECT_NE(error.find("--offscreen"), std::string::npos) << error;
}

}  // namespace
}  // namespace eng
