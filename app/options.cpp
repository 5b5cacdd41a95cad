/*
 * Reads the command line by one table, whose rows pair a name and help text with a function that
 * checks and stores the value. parseOptions splits an argument into name and value, finds its row
 * and calls that function; usage prints the same rows, so parser and help cannot drift apart.
 * Errors travel as text, with an empty string for success, and the first one ends the parse.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

#include "engine/window/window.h"

namespace app {
namespace {

// The whole text has to be the number: "12x" leaves ptr short of end and is refused, as is a value
// too large for T. For an unsigned T from_chars takes no minus sign, so --seed -1 is an error too.
// out may already have been written when an error comes back.
template <class T>
std::string parseNumber(std::string_view text, T& out, std::string_view what) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  if (ec != std::errc() || ptr != end || text.empty()) return std::string(what) + " expects a number, got \"" + std::string(text) + "\"";
  return {};
}

}  // namespace

// Built on the first call and kept until the program ends, so pointers to its rows stay valid. Row
// order is the order of the help.
const std::vector<OptionSpec>& optionTable() {
  static const std::vector<OptionSpec> table = {
      {"--help", nullptr, "show this help and exit",
       [](Options& o, std::string_view) {
         o.help = true;
         return std::string();
       }},
      {"--headless", nullptr, "run without window, GL or audio; fixed 1/60 s frames, as fast as possible",
       [](Options& o, std::string_view) {
         o.headless = true;
         return std::string();
       }},
      {"--frames", "N", "stop after N frames",
       [](Options& o, std::string_view v) {
         std::string e = parseNumber(v, o.frames, "--frames");
         // A negative count is the built-in "no limit" and cannot be asked for; 0 is allowed and
         // runs no frame.
         if (e.empty() && o.frames < 0) e = "--frames expects a count of 0 or more";
         return e;
       }},
      {"--seconds", "S", "stop after S seconds of game time",
       [](Options& o, std::string_view v) {
         std::string e = parseNumber(v, o.seconds, "--seconds");
         // from_chars also reads "inf" and "nan". NaN fails >= 0, so the negated test catches it,
         // and isfinite turns infinity away.
         if (e.empty() && !(o.seconds >= 0 && std::isfinite(o.seconds))) e = "--seconds expects 0 or more";
         return e;
       }},
      {"--data-dir", "DIR", "keep saves and preferences in DIR",
       [](Options& o, std::string_view v) {
         // An empty folder stands for the default in Options, so "--data-dir=" would otherwise
         // pass unnoticed.
         if (v.empty()) return std::string("--data-dir expects a folder");
         o.dataDir = std::string(v);
         return std::string();
       }},
      {"--seed", "N", "seed the random source with N",
       [](Options& o, std::string_view v) {
         // Parsed into a local first, so o.seed stays unset when the text is bad.
         std::uint64_t s = 0;
         std::string e = parseNumber(v, s, "--seed");
         if (e.empty()) o.seed = s;
         return e;
       }},
      {"--script", "FILE", "play scripted input from FILE (lines like \"at 2.5 tap 540 1800\" or \"wait @giftButton\")",
       [](Options& o, std::string_view v) {
         if (v.empty()) return std::string("--script expects a file");
         o.script = std::string(v);
         return std::string();
       }},
      {"--window", "WxH", "open the window W x H pixels (default: portrait, 85% of the display height)",
       [](Options& o, std::string_view v) {
         const auto size = eng::parseWindowSize(v);
         if (!size) return "--window expects WxH, e.g. 540x1169, got \"" + std::string(v) + "\"";
         o.windowWidth = size->width;
         o.windowHeight = size->height;
         return std::string();
       }},
      {"--offscreen", nullptr, "render with GL into an offscreen context, no window or display needed",
       [](Options& o, std::string_view) {
         o.offscreen = true;
         return std::string();
       }},
      {"--gles", nullptr, "render on a GLES 3.0 context (as phones do) instead of GL 3.3 core",
       [](Options& o, std::string_view) {
         o.gles = true;
         return std::string();
       }},
      {"--autoplay", nullptr, "test tooling: start in a battle with a bot throwing the player's dice",
       [](Options& o, std::string_view) {
         o.autoplay = true;
         return std::string();
       }},
      {"--matches", "N", "test tooling: play N battles back to back from the battle scene, printing one JSON line each",
       [](Options& o, std::string_view v) {
         std::string e = parseNumber(v, o.matches, "--matches");
         if (e.empty() && o.matches < 1) e = "--matches expects a count of 1 or more";
         return e;
       }},
      {"--league", "N", "test tooling: play the --matches in league N (1 = the first), trophies at its threshold",
       [](Options& o, std::string_view v) {
         std::string e = parseNumber(v, o.league, "--league");
         if (e.empty() && o.league < 1) e = "--league expects a league number of 1 or more";
         return e;
       }},
      {"--fixed-frames", nullptr,
       "test tooling: count fixed 1/60 s frames with a window or offscreen too, so scripted runs repeat exactly",
       [](Options& o, std::string_view) {
         o.fixedFrames = true;
         return std::string();
       }},
      {"--no-render", nullptr, "test tooling: with --headless, skip drawing (game logic only)",
       [](Options& o, std::string_view) {
         // The one switch here that turns a default off.
         o.render = false;
         return std::string();
       }},
      {"--ui-demo", nullptr, "show the UI kit's demo screen instead of the game",
       [](Options& o, std::string_view) {
         o.uiDemo = true;
         return std::string();
       }},
      {"--screenshot", "FILE", "write the last frame as PNG to FILE when quitting (with --frames/--seconds)",
       [](Options& o, std::string_view v) {
         if (v.empty()) return std::string("--screenshot expects a file name");
         o.screenshot = std::string(v);
         return std::string();
       }},
  };
  return table;
}

// When an option is given twice the later value stands: "--frames 10 --frames 20" stores 20. After
// an error, options holds what was stored up to then, so ask ok() first.
ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    bool hasInlineValue = false;
    // Splits at the first "=", so "--script=a=b" gives the value "a=b".
    if (auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInlineValue = true;
    }
    const OptionSpec* option = nullptr;
    for (const OptionSpec& s : optionTable())
      if (arg == s.name) option = &s;
    if (!option) {
      r.error = "unknown option \"" + std::string(args[i]) + "\" (see --help)";
      return r;
    }
    // The next argument is taken whatever it looks like, so "--frames -5" reaches the row's own
    // range check. An inline value may be empty: "--frames=" goes on to apply and fails there.
    if (option->argName && !hasInlineValue) {
      if (i + 1 >= args.size()) {
        r.error = std::string(option->name) + " expects " + option->argName;
        return r;
      }
      value = args[++i];
    } else if (!option->argName && hasInlineValue) {
      r.error = std::string(option->name) + " takes no value";
      return r;
    }
    if (std::string e = option->apply(r.options, value); !e.empty()) {
      r.error = e;
      return r;
    }
  }
  return r;
}

ParseResult parseOptions(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Starts after the program name; with argc 0 the list is empty and the defaults come back.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseOptions(args);
}

std::string usage(std::string_view program) {
  std::string text = "Usage: " + std::string(program) + " [options]\n\nOptions:\n";
  for (const OptionSpec& s : optionTable()) {
    std::string left = std::string("  ") + s.name + (s.argName ? std::string(" ") + s.argName : "");
    // "  --frames N" is 12 characters and gets 10 spaces, which lines up the help texts. An entry
    // of 22 or more gets two spaces and pushes its text to the right.
    if (left.size() < 22) left.resize(22, ' ');
    else left += "  ";
    text += left + s.help + "\n";
  }
  return text;
}

}  // namespace app
