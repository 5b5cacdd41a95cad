// Real mixing on SDL's dummy driver (set by CTest), checked through the
// output meter. The dummy driver plays at real-time pace, so the waits poll
// for an outcome; none asserts a duration.

#include <SDL.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace {

using eng::Audio;
using eng::AudioPlayer;

// A 1 kHz square wave at +-0.8, so the output peak is exactly 0.8 x volume.
eng::ClipRef square(float seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * 48000));
  for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 24) % 2 ? -0.8f : 0.8f;
  return eng::AudioClip::fromSamples("square", std::move(s), 48000);
}

// Polls until `done` holds (true) or a generous time passes (false).
template <class F> bool waitFor(F done) {
  for (int i = 0; i < 1000; ++i) {
    Audio::update(0.005f);
    if (done()) return true;
    SDL_Delay(5);
  }
  return false;
}

class Device : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // as CTest sets it, so a run by hand stays quiet too
    ASSERT_EQ(Audio::open(), "dummy");
    Audio::setBusVolume(eng::kSfxBus, 1);
    Audio::setBusVolume(eng::kMusicBus, 1);
  }
  void TearDown() override { Audio::close(); }
};

TEST_F(Device, OneShotPlaysToTheEnd) {
  AudioPlayer p;
  Audio::takeOutputPeak();
  p.playOneShot(square(0.42f));
  EXPECT_TRUE(p.isPlaying());
  ASSERT_TRUE(waitFor([&] { return !p.isPlaying(); }));
  EXPECT_EQ(Audio::playingVoiceCount(), 0);
  EXPECT_NEAR(Audio::takeOutputPeak(), 0.8f, 0.01f);  // the square's peak
}

TEST_F(Device, OutputLevelFollowsVolumeScaleAndBus) {
  struct Case {
    const char* name;
    float playerVolume, scale, sfxBus, musicBus, expected;
  } cases[] = {
      {"full", 1, 1, 1, 1, 0.8f},
      {"player at half", 0.5f, 1, 1, 1, 0.4f},
      {"scale and bus multiply", 1, 0.5f, 0.5f, 1, 0.2f},
      {"bus muted", 1, 1, 0, 1, 0},
      {"other bus muted", 1, 1, 1, 0, 0.8f},
      {"scale above one is capped", 1, 3, 1, 1, 0.8f},
  };
  const auto clip = square(0.06f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Audio::setBusVolume(eng::kSfxBus, c.sfxBus);
    Audio::setBusVolume(eng::kMusicBus, c.musicBus);
    AudioPlayer p;
    p.setVolume(c.playerVolume);
    Audio::takeOutputPeak();
    p.playOneShot(clip, c.scale);
    ASSERT_TRUE(waitFor([&] { return !p.isPlaying(); }));
    EXPECT_NEAR(Audio::takeOutputPeak(), c.expected, 0.01f);  // volume steps are 1/128
  }
}

TEST_F(Device, VolumeChangesReachAPlayingLoop) {
  AudioPlayer music;
  music.setBus(std::string(eng::kMusicBus));
  music.setClip(square(0.05f));
  music.setLoop(true);
  music.play();
  ASSERT_TRUE(waitFor([] { return Audio::takeOutputPeak() > 0.79f; }));
  Audio::setBusVolume(eng::kMusicBus, 0.25f);
  Audio::takeOutputPeak();  // what was mixed before the change
  float peak = 0;
  ASSERT_TRUE(waitFor([&] { return (peak = Audio::takeOutputPeak()) > 0; }));
  EXPECT_NEAR(peak, 0.2f, 0.01f);
  music.setVolume(0);
  Audio::takeOutputPeak();
  SDL_Delay(50);
  EXPECT_EQ(Audio::takeOutputPeak(), 0.0f);
  EXPECT_TRUE(music.isPlaying());
}

TEST(DeviceFallback, DummyThenSilentWithoutAnError) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  eng::log::Capture capture;
  EXPECT_EQ(Audio::open(), "dummy");
  Audio::close();
  EXPECT_EQ(Audio::open({.fallbackDriver = "nosuchdriver"}), "silent");
  EXPECT_TRUE(Audio::silent());
  EXPECT_EQ(capture.count(eng::log::Level::Warning) + capture.count(eng::log::Level::Error), 0u);

  AudioPlayer p;  // still usable
  p.playOneShot(square(0.01f));
  EXPECT_TRUE(p.isPlaying());
  Audio::update(0.02f);
  EXPECT_FALSE(p.isPlaying());
  if (previous) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  Audio::close();
}

}  // namespace
