// Stand-in for eng::log until engine/core links on its own; same interface.
#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"

namespace eng::log {
namespace {
// The list is built on first use, so it is ready even for a logger call during static
// initialisation. It does not own its pointers.
std::vector<Capture*>& captures() {
  static std::vector<Capture*> c;
  return c;
}
bool& echoFlag() {
  static bool on = true;
  return on;
}
}  // namespace

Context::Context(const Object*) {}
Context::Context(const Component*) {}

// The length is passed to printf because a string_view need not end in a zero byte. Each active
// capture gets its own copy of the text, which may outlive the caller's buffer.
void write(Level level, std::string_view text, std::string_view context) {
  if (echoFlag()) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  for (Capture* c : captures()) c->lines_.push_back(Line{level, std::string(text), std::string(context), 0});
}
void info(std::string_view text) { write(Level::Info, text, {}); }
void warning(std::string_view text) { write(Level::Warning, text, {}); }
void warning(std::string_view text, const Context& c) { write(Level::Warning, text, c.text); }
void error(std::string_view text) { write(Level::Error, text, {}); }
void error(std::string_view text, const Context& c) { write(Level::Error, text, c.text); }
void setEcho(bool on) { echoFlag() = on; }
bool echo() { return echoFlag(); }
// No history is kept here, so this is always empty.
std::vector<Line> recent() { return {}; }
void clearRecent() {}

// The list holds this object's address until the destructor takes it out, so captures may overlap
// and end in any order.
Capture::Capture() { captures().push_back(this); }
Capture::~Capture() { std::erase(captures(), this); }
// An empty part is found in every text, so it counts all lines of the level.
std::size_t Capture::count(Level level, std::string_view part) const {
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
    return l.level == level && l.text.find(part) != std::string::npos;
  }));
}
bool Capture::contains(std::string_view part) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}

}  // namespace eng::log
