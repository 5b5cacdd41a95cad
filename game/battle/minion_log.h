#pragma once
// A unit's own text log.

#include <cstddef>
#include <deque>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/core.h"

namespace game {

// Lines keep what they were given; their text is built when the log is read (or echoed), not at
// every call. The last kLines lines are kept.
class MinionLog : public eng::Component {
 public:
  static constexpr size_t kLines = 1024;
  int ID = 0;
  bool logInConsole = false;

  void Init() { ID = instanceId(); }
  void Log(const std::string& text, eng::log::Level logType = eng::log::Level::Info);
  // A fixed text followed by a point written "(x, y, z)" with two decimals.
  void Log(const char* text, glm::vec3 point);
  // Two fixed texts, each followed by a point written as eng::formatN2 writes numbers: "(x, y, z)".
  void Log(const char* text, glm::vec3 point, const char* then, glm::vec3 point2);
  // Every line kept, oldest first: "<game seconds>: <ID>:<text>" and a line break each.
  const std::string& currentLog() const;

 private:
  struct Line {
    double time = 0;
    const char* fixed = nullptr;  // set: the text is fixed + point
    glm::vec3 point{0};
    const char* then = nullptr;  // set: the text is fixed + point + then + point2, numbers as formatN2
    glm::vec3 point2{0};
    std::string text;
  };
  void add(Line line, eng::log::Level logType);
  std::string format(const Line& line) const;
  std::deque<Line> lines_;
  mutable std::string text_;
  mutable bool stale_ = false;
};

}  // namespace game
