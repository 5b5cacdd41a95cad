/*
 * Reads input scripts and plays them against the running engine. parse() turns each line into a
 * Command through LineReader and orders the commands within the parts that waits divide.
 * ScriptPlayer::advance() then moves the drags under way, runs each command that is due and stops
 * at the first one that isn't, or at a wait that still holds. Pointer and key commands leave
 * through pushFinger and pushKey, which prefer SDL's queue and fall back to the current Input. The
 * first failure ends the script for good.
 */
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/window/window.h"

namespace eng {

namespace {

// The touch device id of scripted fingers.
constexpr SDL_TouchID kScriptTouch = 7;

// Sorts each part between waits by time, keeping the file order of equal times.
void sortParts(std::vector<InputScript::Command>& cmds) {
  // Times restart after a wait, so comparing across one would be meaningless. Times 3, 1, wait,
  // 0.5 become 1, 3, wait, 0.5.
  auto byTime = [](const InputScript::Command& a, const InputScript::Command& b) { return a.at < b.at; };
  auto begin = cmds.begin();
  while (begin != cmds.end()) {
    auto wait = std::find_if(begin, cmds.end(),
                             [](const InputScript::Command& c) { return c.kind == InputScript::Command::Kind::Wait; });
    std::stable_sort(begin, wait, byTime);
    begin = wait == cmds.end() ? wait : wait + 1;
  }
}

// One script line's words, read from the left; `why` says what made a read fail.
struct LineReader {
  std::vector<std::string> w;
  // Index of the next unread word in `w`.
  size_t i = 0;
  // Stays empty when a word merely has the wrong form; orWhy() then falls back to the usage text
  // of the command.
  std::string why;

  explicit LineReader(const std::string& line) {
    std::istringstream words(line);
    for (std::string s; words >> s;) w.push_back(s);
  }

  // A finite number.
  bool number(const std::string& s, double& v) {
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    // The whole word must be used up, so "2.5s" is refused rather than read as 2.5.
    if (r.ec != std::errc() || r.ptr != end) return false;
    // from_chars accepts "inf" and "nan", which would make a time that never comes due or can't be
    // sorted.
    if (!std::isfinite(v)) {
      why = "'" + s + "' is not a finite number";
      return false;
    }
    return true;
  }
  // "@a/b": a name path with no empty name.
  bool name(const std::string& s, std::string& v) {
    if (s.size() < 2 || s[0] != '@') return false;
    v = s.substr(1);
    if (v.front() == '/' || v.back() == '/' || v.find("//") != std::string::npos) {
      why = "empty name in '" + s + "'";
      return false;
    }
    return true;
  }
  // A point: "x y" or "@name".
  bool point(glm::vec2& p, std::string& n) {
    // A leading '@' decides for a name, which takes one word and leaves `p` alone. Coordinates
    // take two.
    if (i < w.size() && !w[i].empty() && w[i][0] == '@') return name(w[i++], n);
    double x = 0, y = 0;
    if (i + 1 >= w.size() || !number(w[i], x) || !number(w[i + 1], y)) return false;
    p = glm::vec2(x, y);
    i += 2;
    return true;
  }
  std::string orWhy(const char* usage) const { return why.empty() ? std::string(usage) : why; }

  // "at <seconds>" or "wait": the time of the command (a wait's is set later); the error if neither.
  std::string when(InputScript::Command& c, bool& timed) {
    timed = false;
    // Needs at least one word; parse() skips empty lines before it gets here.
    if (w[0] == "at") {
      if (w.size() < 3) return "expected 'at <seconds> <command> ...'";
      if (!number(w[1], c.at) || c.at < 0) return why.empty() ? "bad time '" + w[1] + "'" : why;
      timed = true;
      i = 2;
      return {};
    }
    if (w[0] != "wait") return "expected 'at <seconds> <command> ...' or 'wait @name'";
    // `i` is still 0, so command() reads the word "wait" itself as the command.
    return {};
  }

