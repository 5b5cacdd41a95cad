#pragma once
// The sound table: sound names to their clips, volume and mixer group.

#include <string>
#include <vector>

#include "game/foundation/ordered_dict.h"

namespace game {

struct SoundData {
  std::string place;               // a free label for the authors
  std::vector<std::string> clips;  // clip names
  float volume = 1;
  std::string mixer;               // bus name; empty = the default group
};

struct SoundTable {
  std::string name;
  std::string DefaultSFXMixer = "SFX";
  bool ignoreSoundDebugLogs = false;
  OrderedDict<std::string, SoundData> dicoLoops;
  OrderedDict<std::string, SoundData> dicoSFX;
};

}  // namespace game

namespace game {

// Sound names exist only as keys of the sound table and as the gain sounds of the currencies.
class SoundKeywords {};

}  // namespace game
