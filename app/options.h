#pragma once
// Command-line options of the game executable. Add an option by adding a field here and a row to
// the table in options.cpp.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Options {
  bool help = false;
  bool headless = false;        // no window, GL or audio; fixed 1/60 s frames, as fast as possible
  long frames = -1;             // stop after this many frames (-1: no limit)
  double seconds = -1;          // stop once this much game time has passed (-1: no limit)
  std::string dataDir;          // persistent data folder (empty: the platform's)
  std::optional<std::uint64_t> seed;  // random seed (none: ENGINE_SEED or the clock)
  std::string script;           // scripted input file (see eng::InputScript); empty: none
  int windowWidth = 0;          // --window WxH (0: the portrait default)
  int windowHeight = 0;
  int league = 0;               // --league N: the runner's matches play in league N (1 = the first; 0: as saved)
  bool offscreen = false;       // render with GL but without a window (no display needed)
  bool gles = false;            // render on GLES 3.0 (the phones' GL) instead of GL 3.3 core
  std::string screenshot;       // PNG of the last frame, written on quitting; empty: none
  bool autoplay = false;        // test tooling: a bot plays the player's side (implies the match runner)
  int matches = 0;              // test tooling: play this many battles back to back, then quit (0: off)
  bool uiDemo = false;          // show the UI kit's demo screen instead of the game
  bool render = true;           // test tooling: false (--no-render) skips drawing in headless runs
  bool fixedFrames = false;     // test tooling: fixed 1/60 s frames with a window or offscreen too
};

struct OptionSpec {
  const char* name;     // "--frames"
  const char* argName;  // "N", or nullptr for a switch
  const char* help;
  // Stores the value; returns an error text, empty on success.
  std::function<std::string(Options&, std::string_view value)> apply;
};

const std::vector<OptionSpec>& optionTable();

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was valid
  bool ok() const { return error.empty(); }
};

// Parses argv[1..argc-1]; accepts "--name value" and "--name=value".
ParseResult parseOptions(int argc, const char* const* argv);
ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage(std::string_view program);

}  // namespace app
