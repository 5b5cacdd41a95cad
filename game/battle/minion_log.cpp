/*
 * Stores log lines in raw form and turns them into text when they are read or echoed. Each Log
 * overload stamps the scene time and hands its line to add, which drops the oldest line once the
 * log is full and marks the cached text stale. currentLog rebuilds that cache on the next read.
 */
#include "game/battle/minion_log.h"

#include <cstdio>

#include "engine/util/text_format.h"

namespace game {

void MinionLog::Log(const std::string& text, eng::log::Level logType) {
  Line line;
  line.time = eng::Time::sceneTime();
  line.text = text;
  add(std::move(line), logType);
}

void MinionLog::Log(const char* text, glm::vec3 point) {
  Line line;
  line.time = eng::Time::sceneTime();
  // The pointer is stored, not the characters, so the text must live as long as the line; a string
  // literal does.
  line.fixed = text;
  line.point = point;
  add(std::move(line), eng::log::Level::Info);
}

namespace {

std::string pointN2(glm::vec3 v) {
  return "(" + eng::formatN2(v.x) + ", " + eng::formatN2(v.y) + ", " + eng::formatN2(v.z) + ")";
}

}  // namespace

void MinionLog::Log(const char* text, glm::vec3 point, const char* then, glm::vec3 point2) {
  Line line;
  line.time = eng::Time::sceneTime();
  line.fixed = text;
  line.point = point;
  line.then = then;
  line.point2 = point2;
  add(std::move(line), eng::log::Level::Info);
}

std::string MinionLog::format(const Line& line) const {
  std::string text = line.text;
  if (line.fixed && line.then) {
    text = line.fixed + pointN2(line.point) + line.then + pointN2(line.point2);
  } else if (line.fixed) {
    char p[96];
    std::snprintf(p, sizeof p, "(%.2f, %.2f, %.2f)", line.point.x, line.point.y, line.point.z);
    text = std::string(line.fixed) + p;
  }
  return eng::formatReal(line.time) + ": " + std::to_string(ID) + ":" + text + "\n";
}

void MinionLog::add(Line line, eng::log::Level logType) {
  if (logInConsole) {
    // The echo has to come before the line is moved into the deque, since format needs its
    // contents.
    const std::string text = format(line);
    if (logType == eng::log::Level::Warning)
      eng::log::warning(text);
    else if (logType == eng::log::Level::Info || logType == eng::log::Level::Debug)
      eng::log::info(text);
    else
      eng::log::error(text);
  }
  if (lines_.size() >= kLines) lines_.pop_front();
  lines_.push_back(std::move(line));
  stale_ = true;
}

const std::string& MinionLog::currentLog() const {
  if (stale_) {
    text_.clear();
    for (const Line& l : lines_) text_ += format(l);
    stale_ = false;
  }
  // The reference is to the cache, whose contents change when a read follows a new line.
  return text_;
}

}  // namespace game
