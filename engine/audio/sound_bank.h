#pragma once
// Named sounds made by code on first request, so no audio file ships. The game adds its recipes
// (see synth.h for the means); each recipe gets noise of its own, the same every run.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/playback.h"
#include "engine/util/random.h"

namespace eng {

class SoundBank {
 public:
  // Mono samples at synth::kSampleRate.
  using Recipe = std::function<std::vector<float>(Random&)>;

  // Adds the recipe for `name`, or replaces it (a clip already made is made again).
  void add(std::string name, Recipe recipe);
  // The clip of that name, made on first request; nullptr for an unknown name.
  ClipRef clip(std::string_view name) const;
  // Every name the bank knows, in the order added.
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::vector<Recipe> recipes_;
  mutable std::map<std::string, ClipRef, std::less<>> made_;
};

// The process's bank.
SoundBank& soundBank();

}  // namespace eng
