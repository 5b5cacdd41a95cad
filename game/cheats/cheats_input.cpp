/*
 * Turns testers' raw typing and taps into checked values: a number or an error text, a loop count,
 * and progress through a sequence of corner presses. The two functions keep no state;
 * CornerSequence remembers how many entries have been matched.
 */
#include "game/cheats/cheats_input.h"

#include <charconv>

#include "engine/core/log.h"

namespace game {

TypedNumber ReadWholeNumber(std::string_view text, int min, int max, std::string_view field) {
  TypedNumber out;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  // Parsed wider than int, so that 3000000000 gets the out-of-range message; a number too big even
  // for this fails the parse.
  long long v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // Checking the end refuses trailing characters: "12a" parses as 12 but stops early.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    out.error = std::string(field) + ": \"" + std::string(text) + "\" is not a whole number";
    return out;
  }
  if (v < min || v > max) {
    out.error = std::string(field) + ": " + std::to_string(v) + " is outside " + std::to_string(min) + " to " +
                std::to_string(max);
    return out;
  }
  out.value = static_cast<int>(v);
  return out;
}

int LoopCountForLevel(int level, int levelsCount) {
  if (levelsCount <= 0 || level <= 0) return 0;
  // Local levels run 1..levelsCount-1 after the first loop: each reach of the count starts a loop.
  int local = 0, loops = 0;
  // With 5 levels, loops start at levels 5, 9 and 13, so level 12 gives 2.
  for (int i = 0; i < level; ++i) {
    ++local;
    if (local >= levelsCount) {
      ++loops;
      local = 1;
    }
  }
  return loops;
}

bool CornerSequence::OnPress(glm::vec2 point, glm::vec2 screen) {
  const bool top = point.y >= screen.y * 0.8f;
  const bool left = top && point.x <= screen.x * 0.2f;
  const bool right = top && point.x >= screen.x * 0.8f;
  if (!left && !right) {
    // A press outside both top corners starts the sequence over.
    done_ = 0;
    return false;
  }
  // A completed sequence stays complete until Reset() or a press elsewhere; corner presses before
  // that match nothing.
  if (done_ >= static_cast<int>(inputs_.size())) {
    eng::log::error("Error in cheats menu : the corner sequence is already complete");
    return false;
  }
  const CheatsInputTypes want = inputs_[static_cast<size_t>(done_)];
  if (left && want == CheatsInputTypes::TopLeft) {
    eng::log::info("Click top left");
    ++done_;
  } else if (right && want == CheatsInputTypes::TopRight) {
    eng::log::info("Click top right");
    ++done_;
  } else {
    // The wrong corner also starts over, and this press is not tried again as the first entry.
    done_ = 0;
    return false;
  }
  return done_ == static_cast<int>(inputs_.size());
}

}  // namespace game
