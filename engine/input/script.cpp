/*
 * Parses timed input scripts and plays them back as pointer and key events. parse() turns each
 * line into a Command and sorts them by time; ScriptPlayer walks that list with next_, while
 * drags_ holds the indices of drags that last over several calls. Events go through SDL's queue
 * when its event system is running, otherwise straight to the current Input, and both routes end
 * in the same input queue.
 */
#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/window/window.h"

namespace eng {

namespace {

bool parseNumber(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  // The whole word must be used up, so "2.5s" is rejected rather than read as 2.5.
  return r.ec == std::errc() && r.ptr == end;
}

// The touch device id of scripted fingers.
constexpr SDL_TouchID kScriptTouch = 7;

}  // namespace

bool InputScript::parse(std::string_view text, std::vector<Command>& out, std::string* error) {
  out.clear();
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    // Drops the commands parsed so far, so a failed parse doesn't leave half a script.
    out.clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // A '#' cuts the line wherever it stands, so a screenshot's file name can't contain one, nor a
    // space, since words split there.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    // Blank and comment lines are skipped after being counted, so line numbers in errors match the
    // script.
    if (w.empty()) continue;
    Command c{};
    c.line = lineNo;
    if (w.size() < 3 || w[0] != "at") return fail("expected 'at <seconds> <command> ...'");
    if (!parseNumber(w[1], c.at) || c.at < 0) return fail("bad time '" + w[1] + "'");
    const std::string& cmd = w[2];
    std::vector<double> n;
    auto numbers = [&](size_t count) {
      // The count must match exactly: "tap 540" and "tap 540 1800 3" both fail.
      if (w.size() != 3 + count) return false;
      n.resize(count);
      for (size_t i = 0; i < count; ++i)
        if (!parseNumber(w[3 + i], n[i])) return false;
      return true;
    };
    if (cmd == "tap") {
      if (!numbers(2)) return fail("tap needs x y");
      c.kind = Command::Kind::Tap;
      c.from = c.to = glm::vec2(n[0], n[1]);
    } else if (cmd == "drag") {
      if (!numbers(5) || n[4] < 0) return fail("drag needs x0 y0 x1 y1 seconds");
      c.kind = Command::Kind::Drag;
      c.from = glm::vec2(n[0], n[1]);
      c.to = glm::vec2(n[2], n[3]);
      c.duration = n[4];
    } else if (cmd == "key") {
      if (w.size() != 4) return fail("key needs a key name");
      c.kind = Command::Kind::Key;
      c.key = keyFromName(w[3]);
      if (c.key == Key::Unknown) return fail("unknown key '" + w[3] + "'");
    } else if (cmd == "screenshot") {
      if (w.size() != 4) return fail("screenshot needs a file name");
      c.kind = Command::Kind::Screenshot;
      c.path = w[3];
    } else if (cmd == "quit") {
      if (w.size() != 3) return fail("quit takes nothing");
      c.kind = Command::Kind::Quit;
    } else {
      return fail("unknown command '" + cmd + "'");
    }
    out.push_back(std::move(c));
  }
  // Stable, so commands with equal times run in the order they were written.
  std::stable_sort(out.begin(), out.end(), [](const Command& a, const Command& b) { return a.at < b.at; });
  return true;
}

