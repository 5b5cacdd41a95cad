// Voice rules on the silent driver, where time only moves through update().

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace {

using eng::Audio;
using eng::AudioPlayer;

// The sample count sets the length: tone(0.5f) makes 24000 samples at 48 kHz. The name shows up in
// log messages.
eng::ClipRef tone(float seconds, const char* name = "tone") {
  return eng::AudioClip::fromSamples(name, std::vector<float>(static_cast<size_t>(seconds * 48000), 0.5f), 48000);
}

class Playback : public ::testing::Test {
 protected:
  // Bus volumes are static state, so they are put back to full here in case an earlier test
  // changed them.
  void SetUp() override {
    Audio::close();
    ASSERT_TRUE(Audio::silent());
    Audio::setBusVolume(eng::kSfxBus, 1);
    Audio::setBusVolume(eng::kMusicBus, 1);
  }
};

TEST_F(Playback, OneShotsOverlapAndEachEndsAfterItsLength) {
  AudioPlayer p;
  const auto shortClip = tone(0.05f), longClip = tone(0.5f);
  p.playOneShot(shortClip);
  p.playOneShot(longClip);
  p.playOneShot(shortClip);
  EXPECT_TRUE(p.isPlaying());
  EXPECT_EQ(Audio::playingVoiceCount(), 3);
  // At 0.04 s all three still sound. At 0.06 s the two 0.05 s clips are over, and at 0.56 s the
  // 0.5 s clip is too.
  Audio::update(0.04f);
  EXPECT_EQ(Audio::playingVoiceCount(), 3);
  Audio::update(0.02f);
  EXPECT_EQ(Audio::playingVoiceCount(), 1);
  EXPECT_TRUE(p.isPlaying());
  Audio::update(0.5f);
  EXPECT_EQ(Audio::playingVoiceCount(), 0);
  EXPECT_FALSE(p.isPlaying());
}

TEST_F(Playback, PlayRestartsTheMainVoiceAndLoopsUntilStopped) {
  AudioPlayer p;
  p.play();  // no clip: nothing
  EXPECT_FALSE(p.isPlaying());
  p.setClip(tone(0.1f));
  p.setLoop(true);
  p.play();
  p.play();  // replaces, never stacks
  EXPECT_EQ(Audio::playingVoiceCount(), 1);
  p.playOneShot(tone(1));
  // A hundred seconds is far past the 1 s one-shot and a thousand rounds of the 0.1 s loop.
  Audio::update(100);
  EXPECT_EQ(Audio::playingVoiceCount(), 1);  // the loop outlives the one-shot
  EXPECT_TRUE(p.isPlaying());
  p.playOneShot(tone(1));
  p.stop();  // the one-shots go too
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(Audio::playingVoiceCount(), 0);

  // With looping off the same clip ends by itself, 0.01 s before this update is used up.
  p.setLoop(false);
  p.play();
  Audio::update(0.11f);
  EXPECT_FALSE(p.isPlaying());
}

TEST_F(Playback, FullVoiceTableCutsTheOldestOneShotButNoLoop) {
  AudioPlayer music, first, crowd;
  music.setClip(tone(1));
  music.setLoop(true);
  music.play();
  first.playOneShot(tone(5));
  // One loop and one one-shot are already playing, so kAudioVoices - 2 more fill the table
  // exactly.
  for (int i = 0; i < eng::kAudioVoices - 2; ++i) crowd.playOneShot(tone(5));
  EXPECT_EQ(Audio::playingVoiceCount(), eng::kAudioVoices);
  crowd.playOneShot(tone(5));  // the table is full: `first` is the oldest one-shot
  EXPECT_EQ(Audio::playingVoiceCount(), eng::kAudioVoices);
  EXPECT_FALSE(first.isPlaying());
  EXPECT_TRUE(music.isPlaying());

  // Every voice looping: a new sound is refused with a warning.
  crowd.stop();
  // Only the music loop is left at this point, because `first` was cut and the crowd stopped.
  // Another kAudioVoices - 1 loops fill the table again, this time with nothing that may be cut.
  std::vector<std::unique_ptr<AudioPlayer>> loops;
  for (int i = 0; i < eng::kAudioVoices - 1; ++i) {
    loops.push_back(std::make_unique<AudioPlayer>());
    loops.back()->setClip(tone(1));
    loops.back()->setLoop(true);
    loops.back()->play();
  }
  // The players live in unique_ptrs so that clearing the vector destroys them and frees their
  // voices.
  eng::log::Capture capture;
  first.playOneShot(tone(1, "late"));
  EXPECT_FALSE(first.isPlaying());
  EXPECT_EQ(capture.count(eng::log::Level::Warning, "late not played"), 1u);
  EXPECT_EQ(Audio::playingVoiceCount(), eng::kAudioVoices);
  loops.clear();  // a destroyed player stops its voices
  // The survivor is the music loop, whose player is still in scope.
  EXPECT_EQ(Audio::playingVoiceCount(), 1);
}

TEST_F(Playback, VolumesAndBusesAreClamped) {
  Audio::setBusVolume("Voices", 2.0f);
  EXPECT_EQ(Audio::busVolume("Voices"), 1.0f);
  Audio::setBusVolume(eng::kMusicBus, -1.0f);
  EXPECT_EQ(Audio::busVolume(eng::kMusicBus), 0.0f);
  // A bus that nobody has set reads as full volume, so a new bus name is audible without any
  // setup.
  EXPECT_EQ(Audio::busVolume("Unknown"), 1.0f);
  AudioPlayer p;
  EXPECT_EQ(p.bus(), eng::kSfxBus);
  p.setVolume(1.5f);
  EXPECT_EQ(p.volume(), 1.0f);
  // NaN fails every ordered comparison, so a plain min/max clamp could let it through. It has to
  // end up as silence.
  p.setVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(p.volume(), 0.0f);
}

}  // namespace
