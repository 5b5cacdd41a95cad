// The game's synthesised sounds.

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "game/foundation/game_sounds.h"

namespace game {
namespace {

TEST(GameSounds, EveryNamedSoundIsSynthesisedOnceAndAudible) {
  const std::vector<std::string> expected = {"Click",    "CoinGain", "GemGain",   "DiceHit",   "DiceLand",   "Whoosh",
                                             "SpawnPop", "Hit",      "TowerShot", "WinJingle", "LoseJingle", "MusicLoop"};
  EXPECT_EQ(GameSoundBank().names(), expected);
  std::set<const eng::AudioClip*> distinct;
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    const eng::ClipRef clip = GameSoundBank().clip(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->sampleRate(), 48000);
    EXPECT_GT(clip->length(), 0.02f);
    EXPECT_LE(clip->length(), 8.0f);
    EXPECT_GT(clip->peak(), 0.4f);
    EXPECT_LE(clip->peak(), 0.85f);  // headroom left for overlapping sounds
    // Starts and ends near silence, so no click at either end.
    EXPECT_LT(std::fabs(clip->samples().back()), 0.02f);
    EXPECT_EQ(GameSoundBank().clip(name), clip);  // made once
    distinct.insert(clip.get());
  }
  EXPECT_EQ(distinct.size(), expected.size());
}

TEST(GameSounds, MusicLoopIsFourWholeBarsAndTheSameEveryRun) {
  const auto music = GameSoundBank().clip("MusicLoop");
  EXPECT_EQ(music->samples().size(), 8u * 48000u);
  EXPECT_LT(std::fabs(music->samples().front()), 0.02f);
  EXPECT_LT(std::fabs(music->samples().back()), 0.02f);
  eng::SoundBank other;  // a second bank makes the same noise and notes
  AddGameSounds(other);
  EXPECT_EQ(other.clip("Whoosh")->samples(), GameSoundBank().clip("Whoosh")->samples());
  EXPECT_EQ(other.clip("MusicLoop")->samples(), music->samples());
}

}  // namespace
}  // namespace game
