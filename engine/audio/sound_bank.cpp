/*
 * Builds clips from recipes on demand and caches them by name. names_ and recipes_ run in
 * parallel, and the shared index also seeds the noise, so the order of first adds affects how a
 * noisy sound comes out.
 */
#include "engine/audio/sound_bank.h"

#include <algorithm>

#include "engine/audio/synth.h"

namespace eng {

void SoundBank::add(std::string name, Recipe recipe) {
  // Dropped so that the next request runs the new recipe; clips already handed out live on through
  // their ClipRef.
  made_.erase(name);
  if (auto it = std::find(names_.begin(), names_.end(), name); it != names_.end()) {
    recipes_[static_cast<size_t>(it - names_.begin())] = std::move(recipe);
    return;
  }
  names_.push_back(std::move(name));
  recipes_.push_back(std::move(recipe));
}

ClipRef SoundBank::clip(std::string_view name) const {
  if (auto it = made_.find(name); it != made_.end()) return it->second;
  const auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return nullptr;
  const size_t i = static_cast<size_t>(it - names_.begin());
  if (!recipes_[i]) return nullptr;
  Random random(0x5EED0000u + i);  // fixed noise per sound
  ClipRef clip = AudioClip::fromSamples(names_[i], recipes_[i](random), synth::kSampleRate);
  made_.emplace(std::string(name), clip);
  return clip;
}

SoundBank& soundBank() {
  static SoundBank bank;
  return bank;
}

}  // namespace eng
