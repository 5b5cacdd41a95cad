#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/input.h"

namespace eng {
namespace {

using PA = Input::PointerAction;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { in.setWindowSize({400, 800}); }
  // The pointer state of one frame as "D", "H", "U" letters ("-" for none).
  std::string frame() {
    in.beginFrame();
    std::string s;
    if (Input::pointerDown()) s += 'D';
    if (Input::pointerHeld()) s += 'H';
    if (Input::pointerUp()) s += 'U';
    return s.empty() ? "-" : s;
  }
  Input in;
};

TEST_F(InputTest, APressAndReleaseInOneFrameArriveOneFrameApart) {
  in.inject(PA::Down, {10, 20});
  in.inject(PA::Up, {30, 40});
  EXPECT_EQ(frame(), "DH");
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(10, 20));
  EXPECT_EQ(frame(), "U");
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(30, 40));  // the release position, not a later one
  EXPECT_EQ(frame(), "-");
  // Tap, tap in one frame: four frames of transitions, in order.
  in.inject(PA::Down, {1, 1});
  in.inject(PA::Up, {1, 1});
  in.inject(PA::Down, {2, 2});
  in.inject(PA::Up, {2, 2});
  EXPECT_EQ(frame(), "DH");
  EXPECT_EQ(frame(), "U");
  EXPECT_EQ(frame(), "DH");
  EXPECT_EQ(frame(), "U");
  EXPECT_EQ(frame(), "-");
}

TEST_F(InputTest, APressKeepsWhereItWentDownWhileMovesInItsFrameMoveThePointer) {
  in.inject(PA::Down, {10.5f, 20.5f});
  in.inject(PA::Move, {10.5f, 120.5f});
  EXPECT_EQ(frame(), "DH");
  EXPECT_EQ(Input::pointerDownPosition(), glm::vec2(10.5f, 20.5f));
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(10.5f, 120.5f));
  in.inject(PA::Move, {50.5f, 50.5f});
  EXPECT_EQ(frame(), "H");
  EXPECT_EQ(Input::pointerDownPosition(), glm::vec2(10.5f, 20.5f)) << "until the next press";
}

TEST_F(InputTest, TheFirstFingerDownIsPrimaryUntilItLifts) {
  in.inject(PA::Down, {10, 10}, 1);
  EXPECT_EQ(frame(), "DH");
  in.inject(PA::Down, {50, 50}, 2);     // second finger: ignored
  in.inject(PA::Move, {60, 60}, 2);
  in.inject(PA::Move, {15, 12}, 1);
  EXPECT_EQ(frame(), "H");
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(15, 12));
  EXPECT_EQ(Input::pointerId(), 1);
  in.inject(PA::Up, {70, 70}, 2);       // not the primary: nothing
  EXPECT_EQ(frame(), "H");
  in.inject(PA::Up, {16, 12}, 1);
  EXPECT_EQ(frame(), "U");
  in.inject(PA::Down, {80, 90}, 2);     // a new press takes over
  EXPECT_EQ(frame(), "DH");
  EXPECT_EQ(Input::pointerId(), 2);
}

TEST_F(InputTest, PositionsAreClampedToThePixelCentresOfTheWindow) {
  in.inject(PA::Down, {-50, 900});
  frame();
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(0.5f, 799.5f));
  in.inject(PA::Move, {1000, -3});
  frame();
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(399.5f, 0.5f));
}

TEST_F(InputTest, SdlFingersBecomeBottomLeftPixelsAndMouseEventsAreIgnored) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.x = 100;
  e.button.y = 100;
  in.handleSdlEvent(e);
  EXPECT_EQ(frame(), "-");
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = -1;  // the mouse as a finger
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  EXPECT_FALSE(in.handleSdlEvent(e));  // never swallowed
  EXPECT_EQ(frame(), "DH");
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(100, 600));
  e.type = SDL_FINGERUP;
  in.handleSdlEvent(e);
  EXPECT_EQ(frame(), "U");
}

TEST_F(InputTest, KeysHaveOneTransitionPerFrameAndRepeatsOnlyEdit) {
  in.injectKey(Key::Z, true);
  in.injectKey(Key::Z, false);
  in.beginFrame();
  EXPECT_TRUE(Input::keyDown(Key::Z));
  EXPECT_TRUE(Input::keyHeld(Key::Z));
  EXPECT_FALSE(Input::keyUp(Key::Z));
  in.beginFrame();
  EXPECT_FALSE(Input::keyDown(Key::Z));
  EXPECT_FALSE(Input::keyHeld(Key::Z));
  EXPECT_TRUE(Input::keyUp(Key::Z));
  in.beginFrame();
  EXPECT_FALSE(Input::keyUp(Key::Z));

  in.injectKey(Key::Backspace, true);
  in.injectText("h\xC3\xA9");
  in.beginFrame();
  EXPECT_TRUE(Input::keyDown(Key::Backspace));
  EXPECT_EQ(Input::textTyped(), "h\xC3\xA9");
  EXPECT_EQ(Input::textEdits(), std::vector<TextEdit>{TextEdit::Backspace});
  in.injectKey(Key::Backspace, true, true);
  in.injectKey(Key::Backspace, true, true);
  in.injectKey(Key::Return, true);
  in.beginFrame();
  EXPECT_FALSE(Input::keyDown(Key::Backspace));
  EXPECT_TRUE(Input::keyHeld(Key::Backspace));
  EXPECT_EQ(Input::textEdits(), (std::vector<TextEdit>{TextEdit::Backspace, TextEdit::Backspace, TextEdit::Submit}));
  EXPECT_EQ(Input::textTyped(), "");
}

