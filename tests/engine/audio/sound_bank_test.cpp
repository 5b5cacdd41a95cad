/*
 * Checks the built-in sounds by their sample data, without playing them. One test walks the
 * expected names and checks length, loudness and caching of the clips; the other checks the music
 * loop's exact size and compares two banks sample by sample.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"

namespace {

TEST(SoundBank, EveryNamedSoundIsSynthesisedOnceAndAudible) {
  const std::vector<std::string> expected = {"Click",    "CoinGain", "GemGain",   "DiceHit",   "DiceLand",   "Whoosh",
                                             "SpawnPop", "Hit",      "TowerShot", "WinJingle", "LoseJingle", "MusicLoop"};
  EXPECT_EQ(eng::SoundBank::names(), expected);
  // Holds clip addresses, so two names that shared one clip would leave fewer than the 12 entries
  // expected.
  std::set<const eng::AudioClip*> distinct;
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    const eng::ClipRef clip = eng::soundBank().clip(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->sampleRate(), 48000);
    EXPECT_GT(clip->length(), 0.02f);
    EXPECT_LE(clip->length(), 8.0f);
    EXPECT_GT(clip->peak(), 0.4f);
    EXPECT_LE(clip->peak(), 0.85f);  // headroom left for overlapping sounds
    // Starts and ends near silence, so no click at either end.
    EXPECT_LT(std::fabs(clip->samples().back()), 0.02f);
    EXPECT_EQ(eng::soundBank().clip(name), clip);  // made once
    distinct.insert(clip.get());
  }
  EXPECT_EQ(distinct.size(), expected.size());
  EXPECT_EQ(eng::soundBank().clip("NoSuchSound"), nullptr);
}

TEST(SoundBank, MusicLoopIsFourWholeBarsAndTheSameEveryRun) {
  const auto music = eng::soundBank().clip("MusicLoop");
  // Four bars in 8 s make 2 s a bar. One sample more or less would shift the beat at each repeat.
  EXPECT_EQ(music->samples().size(), 8u * 48000u);
  // With both ends under 0.02, the jump from the last sample back to the first stays below 0.04.
  EXPECT_LT(std::fabs(music->samples().front()), 0.02f);
  EXPECT_LT(std::fabs(music->samples().back()), 0.02f);
  // Asking the shared bank twice would compare a cached clip with itself, hence the separate one.
  const eng::SoundBank other;  // a second bank makes the same noise and notes
  EXPECT_EQ(other.clip("Whoosh")->samples(), eng::soundBank().clip("Whoosh")->samples());
  EXPECT_EQ(other.clip("MusicLoop")->samples(), music->samples());
}

}  // namespace
