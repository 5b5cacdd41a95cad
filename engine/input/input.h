#pragma once
// The frame's input: one pointer (fingers; on desktop the mouse arrives as a finger and SDL's
// mouse events are ignored, so no tap is seen twice), keys, and text for the focused field.
//
// Pointer rules:
//   - the first finger down while none is primary becomes the primary pointer until it lifts;
//     other fingers are ignored;
//   - positions are window pixels, origin bottom-left, clamped to the window's pixel centres;
//   - at most one transition per frame: an up that arrives in the same frame as its down is
//     delivered in the next frame (and a down after an up likewise), keys alike.
// Raw events (SDL's, or injected ones) queue up and become the frame state in beginFrame(),
// which the input service runs in phase 1.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"

union SDL_Event;

namespace eng {

class Window;

// Key codes equal SDL's keycodes.
enum class Key : int32_t {
  Unknown = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Num0 = '0', Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  F1 = 0x4000003A, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home = 0x4000004A,
  End = 0x4000004D,
  Right = 0x4000004F,
  Left = 0x40000050,
  Down = 0x40000051,
  Up = 0x40000052,
  KeypadEnter = 0x40000058,
  LeftCtrl = 0x400000E0,
  LeftShift = 0x400000E1,
  RightCtrl = 0x400000E4,
  RightShift = 0x400000E5,
};

// A key name as written in scripts ("Z", "Return", "F1", "Backspace"), case-insensitive.
Key keyFromName(std::string_view name);

// Editing actions for a focused text field, in the order they came (key repeats included).
enum class TextEdit : uint8_t { Backspace, Delete, Left, Right, Home, End, Submit, Cancel };

class Input final : public EngineService {
 public:
  Input();
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The live instance (the last one created), or nullptr.
  static Input* current();

  // --- the frame state (static: read the current instance; false/zero without one) ---
  static bool pointerDown();   // the primary pointer went down this frame
  static bool pointerHeld();   // it is down (also in its down frame)
  static bool pointerUp();     // it lifted this frame
  static glm::vec2 pointerPosition();  // pixels from the bottom-left; the last known position
  // Where the primary pointer last went down, even when it moved on within the same frame.
  static glm::vec2 pointerDownPosition();
  static int64_t pointerId();          // finger id of the primary pointer (or the last one)
  static bool keyDown(Key key);
  static bool keyHeld(Key key);
  static bool keyUp(Key key);
  // UTF-8 text typed this frame, and editing keys, for the focused text field.
  static const std::string& textTyped();
  static const std::vector<TextEdit>& textEdits();

  // --- raw events ---
  // Translates an SDL event: fingers, keys and text. Mouse events are ignored. Returns false so
  // other listeners (the debug UI) still see it.
  bool handleSdlEvent(const SDL_Event& e);
  // Registers handleSdlEvent on the window (and removes it again when this input goes).
  void attach(Window& window);
  // Window size in pixels used to turn SDL's normalised finger positions into pixels.
  // Defaults to Screen's size when not set.
  void setWindowSize(glm::ivec2 pixels) { windowSize_ = pixels; }
  glm::ivec2 windowSize() const;

  // Test and script entry points, queued like SDL events. Positions are pixels from the
  // bottom-left corner.
  enum class PointerAction : uint8_t { Down, Move, Up };
  void inject(PointerAction action, glm::vec2 position, int64_t fingerId = 0);
  void injectKey(Key key, bool down, bool repeat = false);
  void injectText(std::string_view utf8);

  // Turns the queued events into this frame's state. The service calls it in phase 1.
  void beginFrame();
  void onInput() override { beginFrame(); }

  // Asks the platform for text input (soft keyboard on phones) while a field has focus.
  void setTextInputActive(bool active);
  bool textInputActive() const { return textInputActive_; }

  // Instance forms of the static readers.
  bool isPointerDown() const { return down_; }
  bool isPointerHeld() const { return held_; }
  bool isPointerUp() const { return up_; }
  glm::vec2 position() const { return position_; }

 private:
  struct Raw {
    enum class Kind : uint8_t { Pointer, Key, Text } kind;
    PointerAction action = PointerAction::Move;
    glm::vec2 position{0};
    int64_t finger = 0;
    Key key = Key::Unknown;
    bool down = false;
    bool repeat = false;
    std::string text;
  };
  glm::vec2 clampToWindow(glm::vec2 p) const;
  bool applyPointer(const Raw& r, bool& transitioned);
  bool applyKey(const Raw& r, std::vector<Key>& changedThisFrame);

