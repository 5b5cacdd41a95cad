#pragma once
// The game's sounds, synthesised at start-up by our own code: Click, CoinGain, GemGain, DiceHit,
// DiceLand, Whoosh, SpawnPop, Hit, TowerShot, WinJingle, LoseJingle and MusicLoop (8 s, loops
// seamlessly).

#include "engine/audio/sound_bank.h"

namespace game {

// Adds the game's sounds to `bank`, in the order above.
void AddGameSounds(eng::SoundBank& bank);

// The process's sound bank with the game's sounds added (once).
eng::SoundBank& GameSoundBank();

}  // namespace game
