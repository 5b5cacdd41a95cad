#pragma once
// The game's diagnostic log: info, warning and error lines written verbatim.

#include <functional>
#include <string>

namespace game::glog {

enum class Level { Info, Warning, Error };

void info(const std::string& text);
void warning(const std::string& text);
void error(const std::string& text);

// Replaces where the lines go (stderr by default); returns the previous sink.
using Sink = std::function<void(Level, const std::string&)>;
Sink setSink(Sink sink);

}  // namespace game::glog
