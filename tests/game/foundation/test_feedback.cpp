// Sound requests, haptic pulses and particle effects.

#include <set>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "fixture.h"

namespace game::test {
namespace {

struct FeedbackTest : ::testing::Test {
  EngineWorld w;
  R* r = nullptr;
  void SetUp() override {
    w.start();
    // The entries are added inside the scene builder, so they are in the tables when the manager
    // sets up its sources. "Three" offers several clips, "Both" is in the effect and the loop
    // table, and "Silent" has no clips.
    r = &w.loadScene(Mode::Menu, [](eng::Object& root) {
      auto& sm = *root.child("Sounds")->getComponent<SoundManager>();
      SoundData three;
      three.clips = {"a", "b", "c"};
      sm.dicoSFX.set("Three", three);
      SoundData loop;
      loop.clips = {"music"};
      loop.volume = 0.5f;
      loop.mixer = "Music";
      sm.dicoSFX.set("Both", three);
      sm.dicoLoops.set("Both", loop);
      sm.dicoSFX.set("Silent", SoundData{});
    });
  }
  SoundManager& sound() { return *SoundManager::get; }
  // Passes the time in ticks of at most 0.25 s, so 0.6 becomes 0.25, 0.25 and 0.1. The small bound
  // keeps a rounding remainder from causing one more tick.
  void advance(double seconds) {
    while (seconds > 1e-9) {
      const double dt = std::min(seconds, 0.25);
      w.engine.tick(dt);
      seconds -= dt;
    }
  }
};

TEST_F(FeedbackTest, SoundSwitchOffPlaysNothingAndRecordsNothing) {
  sound().TurnOffSFX();
  EXPECT_FALSE(r->hasSFX);
  sound().Play("GainSoft", 0.5f);
  EXPECT_TRUE(w.sound.played.empty());
  // Had the muted request been recorded, the one after switching on would fall within its 0.5 s
  // gap and be dropped, as no time passes between them.
  EXPECT_FALSE(sound().lastPlayedDic.contains("GainSoft"));
  sound().TurnOnSFX();
  sound().Play("GainSoft", 0.5f);
  EXPECT_EQ(w.sound.played.size(), 1u);
}

TEST_F(FeedbackTest, MinimumGapBetweenRequests) {
  struct Case {
    double gap;
    float timeScale;
    size_t plays;
  };
  // A gap of 0.5 must be exceeded: a second request after exactly 0.5 s is dropped and one after
  // 0.6 s plays. The last case waits 0.75 s at time scale 0 and is dropped, so the gap is measured
  // in game time.
  const std::vector<Case> cases = {{0.4, 1, 1}, {0.5, 1, 1}, {0.6, 1, 2}, {0.75, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    // Without this the last request of the previous case could hold back the first one here.
    sound().lastPlayedDic.clear();
    w.sound.played.clear();
    eng::Time::setTimeScale(c.timeScale);
    sound().Play("GainHard", 0.5f);
    advance(c.gap);
    sound().Play("GainHard", 0.5f);
    EXPECT_EQ(w.sound.played.size(), c.plays);
    eng::Time::setTimeScale(1);
  }
  // A dropped request does not move the time of the last one.
  sound().lastPlayedDic.clear();
  w.sound.played.clear();
  sound().Play("GainHard", 0.5f);
  advance(0.3);
  sound().Play("GainHard", 0.5f);
  advance(0.3);
  // This comes 0.6 s after the request that played and is let through. Had the dropped one at 0.3
  // s moved the mark, only 0.3 s would have passed and the count would stay at 1.
  sound().Play("GainHard", 0.5f);
  EXPECT_EQ(w.sound.played.size(), 2u);
  sound().Play("GainHard", 0);  // no gap asked
  EXPECT_EQ(w.sound.played.size(), 3u);
}

TEST_F(FeedbackTest, UnknownNamesAndEntriesWithoutClips) {
  LogCapture log;
  sound().Play("Nope");
  sound().Play("Nope");
  EXPECT_EQ(log.count(LogLevel::Info, "<color=purple> Sound : <b>Nope</b> doesnt exist in sound manager</color>"), 2);
  // An unknown name is still recorded as requested, unlike a request made while sound is off.
  EXPECT_TRUE(sound().lastPlayedDic.contains("Nope"));
  sound().Play("Silent");
  EXPECT_EQ(log.count(LogLevel::Info, "<color=purple> Should play : <b>Silent</b> but clip is null </color>"), 1);
  sound().ignoreSoundDebugLogs = true;
  sound().Play("Nope");
  // Two lines for "Nope" and one for "Silent"; the last request added none because the debug logs
  // are off.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(w.sound.played.empty());
}

TEST_F(FeedbackTest, RandomClipAndLoopSourcesWin) {
  std::set<std::string> heard;
  // With three equally likely clips, the chance that 60 draws miss one is below one in a billion,
  // so the test does not fail by bad luck.
  for (int i = 0; i < 60; ++i) sound().Play("Three");
  for (const auto& c : w.sound.played) heard.insert(c);
  EXPECT_EQ(heard, (std::set<std::string>{"a", "b", "c"}));
  w.sound.played.clear();
  sound().Play("Both");
  EXPECT_EQ(w.sound.played, std::vector<std::string>{"music"});
  const auto* both = sound().sounds.find("Both");
  // The loop entry replaces the effect entry of the same name: one source, not the three clips
  // plus one.
  ASSERT_EQ(both->size(), 1u);
}

TEST_F(FeedbackTest, FadesRunInRealTime) {
  // The time scale stays 0 for the whole test, so any change of volume shows that fades do not use
  // game time.
  eng::Time::setTimeScale(0);
  sound().FadeIn("Both", 1.0f);
  // The cast holds because this world's backend creates nothing but FakeSound::Source objects.
  auto& source = static_cast<FakeSound::Source&>(*sound().sounds.find("Both")->front());
  EXPECT_TRUE(source.isPlaying());
  advance(0.5);
  EXPECT_GT(source.volume(), 0.0f);
  advance(0.75);
  // After 1.25 s the one-second fade is over and has stopped at the entry's own volume of 0.5, not
  // at 1.
  EXPECT_FLOAT_EQ(source.volume(), 0.5f);
  sound().FadeOutAndStop("Both", 0.5f);
  advance(0.25);
  EXPECT_LT(source.volume(), 0.5f);
  advance(0.5);
  EXPECT_FALSE(source.isPlaying());
  // Once stopped, the source gets its volume back, so a later play is not silent.
  EXPECT_FLOAT_EQ(source.volume(), 0.5f);
  source.play();
  sound().Stop("Both");
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(FeedbackTest, HapticPulsesAreRateLimited) {
  HapticManager& h = *r->haptics;
  eng::Haptics::setBackend(nullptr);
  auto pulses = [] { return eng::Haptics::recorder()->pulses().size(); };
  EXPECT_FALSE(h.HapticActived());  // first run: off
  h.Haptic(HapticForce::Heavy);
  EXPECT_EQ(pulses(), 0u);
  // A request made while haptics are off does not start the wait either.
  EXPECT_TRUE(h.CanVibrate());
  h.ChangeHaptic();
  EXPECT_EQ(w.prefs->getInt("HasHaptic", -1), 1);

  struct Case {
    double gap;
    float timeScale;
    size_t pulses;
  };
  // A second pulse is dropped after 0.05 s and let through after 0.15 s. Half a second at time
  // scale 0 does not count, so this wait also runs in game time.
  for (const Case& c : std::vector<Case>{{0.05, 1, 1}, {0.15, 1, 2}, {0.5, 0, 1}}) {
    SCOPED_TRACE(c.gap);
    // Lets the wait left by the previous case run out before the recorder is cleared.
    advance(0.25);
    eng::Haptics::recorder()->clear();
    eng::Time::setTimeScale(c.timeScale);
    h.Haptic(HapticForce::Medium);
    advance(c.gap);
    h.Haptic(HapticForce::Light);
    EXPECT_EQ(pulses(), c.pulses);
    eng::Time::setTimeScale(1);
  }
  advance(0.25);
  eng::Haptics::recorder()->clear();
  h.Haptic(static_cast<HapticForce>(9));  // no pulse, but the wait starts
  h.Haptic(HapticForce::Success);
  EXPECT_EQ(pulses(), 0u);
  advance(0.25);
  for (int f = 0; f <= 6; ++f) {
    // Longer than the wait, so none of the seven forces is dropped.
    advance(0.25);
    h.Haptic(static_cast<HapticForce>(f));
  }
  const auto& rec = eng::Haptics::recorder()->pulses();
  ASSERT_EQ(rec.size(), 7u);
  // The engine and the game have separate enums for the pulse kinds, so they are matched by name.
  for (int f = 0; f <= 6; ++f) EXPECT_EQ(eng::enumName(rec[static_cast<size_t>(f)]), enumName(static_cast<HapticForce>(f)));

  h.ChangeHaptic();
  h.ChangeHaptic();
  EXPECT_TRUE(h.HapticActived());
  EXPECT_EQ(w.prefs->getInt("HasHaptic", -1), 1);
}

TEST(SoundManagerAudio, PlaysThroughAudioSources) {
  EngineWorld w;
  w.start();
  // Must come after the world, whose constructor installs the fake, and before the load, which
  // creates the sources.
  SoundManager::backend = nullptr;  // the audio module's sources
  w.loadScene(Mode::Menu, [](eng::Object& root) {
    SoundData d;
    d.clips = {"CoinGain", "NoSuchClip"};
    root.child("Sounds")->getComponent<SoundManager>()->dicoSFX.set("Coin", d);
  });
  SoundManager& s = *SoundManager::get;
  const auto sources = s.object().getComponents<eng::AudioSource>();
  ASSERT_EQ(sources.size(), 5u);  // three gain sounds and the two clips of "Coin"
  EXPECT_EQ(sources[0]->bus(), "SFX");
  EXPECT_FALSE(sources[0]->loop());
  LogCapture log;
  // Each play picks one of two clips, one of which does not exist. That all 20 picks agree has a
  // chance of about 1 in 500,000, so both outcomes can be expected.
  for (int i = 0; i < 20; ++i) s.Play("Coin");
  EXPECT_GT(log.count(LogLevel::Info, "<color=purple> Should play : <b>Coin</b> but clip is null </color>"), 0);
  EXPECT_LT(log.count(LogLevel::Info, "but clip is null"), 20);
}

TEST_F(FeedbackTest, EffectInstances) {
  eng::Object& tpl = eng::Templates::create("Sparks");
  // Switched off on both systems so that a playing instance can only be the work of Show().
  tpl.addComponent<eng::ParticleSystem>().playOnAwake = false;
  eng::Object::create("Inner", &tpl).addComponent<eng::ParticleSystem>().playOnAwake = false;
  eng::Object& owner = eng::Object::create("Owner");
  owner.transform().setPosition({3, 0, 0});
  auto& fx = owner.addComponent<FX>();
  fx.fxTemplate = tpl;
  eng::Object& a = fx.Show();
  eng::Object& b = fx.Show();
  eng::Object& c = fx.Show();
  EXPECT_EQ(owner.children().size(), 3u);
  // The owner stands at x = 3, so a local position of 0 places the effect on its owner.
  EXPECT_EQ(c.transform().localPosition(), glm::vec3(0));
  EXPECT_TRUE(c.getComponent<eng::ParticleSystem>()->isPlaying());
  // Two is the root and inner system of a single instance; all three instances together hold six.
  EXPECT_EQ(fx.GetChildrenFXs().size(), 2u);
  // StopEmission() and Hide() act on the instance shown last; the two earlier ones keep emitting
  // and stay active.
  fx.StopEmission();
  EXPECT_FALSE(c.getComponent<eng::ParticleSystem>()->isEmitting());
  EXPECT_TRUE(a.getComponent<eng::ParticleSystem>()->isEmitting());
  fx.Hide();
  EXPECT_TRUE(a.activeSelf());
  EXPECT_TRUE(b.activeSelf());
  EXPECT_FALSE(c.activeSelf());

  // Emission shaped by a sprite renderer.
  auto& sprite = eng::Object::create("Shape").addComponent<eng::SpriteRenderer>();
  fx.setShapeToSpriteRenderer = sprite;
  for (const auto& ps : fx.SetUp().getComponentsInChildren<eng::ParticleSystem>(eng::IncludeInactive::Yes)) {
    EXPECT_EQ(ps->shape, eng::EmitShape::Sprite);
    EXPECT_EQ(ps->shapeSprite.get(), &sprite);
  }

  // Removed 4 s of real time later, also while paused.
  eng::Time::setTimeScale(0);
  fx.DestroyAfterParentDeath();
  // The delay is tested from both sides: the owner is still there after 3.75 s and gone after 4.25
  // s.
  advance(3.75);
  EXPECT_TRUE(eng::findByName("Owner"));
  advance(0.5);
  EXPECT_FALSE(eng::findByName("Owner"));
}

}  // namespace
}  // namespace game::test
