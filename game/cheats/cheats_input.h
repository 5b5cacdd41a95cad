#pragma once
// What testers type and tap into the cheats menu, read as outside input: whole numbers within a
// range (a bad value refused with a message), the level counters of a jump, and the corner-tap
// sequence that reveals the menu's button.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

enum class CheatsInputTypes { TopLeft = 0, TopRight = 1 };

// A whole number typed into `field`: optional sign and digits, nothing else, within [min, max].
struct TypedNumber {
  std::optional<int> value;
  std::string error;  // why it was refused, for the tester
};
TypedNumber ReadWholeNumber(std::string_view text, int min, int max, std::string_view field);

// The game loops a jump to `level` passes through with `levelsCount` levels a loop.
int LoopCountForLevel(int level, int levelsCount);

// The corner taps: each press that begins is matched against the next entry of the sequence.
class CornerSequence {
 public:
  explicit CornerSequence(std::vector<CheatsInputTypes> inputs) : inputs_(std::move(inputs)) {}
  // A press at `point` (pixels from the bottom-left) on a screen of `screen` pixels; true when
  // this press completes the sequence.
  bool OnPress(glm::vec2 point, glm::vec2 screen);
  void Reset() { done_ = 0; }
  int done() const { return done_; }

 private:
  std::vector<CheatsInputTypes> inputs_;
  int done_ = 0;
};

}  // namespace game