  std::deque<Raw> queue_;
  glm::ivec2 windowSize_{0};
  Window* window_ = nullptr;
  int listenerId_ = 0;

  bool down_ = false, held_ = false, up_ = false;
  bool hasPrimary_ = false;
  int64_t primary_ = 0;
  glm::vec2 position_{0};
  glm::vec2 downPosition_{0};
  std::vector<Key> keysHeld_, keysDown_, keysUp_;
  std::string text_;
  std::vector<TextEdit> edits_;
  bool textInputActive_ = false;
};

// Scripted input for whole-flow runs. One command a line; '#' starts a comment:
//   at 2.5 tap 540 1800
//   at 2.5 tap @collectRewardsButton          (the centre of a named object)
//   at 3.0 drag 540 1900 600 900 0.4          (from, to, seconds; either end may be @name)
//   at 3.0 drag @Soldier/card @slot 0.4
//   wait @giftButton                          (until it can be tapped; at most 30 s)
//   at 4.0 key Z
//   at 6.0 screenshot out.png
//   at 7.0 quit
// Times are seconds on the engine's unscaled clock: since the start, or since the last `wait`
// ended for the lines after one. A wait starts once the lines before it have run (and not before
// its own `at` time, when it has one). Positions are window pixels from the top-left. Pointer and
// key commands are pushed as SDL finger and key events, so they take the same path as real input.
//
// `@name` is a name path: names separated by '/' that end an object's path (the object's name,
// then its parents'), the first live match in hierarchy order winning. The player asks `locate`
// where it is; a name that matches nothing, or an object that is hidden, off screen or covered,
// fails the run with the line number and the reason.
class InputScript {
 public:
  struct Command {
    enum class Kind : uint8_t { Tap, Drag, Key, Screenshot, Quit, Wait } kind;
    double at = 0;  // seconds after the start of its part of the script (see Wait)
    glm::vec2 from{0}, to{0};
    std::string fromName, toName;  // name paths that replace `from` / `to` when set; Wait: fromName
    double duration = 0;
    Key key = Key::Unknown;
    std::string path;
    int line = 0;
  };

  // Parses a script; false with "line N: ..." in *error on the first bad line. Commands come in
  // time order within each part between waits.
  static bool parse(std::string_view text, std::vector<Command>& out, std::string* error);
  // Reads and parses a file; errors read "<path>: why" or "<path>: line N: why".
  static bool load(const std::string& path, std::vector<Command>& out, std::string* error);
};

// Where a named object can be pressed, for `@name` commands.
struct ScriptTarget {
  bool ok = false;
  glm::vec2 point{0};   // window pixels from the bottom-left
  std::string problem;  // why it cannot be used, when !ok
};

// Plays a script: each frame, the commands that are due push their events; screenshots and quit
// go to the callbacks. A failed command stops the script: error() says why and onFail is called.
class ScriptPlayer final : public EngineService {
 public:
  // How long a wait may hold the script, in seconds of the player's clock.
  static constexpr double kWaitTimeout = 30;

  // `source` prefixes error messages (the script's file name); empty: none.
  explicit ScriptPlayer(std::vector<InputScript::Command> commands, std::string source = {});
  std::function<void(const std::string& path)> onScreenshot;
  std::function<void()> onQuit;
  std::function<void(const std::string& error)> onFail;
  // Finds a named object; `tappable`: it must take a tap at the point (else only be visible
  // there: drag ends). Without it, named commands fail.
  std::function<ScriptTarget(std::string_view namePath, bool tappable)> locate;

  // Pushes the events due at `now` (seconds since start, on one clock).
  void advance(double now);
  void onFrameBegin() override;
  bool finished() const;
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // True while a wait holds the script.
  bool waiting() const { return waiting_; }

 private:
  struct Drag {
    size_t index;
    double start;
    glm::vec2 from, to;  // window pixels from the top-left
  };
  bool run(size_t index, double now);
  bool resolve(const std::string& name, bool tappable, const InputScript::Command& c, glm::vec2& topLeft);
  void fail(const InputScript::Command& c, const std::string& why);

  std::vector<InputScript::Command> commands_;  // in time order within each part
  std::string source_;
  size_t next_ = 0;
  double base_ = 0;  // when the current part began
  bool waiting_ = false;
  double waitStart_ = 0;
  std::vector<Drag> drags_;  // drags under way
  std::string error_;
};

}  // namespace eng