  // The command and its arguments; the error if they are not one.
  std::string command(InputScript::Command& c, bool timed) {
    using Kind = InputScript::Command::Kind;
    const std::string& cmd = w[i++];
    const size_t args = w.size() - i;
    if (cmd == "tap") {
      c.kind = Kind::Tap;
      // Words left over are an error too, so "tap 1 2 3" is refused.
      if (!point(c.from, c.fromName) || i != w.size()) return orWhy("tap needs x y or @name");
      c.to = c.from;
    } else if (cmd == "drag") {
      c.kind = Kind::Drag;
      constexpr const char* usage = "drag needs x0 y0 x1 y1 seconds (either end may be @name)";
      // Exactly one word, the duration, must remain after the two ends, whether these took one
      // word or two each.
      if (!point(c.from, c.fromName) || !point(c.to, c.toName) || i + 1 != w.size()) return orWhy(usage);
      // Zero is allowed: the finger goes down now and lifts in the next advance().
      if (!number(w[i], c.duration) || c.duration < 0) return orWhy(usage);
    } else if (cmd == "wait") {
      c.kind = Kind::Wait;
      if (args != 1 || !name(w[i], c.fromName)) return orWhy("wait needs @name");
    } else if (!timed) {
      return "expected 'at <seconds> <command> ...' or 'wait @name'";
    } else if (cmd == "key") {
      if (args != 1) return "key needs a key name";
      c.kind = Kind::Key;
      c.key = keyFromName(w[i]);
      if (c.key == Key::Unknown) return "unknown key '" + w[i] + "'";
    } else if (cmd == "screenshot") {
      if (args != 1) return "screenshot needs a file name";
      c.kind = Kind::Screenshot;
      c.path = w[i];
    } else if (cmd == "quit") {
      if (args != 0) return "quit takes nothing";
      c.kind = Kind::Quit;
    } else {
      return "unknown command '" + cmd + "'";
    }
    return {};
  }
};

}  // namespace

bool InputScript::parse(std::string_view text, std::vector<Command>& out, std::string* error) {
  out.clear();
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  double partEnd = 0;  // the latest time in the current part
  while (std::getline(in, raw)) {
    ++lineNo;
    // Cuts at the first '#' anywhere in the line, so a screenshot path can't contain one.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    LineReader line(raw);
    if (line.w.empty()) continue;
    Command c{};
    c.line = lineNo;
    bool timed = false;
    std::string problem = line.when(c, timed);
    if (problem.empty()) problem = line.command(c, timed);
    if (!problem.empty()) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + problem;
      // A bad line leaves no commands at all, not the ones read before it.
      out.clear();
      return false;
    }
    // A wait starts once the lines before it in its part have run.
    if (c.kind == Command::Kind::Wait) c.at = std::max(c.at, partEnd);
    // After lines at 5 and 2, a wait gets 5 as its time, and the next part starts again from 0.
    partEnd = c.kind == Command::Kind::Wait ? 0 : std::max(partEnd, c.at);
    out.push_back(std::move(c));
  }
  sortParts(out);
  return true;
}

bool InputScript::load(const std::string& path, std::vector<Command>& out, std::string* error) {
  out.clear();
  std::error_code ec;
  // On some platforms a folder opens like a file and then reads as nothing, so it is refused by
  // name. A path that doesn't exist passes this test and fails at the open below.
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = path + ": is a folder, not a script";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = path + ": cannot be opened (" + std::strerror(errno) + ")";
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  if (f.bad()) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  if (!parse(ss.str(), out, error)) {
    // parse() has already filled *error with "line N: ...", and the path goes in front of it.
    if (error) *error = path + ": " + *error;
    return false;
  }
  return true;
}

namespace {

// Pushes a finger event through SDL's queue when it runs, else straight into the input.
void pushFinger(Input::PointerAction action, glm::vec2 topLeft) {
  Input* in = Input::current();
  // Must be the size that handleSdlEvent multiplies by, or the finger would land beside its
  // target.
  const glm::vec2 size = in ? glm::vec2(in->windowSize()) : glm::vec2(Screen::width(), Screen::height());
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event e{};
    e.type = action == Input::PointerAction::Down ? SDL_FINGERDOWN
             : action == Input::PointerAction::Up ? SDL_FINGERUP
                                                  : SDL_FINGERMOTION;
    e.tfinger.touchId = kScriptTouch;
    e.tfinger.fingerId = 0;
    // SDL wants fractions from the top-left, so y isn't flipped here. With a height of 2000, a y
    // of 1800 travels as 0.9 and the input turns it into 200 from the bottom.
    e.tfinger.x = topLeft.x / size.x;
    e.tfinger.y = topLeft.y / size.y;
    e.tfinger.pressure = action == Input::PointerAction::Up ? 0.f : 1.f;
    // Only 1 means that the event was queued. When it was filtered out or failed, the direct way
    // below is taken.
    if (SDL_PushEvent(&e) == 1) return;
  }
  // The same finger id that handleSdlEvent builds from this touch device and finger 0, so a press
  // and a release still match when they took different ways.
  if (in)
    in->inject(action, glm::vec2(topLeft.x, size.y - topLeft.y), int64_t(kScriptTouch) << 32);
}

void pushKey(Key key, bool down) {
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event e{};
    // `repeat` stays 0 from the initialiser, so Return and Escape give their Submit and Cancel
    // edits.
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDL_Keycode(key);
    if (SDL_PushEvent(&e) == 1) return;
  }
  if (Input* in = Input::current()) in->injectKey(key, down);
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<InputScript::Command> commands, std::string source)
    : commands_(std::move(commands)), source_(std::move(source)) {
  // The list may not come from parse(). One that does is already in this order and stays as it is.
  sortParts(commands_);
}

// A drag that hasn't lifted yet keeps the script unfinished, even after its last command has
// started.
bool ScriptPlayer::finished() const { return failed() || (next_ >= commands_.size() && drags_.empty()); }

void ScriptPlayer::onFrameBegin() { advance(Time::realTime()); }