TEST(InputKeys, NamesAsScriptsWriteThem) {
  EXPECT_EQ(keyFromName("Z"), Key::Z);
  EXPECT_EQ(keyFromName("l"), Key::L);
  EXPECT_EQ(keyFromName("7"), Key::Num7);
  EXPECT_EQ(keyFromName("Return"), Key::Return);
  EXPECT_EQ(keyFromName("f12"), Key::F12);
  EXPECT_EQ(keyFromName("F13"), Key::Unknown);
  EXPECT_EQ(keyFromName("nope"), Key::Unknown);
}

TEST(InputScriptParse, AcceptsTheFiveCommandsAndNamesTheBadLine) {
  std::vector<InputScript::Command> cmds;
  std::string error;
  ASSERT_TRUE(InputScript::parse("# demo\n"
                                 "at 3.0 drag 540 1900 600 900 0.4\n"
                                 "at 2.5 tap 540 1800   # the play button\n"
                                 "\n"
                                 "at 4 key Z\n"
                                 "at 6.0 screenshot out.png\n"
                                 "at 7.0 quit\n",
                                 cmds, &error))
      << error;
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0].kind, InputScript::Command::Kind::Tap);  // sorted by time
  EXPECT_EQ(cmds[0].from, glm::vec2(540, 1800));
  EXPECT_EQ(cmds[1].kind, InputScript::Command::Kind::Drag);
  EXPECT_EQ(cmds[1].to, glm::vec2(600, 900));
  EXPECT_DOUBLE_EQ(cmds[1].duration, 0.4);
  EXPECT_EQ(cmds[2].key, Key::Z);
  EXPECT_EQ(cmds[3].path, "out.png");
  EXPECT_EQ(cmds[4].kind, InputScript::Command::Kind::Quit);

  const std::pair<const char*, const char*> bad[] = {
      {"tap 1 2", "line 1: expected"},
      {"at x tap 1 2", "line 1: bad time"},
      {"at -1 tap 1 2", "line 1: bad time"},
      {"\nat 1 tap 1", "line 2: tap needs"},
      {"at 1 drag 1 2 3 4", "line 1: drag needs"},
      {"at 1 key Hyper", "line 1: unknown key"},
      {"at 1 screenshot", "line 1: screenshot needs"},
      {"at 1 jump", "line 1: unknown command"},
      {"at 1 quit now", "line 1: quit takes"},
  };
  for (auto [text, why] : bad) {
    EXPECT_FALSE(InputScript::parse(text, cmds, &error)) << text;
    EXPECT_EQ(error.rfind(why, 0), 0u) << text << " -> " << error;
    EXPECT_TRUE(cmds.empty());
  }
  EXPECT_FALSE(InputScript::load("/nonexistent/script.txt", cmds, &error));
}

// Plays a script through SDL's event queue into the input, one 0.1 s frame at a time.
TEST(ScriptPlayerTest, TapsDragsAndKeysTakeTheSdlPath) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  Input in;
  in.setWindowSize({1000, 2000});
  std::vector<InputScript::Command> cmds;
  ASSERT_TRUE(InputScript::parse("at 0.1 tap 100 300\n"
                                 "at 0.5 drag 100 1900 500 900 0.2\n"
                                 "at 1.0 key S\n"
                                 "at 1.0 screenshot a.png\n"
                                 "at 1.2 quit\n",
                                 cmds, nullptr));
  ScriptPlayer player(cmds);
  std::vector<std::string> shots;
  bool quit = false;
  player.onScreenshot = [&](const std::string& p) { shots.push_back(p); };
  player.onQuit = [&] { quit = true; };
  std::vector<std::string> log;
  for (int f = 0; f <= 14; ++f) {
    player.advance(f * 0.1 + 1e-9);
    SDL_Event e;
    while (SDL_PollEvent(&e)) in.handleSdlEvent(e);
    in.beginFrame();
    std::string s = std::to_string(f) + ":";
    if (Input::pointerDown()) s += "D";
    if (Input::pointerUp()) s += "U";
    if (Input::pointerHeld() || Input::pointerDown() || Input::pointerUp()) {
      const glm::vec2 p = Input::pointerPosition();
      s += "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    }
    if (Input::keyDown(Key::S)) s += "S";
    if (Input::keyUp(Key::S)) s += "s";
    if (s.back() != ':') log.push_back(s);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  const std::vector<std::string> expected = {
      "1:D(100,1700)", "2:U(100,1700)",                       // top-left 300 is bottom-left 1700
      "5:D(100,100)", "6:(300,600)", "7:U(500,1100)",         // drag over 0.2 s
      "10:S", "11:s",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
  EXPECT_TRUE(quit);
  EXPECT_TRUE(player.finished());
}

}  // namespace
}  // namespace eng
