/*
 * Sends each log line, with its level, to one replaceable sink shared by the whole program.
 */
#include "game/foundation/glog.h"

#include <cstdio>

namespace game::glog {
namespace {

void toStderr(Level level, const std::string& text) {
  const char* tag = level == Level::Info ? "info" : level == Level::Warning ? "warning" : "error";
  std::fprintf(stderr, "[%s] %s\n", tag, text.c_str());
}

Sink& sink() {
  // Created on first use, so logging also works while other static objects are being initialised.
  static Sink s = toStderr;
  return s;
}

void write(Level level, const std::string& text) {
  // An empty sink discards the line.
  if (sink()) sink()(level, text);
}

}  // namespace

void info(const std::string& text) { write(Level::Info, text); }
void warning(const std::string& text) { write(Level::Warning, text); }
void error(const std::string& text) { write(Level::Error, text); }

Sink setSink(Sink s) {
  Sink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

}  // namespace game::glog