void ScriptPlayer::fail(const InputScript::Command& c, const std::string& why) {
  // The first error stands, and onFail is called once at most.
  if (failed()) return;
  error_ = (source_.empty() ? "" : source_ + ": ") + "line " + std::to_string(c.line) + ": " + why;
  // Ends the loop in advance(). All state is settled before onFail runs, so the callback already
  // sees failed() and finished() as true.
  next_ = commands_.size();
  waiting_ = false;
  drags_.clear();
  if (onFail) onFail(error_);
}

bool ScriptPlayer::resolve(const std::string& name, bool tappable, const InputScript::Command& c, glm::vec2& topLeft) {
  const char* what = c.kind == InputScript::Command::Kind::Tap ? "tap" : "drag";
  if (!locate) {
    fail(c, std::string(what) + " @" + name + ": nothing can find named objects in this run");
    return false;
  }
  const ScriptTarget t = locate(name, tappable);
  if (!t.ok) {
    fail(c, std::string(what) + " @" + name + ": " + t.problem);
    return false;
  }
  Input* in = Input::current();
  const float height = in ? float(in->windowSize().y) : float(Screen::height());
  // `locate` answers from the bottom-left while commands and drags count from the top-left.
  // `topLeft` is written on success only.
  topLeft = glm::vec2(t.point.x, height - t.point.y);
  return true;
}

// Runs the command at `index`; false when it failed.
bool ScriptPlayer::run(size_t index, double now) {
  using Kind = InputScript::Command::Kind;
  const InputScript::Command& c = commands_[index];
  switch (c.kind) {
    case Kind::Tap: {
      glm::vec2 p = c.from;
      if (!c.fromName.empty() && !resolve(c.fromName, true, c, p)) return false;
      pushFinger(Input::PointerAction::Down, p);
      // Both events are pushed at once, since the input itself keeps them in separate frames.
      pushFinger(Input::PointerAction::Up, p);  // the input delivers it a frame later
      break;
    }
    case Kind::Drag: {
      // Starts at the scheduled time, not at `now`, so a late frame doesn't stretch the drag. One
      // set for 3.0 over 0.4 s is halfway at 3.2 even if it was first run at 3.1.
      Drag d{index, base_ + c.at, c.from, c.to};
      // Both ends are resolved before the finger goes down, so a name that isn't found leaves no
      // press behind.
      if (!c.fromName.empty() && !resolve(c.fromName, true, c, d.from)) return false;
      if (!c.toName.empty() && !resolve(c.toName, false, c, d.to)) return false;
      pushFinger(Input::PointerAction::Down, d.from);
      drags_.push_back(d);
      break;
    }
    case Kind::Key:
      pushKey(c.key, true);
      pushKey(c.key, false);
      break;
    case Kind::Screenshot:
      if (onScreenshot) onScreenshot(c.path);
      break;
    case Kind::Quit:
      if (onQuit) onQuit();
      break;
    case Kind::Wait:
      // Checked once here, because advance() calls `locate` without a test while waiting_ is set.
      if (!locate) {
        fail(c, "wait @" + c.fromName + ": nothing can find named objects in this run");
        return false;
      }
      waiting_ = true;
      waitStart_ = now;
      break;
  }
  return true;
}

void ScriptPlayer::advance(double now) {
  // Drags under way move first, so a drag that ends now lifts before anything new begins.
  for (auto it = drags_.begin(); it != drags_.end();) {
    const double duration = commands_[it->index].duration;
    // The test avoids a division by zero: a drag without duration is complete at once.
    const double t = duration > 0 ? (now - it->start) / duration : 1.0;
    if (t >= 1.0) {
      // Frames rarely fall on the exact end, so the finger is first moved to `to` and then lifted
      // there.
      pushFinger(Input::PointerAction::Move, it->to);
      pushFinger(Input::PointerAction::Up, it->to);
      it = drags_.erase(it);
    } else {
      pushFinger(Input::PointerAction::Move, glm::mix(it->from, it->to, float(std::max(t, 0.0))));
      ++it;
    }
  }
  while (next_ < commands_.size()) {
    const InputScript::Command& c = commands_[next_];
    if (waiting_) {
      // Asked on each advance(), the first time in the same call that started the wait, so a
      // target that is already tappable costs no frame.
      const ScriptTarget t = locate(c.fromName, true);
      if (!t.ok) {
        if (now - waitStart_ >= kWaitTimeout) {
          char secs[32];
          std::snprintf(secs, sizeof secs, "%g", kWaitTimeout);
          fail(c, "wait @" + c.fromName + ": not tappable after " + secs + " s: " + t.problem);
        }
        return;
      }
      // The lines after a wait count from now.
      waiting_ = false;
      // If the wait ends at 12.3, a following "at 1.0" comes due at 13.3.
      base_ = now;
      ++next_;
      continue;
    }
    // The part is sorted, so nothing behind this command can be due either.
    if (base_ + c.at > now) break;
    const size_t index = next_;
    // Moved on before run(), as fail() sets next_ itself. A wait stays current, so that the branch
    // above finds its name on the next pass.
    if (c.kind != InputScript::Command::Kind::Wait) ++next_;
    if (!run(index, now)) return;
  }
}

}  // namespace eng
