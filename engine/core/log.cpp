/*
 * Records log lines and optionally prints them to stderr. Every level function ends in write,
 * which stamps the line with the frame count, echoes it if enabled, copies it to each registered
 * Capture and then stores it in a bounded ring. A Context supplies the text naming the object or
 * component concerned. All of this shares one LogState without locking, so callers must not log
 * from several threads at once.
 */
#include "engine/core/log.h"

#include <cstdio>

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace eng::log {
namespace {

struct LogState {
  bool echo = true;
  bool debugEcho = false;
  std::deque<Line> ring;
  std::vector<Capture*> captures;
};

// The function-local static is built on first use, so logging works even during static
// initialization.
LogState& state() {
  static LogState s;
  return s;
}

const char* levelName(Level l) {
  switch (l) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "?";
}

}  // namespace

Context::Context(const Object* o) {
  if (o) text = o->name() + "#" + std::to_string(o->instanceId());
}

Context::Context(const Component* c) {
  if (c) {
    text = typeName(typeid(*c));
    if (c->hasObject()) text += " on " + c->object().name() + "#" + std::to_string(c->object().instanceId());
  }
}

Context::Context(const RefBase& r) {
  // An empty or dead ref resolves to null, both casts then give null, and the text stays empty.
  Tracked* t = r.resolve();
  if (auto* c = dynamic_cast<Component*>(t))
    *this = Context(c);
  else if (auto* o = dynamic_cast<Object*>(t))
    *this = Context(o);
}

void write(Level level, std::string_view text, std::string_view context) {
  LogState& s = state();
  Line line{level, std::string(text), std::string(context), Time::frameCount()};
  // Echo settings affect printing only: a debug line that is not printed still reaches the
  // captures and the ring.
  if (s.echo && (level != Level::Debug || s.debugEcho)) {
    // The explicit lengths are needed because a string_view need not end in a null character.
    if (context.empty())
      std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
    else
      std::fprintf(stderr, "[%s] %.*s (%.*s)\n", levelName(level), static_cast<int>(text.size()), text.data(),
                   static_cast<int>(context.size()), context.data());
  }
  // Captures take their copies first, since the line is moved into the ring afterwards. The ring
  // then drops its oldest lines beyond kRingSize.
  for (Capture* c : s.captures) c->lines_.push_back(line);
  s.ring.push_back(std::move(line));
  while (s.ring.size() > kRingSize) s.ring.pop_front();
}

void debug(std::string_view text) { write(Level::Debug, text, {}); }
void info(std::string_view text) { write(Level::Info, text, {}); }
void warning(std::string_view text) { write(Level::Warning, text, {}); }
void warning(std::string_view text, const Context& context) { write(Level::Warning, text, context.text); }
void error(std::string_view text) { write(Level::Error, text, {}); }
void error(std::string_view text, const Context& context) { write(Level::Error, text, context.text); }

void setEcho(bool on) { state().echo = on; }
bool echo() { return state().echo; }
void setDebugEcho(bool on) { state().debugEcho = on; }

// Returns a copy, oldest line first, which later logging does not change.
std::vector<Line> recent() { return {state().ring.begin(), state().ring.end()}; }
void clearRecent() { state().ring.clear(); }

// Registers its own address, so a Capture must stay where it was built until its destructor
// removes it. Captures may overlap, and each receives the lines written during its lifetime.
Capture::Capture() { state().captures.push_back(this); }
Capture::~Capture() { std::erase(state().captures, this); }

// Counts matching lines, not occurrences: a line holding the part twice adds one.
std::size_t Capture::count(Level level, std::string_view part) const {
  std::size_t n = 0;
  for (const Line& l : lines_)
    if (l.level == level && l.text.find(part) != std::string::npos) ++n;
  return n;
}

bool Capture::contains(std::string_view part) const {
  for (const Line& l : lines_)
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace eng::log
