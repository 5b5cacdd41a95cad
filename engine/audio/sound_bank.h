#pragma once
// The game's sounds, synthesised by our own code at 48 kHz, so no audio file
// ships. Names: Click, CoinGain, GemGain, DiceHit, DiceLand, Whoosh, SpawnPop,
// Hit, TowerShot, WinJingle, LoseJingle and MusicLoop (8 s, loops seamlessly).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/playback.h"

namespace eng {

class SoundBank {
 public:
  // The clip of that name, made on first request; nullptr for an unknown name.
  ClipRef clip(std::string_view name) const;
  // Every name the bank knows, in the order above.
  static const std::vector<std::string>& names();

 private:
  mutable std::map<std::string, ClipRef, std::less<>> made_;
};

// The process's bank.
const SoundBank& soundBank();

}  // namespace eng