bool InputScript::load(const std::string& path, std::vector<Command>& out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  // Here out is left as it was, whereas a parse error empties it.
  if (!f) {
    if (error) *error = "cannot read '" + path + "'";
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  if (!parse(ss.str(), out, error)) {
    if (error) *error = path + ": " + *error;
    return false;
  }
  return true;
}

ScriptPlayer::ScriptPlayer(std::vector<InputScript::Command> commands) : commands_(std::move(commands)) {
  // Commands may come from elsewhere than parse(), and advance() stops at the first one not yet
  // due, so order is essential.
  std::stable_sort(commands_.begin(), commands_.end(),
                   [](const InputScript::Command& a, const InputScript::Command& b) { return a.at < b.at; });
}

// True once the last event is pushed; the up of a final tap may still be waiting in the input.
bool ScriptPlayer::finished() const { return next_ >= commands_.size() && drags_.empty(); }

void ScriptPlayer::onFrameBegin() { advance(Time::realTime()); }

namespace {

// Pushes a finger event through SDL's queue when it runs, else straight into the input.
void pushFinger(Input::PointerAction action, glm::vec2 topLeft) {
  Input* in = Input::current();
  // Input turns normalised positions back into pixels with the same size, so they survive the
  // round trip: x 540 of 1080 travels as 0.5.
  const glm::vec2 size = in ? glm::vec2(in->windowSize()) : glm::vec2(Screen::width(), Screen::height());
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event e{};
    e.type = action == Input::PointerAction::Down ? SDL_FINGERDOWN
             : action == Input::PointerAction::Up ? SDL_FINGERUP
                                                  : SDL_FINGERMOTION;
    e.tfinger.touchId = kScriptTouch;
    e.tfinger.fingerId = 0;
    e.tfinger.x = topLeft.x / size.x;
    e.tfinger.y = topLeft.y / size.y;
    e.tfinger.pressure = action == Input::PointerAction::Up ? 0.f : 1.f;
    // SDL returns 1 only when the event was queued. If it was filtered out or failed, the direct
    // route below delivers it instead.
    if (SDL_PushEvent(&e) == 1) return;
  }
  // y is flipped to the bottom-left origin, and the id equals what handleSdlEvent() builds from
  // this touch device and finger 0.
  if (in)
    in->inject(action, glm::vec2(topLeft.x, size.y - topLeft.y), int64_t(kScriptTouch) << 32);
}

void pushKey(Key key, bool down) {
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDL_Keycode(key);
    if (SDL_PushEvent(&e) == 1) return;
  }
  if (Input* in = Input::current()) in->injectKey(key, down);
}

}  // namespace

void ScriptPlayer::advance(double now) {
  using Kind = InputScript::Command::Kind;
  // Drags under way move first, so a drag that ends now lifts before anything new begins.
  for (auto it = drags_.begin(); it != drags_.end();) {
    const InputScript::Command& c = commands_[*it];
    // A drag from 2.0 lasting 0.4 is a quarter done at 2.1. Zero duration counts as finished,
    // which avoids the division.
    const double t = c.duration > 0 ? (now - c.at) / c.duration : 1.0;
    if (t >= 1.0) {
      // Calls seldom land on the end time, so the last step goes to c.to itself instead of
      // overshooting.
      pushFinger(Input::PointerAction::Move, c.to);
      pushFinger(Input::PointerAction::Up, c.to);
      it = drags_.erase(it);
    } else {
      pushFinger(Input::PointerAction::Move, glm::mix(c.from, c.to, float(std::max(t, 0.0))));
      ++it;
    }
  }
  // After a slow frame this catches up, running every command now due in order.
  while (next_ < commands_.size() && commands_[next_].at <= now) {
    // Advanced before the callbacks run, so one that calls advance() again doesn't repeat this
    // command.
    const size_t index = next_++;
    const InputScript::Command& c = commands_[index];
    switch (c.kind) {
      case Kind::Tap:
        pushFinger(Input::PointerAction::Down, c.from);
        pushFinger(Input::PointerAction::Up, c.from);  // the input delivers it a frame later
        break;
      case Kind::Drag:
        pushFinger(Input::PointerAction::Down, c.from);
        // The moving loop has already run, so even a zero-second drag lifts in the next call at
        // the earliest.
        drags_.push_back(index);
        break;
      case Kind::Key:
        pushKey(c.key, true);
        // Input holds this up back for a frame, so the key reads as held in between.
        pushKey(c.key, false);
        break;
      case Kind::Screenshot:
        if (onScreenshot) onScreenshot(c.path);
        break;
      case Kind::Quit:
        if (onQuit) onQuit();
        break;
    }
  }
}

}  // namespace eng
