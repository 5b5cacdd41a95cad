/*
 * Checks how raw pointer, key and text events become the state of single frames, and how a text
 * script is parsed and played back as such events. Events wait inside an Input until beginFrame()
 * takes them up, and the static accessors then show that frame until the next beginFrame(). The
 * script tests go from text through parse() or load() to a list of commands, which a ScriptPlayer
 * carries out as advance() is given later times. When a script drives an Input, advance() must
 * come before beginFrame(), or its events would show one frame late.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/input/input.h"

namespace eng {
namespace {

using PA = Input::PointerAction;

// The 400 by 800 window matters to the tests below: it sets the clamping limits and the scale from
// SDL's 0 to 1 finger coordinates to pixels.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { in.setWindowSize({400, 800}); }
  // The pointer state of one frame as "D", "H", "U" letters ("-" for none).
  std::string frame() {
    // This begins a new frame, so a second call reports the next one. Read positions and ids after
    // the call whose frame they belong to.
    in.beginFrame();
    std::string s;
    // The letters go in a fixed order, so a press reads "DH" because it counts as held at once,
    // and a release reads "U" alone because held has already ended.
    if (Input::pointerDown()) s += 'D';
    if (Input::pointerHeld()) s += 'H';
    if (Input::pointerUp()) s += 'U';
    return s.empty() ? "-" : s;
  }
  Input in;
};

TEST_F(InputTest, APressAndReleaseInOneFrameArriveOneFrameApart) {
  in.inject(PA::Down, {10, 20});
  // The release is queued behind the press with its own position. If it were applied at once, the
  // first frame would already read (30, 40) or miss the press altogether.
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
  // A move is no transition, so it need not wait for a frame of its own: it joins the press and
  // changes the current position but not the press position.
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
  // The second finger is dropped, not queued: the next frame reads "H", and its later move and
  // release leave the primary's position and state alone.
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
  // Both axes are out of range: x = -50 rises to 0.5 and y = 900 falls to 800 - 0.5 = 799.5. The
  // limits are half a pixel inside the edges, so a clamped point still lies within a pixel.
  in.inject(PA::Down, {-50, 900});
  frame();
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(0.5f, 799.5f));
  // Moves are clamped like presses, here at the opposite edges: 1000 becomes 399.5 and -3 becomes
  // 0.5.
  in.inject(PA::Move, {1000, -3});
  frame();
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(399.5f, 0.5f));
}

TEST_F(InputTest, SdlFingersBecomeBottomLeftPixelsAndMouseEventsAreIgnored) {
  SDL_Event e{};
  // A mouse click counts only in its finger form, tested next. Taking the button event too would
  // make two presses of one click.
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.x = 100;
  e.button.y = 100;
  in.handleSdlEvent(e);
  EXPECT_EQ(frame(), "-");
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = -1;  // the mouse as a finger
  // SDL measures fingers as fractions from the top left. So x = 0.25 * 400 = 100, and y = 800 -
  // 0.25 * 800 = 600 counted from the bottom.
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  EXPECT_FALSE(in.handleSdlEvent(e));  // never swallowed
  EXPECT_EQ(frame(), "DH");
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(100, 600));
  // The event is reused with only its type changed, so the release carries the same finger and
  // position as the press.
  e.type = SDL_FINGERUP;
  in.handleSdlEvent(e);
  EXPECT_EQ(frame(), "U");
}

TEST_F(InputTest, KeysHaveOneTransitionPerFrameAndRepeatsOnlyEdit) {
  // A key pressed and released between two frames is spread over two, like a pointer tap, so a
  // script polling once per frame can't miss it.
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
  // The second character takes two bytes in UTF-8, so this shows that typed text passes through
  // byte for byte.
  in.injectText("h\xC3\xA9");
  in.beginFrame();
  EXPECT_TRUE(Input::keyDown(Key::Backspace));
  EXPECT_EQ(Input::textTyped(), "h\xC3\xA9");
  EXPECT_EQ(Input::textEdits(), std::vector<TextEdit>{TextEdit::Backspace});
  // The third argument marks an auto-repeat. It adds an edit but no new keyDown, and edits have no
  // limit of one per frame: two repeats and a Return give three entries in the order they came.
  in.injectKey(Key::Backspace, true, true);
  in.injectKey(Key::Backspace, true, true);
  in.injectKey(Key::Return, true);
  in.beginFrame();
  EXPECT_FALSE(Input::keyDown(Key::Backspace));
  EXPECT_TRUE(Input::keyHeld(Key::Backspace));
  EXPECT_EQ(Input::textEdits(), (std::vector<TextEdit>{TextEdit::Backspace, TextEdit::Backspace, TextEdit::Submit}));
  // Typed text lasts one frame: what came with the previous frame is gone, though Backspace is
  // still held.
  EXPECT_EQ(Input::textTyped(), "");
}

TEST(InputKeys, NamesAsScriptsWriteThem) {
  EXPECT_EQ(keyFromName("Z"), Key::Z);
  // Case does not matter for letters and function keys, as "l" and "f12" show. A name outside the
  // known set gives Key::Unknown, which the parser reports as an error.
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
  // The drag comes first in the text but is due later than the tap, so the result shows sorting.
  // The comment line and the blank line yield no command, and a trailing comment is cut off.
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

  // Each line alone: accepted, or the start of its error.
  const std::pair<const char*, const char*> lines[] = {
      {"at 0 tap 0 0", ""},
      {"at 1 tap @collectRewardsButton", ""},
      {"at 1 tap @Soldier/upgradeBtn", ""},
      {"at 1 drag @card 10 20 0.5", ""},
      {"at 1 drag 10 20 @slot 0", ""},
      {"at 1 drag @card @Field/slot 0.3", ""},
      {"wait @giftButton", ""},
      {"at 2 wait @giftButton   # not before 2 s", ""},
      {"tap 1 2", "line 1: expected"},
      {"at 1", "line 1: expected"},
      {"at x tap 1 2", "line 1: bad time 'x'"},
      {"at -1 tap 1 2", "line 1: bad time"},
      {"at nan tap 1 2", "line 1: 'nan' is not a finite number"},
      {"at inf tap 1 2", "line 1: 'inf' is not a finite number"},
      {"at 1 tap nan 2", "line 1: 'nan' is not a finite number"},
      {"at 1 tap 1 -inf", "line 1: '-inf' is not a finite number"},
      {"at 1 drag 1 2 infinity 4 0.5", "line 1: 'infinity' is not a finite number"},
      {"at 1 drag 1 2 3 4 NaN", "line 1: 'NaN' is not a finite number"},
      {"\nat 1 tap 1", "line 2: tap needs x y or @name"},
      {"at 1 tap @", "line 1: tap needs"},
      {"at 1 tap @a 1", "line 1: tap needs"},
      {"at 1 tap @a//b", "line 1: empty name in '@a//b'"},
      {"at 1 tap @a/", "line 1: empty name"},
      {"at 1 drag 1 2 3 4", "line 1: drag needs"},
      {"at 1 drag @a @b", "line 1: drag needs"},
      {"at 1 drag @a @b -1", "line 1: drag needs"},
      {"wait", "line 1: wait needs @name"},
      {"wait 100 200", "line 1: wait needs @name"},
      {"wait @a @b", "line 1: wait needs @name"},
      {"key Z", "line 1: expected"},
      {"at 1 key Hyper", "line 1: unknown key"},
      {"at 1 screenshot", "line 1: screenshot needs"},
      {"at 1 jump", "line 1: unknown command"},
      {"at 1 quit now", "line 1: quit takes"},
  };
  for (auto [text, why] : lines) {
    // The same vector and error string serve all rows, so parse() has to replace what an earlier
    // row left there. Appending would break the size check on the second row.
    const bool ok = InputScript::parse(text, cmds, &error);
    // An empty second string marks a line that must be accepted.
    if (!*why) {
      EXPECT_TRUE(ok) << text << " -> " << error;
      EXPECT_EQ(cmds.size(), 1u) << text;
      continue;
    }
    EXPECT_FALSE(ok) << text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the table may leave out the tail of a message.
    EXPECT_EQ(error.rfind(why, 0), 0u) << text << " -> " << error;
    // A failed parse leaves no commands behind. The first bad row follows an accepted one, so the
    // vector really has something to clear.
    EXPECT_TRUE(cmds.empty());
  }
  ASSERT_TRUE(InputScript::parse("at 1 drag @card @Field/slot 0.3", cmds, &error));
  // The @ is only a marker and is stripped, while a path such as Field/slot stays whole.
  EXPECT_EQ(cmds[0].fromName, "card");
  EXPECT_EQ(cmds[0].toName, "Field/slot");
}

// Times count from the start of their part; parts end at waits and sort on their own.
TEST(InputScriptParse, WaitsSplitTheScriptIntoParts) {
  std::vector<InputScript::Command> cmds;
  std::string error;
  ASSERT_TRUE(InputScript::parse("at 3 tap 1 1\n"
                                 "at 1 tap 2 2\n"
                                 "wait @a\n"        // starts once 3 s have run
                                 "at 2 tap 3 3\n"
                                 "at 0.5 tap 4 4\n"
                                 "at 1 wait @b\n"   // not before the 2 s tap
                                 "at 0 quit\n",
                                 cmds, &error))
      << error;
  std::vector<std::pair<int, double>> order;  // line, time
  for (const auto& c : cmds) order.emplace_back(c.line, c.at);
  // The first wait has no time, so it takes the latest of its part, 3, and sorts after the taps at
  // 1 and 3. The second asks for 1 but its part runs to 2, so it moves to 2. The quit at 0 stays
  // last because it counts from the end of that wait.
  const std::vector<std::pair<int, double>> expected = {{2, 1}, {1, 3}, {3, 3}, {5, 0.5}, {4, 2}, {6, 2}, {7, 0}};
  EXPECT_EQ(order, expected);
}

// Errors name the file once; a folder and a missing file are refused.
TEST(InputScriptLoad, NamesTheFileOnceAndRefusesFolders) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("script_load_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string bad = (dir / "bad.script").string();
  // The temporary stream is closed at the end of the statement, so the whole text is on disk
  // before load() reads it.
  std::ofstream(bad) << "at 1 tap 1 2\nat nan quit\n";
  std::vector<InputScript::Command> cmds;
  std::string error;
  EXPECT_FALSE(InputScript::load(bad, cmds, &error));
  EXPECT_EQ(error, bad + ": line 2: 'nan' is not a finite number");
  EXPECT_FALSE(InputScript::load(dir.string(), cmds, &error));
  EXPECT_EQ(error, dir.string() + ": is a folder, not a script");
  EXPECT_FALSE(InputScript::load((dir / "none").string(), cmds, &error));
  EXPECT_EQ(error, (dir / "none").string() + ": cannot be opened (No such file or directory)");
  // Opening the stream again empties the file first, so nothing of the bad script remains.
  std::ofstream(bad) << "wait @x\nat 1 quit\n";
  EXPECT_TRUE(InputScript::load(bad, cmds, &error)) << error;
  EXPECT_EQ(cmds.size(), 2u);
  // The checks above are all EXPECT, which carry on after a failure, so the folder is removed even
  // then.
  std::filesystem::remove_all(dir);
}

// Plays a script through SDL's event queue into the input, one 0.1 s frame at a time.
TEST(ScriptPlayerTest, TapsDragsAndKeysTakeTheSdlPath) {
  // The player's events travel through SDL's queue here, which needs the events subsystem running.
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
    // The tiny lead keeps rounding in f * 0.1 from putting a frame just before the time of a
    // command due on it.
    player.advance(f * 0.1 + 1e-9);
    SDL_Event e;
    while (SDL_PollEvent(&e)) in.handleSdlEvent(e);
    in.beginFrame();
    std::string s = std::to_string(f) + ":";
    if (Input::pointerDown()) s += "D";
    if (Input::pointerUp()) s += "U";
    // The position is logged on held frames too, so the middle of a drag shows up without a D or
    // U.
    if (Input::pointerHeld() || Input::pointerDown() || Input::pointerUp()) {
      const glm::vec2 p = Input::pointerPosition();
      s += "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    }
    if (Input::keyDown(Key::S)) s += "S";
    if (Input::keyUp(Key::S)) s += "s";
    // A line still ending in the colon had no input and is left out, so the log lists only the
    // frames where something happened.
    if (s.back() != ':') log.push_back(s);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  // The drag runs from 0.5 s to 0.7 s, so frame 6 is halfway: x = (100 + 500) / 2 = 300, and y =
  // 1400 from the top, which is 2000 - 1400 = 600 from the bottom.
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

// Named commands ask `locate`; a wait holds the lines after it, which then count from its end.
TEST(ScriptPlayerTest, WaitsForNamedTargetsAndFailsWithTheLine) {
  Input in;
  in.setWindowSize({1000, 2000});
  std::vector<InputScript::Command> cmds;
  ASSERT_TRUE(InputScript::parse("at 0.2 tap 10 10\n"
                                 "wait @gift\n"
                                 "at 0.5 tap @gift\n"
                                 "at 1.0 drag @gift @slot 0\n"
                                 "at 1.5 tap @missing\n"
                                 "at 2.0 quit\n",
                                 cmds, nullptr));
  ScriptPlayer player(cmds, "flow.script");
  bool giftShown = false;
  std::vector<std::string> asked;
  player.locate = [&](std::string_view name, bool tappable) {
    // A question mark records that the player asked only for a place, not for something that can
    // take a tap.
    asked.push_back(std::string(name) + (tappable ? "" : "?"));
    // Located targets are already in bottom-left pixels and are used as they are: (100, 1500) is
    // logged unchanged, while the script's own tap at y = 10 becomes 1990.
    if (name == "gift" && giftShown) return ScriptTarget{true, {100, 1500}, {}};
    if (name == "slot") return ScriptTarget{true, {900, 100}, {}};
    return ScriptTarget{false, {}, "no object is named '" + std::string(name) + "'"};
  };
  std::vector<std::string> failures;
  bool quit = false;
  player.onFail = [&](const std::string& e) { failures.push_back(e); };
  player.onQuit = [&] { quit = true; };
  std::vector<std::string> log;
  for (int f = 0; f <= 60; ++f) {
    const double now = f * 0.1 + 1e-9;
    if (f == 20) giftShown = true;  // shows at 2 s: the tap follows at 2.5 s
    player.advance(now);
    in.beginFrame();
    if (Input::pointerDown() || Input::pointerUp()) {
      const glm::vec2 p = Input::pointerPosition();
      log.push_back(std::to_string(f) + (Input::pointerDown() ? "D" : "U") + "(" + std::to_string(int(p.x)) + "," +
                    std::to_string(int(p.y)) + ")");
    }
    // The wait starts on frame 2, right after the tap at 0.2 s, and ends in the same advance()
    // that first finds the gift, so frame 20 no longer counts as waiting.
    EXPECT_EQ(player.waiting(), f >= 2 && f < 20) << f;
  }
  // Times after the wait count from 2 s: the tap at 0.5 falls on frame 25 and the drag at 1.0 on
  // frame 30. The drag lasts 0 s, yet its release still comes a frame later, at the slot.
  const std::vector<std::string> expected = {"2D(10,1990)", "3U(10,1990)", "25D(100,1500)", "26U(100,1500)",
                                             "30D(100,1500)", "31U(900,100)"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(asked.back(), "missing");
  EXPECT_NE(std::find(asked.begin(), asked.end(), "slot?"), asked.end());  // a drag's end need not take taps
  // The missing target is due at 2 + 1.5 = 3.5 s, but the loop runs on to frame 60, so this also
  // shows that a failure is reported once.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0], "flow.script: line 5: tap @missing: no object is named 'missing'");
  EXPECT_EQ(player.error(), failures[0]);
  // A failed player counts as finished too, so a loop that waits for the end of the script does
  // not hang.
  EXPECT_TRUE(player.finished());
  EXPECT_FALSE(quit);  // nothing runs after a failure
}

TEST(ScriptPlayerTest, AWaitFailsAfterThirtySeconds) {
  Input in;
  std::vector<InputScript::Command> cmds;
  ASSERT_TRUE(InputScript::parse("at 1 wait @never\nat 0 quit\n", cmds, nullptr));
  ScriptPlayer player(cmds);
  // The locator's reason is put at the end of the timeout message, so the error says what stood in
  // the way.
  player.locate = [](std::string_view, bool) { return ScriptTarget{false, {}, "'Canvas/never' is covered by 'Canvas/cover'"}; };
  player.advance(0.5);
  EXPECT_FALSE(player.waiting());
  player.advance(1.0);
  EXPECT_TRUE(player.waiting());
  // The 30 s count from the start of the wait at 1 s, not from the start of the script: 30.9 is
  // still in time and 31.0 is the limit.
  player.advance(30.9);
  EXPECT_FALSE(player.failed());
  player.advance(31.0);
  EXPECT_EQ(player.error(), "line 1: wait @never: not tappable after 30 s: 'Canvas/never' is covered by 'Canvas/cover'");

  // Without a locator, named commands fail at once.
  ScriptPlayer blind(cmds);
  // The failure comes as soon as the command is due, at 1 s, since waiting could not help when
  // there is nothing to ask.
  blind.advance(1.0);
  EXPECT_EQ(blind.error(), "line 1: wait @never: nothing can find named objects in this run");
}

}  // namespace
}  // namespace eng
