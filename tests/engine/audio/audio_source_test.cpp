/*
 * Runs audio source components inside a headless engine, where ticks advance the sound by
 * sixtieths of a second, so playing time can be counted in frames. The fixture closes audio left
 * over from earlier tests before adding the service. The tests then follow a source through start,
 * end, disabling, copying and destruction, by its own state and by the number of playing voices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"

namespace {

using eng::Audio;

// A soft 440 Hz tone of the given length.
eng::ClipRef tone(float seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * 48000));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(2.f * 3.14159265f * 440.f * static_cast<float>(i) / 48000);
  return eng::AudioClip::fromSamples("tone", std::move(s), 48000);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    Audio::close();
    engine.addService<eng::AudioService>();
  }
  // Declared before the engine, so it is destroyed after it and also captures what the engine logs
  // while it is set up and torn down.
  eng::log::Capture logs;
  eng::Engine engine;
};

TEST_F(AudioSourceTest, PlaysOnStartOnRealTimeAndStopsWhenDisabled) {
  eng::Object& o = eng::Object::create("Speaker");
  auto& source = o.addComponent<eng::AudioSource>();
  EXPECT_FALSE(source.playOnStart());
  source.setClip(tone(1.f));
  source.setPlayOnStart(true);
  eng::Time::setTimeScale(0);  // audio does not stop with the game clock
  engine.tick();
  EXPECT_TRUE(source.isPlaying());
  // The limit of 600 frames keeps a source that never stops from hanging the test.
  const int frames = engine.tickUntil([&] { return !source.isPlaying(); }, 600);
  EXPECT_GE(frames, 55);  // ~1 s of 1/60 s frames
  EXPECT_LE(frames, 62);
  eng::Time::setTimeScale(1);

  source.setLoop(true);
  source.play();
  engine.tick();
  EXPECT_TRUE(source.isPlaying());
  source.setEnabled(false);
  // Disabling silences the source at once; no tick is needed in between.
  EXPECT_FALSE(source.isPlaying());
  source.play();  // refused while disabled
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(logs.count(eng::log::Level::Warning, "disabled audio source"), 1u);
}

TEST_F(AudioSourceTest, CopiesTakeSettingsNotPlaybackAndDestroySilences) {
  eng::Object& o = eng::Object::create("Speaker");
  auto& source = o.addComponent<eng::AudioSource>();
  source.setClip(tone(8.f));
  source.setLoop(true);
  source.setVolume(0.3f);
  source.setBus(std::string(eng::kMusicBus));
  source.play();
  auto& copy = eng::instantiate(source);
  EXPECT_EQ(copy.clip(), source.clip());
  EXPECT_TRUE(copy.loop());
  EXPECT_EQ(copy.volume(), 0.3f);
  EXPECT_EQ(copy.bus(), eng::kMusicBus);
  EXPECT_FALSE(copy.isPlaying());
  // The one voice is the source's, still looping; the copy added none.
  EXPECT_EQ(Audio::playingVoiceCount(), 1);

  eng::destroy(o);
  // The clip loops, so only the destroy can end its voice, and the tick lets that take effect.
  engine.tick();
  EXPECT_EQ(Audio::playingVoiceCount(), 0);
}

}  // namespace
