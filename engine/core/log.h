#pragma once
// Engine log: info, warning and error lines, written verbatim.
// Sinks: stderr (echo switch), any number of test captures, and a 500-line ring for the console.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Object;
class Component;
class RefBase;

namespace log {

enum class Level { Debug, Info, Warning, Error };

// One logged line. `text` is exactly what the caller passed; `context` names the object it concerns
// ("<name>#<id>") or is empty.
struct Line {
  Level level = Level::Info;
  std::string text;
  std::string context;
  uint64_t frame = 0;
};

// The object or component a line concerns. Built implicitly from a pointer or reference.
struct Context {
  Context() = default;
  Context(const Object* o);
  Context(const Object& o) : Context(&o) {}
  Context(const Component* c);
  Context(const Component& c) : Context(&c) {}
  Context(const RefBase& r);  // a Ref<Object> or Ref<Component>; empty when dead
  std::string text;
};

// Debug lines reach captures and the ring; stderr only when debug echo is on.
void debug(std::string_view text);
void info(std::string_view text);
void warning(std::string_view text);
void warning(std::string_view text, const Context& context);
void error(std::string_view text);
void error(std::string_view text, const Context& context);

// Echo to stderr on (the default) or off. Captures and the ring always receive every line.
void setEcho(bool on);
bool echo();
void setDebugEcho(bool on);

// The last 500 lines, oldest first.
std::vector<Line> recent();
void clearRecent();
constexpr std::size_t kRingSize = 500;

// Collects every line logged while it lives (nested captures each get a copy).
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // Lines of the given level whose text contains `part`.
  std::size_t count(Level level, std::string_view part = {}) const;
  bool contains(std::string_view part) const;
  void clear() { lines_.clear(); }

 private:
  friend void write(Level, std::string_view, std::string_view);
  std::vector<Line> lines_;
};

// Lower level entry used by the helpers above.
void write(Level level, std::string_view text, std::string_view context);

}  // namespace log
}  // namespace eng
